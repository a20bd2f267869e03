/*
 * Checks TIniFile against real files in a fresh temporary folder. Each test writes an ini file's
 * bytes with WriteFile, reads or changes the file through a TIniFile, then compares the returned
 * values or the file's exact bytes from ReadFile. Reads fall back to the caller's default for a
 * missing file, section or key, or for an integer that does not parse. Writes rewrite the file as
 * CRLF lines, keep everything else in it, and throw EInOutError when the file cannot be written.
 * Outside Windows, a file size limit makes writes fail part-way, and a link and a file mode are
 * checked to survive a write.
 */
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "containers/Errors.h"
#include "containers/FilePaths.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
#ifndef _WIN32
using brenlock::test::TFileSizeLimit;
#endif
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TTempFolder dir;
  TIniFile missing(dir / "none.ini");
  // A file that does not exist reads as empty: no error, only the defaults.
  EXPECT_EQ(missing.ReadInteger("History", "Count", 7), 7);
  EXPECT_EQ(missing.ReadString("History", "Path0", "x"), "x");

  WriteFile(dir / "a.ini", "[Other]\r\nCount=3\r\n");
  TIniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadInteger("History", "Count", 0), 0);
  // The section exists but the key does not, so the default -1 comes back.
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
    // Section and key names match in any case, and the spaces around the name and the value " 0 "
    // are dropped.
    EXPECT_EQ(ini.ReadInteger("Units", "internationalfoot", 1), 0);
    EXPECT_EQ(ini.ReadString("HISTORY", "Path0", ""), "C:\\caves\\a b.plt");
    // An empty value is still a value, so the default is not used.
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
    // Only a whole signed 32-bit decimal, with spaces around it allowed, is read. 2147483648 is
    // one past the int32 range, so like any other text it gives the default 99.
    EXPECT_EQ(TIniFile(dir / "a.ini").ReadInteger("S", "K", 99), c.expected) << '"' << c.text << '"';
  }
}

TEST(IniFile, WritingKeepsOtherSectionsAndKeysAndWritesCrLf) {
  TTempFolder dir;
  // The source uses LF and blank lines between sections; the expected bytes show every line, blank
  // ones included, written back as CRLF.
  WriteFile(dir / "a.ini", "[Units]\nInternationalFoot=0\n\n[History]\nCount=1\nPath0=old\n\n[Later]\nX=1\n");
  TIniFile ini(dir / "a.ini");
  ini.WriteString("History", "Path0", "new");
  ini.WriteInteger("History", "Count", 2);
  ini.WriteString("History", "Path1", "second");
  ini.WriteString("Fresh", "Key", "v");
  // Changed keys keep their place. The new key goes after its section's last key, before the blank
  // line, and the new section is added at the file's end.
  EXPECT_EQ(ReadFile(dir / "a.ini"),
            "[Units]\r\nInternationalFoot=0\r\n\r\n[History]\r\nCount=2\r\nPath0=new\r\nPath1=second\r\n\r\n"
            "[Later]\r\nX=1\r\n[Fresh]\r\nKey=v\r\n");
}

TEST(IniFile, WritingCreatesAMissingFile) {
  TTempFolder dir;
  TIniFile ini(dir / "new.ini");
  // The first write creates the file holding only this section and key.
  ini.WriteInteger("History", "Count", 0);
  EXPECT_EQ(ReadFile(dir / "new.ini"), "[History]\r\nCount=0\r\n");
  EXPECT_EQ(ini.ReadInteger("History", "Count", 5), 0);
}

TEST(IniFile, EraseSectionRemovesOnlyThatSection) {
  TTempFolder dir;
  WriteFile(dir / "a.ini", "[A]\r\nK=1\r\n[History]\r\nCount=8\r\nPath7=x\r\n[B]\r\nK=2\r\n");
  TIniFile ini(dir / "a.ini");
  // The name matches in any case; the section's header and all its keys go, and the neighbouring
  // lines stay.
  ini.EraseSection("history");
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[A]\r\nK=1\r\n[B]\r\nK=2\r\n");
  EXPECT_EQ(ini.ReadString("History", "Path7", "gone"), "gone");

  ini.EraseSection("Absent");  // nothing to do, the file stays as it is
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[A]\r\nK=1\r\n[B]\r\nK=2\r\n");
  // Erasing from a missing file does not create it.
  TIniFile(dir / "missing.ini").EraseSection("History");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

TEST(IniFile, FailedWritesThrow) {
  TTempFolder dir;
  // A folder at the file's path reads like a missing file but cannot be written.
  std::filesystem::create_directory(dir / "folder.ini");  // a folder where the file should be
  TIniFile ini(dir / "folder.ini");
  EXPECT_EQ(ini.ReadInteger("History", "Count", 4), 4);
  EXPECT_THROW(ini.WriteString("History", "Count", "1"), EInOutError);

  // The write does not create the missing folders; it throws.
  TIniFile noParent(dir / "no/such/folder/a.ini");
  try {
    noParent.WriteInteger("History", "Count", 1);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    // The message names the path as TTempFolder's operator/ builds it, with the system's
    // separators.
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "no/such/folder/a.ini"));
  }
}

