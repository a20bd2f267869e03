// The converter on the paths and files of Windows, the suite's home: both separators, drive
// letters and prefixed paths, folders named with any letters, device names, read-only files and
// files held open by another program. The same tests run on Linux, where the rows that only
// Windows can have are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "containers/FilePaths.h"
#include "tests/app/ConverterFixture.h"
#include "tests/support/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

const char* const SampleFiles[] = {"cave.mak", "ENTRANCE.dat", "NORTH_BRANCH.dat", "LOWER_LEVEL.dat"};

std::string Golden(const std::string& name) {
  return ReadFile(fs::path(BRENLOCK_SOURCE_DIR "/tests/app/data/cave") / name);
}

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

#ifdef _WIN32
// Every entry under `root` other than the settings: files with their bytes, folders as "<dir>".
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = WithSlashes(TextFromPath(fs::relative(entry.path(), root)));
    if (name.starts_with("config")) continue;
    entries[name] = entry.is_directory() ? "<dir>" : ReadFile(entry.path());
  }
  return entries;
}
#endif

class WindowsPaths : public brenlock::test::TConverterTest {
 protected:
  // The sample plot copied into `folder` (made if needed) of the test folder; its path.
  std::string CopySample(const std::string& folder) {
    const fs::path where = PathFromText(Dir / folder);
    fs::create_directories(where);
    fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", where / "cave.plt");
    return TextFromPath(where / "cave.plt");
  }
};

}  // namespace

TEST_F(WindowsPaths, ProjectNamedWithEitherSeparatorADriveOrAnyLetters) {
  struct TCase {
    const char* Name;
    bool WindowsOnly;
    std::string Folder;                                     // of the plot and the project, in the test folder
    std::function<std::string(const std::string&)> Output;  // the -o argument, from the plot's folder
  };
  const std::string greek = "\xCE\xA3\xCF\x80\xCE\xAE\xCE\xBB\xCE\xB1\xCE\xB9\xCE\xBF";  // "Σπήλαιο"
  const TCase cases[] = {
      {"forward slashes", false, "a.b/c", [](const std::string& f) { return WithSlashes(f) + "/cave.mak"; }},
      {"backslashes", true, "a.b/c", [](const std::string& f) { return f + "\\cave.mak"; }},
      {"both separators", true, "a.b/c", [](const std::string& f) { return f + "/cave"; }},
      {"non-ASCII folder", false, "H\xC3\xB6hle " + greek,
       [](const std::string& f) { return f + "/cave.mak"; }},
      {"no -o, non-ASCII folder", false, "\xE6\xB4\x9E\xE7\xAA\x9F", nullptr},  // "洞窟"
      {"extended-length prefix", true, "long",
       [](const std::string& f) {
         return "\\\\?\\" + TextFromPath(fs::absolute(PathFromText(f))) + "\\cave.mak";
       }},
      {"drive and folder relative to it", true, "rel",
       [](const std::string& f) {
         // "C:rel\cave.mak" in the working folder of drive C, made the test folder's parent here.
         const fs::path folder = PathFromText(f);
         fs::current_path(folder.parent_path());
         return TextFromPath(folder.root_name()) + TextFromPath(folder.filename()) + "\\cave.mak";
       }},
  };
  const fs::path start = fs::current_path();
  for (const TCase& c : cases) {
    if (c.WindowsOnly && !OnWindows) continue;  // '\' is no separator on Linux, and there are no drives
    SCOPED_TRACE(c.Name);
    const std::string plot = CopySample(c.Folder);
    const std::string folder = TextFromPath(PathFromText(plot).parent_path());
    std::vector<std::string> args = {plot};
    if (c.Output) args = {"-o", c.Output(folder), plot};
    EXPECT_EQ(Run(args), ExitOk) << Err.str();
    fs::current_path(start);
    for (const char* name : SampleFiles)
      EXPECT_EQ(ReadFile(PathFromText(folder) / "Recon" / name), Golden(name)) << name;
    fs::remove_all(PathFromText(folder));
  }
}

