#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "containers/Errors.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TTempFolder dir;
  TIniFile missing(dir / "none.ini");
  EXPECT_EQ(missing.ReadInteger("History", "Count", 7), 7);
  EXPECT_EQ(missing.ReadString("History", "Path0", "x"), "x");

  WriteFile(dir / "a.ini", "[Other]\r\nCount=3\r\n");
  TIniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadInteger("History", "Count", 0), 0);
  EXPECT_EQ(ini.ReadInteger("Other", "Path0", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Other", "Count", 0), 3);
}

TEST(IniFile, ReadsLfAndCrLfLinesWithNamesInAnyCase) {
  for (const char* eol : {"\n", "\r\n"}) {
    TTempFolder dir;
    const std::string e = eol;
    WriteFile(dir / "a.ini", "; comment" + e + "[units]" + e + "  InternationalFoot = 0 " + e + "[History]" +
                                 e + "Path0=C:\\caves\\a b.plt" + e + "Empty=" + e + "Path1=last");
    TIniFile ini(dir / "a.ini");
    EXPECT_EQ(ini.ReadInteger("Units", "internationalfoot", 1), 0);
    EXPECT_EQ(ini.ReadString("HISTORY", "Path0", ""), "C:\\caves\\a b.plt");
    EXPECT_EQ(ini.ReadString("History", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("History", "Path1", ""), "last");  // no line end after the last line
  }
}

TEST(IniFile, IntegersThatAreNotIntegersGiveTheDefault) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {"0", 0}, {"1", 1}, {"-12", -12}, {"+5", 5}, {" 42 ", 42}, {"2147483647", 2147483647},
      {"", 99}, {"yes", 99}, {"1.5", 99}, {"12abc", 99}, {"+-3", 99}, {"2147483648", 99}, {"- 1", 99},
  };
  // clang-format on
  for (const Case& c : cases) {
    TTempFolder dir;
    WriteFile(dir / "a.ini", std::string("[S]\r\nK=") + c.text + "\r\n");
    EXPECT_EQ(TIniFile(dir / "a.ini").ReadInteger("S", "K", 99), c.expected) << '"' << c.text << '"';
  }
}

TEST(IniFile, WritingKeepsOtherSectionsAndKeysAndWritesCrLf) {
  TTempFolder dir;
  WriteFile(dir / "a.ini", "[Units]\nInternationalFoot=0\n\n[History]\nCount=1\nPath0=old\n\n[Later]\nX=1\n");
  TIniFile ini(dir / "a.ini");
  ini.WriteString("History", "Path0", "new");
  ini.WriteInteger("History", "Count", 2);
  ini.WriteString("History", "Path1", "second");
  ini.WriteString("Fresh", "Key", "v");
  EXPECT_EQ(ReadFile(dir / "a.ini"),
            "[Units]\r\nInternationalFoot=0\r\n\r\n[History]\r\nCount=2\r\nPath0=new\r\nPath1=second\r\n\r\n"
            "[Later]\r\nX=1\r\n[Fresh]\r\nKey=v\r\n");
}

TEST(IniFile, WritingCreatesAMissingFile) {
  TTempFolder dir;
  TIniFile ini(dir / "new.ini");
  ini.WriteInteger("History", "Count", 0);
  EXPECT_EQ(ReadFile(dir / "new.ini"), "[History]\r\nCount=0\r\n");
  EXPECT_EQ(ini.ReadInteger("History", "Count", 5), 0);
}

TEST(IniFile, EraseSectionRemovesOnlyThatSection) {
  TTempFolder dir;
  WriteFile(dir / "a.ini", "[A]\r\nK=1\r\n[History]\r\nCount=8\r\nPath7=x\r\n[B]\r\nK=2\r\n");
  TIniFile ini(dir / "a.ini");
  ini.EraseSection("history");
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[A]\r\nK=1\r\n[B]\r\nK=2\r\n");
  EXPECT_EQ(ini.ReadString("History", "Path7", "gone"), "gone");

  ini.EraseSection("Absent");  // nothing to do, the file stays as it is
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[A]\r\nK=1\r\n[B]\r\nK=2\r\n");
  TIniFile(dir / "missing.ini").EraseSection("History");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

TEST(IniFile, FailedWritesThrow) {
  TTempFolder dir;
  std::filesystem::create_directory(dir / "folder.ini");  // a folder where the file should be
  TIniFile ini(dir / "folder.ini");
  EXPECT_EQ(ini.ReadInteger("History", "Count", 4), 4);
  EXPECT_THROW(ini.WriteString("History", "Count", "1"), EInOutError);

  TIniFile noParent(dir / "no/such/folder/a.ini");
  try {
    noParent.WriteInteger("History", "Count", 1);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "no/such/folder/a.ini"));
  }
}
