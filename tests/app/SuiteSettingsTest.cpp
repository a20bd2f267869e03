/*
 * Checks how the suite's settings are set up. InitSuiteSettings takes the settings base from the
 * environment, makes the quarvel data folder under it, fills SuiteDataFolder, SuiteIniPath and
 * HistoryIniPath, and reads the unit of length from Quarv32.ini into FeetPerMetre and
 * MetresPerFoot. GetSuiteDataFolder is also called on its own to test the folder rule, including
 * the HOME/.config fallback off Windows. MakeVersionTexts is checked with a given date and file
 * version, and with those of the running program. The unit values are process-wide, so they carry
 * from one test to the next.
 */
#include "app/SuiteSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "containers/FilePaths.h"
#include "tests/support/Platform.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::SettingsBaseVariable;
using brenlock::test::TEnvironment;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;

namespace {

// The platform's preferred separator as one-character text: '\\' on Windows, '/' elsewhere.
// Expected paths are built with it the way the program prints them.
const std::string Separator(1, static_cast<char>(std::filesystem::path::preferred_separator));

}  // namespace

// %APPDATA%\quarvel\ on Windows, as the suite's other programs have it; $XDG_CONFIG_HOME/quarvel/
// elsewhere.
TEST(SuiteSettings, DataFolderFollowsItsBaseAndIsCreated) {
  TTempFolder dir;
  // The settings base variable names the temporary folder, so the data folder and both ini files
  // land inside it.
  TEnvironment base(SettingsBaseVariable, TextFromPath(dir.Path()));
  InitSuiteSettings();
  // dir / "quarvel/" turns each '/' into the system separator, so the expected folder text ends in
  // a separator and a file name can be appended to it directly.
  EXPECT_EQ(SuiteDataFolder, dir / "quarvel/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "quarvel"));
  EXPECT_EQ(SuiteIniPath, dir / "quarvel/Quarv32.ini");
  EXPECT_EQ(HistoryIniPath, dir / "quarvel/Zeraru32.ini");

  // A trailing separator on the base, or on the sub-folder, gives no doubled separator.
  TEnvironment slash(SettingsBaseVariable, TextFromPath(dir.Path()) + Separator);
  // The base now ends in a separator and the sub-folder has one at both ends, yet the result still
  // has exactly one separator at each joint and one at the end.
  EXPECT_EQ(GetSuiteDataFolder(Separator + "quarvel" + Separator), dir / "quarvel/");
}

TEST(SuiteSettings, DataFolderNamedWithNonAsciiLetters) {
  // The suite's settings are found in a user folder named in any script.
  TTempFolder dir;
  const std::string user =
      dir / "J\xC3\xBCrgen \xCE\xA3\xCF\x80\xCE\xB7\xCE\xBB\xCE\xB9\xCE\xAC";  // "Jürgen Σπηλιά"
  // The folder, its quarvel sub-folder and the ini file are all made from the UTF-8 text through
  // PathFromText, so the program has to find a settings file under that name.
  std::filesystem::create_directory(PathFromText(user));
  TEnvironment base(SettingsBaseVariable, user);
  std::filesystem::create_directory(PathFromText(user + Separator + "quarvel"));
  WriteFile(PathFromText(user + Separator + "quarvel" + Separator + "Quarv32.ini"),
            "[Units]\r\nInternationalFoot=0\r\n");
  InitSuiteSettings();
  EXPECT_EQ(SuiteDataFolder, user + Separator + "quarvel" + Separator);
  // This value proves the file under the non-ASCII folder was read: only InternationalFoot=0 moves
  // FeetPerMetre away from 1 / 0.3048, as UnitsSetting shows.
  EXPECT_EQ(FeetPerMetre, 3.2808333333356927);
  // The tests that follow start from the international foot.
  MetresPerFoot = 0.3048;
  // Derived from MetresPerFoot rather than written out, so the two stay exact inverses: 1 / 0.3048
  // = 3.280839895013123.
  FeetPerMetre = 1 / MetresPerFoot;
}

TEST(SuiteSettings, DataFolderDefaultsToDotConfigUnderHome) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no default base: the folder is always under %APPDATA%";
#endif
  TTempFolder dir;
  std::filesystem::create_directory(dir / ".config");
  TEnvironment home("HOME", dir.Path().string());
  // Three values of XDG_CONFIG_HOME that must each give way to $HOME/.config: not set at all,
  // empty, and a relative path.
  for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("relative/path")}) {
    // The empty optional stands for the variable not being set.
    TEnvironment unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(GetSuiteDataFolder("quarvel"), dir / ".config/quarvel/");
  }
  // GetSuiteDataFolder makes the folder as well as naming it; nothing else in this test created
  // .config/quarvel.
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".config/quarvel"));
}

TEST(SuiteSettings, MissingParentsAreMadeAndAFolderThatCannotBeIsIgnored) {
  TTempFolder dir;
  {
    // A fresh account: not even the settings base exists yet.
    TEnvironment base(SettingsBaseVariable, dir / "missing/parent");
    // Both missing levels, missing and parent, are made along with quarvel itself.
    InitSuiteSettings();
    EXPECT_EQ(SuiteDataFolder, dir / "missing/parent/quarvel/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "missing/parent/quarvel"));
  }
#ifndef _WIN32  // Windows has no default base
  {
    TEnvironment home("HOME", dir / "home");
    TEnvironment xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(GetSuiteDataFolder("quarvel"), dir / "home/.config/quarvel/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.config/quarvel"));
  }
#endif
  // A file stands where a folder must go: nothing is made, nothing fails.
  WriteFile(dir / "file", "in the way");
  // dir/file is a regular file, so no folder can be made beneath it.
  TEnvironment base(SettingsBaseVariable, dir / "file/config");
  // The paths are still set from the base. With no Quarv32.ini readable the unit stays the
  // international foot.
  EXPECT_NO_THROW(InitSuiteSettings());
  EXPECT_EQ(SuiteDataFolder, dir / "file/config/quarvel/");
  EXPECT_EQ(FeetPerMetre, 1 / 0.3048);
  // Not even the first level under the blocking file was made.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "file/config"));
}

// Only a [Units] section holding InternationalFoot=0 selects the other foot, with either CR LF or
// LF line ends. No file, another section, a value of 1, another number or a non-number all keep
// 0.3048 m.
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
    // A fresh folder and base for each case, so no case reads the file of the one before.
    TTempFolder dir;
    TEnvironment base(SettingsBaseVariable, TextFromPath(dir.Path()));
    std::filesystem::create_directory(dir / "quarvel");
    // With a null file the quarvel folder exists but holds no Quarv32.ini.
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
    // Each call overwrites the process-wide VersionText and YearNotice.
    MakeVersionTexts(c.year, c.month, c.day, c.fileVersion);
    EXPECT_EQ(VersionText, c.versionText);
    EXPECT_EQ(YearNotice, c.yearNotice);
  }
}

TEST(SuiteSettings, VersionTextOfThisProgram) {
  // The build number is the last part of the project's version, the date that of the program file.
  const std::string version = ProgramFileVersion();
  // The program's own file version must have four parts, so the build number is whatever follows
  // the third dot.
  ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
  MakeVersionTexts();
  const std::string build = version.substr(version.rfind('.') + 1);
  EXPECT_TRUE(VersionText.starts_with("Version 5.")) << VersionText;
  EXPECT_TRUE(VersionText.ends_with("." + build)) << VersionText;
  EXPECT_EQ(YearNotice.size(), std::string("Copyright 2026").size()) << YearNotice;
}