namespace {

// Sorted file names in a folder, used to check that a write leaves no other file behind. Only the
// tests compiled outside Windows call it, hence [[maybe_unused]].
[[maybe_unused]] std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(TextFromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The file is shared with the suite's other programs: a write that fails part-way must not cost
// them their sections. Each way of writing fails, and the file stays byte for byte as it was.
TEST(IniFile, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit that makes a write fail part-way";
#else
  // The file starts near 3050 bytes, under the 4096-byte limit; adding the 3000-character value
  // takes the new content past it, so the write fails part-way.
  const std::string others =
      "[Other program]\r\n" + std::string(3000, 'x') + "=1\r\n[History]\r\nCount=0\r\n";
  const std::string longValue(3000, 'p');
  const std::vector<std::pair<const char*, std::function<void(TIniFile&)> > > writes = {
      {"WriteString", [&](TIniFile& ini) { ini.WriteString("History", "Path0", longValue); }},
      {"WriteSection",
       [&](TIniFile& ini) {
         ini.WriteSection("History", {{"Count", "1"}, {"Path0", longValue}});
       }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    TTempFolder dir;
    WriteFile(dir / "Zeraru32.ini", others);
    TIniFile ini(dir / "Zeraru32.ini");
    try {
      // The limit covers only the write, after the folder and file were made. It is lifted when
      // the try block is left, also by an exception, so the checks below read freely.
      TFileSizeLimit limit(4096);
      write(ini);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "Zeraru32.ini"));
    }
    // Although the write stopped part-way, the other program's section and all old bytes must
    // still be there.
    EXPECT_EQ(ReadFile(dir / "Zeraru32.ini"), others);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"Zeraru32.ini"});  // nothing left beside it
  }
#endif
}

TEST(IniFile, AWriteKeepsALinkAndTheFileMode) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file modes, and makes links only for administrators";
#else
  TTempFolder dir;
  std::filesystem::create_directory(dir / "real");
  WriteFile(dir / "real/a.ini", "[A]\r\nK=1\r\n");
  std::filesystem::permissions(dir / "real/a.ini", std::filesystem::perms(0640));
  // The link is relative, so it points to real/a.ini beside it.
  std::filesystem::create_symlink("real/a.ini", dir / "a.ini");
  // The write goes through the link: the link stays a link, and the target gets the new bytes,
  // keeps mode 0640 and gets no file beside it.
  TIniFile(dir / "a.ini").WriteString("A", "K", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "a.ini"));
  EXPECT_EQ(ReadFile(dir / "real/a.ini"), "[A]\r\nK=2\r\n");
  EXPECT_EQ(std::filesystem::status(dir / "real/a.ini").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"a.ini"});
#endif
}

TEST(IniFile, ASectionIsReadAndWrittenWhole) {
  TTempFolder dir;
  WriteFile(dir / "a.ini",
            "[A]\r\nK=1\r\n[history]\r\nCount=9\r\npath0 = one \r\nStray=x\r\nPATH0=second\r\n\r\n"
            "[B]\r\nK=2\r\n[History]\r\nPath5=later\r\n");
  TIniFile ini(dir / "a.ini");
  // Names match in any case, so the lower-case [history] is the one read, not the later [History].
  const TIniSection history = ini.ReadSection("History");
  // The first section of the name, its entries in file order; keys in any case, the first wins.
  EXPECT_EQ(history.Entries(),
            (TIniEntries{{"Count", "9"}, {"path0", "one"}, {"Stray", "x"}, {"PATH0", "second"}}));
  // Key lookup ignores case, the first of equal keys wins, and " one " comes back trimmed.
  EXPECT_EQ(history.String("Path0"), "one");
  EXPECT_EQ(history.String("Path5"), std::nullopt);
  EXPECT_EQ(history.Integer("count", 0), 9);
  EXPECT_EQ(history.Integer("Stray", 7), 7);
  // A missing section gives an empty section, not an error.
  EXPECT_TRUE(ini.ReadSection("Missing").Entries().empty());

  // Every section of the name goes; the new one stands where the first one stood.
  ini.WriteSection("History", {{"Count", "1"}, {"Path0", "new"}});
  // Both History sections are gone: the new one takes the first one's place, the blank line after
  // it stays, and the last one is removed.
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[A]\r\nK=1\r\n[History]\r\nCount=1\r\nPath0=new\r\n\r\n[B]\r\nK=2\r\n");
  // An empty entry list still writes the header, added at the file's end.
  ini.WriteSection("Fresh", {});
  EXPECT_EQ(ReadFile(dir / "a.ini"),
            "[A]\r\nK=1\r\n[History]\r\nCount=1\r\nPath0=new\r\n\r\n[B]\r\nK=2\r\n[Fresh]\r\n");
  TIniFile(dir / "new.ini").WriteSection("History", {{"Count", "0"}});
  EXPECT_EQ(ReadFile(dir / "new.ini"), "[History]\r\nCount=0\r\n");
}
