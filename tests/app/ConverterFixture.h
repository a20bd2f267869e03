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
#include "tests/support/Platform.h"
#include "tests/support/TempFolder.h"

namespace brenlock::test {

class TConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config.emplace(SettingsBaseVariable, Dir / "config");
    std::filesystem::create_directory(Dir.Path() / "config");
  }
  void TearDown() override { Config.reset(); }

  int Run(const std::vector<std::string>& args) {
    Out.str("");
    Err.str("");
    return RunConvert(args, Out, Err);
  }

  TTempFolder Dir;
  std::ostringstream Out;
  std::ostringstream Err;
  std::optional<TEnvironment> Config;
};

}  // namespace brenlock::test
