// Saves that fail, through the command-line converter: each failure the writers can meet reaches
// the user as a message, leaves the folder as the save found it (every earlier version of every
// output file where it was), and does so again when the same save is repeated; once the obstacle
// is gone, the save succeeds and the earlier versions are generation 1.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Cli.h"
#include "tests/app/ConverterFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
// --- file operations that fail ----------------------------------------------------------------------
// While armed, the renames, the files opened for writing, their writes and their closing inside
// one folder are counted, and the operation numbered FaultAt (from 0) fails with an I/O error, as
// a failing disk would make it fail. Every other call goes straight to the C library.

namespace {
std::string FaultFolder;  // empty: not armed
long FaultAt = -1;
long FaultCount = 0;
std::set<std::FILE*>* FaultFiles = nullptr;  // files opened for writing inside the folder

bool Inside(const char* path) {
  return !FaultFolder.empty() && path != nullptr && std::string_view(path).starts_with(FaultFolder);
}
bool Fault() {
  return FaultCount++ == FaultAt;
}
bool Tracked(std::FILE* file) {
  return FaultFiles != nullptr && FaultFiles->count(file) > 0;
}
template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  if (Inside(from) && Fault()) {
    errno = EIO;
    return -1;
  }
  return next(from, to);
}

extern "C" std::FILE* fopen(const char* path, const char* mode) {
  static const auto next = Next<std::FILE* (*)(const char*, const char*)>("fopen");
  const bool writing = Inside(path) && mode[0] == 'w';
  if (writing && Fault()) {
    errno = EIO;
    return nullptr;
  }
  std::FILE* file = next(path, mode);
  if (writing && file != nullptr && FaultFiles != nullptr) FaultFiles->insert(file);
  return file;
}

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  static const auto next = Next<std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*)>("fwrite");
  if (Tracked(file) && Fault()) {
    errno = EIO;
    return 0;
  }
  return next(data, size, count, file);
}

extern "C" int fclose(std::FILE* file) {
  static const auto next = Next<int (*)(std::FILE*)>("fclose");
  const bool tracked = Tracked(file);
  if (tracked) FaultFiles->erase(file);
  const int closed = next(file);
  // Closed all the same, as when the last buffered bytes find the disk full.
  if (tracked && Fault()) {
    errno = EIO;
    return EOF;
  }
  return closed;
}

namespace {
// Arms the failing operations for its lifetime; Count() tells how many it saw.
class TFailingFileOperation {
 public:
  TFailingFileOperation(const std::string& folder, long failAt) {
    FaultFiles = &Files;
    FaultCount = 0;
    FaultAt = failAt;
    FaultFolder = folder;
  }
  ~TFailingFileOperation() {
    FaultFolder.clear();
    FaultAt = -1;
    FaultFiles = nullptr;
  }
  TFailingFileOperation(const TFailingFileOperation&) = delete;
  TFailingFileOperation& operator=(const TFailingFileOperation&) = delete;
  static long Count() { return FaultCount; }

 private:
  std::set<std::FILE*> Files;
};
}  // namespace
#endif

using namespace brenlock;
using brenlock::test::ReadFile;
#ifndef _WIN32
using brenlock::test::TFileSizeLimit;
#endif
using brenlock::test::TTempFolder;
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
    // As found, every generation included.
    EXPECT_EQ(Snapshot(Dir.Path()), before);
  }
  EXPECT_EQ(Run({Dir / "cave.plt"}), ExitOk) << Err.str();
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.mak"), Golden("cave.mak"));
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.makbk1"), "earlier cave.mak");
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.makbk2"), "older cave.mak");
  EXPECT_EQ(ReadFile(Dir / "Recon/ENTRANCE.datbk1"), "earlier ENTRANCE.dat");
#endif
}

// Five generations of every output file, and the save failing at each of its file operations in
// turn (every rename of the rotations, every file created, written and closed), twice in a row:
// each failure leaves every file and every generation as it was. Then a clean save shifts them by
// one, and only then is the oldest generation gone.
TEST_F(FailedSave, EveryStepThatFailsLeavesEveryGeneration) {
#ifdef _WIN32
  GTEST_SKIP() << "the file operations are made to fail by taking the place of the C library's, "
                  "which only the dynamic linker of Linux allows";
#else
  const std::string recon = Dir / "Recon/";
  const char* const outputs[] = {"cave.mak", "ENTRANCE.dat", "NORTH_BRANCH.dat", "LOWER_LEVEL.dat"};
  // Generation 0 is the current file.
  auto version = [](const std::string& name, int generation) {
    return name + " of generation " + std::to_string(generation);
  };
  auto generationName = [](const std::string& name, int generation) {
    if (generation == 0) return name;
    return name.substr(0, name.rfind('.')) + (name.ends_with(".mak") ? ".makbk" : ".datbk") +
           std::to_string(generation);
  };
  auto writeGenerations = [&] {
    fs::remove_all(Dir / "Recon");
    fs::create_directory(Dir / "Recon");
    for (const char* name : outputs)
      for (int g = 0; g <= 5; ++g) WriteFile(recon + generationName(name, g), version(name, g));
  };
  const std::vector<std::string> args = {"-q", Dir / "cave.plt"};

  writeGenerations();
  long operations;
  {
    TFailingFileOperation counting(recon, -1);
    ASSERT_EQ(Run(args), ExitOk) << Err.str();
    operations = TFailingFileOperation::Count();
  }
  // Four files, each moved up its generations (five renames at least), then created, written and
  // closed.
  ASSERT_GE(operations, 4 * (5 + 3));

  for (long at = 0; at < operations; ++at) {
    SCOPED_TRACE("operation " + std::to_string(at));
    writeGenerations();
    const auto before = Snapshot(Dir.Path());
    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE("attempt " + std::to_string(attempt));
      int exit;
      {
        TFailingFileOperation failing(recon, at);
        exit = Run(args);
      }
      EXPECT_EQ(exit, ExitFailed);
      EXPECT_TRUE(Err.str().starts_with(recon + "cave.mak: ")) << Err.str();
      EXPECT_EQ(Snapshot(Dir.Path()), before);
    }
    ASSERT_EQ(Run(args), ExitOk) << Err.str();
    auto expected = before;
    for (const char* name : outputs) {
      expected[fs::relative(recon + name, Dir.Path()).string()] = Golden(name);
      for (int g = 1; g <= 5; ++g)
        expected[fs::relative(recon + generationName(name, g), Dir.Path()).string()] = version(name, g - 1);
    }
    EXPECT_EQ(Snapshot(Dir.Path()), expected);
  }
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
