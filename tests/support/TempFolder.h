#pragma once
// The temporary folder of a test: a new, empty folder under the system's temporary folder,
// removed with everything in it when the object goes (also when the test fails). And small
// helpers that read and write whole files as bytes. Plain C++: GoogleTest and Qt Test alike.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "containers/FilePaths.h"

namespace brenlock::test {

class TTempFolder {
 public:
  TTempFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // A name no folder has yet: create_directory says whether it made the folder.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::uint64_t number = (std::uint64_t{random()} << 32) | random();
      const std::filesystem::path path = base / ("brenlock-test-" + std::to_string(number));
      if (std::filesystem::create_directory(path)) {
        FPath = path;
        return;
      }
    }
    throw std::runtime_error("no new temporary folder in " + base.string());
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return FPath; }
  /// The path of `name` in the folder as the program prints it: `name`'s '/' become the system's
  /// separator.
  std::string operator/(const std::string& name) const {
    return TextFromPath(FPath / PathFromText(name).make_preferred());
  }

 private:
  std::filesystem::path FPath;
};

/// A path given as a path, or as text in the program's own form (UTF-8 on every system).
class TFilePath {
 public:
  TFilePath(const std::filesystem::path& path) : FPath(path) {}  // NOLINT: implicit on purpose
  TFilePath(const std::string& text) : FPath(PathFromText(text)) {}
  TFilePath(const char* text) : FPath(PathFromText(text)) {}
  const std::filesystem::path& Path() const noexcept { return FPath; }

 private:
  std::filesystem::path FPath;
};

/// The bytes of the file; empty when it cannot be read.
inline std::string ReadFile(const TFilePath& path) {
  std::ifstream in(path.Path(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Creates or replaces the file with exactly these bytes.
inline void WriteFile(const TFilePath& path, std::string_view bytes) {
  std::ofstream out(path.Path(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const TFilePath& path) {
  return std::filesystem::exists(path.Path());
}

}  // namespace brenlock::test
