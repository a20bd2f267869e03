#pragma once
// While it lives, no file of the process may grow beyond `bytes`: a write that would pass the
// limit fails part-way with "File too large", as on a full disk. The tests run as root, so file
// permissions cannot make a write fail; this can.

// Windows has no such limit: the tests that need one are left out there.
#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>

namespace brenlock::test {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    // Past the limit the system sends SIGXFSZ, which would end the process: the write is to fail
    // with an error instead.
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit limit = Old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
};

}  // namespace brenlock::test
#endif
