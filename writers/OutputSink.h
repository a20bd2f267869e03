#pragma once
// Where the writers put their bytes. The file sink buffers its output and writes it in large
// blocks; tests put a string or a failing sink in its place.

#include <cstdio>
#include <string>
#include <string_view>

namespace brenlock {

class TOutputSink {
 public:
  virtual ~TOutputSink() = default;
  /// Appends the bytes; raises EInOutError when they cannot be written.
  virtual void Write(std::string_view bytes) = 0;
  /// Writes out what is buffered and releases the destination; raises EInOutError on failure.
  virtual void Close() {}
};

/// Collects the output in memory.
class TStringSink : public TOutputSink {
 public:
  void Write(std::string_view bytes) override { Text.append(bytes); }
  std::string Text;
};

/// A file created (or truncated) on construction. Errors name the file:
/// "Cannot create file "PATH": REASON", "Cannot write file "PATH": REASON".
class TFileSink : public TOutputSink {
 public:
  explicit TFileSink(std::string path);
  ~TFileSink() override;  // closes without raising; call Close to learn of a failure
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;

  void Write(std::string_view bytes) override;
  void Close() override;
  const std::string& Path() const noexcept { return FPath; }

 private:
  void Flush();
  [[noreturn]] void Fail(const char* what, int error);

  std::string FPath;
  std::FILE* File = nullptr;
  std::string Buffer;
};

}  // namespace brenlock
