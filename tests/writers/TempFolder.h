#pragma once
// A fresh, empty folder for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "containers/FilePaths.h"
#include "tests/support/Platform.h"

namespace brenlock::testing {

class TTempFolder {
 public:
  TTempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Path = std::filesystem::temp_directory_path() /
           (std::string("brenlock-") + info->test_suite_name() + "-" + info->name() + "-" +
            std::to_string(brenlock::test::ProcessId()));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  /// The path of `name` in the folder.
  /// The path of `name` in the folder; `name`'s '/' become the system's separator.
  std::string operator/(const std::string& name) const {
    return TextFromPath(Path / PathFromText(name).make_preferred());
  }

  std::filesystem::path Path;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(PathFromText(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(PathFromText(path), std::ios::binary);
  out << text;
}

inline bool Exists(const std::string& path) {
  return std::filesystem::exists(PathFromText(path));
}

}  // namespace brenlock::testing
