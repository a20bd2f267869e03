#include "app/SuiteSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class TEnvironment {
 public:
  TEnvironment(const char* name, const std::optional<std::string>& value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~TEnvironment() {
    if (Old)
      ::setenv(Name, Old->c_str(), 1);
    else
      ::unsetenv(Name);
  }

 private:
  const char* Name;
  std::optional<std::string> Old;
};

}  // namespace

TEST(SuiteSettings, DataFolderFollowsXdgConfigHomeAndIsCreated) {
  TTempFolder dir;
  TEnvironment xdg("XDG_CONFIG_HOME", dir.Path().string());
  InitSuiteSettings();
  EXPECT_EQ(SuiteDataFolder, dir / "quarvel/");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "quarvel"));
  EXPECT_EQ(SuiteIniPath, dir / "quarvel/Quarv32.ini");
  EXPECT_EQ(HistoryIniPath, dir / "quarvel/Zeraru32.ini");

  // A trailing separator on the base, or on the sub-folder, gives no doubled separator.
  TEnvironment slash("XDG_CONFIG_HOME", dir.Path().string() + "/");
  EXPECT_EQ(GetSuiteDataFolder("/quarvel/"), dir / "quarvel/");
}

TEST(SuiteSettings, DataFolderDefaultsToDotConfigUnderHome) {
  TTempFolder dir;
  std::filesystem::create_directory(dir / ".config");
  TEnvironment home("HOME", dir.Path().string());
  for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("relative/path")}) {
    TEnvironment unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(GetSuiteDataFolder("quarvel"), dir / ".config/quarvel/");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".config/quarvel"));
}

TEST(SuiteSettings, MissingParentsAreMadeAndAFolderThatCannotBeIsIgnored) {
  TTempFolder dir;
  {
    // A fresh account: not even the settings base exists yet.
    TEnvironment xdg("XDG_CONFIG_HOME", dir / "missing/parent");
    InitSuiteSettings();
    EXPECT_EQ(SuiteDataFolder, dir / "missing/parent/quarvel/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "missing/parent/quarvel"));
  }
  {
    TEnvironment home("HOME", dir / "home");
    TEnvironment xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(GetSuiteDataFolder("quarvel"), dir / "home/.config/quarvel/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.config/quarvel"));
  }
  // A file stands where a folder must go: nothing is made, nothing fails.
  WriteFile(dir / "file", "in the way");
  TEnvironment xdg("XDG_CONFIG_HOME", dir / "file/config");
  EXPECT_NO_THROW(InitSuiteSettings());
  EXPECT_EQ(SuiteDataFolder, dir / "file/config/quarvel/");
  EXPECT_EQ(FeetPerMetre, 1 / 0.3048);
  EXPECT_FALSE(std::filesystem::exists(dir / "file/config"));
}

TEST(SuiteSettings, UnitsSetting) {
  struct Case {
    const char* file;  // content of Quarv32.ini, or null for no file
    double feetPerMetre;
    double metresPerFoot;
  };
  // clang-format off
  const Case cases[] = {
      {nullptr,                                 3.280839895013123,  0.3048},
      {"[Other]\r\nInternationalFoot=0\r\n",    3.280839895013123,  0.3048},
      {"[Units]\r\nInternationalFoot=0\r\n",    3.2808333333356927, 0.304800609601},
      {"[Units]\nInternationalFoot=0\n",        3.2808333333356927, 0.304800609601},
      {"[Units]\r\nInternationalFoot=1\r\n",    3.280839895013123,  0.3048},
      {"[Units]\r\nInternationalFoot=-7\r\n",   3.280839895013123,  0.3048},
      {"[Units]\r\nInternationalFoot=no\r\n",   3.280839895013123,  0.3048},
  };
  // clang-format on
  for (const Case& c : cases) {
    TTempFolder dir;
    TEnvironment xdg("XDG_CONFIG_HOME", dir.Path().string());
    std::filesystem::create_directory(dir / "quarvel");
    if (c.file) WriteFile(dir / "quarvel/Quarv32.ini", c.file);
    InitSuiteSettings();
    EXPECT_EQ(FeetPerMetre, c.feetPerMetre) << (c.file ? c.file : "(no file)");
    EXPECT_EQ(MetresPerFoot, c.metresPerFoot) << (c.file ? c.file : "(no file)");
  }
}

TEST(SuiteSettings, VersionTextRule) {
  struct Case {
    int year, month, day;
    const char* fileVersion;
    const char* versionText;
    const char* yearNotice;
  };
  // clang-format off
  const Case cases[] = {
      {2010, 1, 9, "2.0.0.7", "Version 5.10.1.9.7", "Copyright 2010"},
      {2004, 11, 3, "1.1.0.10", "Version 5.04.11.3.10", "Copyright 2004"},
      {2026, 12, 31, "", "Version 5.26.12.31.", "Copyright 2026"},
      {2026, 12, 31, "7", "Version 5.26.12.31.7", "Copyright 2026"},
  };
  // clang-format on
  for (const Case& c : cases) {
    MakeVersionTexts(c.year, c.month, c.day, c.fileVersion);
    EXPECT_EQ(VersionText, c.versionText);
    EXPECT_EQ(YearNotice, c.yearNotice);
  }
}

TEST(SuiteSettings, VersionTextOfThisProgram) {
  // The build number is the last part of the project's version, the date that of the program file.
  const std::string version = ProgramFileVersion();
  ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
  MakeVersionTexts();
  const std::string build = version.substr(version.rfind('.') + 1);
  EXPECT_TRUE(VersionText.starts_with("Version 5.")) << VersionText;
  EXPECT_TRUE(VersionText.ends_with("." + build)) << VersionText;
  EXPECT_EQ(YearNotice.size(), std::string("Copyright 2026").size()) << YearNotice;
}
