// Saves that fail, through the command-line converter: each failure the writers can meet reaches
// the user as a message, leaves the folder as the save found it (every earlier version of every
// output file where it was), and does so again when the same save is repeated; once the obstacle
// is gone, the save succeeds and the earlier versions are generation 1.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "tests/app/ConverterFixture.h"
#include "tests/app/TestFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::TTestFolder;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const char* const DataFiles[] = {"ENTRANCE.dat", "NORTH_BRANCH.dat", "LOWER_LEVEL.dat"};

std::string Golden(const std::string& name) {
  return ReadFile(fs::path(BRENLOCK_SOURCE_DIR "/tests/app/data/cave") / name);
}

// Every entry under `root` other than the settings: files with their bytes, folders as "<dir>".
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (name.starts_with("config")) continue;
    entries[name] = entry.is_directory() ? "<dir>" : ReadFile(entry.path());
  }
  return entries;
}

#ifndef _WIN32
// Files larger than `bytes` cannot be written while it lives: a write that would pass the limit
// fails part-way with "File too large", as on a full disk.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit limit = Old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
};
#endif

class FailedSave : public brenlock::test::TConverterTest {
 protected:
  void SetUp() override {
    TConverterTest::SetUp();
    fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", Dir / "cave.plt");
  }

  // The earlier versions of the project file and the data files in Recon.
  void WriteEarlierVersions(const std::string& projectName) {
    fs::create_directories(Dir / "Recon");
    WriteFile(Dir / ("Recon/" + projectName), "earlier " + projectName);
    for (const char* name : DataFiles)
      WriteFile(Dir / (std::string("Recon/") + name), std::string("earlier ") + name);
  }
};

struct TCase {
  const char* Name;
  std::string ProjectName;                     // in Recon
  std::function<void(const fs::path&)> Block;  // puts the obstacle in place, in the test folder
  std::function<void(const fs::path&)> Clear;  // takes it away
  std::string Message;                         // after "PROJECT PATH: "; "{}" is the test folder
  std::function<void()> During = {};           // runs around the save instead of plain Run
};

// The message with "{}" replaced by the test folder and its '/' by the system's separator.
std::string Expand(std::string text, const fs::path& dir) {
  if (fs::path::preferred_separator != '/') std::replace(text.begin(), text.end(), '/', '\\');
  for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, dir.string());
  return text;
}

}  // namespace

TEST_F(FailedSave, EveryFailureKeepsTheEarlierVersionsAlsoWhenRepeated) {
  const std::string longName = std::string(251, 'n') + ".mak";  // its backup's name is too long
  const TCase cases[] = {
      {"BackupOfTheProjectCannotBeDeleted", "cave.mak",
       [](const fs::path& d) {
         fs::create_directories(d / "Recon/cave.makbk1");
         WriteFile(d / "Recon/cave.makbk1/keep", "inside");
       },
       [](const fs::path& d) { fs::remove_all(d / "Recon/cave.makbk1"); }, "Cannot Delete Old Backup File"},
      {"BackupOfADataFileCannotBeDeleted", "cave.mak",
       [](const fs::path& d) {
         fs::create_directories(d / "Recon/NORTH_BRANCH.datbk1");
         WriteFile(d / "Recon/NORTH_BRANCH.datbk1/keep", "inside");
       },
       [](const fs::path& d) { fs::remove_all(d / "Recon/NORTH_BRANCH.datbk1"); },
       "Cannot Delete Old Backup File"},
      {"RenameFails", longName, [](const fs::path&) {}, [](const fs::path&) {}, "Cannot Rename File"},
      {"DataFileBlockedByAFolder", "cave.mak",
       [](const fs::path& d) {
         fs::remove(d / "Recon/LOWER_LEVEL.dat");
         fs::create_directories(d / "Recon/LOWER_LEVEL.dat/inside");
       },
       [](const fs::path& d) {
         fs::remove_all(d / "Recon/LOWER_LEVEL.dat");
         WriteFile(d / "Recon/LOWER_LEVEL.dat", "earlier LOWER_LEVEL.dat");
       },
       "Cannot create file \"{}/Recon/LOWER_LEVEL.dat\": Is a directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string project = Dir / ("Recon/" + c.ProjectName);
    const std::vector<std::string> args = {"-o", Dir / c.ProjectName, Dir / "cave.plt"};
    WriteEarlierVersions(c.ProjectName);
    c.Block(Dir.Path());
    const auto before = Snapshot(Dir.Path());
    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE("attempt " + std::to_string(attempt));
      EXPECT_EQ(Run(args), ExitFailed);
      EXPECT_EQ(Err.str(), project + ": " + Expand(c.Message, Dir.Path()) + "\n");
      EXPECT_EQ(Out.str(), "");
      EXPECT_EQ(Snapshot(Dir.Path()), before);
    }
    c.Clear(Dir.Path());
    if (c.ProjectName == longName) {
      fs::remove_all(Dir / "Recon");  // the long name can never have a backup
      WriteEarlierVersions("cave.mak");
      EXPECT_EQ(Run({Dir / "cave.plt"}), ExitOk) << Err.str();
    } else {
      EXPECT_EQ(Run(args), ExitOk) << Err.str();
      EXPECT_EQ(ReadFile(project + "bk1"), "earlier " + c.ProjectName);
    }
    for (const char* name : DataFiles) {
      EXPECT_EQ(ReadFile(Dir / (std::string("Recon/") + name)), Golden(name)) << name;
      EXPECT_EQ(ReadFile(Dir / (std::string("Recon/") + name + "bk1")), std::string("earlier ") + name);
    }
    fs::remove_all(Dir / "Recon");
  }
}

