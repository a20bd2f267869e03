#include "writers/OutputSink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "containers/Errors.h"
#include "containers/FilePaths.h"

namespace brenlock {

namespace {
constexpr std::size_t BufferSize = 1 << 16;
}

TFileSink::TFileSink(std::string path) : FPath(std::move(path)) {
  // The buffer first: a constructor that fails once the file is open would leave it open, and an
  // open file cannot be removed on Windows, so a failed save could not be taken back.
  Buffer.reserve(BufferSize);
  File = OpenFile(FPath, "wb");
  if (File == nullptr) {
    int error = errno;
    // Windows refuses to open a folder with "Permission denied", which does not say why.
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromText(FPath), ec)) error = EISDIR;
    Fail("Cannot create file", error);
  }
  // Our own buffer collects the lines; stdio's would only copy them once more.
  std::setvbuf(File, nullptr, _IONBF, 0);
}

TFileSink::~TFileSink() {
  if (File != nullptr) {
    if (!Buffer.empty()) std::fwrite(Buffer.data(), 1, Buffer.size(), File);
    std::fclose(File);
  }
}

void TFileSink::Fail(const char* what, int error) {
  std::string message = std::string(what) + " \"" + FPath + "\"";
  if (error != 0) message += std::string(": ") + std::strerror(error);
  throw EInOutError(message);
}

void TFileSink::Write(std::string_view bytes) {
  if (File == nullptr) Fail("Cannot write file", EBADF);
  if (Buffer.size() + bytes.size() > BufferSize) {
    Flush();
    if (bytes.size() >= BufferSize) {
      errno = 0;
      if (std::fwrite(bytes.data(), 1, bytes.size(), File) != bytes.size()) Fail("Cannot write file", errno);
      return;
    }
  }
  Buffer.append(bytes);
}

void TFileSink::Flush() {
  if (Buffer.empty()) return;
  errno = 0;
  const bool written = std::fwrite(Buffer.data(), 1, Buffer.size(), File) == Buffer.size();
  Buffer.clear();
  if (!written) Fail("Cannot write file", errno);
}

void TFileSink::Close() {
  if (File == nullptr) return;
  std::string pending;
  pending.swap(Buffer);
  errno = 0;
  const bool written =
      pending.empty() || std::fwrite(pending.data(), 1, pending.size(), File) == pending.size();
  const int writeError = errno;
  std::FILE* f = File;
  File = nullptr;
  errno = 0;
  const bool closed = std::fclose(f) == 0;
  if (!written) Fail("Cannot write file", writeError);
  if (!closed) Fail("Cannot write file", errno);
}

}  // namespace brenlock