TEST_F(WindowsPaths, SectionsNamedAfterDevicesKeepTheirData) {
  // Each section has one survey of one shot, to a station named after the section.
  const char* const sections[] = {"CON", "aux.x", "Nul", "COM1", "lpt9", "PRN  .x", "H\xF6hle"};
  std::string plot;
  int n = 0;
  for (const char* section : sections) {
    ++n;
    plot += std::string("S") + section + "\r\nN S" + std::to_string(n) + " D 1 1 2000\r\nM 0 0 0 SA" +
            std::to_string(n) + "\r\nD 10 0 0 SB" + std::to_string(n) + "\r\nX 0 10 0 0 0 0\r\n";
  }
  WriteFile(Dir / "devices.plt", plot + "\x1A");
  ASSERT_EQ(Run({Dir / "devices.plt"}), ExitOk) << Err.str();

  const std::string project = ReadFile(Dir / "Recon/devices.mak");
  const char* const files[] = {"CON_.dat",  "aux_.x.dat",   "Nul_.dat",    "COM1_.dat",
                               "lpt9_.dat", "PRN_  .x.dat", "H\xF6hle.dat"};
  n = 0;
  for (const char* name : files) {
    ++n;
    SCOPED_TRACE(name);
    EXPECT_NE(project.find(std::string("#") + name + ";"), std::string::npos);
    // A plain file beside the project that holds its section's shot, not a device that took it.
    const fs::path data = PathFromText(Dir / "Recon/" + name);
    EXPECT_TRUE(fs::is_regular_file(data));
    const std::string text = ReadFile(data);
    EXPECT_NE(text.find(" A" + std::to_string(n) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(" B" + std::to_string(n) + " "), std::string::npos) << text;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path() / "Recon"), fs::directory_iterator()), 8);
}

TEST_F(WindowsPaths, ReadOnlyFilesAreReplacedAndTheirBackupsMadeWritable) {
  const std::string plot = CopySample("");
  ASSERT_EQ(Run({plot}), ExitOk) << Err.str();
  for (int save = 1; save <= 6; ++save) {
    SCOPED_TRACE("save " + std::to_string(save));
    // Everything in Recon read-only: the current files and every backup generation.
    for (const auto& entry : fs::directory_iterator(Dir.Path() / "Recon"))
      fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    ASSERT_EQ(Run({plot}), ExitOk) << Err.str();
  }
  for (const char* name : SampleFiles) {
    EXPECT_EQ(ReadFile(Dir / (std::string("Recon/") + name)), Golden(name));
    const std::string backup = std::string(name) + "bk";  // cave.makbk1, ENTRANCE.datbk1 ...
    for (int g = 1; g <= 5; ++g) {
      const fs::path path = Dir.Path() / "Recon" / (backup + std::to_string(g));
      EXPECT_EQ(ReadFile(path), Golden(name)) << path;
      // A backup is made writable (on Windows: the read-only attribute off, the archive one on).
#ifdef _WIN32
      const DWORD attributes = GetFileAttributesW(path.c_str());
      EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u) << path;
      EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u) << path;
#else
      EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none) << path;
#endif
    }
  }
}

TEST_F(WindowsPaths, FilesHeldOpenByAnotherProgram) {
#ifndef _WIN32
  GTEST_SKIP() << "Linux lets a file be renamed or deleted while another program has it open";
#else
  struct TCase {
    const char* Held;  // in Recon, opened with no sharing as an editor might
    const char* Message;
  };
  const TCase cases[] = {
      {"cave.makbk5", "Cannot Delete Old Backup File"},  // the oldest generation must go
      {"cave.mak", "Cannot Rename File"},                // the project file must move to generation 1
      {"NORTH_BRANCH.dat", "Cannot Rename File"},        // as a data file must, once the project is written
  };
  const std::string plot = CopySample("");
  for (int save = 1; save <= 6; ++save) ASSERT_EQ(Run({plot}), ExitOk) << Err.str();  // all generations
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Held);
    const fs::path held = Dir.Path() / "Recon" / c.Held;
    const auto before = Snapshot(Dir.Path());
    const HANDLE handle =
        CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Run({plot}), ExitFailed);
    CloseHandle(handle);
    EXPECT_EQ(Err.str(), Dir / "Recon/cave.mak" + ": " + c.Message + "\n");
    // The files the save had replaced are back under their names, with their earlier bytes.
    const auto after = Snapshot(Dir.Path());
    for (const char* name : SampleFiles) {
      const std::string key = std::string("Recon/") + name;
      ASSERT_EQ(after.count(key), 1u) << key;
      EXPECT_EQ(after.at(key), before.at(key)) << key;
    }
    // Once the other program lets go, the save goes through.
    EXPECT_EQ(Run({plot}), ExitOk) << Err.str();
  }
#endif
}
