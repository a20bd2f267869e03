#include "containers/FilePaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/Platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace brenlock;

TEST(FilePaths, TheSystemsFormOfATextAndBack) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::wstring OnWindows;  // with the Western ANSI code page, 1252
  };
  // Texts as the program holds them: UTF-8 from the command line and the window, single bytes
  // of the ANSI code page from plot files, and byte sequences that are not UTF-8 at all. On
  // Windows a byte that starts no well-formed UTF-8 sequence is one character of the ANSI code
  // page: never a separator (an overlong '/'), never half of a surrogate pair.
  // clang-format off
  const TCase cases[] = {
      {"ASCII",          "C:/caves/CAVE.mak",                 L"C:/caves/CAVE.mak"},
      {"UTF-8",          "H\xC3\xB6hle \xCE\xA3\xCF\x80 \xF0\x9F\xA6\x87", L"H\x00F6hle \x03A3\x03C0 \xD83E\xDD87"},
      {"single byte",    "H\xF6hle",                          L"H\x00F6hle"},
      {"UTF-8 folder, single-byte name", "\xC3\xA9t\xC3\xA9/\xE9t\xE9.dat", L"\x00E9t\x00E9/\x00E9t\x00E9.dat"},
      {"overlong slash", "a\xC0\xAF",                         L"a\x00C0\x00AF"},
      {"surrogate",      "a\xED\xA0\x80",                     L"a\x00ED\x00A0\x20AC"},
      {"cut short",      "a\xE2\x82",                         L"a\x00E2\x201A"},
  };
  // clang-format on
#ifdef _WIN32
  if (GetACP() != 1252) GTEST_SKIP() << "the expected texts are those of the ANSI code page 1252";
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::filesystem::path path = PathFromText(c.Text);
#ifdef _WIN32
    EXPECT_EQ(path.native(), c.OnWindows);
    // Back as UTF-8, which gives the same path again.
    EXPECT_EQ(PathFromText(TextFromPath(path)).native(), c.OnWindows);
#else
    // Linux names files by bytes: whatever the text, the name is its bytes.
    EXPECT_EQ(path.native(), c.Text);
    EXPECT_EQ(TextFromPath(path), c.Text);
#endif
  }
}

#ifdef _WIN32
TEST(FilePaths, UnpairedSurrogatesOfTheSystemBecomeReplacementCharacters) {
  EXPECT_EQ(TextFromWide(L"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(TextFromWide(L"a\xDC00"), "a\xEF\xBF\xBD");
  EXPECT_EQ(TextFromWide(L"\xD83E\xDD87"), "\xF0\x9F\xA6\x87");
}
#endif

TEST(FilePaths, FilesNamedWithAnyLettersOpen) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brenlock-file-paths-" + std::to_string(test::ProcessId()));
  std::filesystem::create_directories(folder);
  const std::string name =
      TextFromPath(folder) + "/\xCE\xA3\xCF\x80\xCE\xAE\xCE\xBB\xCE\xB1\xCE\xB9\xCE\xBF.dat";
  std::FILE* file = OpenFile(name, "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite("cave", 1, 4, file), 4u);
  std::fclose(file);
  EXPECT_EQ(std::filesystem::file_size(PathFromText(name)), 4u);
  EXPECT_EQ(OpenFile(TextFromPath(folder) + "/missing/x.dat", "rb"), nullptr);
  std::filesystem::remove_all(folder);
}
