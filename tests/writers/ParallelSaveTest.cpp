// A large project's data files go out on two threads: the files, the progress calls and every
// failure (its message, and the folder put back as it was) are those of a save on one thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "containers/Errors.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "writers/ProjectWriter.h"

using namespace brenlock;
using namespace brenlock::test;
namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 6;

std::string DataName(int i) {
  return "F" + std::to_string(i) + ".dat";
}

// Six data files of 1000, 2000, ... 6000 shots (about 100 kB each thousand), 21000 shots in all.
void MakeLargeProject(TProjectFile& project) {
  for (int i = 0; i < FileCount; ++i) {
    TCaveFile& file = project.Files.AddCaveFile();
    file.Header.FileName = DataName(i);
    file.Header.Comment = "FILE" + std::to_string(i);
    for (int s = 0; s < 10 * (i + 1); ++s) {
      TSurvey& survey = file.Surveys.AddSurvey();
      survey.Header.CaveName = "??";
      survey.Header.SurveyName = "S" + std::to_string(s);
      for (int k = 0; k < 100; ++k) {
        TShot shot{};
        shot.FromStation = "A" + std::to_string(k);
        shot.ToStation = "A" + std::to_string(k + 1);
        shot.Length = 1 + k * 0.37;
        shot.Bearing = k * 3.6;
        shot.Inclination = k % 90 - 45.5;
        shot.Left = shot.Right = shot.Up = shot.Down = k % 7;
        survey.Shots.AddShot(shot);
      }
    }
  }
}

// Sets WriteDataFiles for one test and puts it back afterwards.
class TDataFilesSwitch {
 public:
  TDataFilesSwitch() : Saved(WriteDataFiles) { WriteDataFiles = true; }
  ~TDataFilesSwitch() { WriteDataFiles = Saved; }

 private:
  bool Saved;
};

struct TOutcome {
  std::string Error;  // the folder written as "{}"
  std::vector<std::string> Events;
  bool operator==(const TOutcome&) const = default;
};

// The folder (with the separator the system puts after it) written as "{}/".
std::string Unfolded(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "{}/");
  return text;
}

TOutcome Save(const TTempFolder& dir, TProjectFile& project, int threads) {
  TOutcome outcome;
  const TWriteProgress progress = [&](const std::string& message, int position, int total) {
    outcome.Events.push_back(message + " " + std::to_string(position) + "/" + std::to_string(total));
  };
  try {
    WriteProject(dir / "P.mak", dir / "", project, progress, threads);
  } catch (const EError& e) {
    outcome.Error = Unfolded(e.what(), dir / "");
  }
  return outcome;
}

// Every file and folder in the folder, with the bytes of the files.
std::map<std::string, std::string> Snapshot(const TTempFolder& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
    entries[fs::relative(entry.path(), dir.Path()).string()] =
        entry.is_directory() ? "<dir>" : ReadFile(entry.path());
  return entries;
}

// Earlier versions of every output, so that a failed save has something to put back.
void WriteEarlierVersions(const TTempFolder& dir) {
  WriteFile(dir / "P.mak", "earlier P.mak");
  for (int i = 0; i < FileCount; ++i) {
    WriteFile(dir / DataName(i), "earlier " + DataName(i));
    WriteFile(dir / ("F" + std::to_string(i) + ".datbk1"), "older " + DataName(i));
  }
}

}  // namespace

TEST(ParallelSave, FilesAndProgressAsOnOneThread) {
  TDataFilesSwitch dataFiles;
  TProjectFile project;
  MakeLargeProject(project);
  const TTempFolder one, two;
  WriteEarlierVersions(one);
  WriteEarlierVersions(two);
  for (int round = 0; round < 2; ++round) {  // the second save backs up the first
    const TOutcome alone = Save(one, project, 1);
    const TOutcome shared = Save(two, project, 0);
    EXPECT_EQ(alone.Error, "");
    EXPECT_EQ(shared, alone);
    EXPECT_EQ(alone.Events.size(), 210u + FileCount);  // one a survey, one a file
    EXPECT_EQ(Snapshot(two), Snapshot(one));
  }
  EXPECT_EQ(ReadFile(two / "F5.datbk2"), "earlier F5.dat");
}

