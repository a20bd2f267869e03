#pragma once
// A test that works in a fresh folder, with the suite settings in that folder too, and runs the
// command-line converter in-process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "tests/support/TempFolder.h"

namespace brenlock::test {

class TConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) OldConfig = old;
    ::setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
    std::filesystem::create_directory(Dir / "config");
  }
  void TearDown() override {
    if (OldConfig)
      ::setenv("XDG_CONFIG_HOME", OldConfig->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }

  int Run(const std::vector<std::string>& args) {
    Out.str("");
    Err.str("");
    return RunConvert(args, Out, Err);
  }

  TTempFolder Dir;
  std::ostringstream Out;
  std::ostringstream Err;
  std::optional<std::string> OldConfig;
};

}  // namespace brenlock::test
