/*
 * Checks the file helpers used when saving: swapping a path's extension, moving a file into
 * numbered backup generations, and TBackupRotation, which can put a rotation back or make it
 * final. Each test works in its own TTempFolder and tells generations apart by the text written
 * into them. The failure cases check the EError message as well as the files left afterwards.
 */
#include "writers/FileLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "containers/Errors.h"
#include "containers/FilePaths.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using namespace brenlock::test;
namespace fs = std::filesystem;

// The extension starts at the last dot after the last folder separator, so a dot in a folder name
// is ignored; a name that is all extension, like .hidden, loses all of it.
TEST(FileLibrary, ChangeFileExt) {
  struct Case {
    const char* path;
    const char* ext;
    const char* expected;
    const char* onWindows = nullptr;  // where Windows differs: '\' and a drive's ':' end folders there
  };
  // clang-format off
  const Case cases[] = {
      {"CAVE.mak", ".makbk1", "CAVE.makbk1"},
      {"A.B.dat", ".datbk1", "A.B.datbk1"},
      {"A", ".datbk1", "A.datbk1"},
      {"some.dir/A", ".datbk1", "some.dir/A.datbk1"},   // a dot in a folder name is no extension
      {"/x/y.z/CAVE.mak", ".makbk2", "/x/y.z/CAVE.makbk2"},
      {"CAVE.makbk4", ".makbk5", "CAVE.makbk5"},
      {"dir/.hidden", ".bak", "dir/.bak"},
      {"A.", ".x", "A.x"},
      // Both separators, drive letters and UNC paths.
      {"C:\\caves\\A.B.dat", ".datbk1", "C:\\caves\\A.B.datbk1"},
      {"C:/x.y/CAVE", ".mak", "C:/x.y/CAVE.mak"},
      {"C:\\x.y\\CAVE", ".mak", "C:\\x.mak", "C:\\x.y\\CAVE.mak"},
      {"C:\\x.y/CAVE", ".mak", "C:\\x.y/CAVE.mak"},
      {"C:/x.y\\CAVE", ".mak", "C:/x.mak", "C:/x.y\\CAVE.mak"},
      {"\\\\server\\share.1\\CAVE", ".mak", "\\\\server\\share.mak", "\\\\server\\share.1\\CAVE.mak"},
      {"\\\\server\\share\\CAVE.mak", ".makbk1", "\\\\server\\share\\CAVE.makbk1"},
      {"C:CAVE.mak", ".makbk1", "C:CAVE.makbk1"},
      {"C.D:CAVE", ".mak", "C.mak", "C.D:CAVE.mak"},
  };
  // clang-format on
  for (const Case& c : cases) {
#ifdef _WIN32
    const char* expected = c.onWindows ? c.onWindows : c.expected;
#else
    // Elsewhere only '/' ends a folder, so in C:\x.y\CAVE the text .y\CAVE is taken as the
    // extension and replaced, giving C:\x.mak.
    const char* expected = c.expected;
#endif
    EXPECT_EQ(ChangeFileExt(c.path, c.ext), expected) << c.path;
  }
}

TEST(FileLibrary, SixSavesKeepFiveGenerationsNewestFirst) {
  TTempFolder dir;
  const std::string cave = dir / "CAVE.mak";
  RotateBackups(cave, ".makbk", 5);  // first save: nothing to back up
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  // Each save moves the file itself to generation 1 and every older generation up by one; after
  // six saves generation g holds version 7 - g, so version 1 has been dropped and no generation 6
  // exists.
  for (int save = 1; save <= 6; ++save) {
    WriteFile(cave, "version " + std::to_string(save));
    RotateBackups(cave, "makbk", 5);  // the dot is added
    EXPECT_FALSE(Exists(cave));
  }
  for (int g = 1; g <= 5; ++g)
    EXPECT_EQ(ReadFile(dir / ("CAVE.makbk" + std::to_string(g))), "version " + std::to_string(7 - g)) << g;
  EXPECT_FALSE(Exists(dir / "CAVE.makbk6"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 5);
}

TEST(FileLibrary, MissingGenerationsAreSkipped) {
  TTempFolder dir;
  const std::string a = dir / "A.B.dat";
  WriteFile(a, "now");
  WriteFile(dir / "A.B.datbk2", "older");
  // Generation 2 moves to 3 even though 1 is missing: each generation shifts by one and the gap
  // moves with it instead of being closed.
  RotateBackups(a, ".datbk", 5);
  EXPECT_EQ(ReadFile(dir / "A.B.datbk1"), "now");
  EXPECT_FALSE(Exists(dir / "A.B.datbk2"));
  EXPECT_EQ(ReadFile(dir / "A.B.datbk3"), "older");

  const std::string bare = dir / "A";
  WriteFile(bare, "no extension");
  // BackupFile adds the dot as RotateBackups does, appends the extension to a name without one,
  // and returns true when it moved a file.
  EXPECT_TRUE(BackupFile(bare, "datbk1"));
  EXPECT_EQ(ReadFile(dir / "A.datbk1"), "no extension");
  EXPECT_FALSE(BackupFile(bare, "datbk1"));  // nothing left to move
}

TEST(FileLibrary, ReadOnlyFilesAreStillReplaced) {
  TTempFolder dir;
  const std::string cave = dir / "CAVE.mak";
  WriteFile(cave, "new");
  WriteFile(dir / "CAVE.makbk1", "old");
  for (const std::string& p : {cave, dir / "CAVE.makbk1"})
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Read-only files are still moved and overwritten, and the moved file gains owner write
  // permission.
  RotateBackups(cave, ".makbk", 5);
  EXPECT_EQ(ReadFile(dir / "CAVE.makbk1"), "new");
  EXPECT_EQ(ReadFile(dir / "CAVE.makbk2"), "old");
  const fs::perms p = fs::status(dir / "CAVE.makbk1").permissions();
  EXPECT_NE(p & fs::perms::owner_write, fs::perms::none);
  EXPECT_NE(p & fs::perms::group_read, fs::perms::none);  // other bits kept
}

TEST(FileLibrary, UndeletableBackupStopsBeforeTheFileIsTouched) {
  TTempFolder dir;
  const std::string cave = dir / "CAVE.mak";
  WriteFile(cave, "current");
  WriteFile(dir / "CAVE.makbk1", "one");
  fs::create_directory(dir / "CAVE.makbk2");  // stands where generation 1 must go
  WriteFile(dir / "CAVE.makbk2/keep", "inside");
  try {
    // Rotation works from the oldest generation down, so the folder at generation 2 stops it when
    // generation 1 must move, before the saved file itself is moved.
    RotateBackups(cave, ".makbk", 5);
    FAIL() << "no error";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), "Cannot Delete Old Backup File");
  }
  EXPECT_EQ(ReadFile(cave), "current");
  EXPECT_EQ(ReadFile(dir / "CAVE.makbk1"), "one");
  EXPECT_EQ(ReadFile(dir / "CAVE.makbk2/keep"), "inside");

  // An empty folder is not removed either: only files are deleted.
  TTempFolder other;
  WriteFile(other / "X.dat", "x");
  fs::create_directory(other / "X.datbk1");
  EXPECT_THROW(BackupFile(other / "X.dat", ".datbk1"), EError);
  EXPECT_TRUE(fs::is_directory(other / "X.datbk1"));
  EXPECT_EQ(ReadFile(other / "X.dat"), "x");
}

