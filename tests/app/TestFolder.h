#pragma once
// A fresh temporary folder for one test, removed with everything in it afterwards; and small file
// helpers.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "containers/FilePaths.h"

namespace brenlock::test {

class TTestFolder {
 public:
  TTestFolder() {
    std::random_device random;
    Root = std::filesystem::temp_directory_path() / ("brenlock-app-" + std::to_string(random()));
    std::filesystem::create_directories(Root);
  }
  ~TTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
  }
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return Root; }
  /// The path of `name` in the folder as the program prints it: `name`'s '/' become the system's
  /// separator.
  std::string operator/(const std::string& name) const {
    return TextFromPath(Root / PathFromText(name).make_preferred());
  }

 private:
  std::filesystem::path Root;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace brenlock::test