TEST(ParallelSave, FailuresAsOnOneThreadLeavingNothingBehind) {
  struct TCase {
    const char* Name;
    std::function<void(const TTempFolder&)> Block;
    std::string Error;
    unsigned FileSizeLimit = 0;
  };
  auto folderAt = [](std::string name) {
    return [name](const TTempFolder& dir) {
      fs::remove(dir / name);
      fs::create_directories(dir / (name + "/inside"));
    };
  };
  const TCase cases[] = {
      {"a data file cannot be made", folderAt("F3.dat"), "Cannot create file \"{}/F3.dat\": Is a directory"},
#ifndef _WIN32
      // Windows has no file size limit: there the writers' own tests fail a write part-way.
      {"the larger data files cannot be written whole", [](const TTempFolder&) {},
       "Cannot write file \"{}/F2.dat\": File too large", 250000},
#endif
      // The data file comes before the later file's backups, on one thread.
      {"a data file and a later backup",
       [&](const TTempFolder& dir) {
         folderAt("F1.dat")(dir);
         folderAt("F4.datbk1")(dir);
       },
       "Cannot create file \"{}/F1.dat\": Is a directory"},
      // The backups come before the later data file.
      {"a backup and a later data file",
       [&](const TTempFolder& dir) {
         folderAt("F1.datbk1")(dir);
         folderAt("F4.dat")(dir);
       },
       "Cannot Delete Old Backup File"},
      {"the last backup", folderAt("F5.datbk1"), "Cannot Delete Old Backup File"},
  };
  TDataFilesSwitch dataFiles;
  TProjectFile project;
  MakeLargeProject(project);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTempFolder one, two;
    TOutcome outcomes[2];
    for (int threads : {1, 0}) {
      const TTempFolder& dir = threads == 1 ? one : two;
      WriteEarlierVersions(dir);
      c.Block(dir);
      const auto before = Snapshot(dir);
      for (int attempt = 1; attempt <= 2; ++attempt) {
        {
#ifndef _WIN32
          std::optional<TFileSizeLimit> limit;
          if (c.FileSizeLimit != 0) limit.emplace(c.FileSizeLimit);
#endif
          outcomes[threads] = Save(dir, project, threads);
        }
        EXPECT_EQ(Snapshot(dir), before) << "threads " << threads << ", attempt " << attempt;
      }
    }
    EXPECT_EQ(outcomes[1].Error, c.Error);
    EXPECT_EQ(outcomes[0], outcomes[1]);
  }
}

// Two threads only where no two of the files can be one file on any file system; files of one
// name go out one after the other, as their backups do.
TEST(ParallelSave, OnlyFilesToldApartForSureGoOutTogether) {
  struct TCase {
    const char* Project;
    const char* First;   // the name of F0.dat
    const char* Second;  // the name of F1.dat
    bool Parallel;
  };
  const TCase cases[] = {
      {"P.mak", "F0.dat", "F1.dat", true},
      {"/some/folder/P.mak", "A.dat", "B.DAT", true},
      {"P.mak", "a.dat", "A.DAT", false},   // letter case
      {"P.mak", "A.dat", "A.dat.", false},  // Windows drops trailing dots and spaces
      {"P.mak", "A.dat", "A.dat  ", false},
      {"p.MAK", "P.mak", "F1.dat", false},  // the project file's own name
      {"/x/P.mak", "F0.dat", "P.mak", false},
      {"P.mak", "F0.dat", "\xC3\xA4.dat", false},  // letters outside ASCII: case unknown
      {"P.mak", "F0.dat", "\xE4.dat", false},      // a code page's letter
      {"\xC3\xA4.mak", "F0.dat", "F1.dat", false},
      {"P.mak", "F0.dat", "FILEN~1.dat", false},  // a short name of another file
      {"P.mak", "F0.dat", "A:stream.dat", false},
  };
  TProjectFile project;
  MakeLargeProject(project);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Project) + " " + c.First + " " + c.Second);
    project.Files.GetCaveFile(0).Header.FileName = c.First;
    project.Files.GetCaveFile(1).Header.FileName = c.Second;
    EXPECT_EQ(DataFilesInParallel(c.Project, project), c.Parallel);
  }
  // Small projects go out on one thread.
  TProjectFile small;
  for (int i = 0; i < 3; ++i) small.Files.AddCaveFile().Header.FileName = DataName(i);
  EXPECT_FALSE(DataFilesInParallel("P.mak", small));
}