TEST_F(FailedSave, WriteFailingPartWay) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit that makes a write fail part-way; the writers' "
                  "tests fail one through a sink that stops part-way";
#else
  WriteEarlierVersions("cave.mak");
  WriteFile(Dir / "Recon/cave.makbk1", "older cave.mak");
  const auto before = Snapshot(Dir.Path());
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    int exit;
    {
      // The data files (about 11 kB each) cannot be written whole; the project file could.
      TFileSizeLimit limit(4096);
      exit = Run({Dir / "cave.plt"});
    }
    EXPECT_EQ(exit, ExitFailed);
    EXPECT_EQ(Err.str(), (Dir / "Recon/cave.mak") + ": Cannot write file \"" + (Dir / "Recon/ENTRANCE.dat") +
                             "\": File too large\n");
    // As found, but for the older generation, which each rotation moves up one.
    auto after = Snapshot(Dir.Path());
    EXPECT_EQ(after.erase("Recon/cave.makbk" + std::to_string(attempt + 1)), 1u);
    auto expected = before;
    expected.erase("Recon/cave.makbk1");
    EXPECT_EQ(after, expected);
  }
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.makbk4"), "older cave.mak");
  EXPECT_EQ(Run({Dir / "cave.plt"}), ExitOk) << Err.str();
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.mak"), Golden("cave.mak"));
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.makbk1"), "earlier cave.mak");
  EXPECT_EQ(ReadFile(Dir / "Recon/ENTRANCE.datbk1"), "earlier ENTRANCE.dat");
#endif
}

TEST_F(FailedSave, FoldersThatCannotBeMade) {
  // A file stands where Recon must go: it is left as it is.
  WriteFile(Dir / "Recon", "not a folder");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(Run({Dir / "cave.plt"}), ExitFailed);
    EXPECT_EQ(Err.str(),
              (Dir / "Recon/cave.mak") + ": Cannot create folder \"" + (Dir / "Recon") + "\": File exists\n");
    EXPECT_EQ(ReadFile(Dir / "Recon"), "not a folder");
  }
  // The output folder does not exist: nothing is made.
  const auto before = Snapshot(Dir.Path());
  EXPECT_EQ(Run({"-o", Dir / "missing/cave.mak", Dir / "cave.plt"}), ExitFailed);
  EXPECT_EQ(Err.str(), (Dir / "missing/Recon/cave.mak") + ": Cannot create folder \"" +
                           (Dir / "missing/Recon") + "\": No such file or directory\n");
  EXPECT_EQ(Snapshot(Dir.Path()), before);
}
