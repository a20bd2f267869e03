/*
 * Checks TTempFolder with its file helpers. Two folders are new, distinct and empty, and a path
 * from operator/ equals one joined by hand. Files keep any bytes and are replaced on rewrite. The
 * folder and everything in it are gone once the object leaves scope.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace brenlock::test;
namespace fs = std::filesystem;

TEST(TempFolder, IsNewAndEmptyAndGoesWithAllItHolds) {
  fs::path first;
  {
    const TTempFolder a;
    const TTempFolder b;
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(fs::is_directory(a.Path()));
    EXPECT_TRUE(fs::is_empty(a.Path()));
    EXPECT_EQ(fs::path(a / "x.dat"), a.Path() / "x.dat");

    fs::create_directories(a.Path() / "Recon" / "deeper");
    // Zero, CR, LF and Ctrl-Z show the files are written and read as raw bytes.
    const std::string bytes("\0\r\n\x1A", 4);
    WriteFile(a / "Recon/deeper/P.mak", bytes);
    EXPECT_TRUE(Exists(a / "Recon/deeper/P.mak"));
    EXPECT_EQ(ReadFile(a / "Recon/deeper/P.mak"), bytes);
    WriteFile(a / "Recon/deeper/P.mak", "");  // replaced, not appended to
    EXPECT_EQ(ReadFile(a / "Recon/deeper/P.mak"), "");
    EXPECT_EQ(ReadFile(a / "missing"), "");
    first = a.Path();
  }
  EXPECT_FALSE(fs::exists(first));
}