TEST(FileLibrary, FailedRenameIsReported) {
  TTempFolder dir;
  // The backup's name is one character too long for the file system.
  const std::string name = std::string(250, 'n') + ".dat";
  // The name has 254 characters and the backup's 257, since .datbk1 replaces .dat.
  WriteFile(dir / name, "data");
  ASSERT_TRUE(Exists(dir / name));
  try {
    BackupFile(dir / name, ".datbk1");
    FAIL() << "no error";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), "Cannot Rename File");
  }
  EXPECT_EQ(ReadFile(dir / name), "data");
}

TEST(FileLibrary, FolderAtThePathIsNoFileToBackUp) {
  TTempFolder dir;
  fs::create_directory(dir / "D.dat");
  EXPECT_FALSE(BackupFile(dir / "D.dat", ".datbk1"));
  EXPECT_TRUE(fs::is_directory(dir / "D.dat"));
}

namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  // Directories map to <dir> without their contents, so comparing two maps checks names, file
  // bytes and which entries are folders.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] =
        fs::is_directory(entry.path()) ? "<dir>" : ReadFile(TextFromPath(entry.path()));
  return files;
}

}  // namespace

// A rotation that can be taken back: Undo restores every generation, Commit drops the oldest one
// only then; a file left over under the name the oldest generation is set aside to stays as it is.
TEST(BackupRotation, UndoRestoresEveryGenerationCommitDropsTheOldest) {
  struct Case {
    const char* Name;
    std::vector<std::string> Present;  // besides CAVE.mak and its five generations
    bool Commit;
  };
  const Case cases[] = {
      {"undone", {}, false},
      {"committed", {}, true},
      {"undone with a leftover", {"CAVE.makbk5.old"}, false},
      {"committed with a leftover", {"CAVE.makbk5.old"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder dir;
    const std::string cave = dir / "CAVE.mak";
    WriteFile(cave, "now");
    for (int g = 1; g <= 5; ++g)
      WriteFile(dir / ("CAVE.makbk" + std::to_string(g)), "gen " + std::to_string(g));
    for (const std::string& name : c.Present) WriteFile(dir / name, "leftover");
    const auto before = Files(dir.Path());
    TBackupRotation rotation;
    rotation.Rotate(cave, "makbk", 5);
    // Creating registers the saved file as one the save is about to write, so that Undo below
    // brings back its earlier text now instead of keeping new.
    rotation.Creating(cave);
    WriteFile(cave, "new");
    if (c.Commit) {
      rotation.Commit();
      // Committing drops the old generation 5 and shifts the rest, while a leftover .old file,
      // when present, is still in before and must stay unchanged.
      auto expected = before;
      expected["CAVE.mak"] = "new";
      expected["CAVE.makbk1"] = "now";
      for (int g = 2; g <= 5; ++g)
        expected["CAVE.makbk" + std::to_string(g)] = "gen " + std::to_string(g - 1);
      EXPECT_EQ(Files(dir.Path()), expected);
    } else {
      rotation.Undo();
      EXPECT_EQ(Files(dir.Path()), before);
    }
  }
}

TEST(BackupRotation, AFolderInTheWayFailsAndIsUndone) {
  TTempFolder dir;
  const std::string data = dir / "A.dat";
  WriteFile(data, "now");
  WriteFile(dir / "A.datbk1", "gen 1");
  fs::create_directories(dir / "A.datbk2/inside");
  WriteFile(dir / "A.datbk3", "gen 3");
  const auto before = Files(dir.Path());
  TBackupRotation rotation;
  try {
    rotation.Rotate(data, ".datbk", 5);
    FAIL() << "no error";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), "Cannot Delete Old Backup File");
  }
  EXPECT_NE(Files(dir.Path()), before);  // generation 3 had moved up
  // Undo also reverses the moves made before the failure, such as generation 3 to 4, and leaves
  // the folder and its contents where they were.
  rotation.Undo();
  EXPECT_EQ(Files(dir.Path()), before);
  EXPECT_TRUE(fs::is_directory(dir / "A.datbk2/inside"));
}
