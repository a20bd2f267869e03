/*
 * Runs the command-line converter in-process, on the sample cave plot and on small plots that the
 * tests write, and checks the exit code, the text on both streams and the files left in the test
 * folder. SameBytes compares written files byte for byte with golden copies under tests/app/data,
 * and a failure shows where the bytes first differ. Files lists the folder after a run, so a test
 * can show that a failed or refused run wrote nothing. Each test starts from the fixture's fresh
 * folder, and Files leaves out that folder's settings.
 */
#include "app/Cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/SuiteSettings.h"
#include "tests/app/ConverterFixture.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// The sample converts into these four files, and the tests check them in this order.
const char* const SampleFiles[] = {"cave.mak", "ENTRANCE.dat", "NORTH_BRANCH.dat", "LOWER_LEVEL.dat"};

// Reads a golden copy by its path under tests/app/data, given as a path such as "cave/cave.mak".
std::string Golden(const std::string& name) {
  return ReadFile(fs::path(BRENLOCK_SOURCE_DIR "/tests/app/data") / name);
}

// Byte equality of a written file with its golden copy; a failure names the first differing byte.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  // On a mismatch, at stops at the first index where the two strings differ, or at the shorter
  // size when one string is a prefix of the other.
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Each side shows up to 60 bytes, starting 20 before that index, or from byte 0 when the
  // difference is within the first 20. A difference at byte 100 shows bytes 80 to 139.
  auto around = [at](const std::string& s) { return s.substr(at < 20 ? 0 : at - 20, 60); };
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte " << at
         << ":\n  written: " << around(actual) << "\n  golden:  " << around(expected);
}

// Puts CR LF after each line, including the last one.
std::string PlotText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Each test works in a fresh folder, with the suite settings in it too.
class Cli : public brenlock::test::TConverterTest {
 protected:
  std::string CopySample() {
    fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", Dir / "cave.plt");
    return Dir / "cave.plt";
  }
  // The files of the test folder other than the settings, as names relative to it.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // The walk is recursive, so the Recon folder itself appears as "Recon" and each file inside it
    // as "Recon/name".
    for (const auto& entry : fs::recursive_directory_iterator(Dir.Path())) {
      const std::string name = fs::relative(entry.path(), Dir.Path()).generic_string();
      // Drops the settings folder that the fixture creates, and everything under it, since all
      // those names start with "config".
      if (!name.starts_with("config")) names.push_back(name);
    }
    // The list is sorted because directory iteration order is unspecified and the tests compare
    // whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

TEST_F(Cli, ConvertsTheSampleIntoReconByteForByte) {
  const std::string plot = CopySample();
  ASSERT_EQ(Run({plot}), ExitOk) << Err.str();
  for (const char* name : SampleFiles)
    EXPECT_TRUE(
        SameBytes(ReadFile(Dir / (std::string("Recon/") + name)), Golden(std::string("cave/") + name)))
        << name;
  // Recon holds exactly the project and its three data files, and nothing new appears beside the
  // plot.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Recon", "Recon/ENTRANCE.dat", "Recon/LOWER_LEVEL.dat",
                                               "Recon/NORTH_BRANCH.dat", "Recon/cave.mak", "cave.plt"}));
  const std::string recon = Dir / "Recon/";
  // The output is one "Wrote" line for the project, then an indented line for each data file, then
  // the plot's totals, then the check line. The totals are 7 + 6 + 6 = 19 surveys and 83 + 83 + 84
  // = 250 shots.
  EXPECT_EQ(Out.str(), "Wrote " + recon + "cave.mak\n" +                           //
                           "  " + recon + "ENTRANCE.dat: 7 surveys, 83 shots\n" +  //
                           "  " + recon + "NORTH_BRANCH.dat: 6 surveys, 83 shots\n" + "  " + recon +
                           "LOWER_LEVEL.dat: 6 surveys, 84 shots\n" + "Converted " + plot +
                           ": 3 sections, 19 surveys, 250 shots\n" +
                           "Check: 247 stations rebuilt from the shots; worst 0.027 ft, mean 0.012 ft; all "
                           "within rounding; 15 plot stations in no shot\n");
  EXPECT_EQ(Err.str(), "");  // no progress when the error stream is not a terminal
}

TEST_F(Cli, SecondRunKeepsTheFirstFilesAsBackups) {
  const std::string plot = CopySample();
  ASSERT_EQ(Run({plot}), ExitOk) << Err.str();
  // The second run is quiet, so it prints nothing. It keeps the first run's files as ".makbk1" and
  // ".datbk1" backups and writes the same bytes again.
  ASSERT_EQ(Run({"-q", plot}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), "");
  EXPECT_EQ(ReadFile(Dir / "Recon/cave.makbk1"), Golden("cave/cave.mak"));
  for (const char* name : {"ENTRANCE", "NORTH_BRANCH", "LOWER_LEVEL"}) {
    EXPECT_EQ(ReadFile(Dir / (std::string("Recon/") + name + ".datbk1")),
              Golden(std::string("cave/") + name + ".dat"));
    EXPECT_EQ(ReadFile(Dir / (std::string("Recon/") + name + ".dat")),
              Golden(std::string("cave/") + name + ".dat"));
  }
}

TEST_F(Cli, OutputNameChoosesTheFolderThatGetsRecon) {
  const std::string plot = CopySample();
  fs::create_directory(Dir / "out");
  // -o picks both the folder that gets Recon and the project's name. Nothing goes into a Recon in
  // the test folder itself.
  ASSERT_EQ(Run({"-o", Dir / "out/project", plot}), ExitOk) << Err.str();  // ".mak" is added
  EXPECT_TRUE(SameBytes(ReadFile(Dir / "out/Recon/project.mak"), Golden("cave/cave.mak")));
  EXPECT_TRUE(SameBytes(ReadFile(Dir / "out/Recon/ENTRANCE.dat"), Golden("cave/ENTRANCE.dat")));
  EXPECT_FALSE(fs::exists(Dir / "Recon"));

  // The "=" form may follow the plot, and an extension in capitals is kept as written.
  ASSERT_EQ(Run({plot, "--output=" + (Dir / "out/other.MAK")}), ExitOk) << Err.str();
  EXPECT_TRUE(fs::is_regular_file(Dir / "out/Recon/other.MAK"));
}

TEST_F(Cli, ProjectNamedLikeADataFileIsRefusedBeforeAnythingIsWritten) {
  const std::string plot = CopySample();
  fs::create_directory(Dir / "out");
  struct {
    std::string Name, Section;
  } const cases[] = {
      {"ENTRANCE.dat", "ENTRANCE"}, {"entrance.DAT", "ENTRANCE"}, {"North_Branch.Dat", "NORTH_BRANCH"}};
  for (const auto& c : cases) {
    // A project name that matches a data file's name, ignoring case, is refused with the failure
    // code. The message is prefixed with the project path inside Recon.
    EXPECT_EQ(Run({"-o", Dir / ("out/" + c.Name), plot}), ExitFailed) << c.Name;
    EXPECT_EQ(Err.str(), (Dir / ("out/Recon/" + c.Name)) + ": The project file " + c.Name +
                             " would be overwritten by the data file of section " + c.Section +
                             "; choose another name.\n");
    EXPECT_EQ(Out.str(), "");
    // The refusal comes before Recon is created, so only the plot and the empty out folder remain.
    EXPECT_EQ(Files(), (std::vector<std::string>{"cave.plt", "out"}));
  }
  // Another name than the data files' is saved.
  EXPECT_EQ(Run({"-q", "-o", Dir / "out/ENTRANCE.mak", plot}), ExitOk) << Err.str();
  EXPECT_TRUE(SameBytes(ReadFile(Dir / "out/Recon/ENTRANCE.mak"), Golden("cave/cave.mak")));
}

TEST_F(Cli, AChosenFolderNamedReconIsNotNested) {
  const std::string plot = CopySample();
  // A chosen folder counts as Recon whatever the case of its letters.
  for (const char* folder : {"Recon", "recon", "RECON"}) {
    SCOPED_TRACE(folder);
    fs::remove_all(Dir / "a");
    fs::create_directories(Dir / (std::string("a/") + folder));
    const std::string chosen = Dir / (std::string("a/") + folder + "/cave.mak");
    EXPECT_EQ(Run({"-o", chosen, plot}), ExitOk) << Err.str();
    // The first output line names the chosen path itself, not a path under a nested Recon.
    EXPECT_TRUE(Out.str().starts_with("Wrote " + chosen + "\n")) << Out.str();
    EXPECT_TRUE(SameBytes(ReadFile(chosen), Golden("cave/cave.mak")));
    EXPECT_TRUE(SameBytes(ReadFile(Dir / (std::string("a/") + folder + "/ENTRANCE.dat")),
                          Golden("cave/ENTRANCE.dat")));
    EXPECT_FALSE(fs::exists(Dir / (std::string("a/") + folder + "/Recon")));
  }
  // Other folders still get their "Recon".
  fs::create_directories(Dir / "b/Reconnaissance");
  // A folder name that only begins with "Recon" does not count, so a Recon folder is made inside
  // it.
  EXPECT_EQ(Run({"-q", "-o", Dir / "b/Reconnaissance/cave.mak", plot}), ExitOk) << Err.str();
  EXPECT_TRUE(fs::is_regular_file(Dir / "b/Reconnaissance/Recon/cave.mak"));
}

TEST_F(Cli, ListAndShowPrintWhatTheWindowShowsAndWriteNothing) {
  const std::string plot = CopySample();
  ASSERT_EQ(Run({"--list", plot}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), Golden("cave-list.txt"));

  // Naming the survey as section/survey and giving the indices "1/2" print the same text.
  ASSERT_EQ(Run({plot, "--show", "NORTH_BRANCH/H"}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), Golden("cave-show.txt"));
  ASSERT_EQ(Run({plot, "--show=1/2"}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), Golden("cave-show.txt"));

  // A section alone shows its survey file.
  ASSERT_EQ(Run({plot, "--show", "LOWER_LEVEL"}), ExitOk) << Err.str();
  // A section given alone prints its data file's name, datum and zone, and no grid.
  EXPECT_EQ(Out.str(), "Survey Filename: LOWER_LEVEL.dat\nDatum: North American 1927\nZone: 0\n");

  // Neither option writes any file.
  EXPECT_EQ(Files(), std::vector<std::string>{"cave.plt"});
}

TEST_F(Cli, ShowFindsNamesBeforeIndicesAndNamesHoldingSlashes) {
  // The plot has one section, named "A/B", holding a survey named "1" followed by a survey named
  // "0".
  WriteFile(Dir / "p.plt", PlotText({"SA/B", "N 1 D 1 1 2000", "X 0 0 0 0 0 0", "N 0 D 1 1 2000",
                                     "M 0 0 0 SX1", "D 1 0 0 SX2", "X 0 0 0 0 0 0"}));
  // "A/B/0" finds the section whose name contains the slash, then the survey named "0", which is
  // the second survey (index 1).
  ASSERT_EQ(Run({"--show", "A/B/0", Dir / "p.plt"}), ExitOk) << Err.str();
  EXPECT_NE(Out.str().find("Name: 0\n"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("\n1  X1    X2  1.0 ft"), std::string::npos) << Out.str();
  // No section is named "0", so 0 is used as an index. "1" is the name of the first survey, and
  // that name wins over index 1, whose survey is named "0".
  ASSERT_EQ(Run({"--show", "0/1", Dir / "p.plt"}), ExitOk) << Err.str();
  EXPECT_NE(Out.str().find("Name: 1\n"), std::string::npos) << Out.str();
}

TEST_F(Cli, MalformedPlotFailsWithFileAndLineAndWritesNothing) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  const Case cases[] = {
      {{"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA1", "D 1 2 3 SA2", "D 1 x 3 SA3", "X 0 0 0 0 0 0"},
       ":5: Invalid numeric input"},
      {{"SMAIN", "F V R 1 2", "L 0 0 0 SA1 P 0 0 0 0 V 1.2.3", "X 0 0 0 0 0 0"},
       ":3: '1.2.3' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    WriteFile(Dir / "bad.plt", PlotText(c.lines));
    EXPECT_EQ(Run({Dir / "bad.plt"}), ExitFailed);
    EXPECT_EQ(Err.str(), (Dir / "bad.plt") + c.message + "\n");
    EXPECT_EQ(Out.str(), "");
    // After a failed read, the folder holds only the bad plot.
    EXPECT_EQ(Files(), std::vector<std::string>{"bad.plt"});
  }
  // A file that cannot be read has no line to name.
  EXPECT_EQ(Run({Dir / "missing.plt"}), ExitFailed);
  // A file that does not exist gets the path and the system's message, with no line number.
  EXPECT_TRUE(Err.str().starts_with((Dir / "missing.plt") + ": ")) << Err.str();
  EXPECT_EQ(Files(), std::vector<std::string>{"bad.plt"});
}

TEST_F(Cli, FailedSaveExitsWithOne) {
  const std::string plot = CopySample();
  // A plain file named Recon blocks the folder, and the error carries the system's message for
  // that.
  WriteFile(Dir / "Recon", "");  // a file where the folder should be
  EXPECT_EQ(Run({plot}), ExitFailed);
  EXPECT_EQ(Err.str(),
            (Dir / "Recon/cave.mak") + ": Cannot create folder \"" + (Dir / "Recon") + "\": File exists\n");
  EXPECT_EQ(Out.str(), "");

  // A data file that cannot be created: a folder stands in its place.
  fs::remove(Dir / "Recon");
  // A folder in place of NORTH_BRANCH.dat makes the save fail later, while writing data files. The
  // message starts with the project path and names that data file.
  fs::create_directories(Dir / "Recon/NORTH_BRANCH.dat");
  EXPECT_EQ(Run({plot}), ExitFailed);
  EXPECT_TRUE(Err.str().starts_with((Dir / "Recon/cave.mak") + ": ")) << Err.str();
  EXPECT_NE(Err.str().find("NORTH_BRANCH"), std::string::npos) << Err.str();
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
  const std::string plot = CopySample();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no plot file given"},
      {{"--bogus", plot}, "unknown option '--bogus'"},
      {{"-x", plot}, "unknown option '-x'"},
      {{plot, plot}, "more than one plot file given: '" + plot + "'"},
      {{plot, "-o"}, "option '-o' needs a value"},
      {{plot, "--show"}, "option '--show' needs a value"},
      {{plot, "-o", ""}, "the project file name is empty"},
      {{"--list", "-o", "x.mak", plot}, "--output cannot be used with --list or --show, which write nothing"},
      {{"--show", "NOPE/A", plot}, "no section or survey 'NOPE/A' in " + plot},
      {{"--show", "0/99", plot}, "no section or survey '0/99' in " + plot},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), ExitUsage) << c.message;
    EXPECT_EQ(Err.str(),
              "brenlock-convert: " + c.message + "\nTry 'brenlock-convert --help' for more information.\n");
    // Each usage error is caught before anything is written.
    EXPECT_EQ(Files(), std::vector<std::string>{"cave.plt"}) << c.message;
  }
}

TEST_F(Cli, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), ExitOk);
  EXPECT_EQ(Out.str(), ConvertUsage());
  EXPECT_TRUE(Out.str().starts_with("Usage: brenlock-convert [options] PLOTFILE\n"));
  // -h does not stop the reading of later options, so the unknown one still gives the usage exit
  // code.
  EXPECT_EQ(Run({"-h", "--bogus-later"}), ExitUsage);

  EXPECT_EQ(Run({"--version"}), ExitOk);
  EXPECT_EQ(Out.str(), "Brenlock " + VersionText + "\n" + YearNotice + "\n");
  EXPECT_TRUE(VersionText.starts_with("Version 5.")) << VersionText;
}

TEST_F(Cli, ASectionWithoutSurveysConvertsAFileWithoutPlotDataDoesNot) {
  // A plot with only a section record both lists and converts. The project names the section's
  // data file, and that data file holds only the final Ctrl-Z.
  WriteFile(Dir / "e.plt", PlotText({"SONLY"}));
  EXPECT_EQ(Run({"--list", Dir / "e.plt"}), ExitOk) << Err.str();
  EXPECT_EQ(Run({Dir / "e.plt"}), ExitOk) << Err.str();
  EXPECT_NE(Out.str().find(": 1 section, 0 surveys, 0 shots\n"), std::string::npos) << Out.str();
  EXPECT_EQ(ReadFile(Dir / "Recon/e.mak"),
            "@0.000,0.000,0.000,0,0.000;\r\n&;\r\n!ot;\r\n\r\n/ONLY\r\n%0.00;\r\n"
            "#ONLY.dat;\r\n\x1a");
  EXPECT_EQ(ReadFile(Dir / "Recon/ONLY.dat"), "\x1a");

  fs::remove_all(Dir / "Recon");
  // An empty file has no records at all. Converting, listing and a quiet conversion with -o all
  // fail the same way and write nothing.
  WriteFile(Dir / "n.plt", "");
  for (const std::vector<std::string>& args : {std::vector<std::string>{Dir / "n.plt"},
                                               {"--list", Dir / "n.plt"},
                                               {"-q", "-o", Dir / "x.mak", Dir / "n.plt"}}) {
    EXPECT_EQ(Run(args), ExitFailed);
    EXPECT_EQ(Err.str(), (Dir / "n.plt") + ": no plot data (no section, survey or point records)\n");
    EXPECT_EQ(Out.str(), "");
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"e.plt", "n.plt"}));
}

TEST_F(Cli, ProgressGoesToTheErrorStreamOnlyWhenAsked) {
  const std::string plot = CopySample();
  Out.str("");
  // The true argument makes the run behave as if the error stream were a terminal, which turns
  // progress on.
  ASSERT_EQ(RunConvert({plot}, Out, Err, true), ExitOk) << Err.str();
  const std::string progress = Err.str();
  // Each progress report rewrites its line after a carriage return. Reading is reported at 10
  // surveys and again at the end of the read (19 surveys, 301 points), then writing is reported
  // with its count of data files.
  EXPECT_NE(progress.find("\rReading " + plot + ": 10 surveys, "), std::string::npos) << progress;
  EXPECT_NE(progress.find("\rReading " + plot + ": 19 surveys, 301 points"), std::string::npos) << progress;
  EXPECT_NE(progress.find("\rWriting " + (Dir / "Recon/cave.mak") + ": 3 of 3 data files"), std::string::npos)
      << progress;
  // The progress ends with a newline, so later text on the error stream starts on a line of its
  // own.
  EXPECT_TRUE(progress.ends_with("\n")) << progress;
  EXPECT_TRUE(Out.str().starts_with("Wrote ")) << Out.str();

  Err.str("");
  // -q keeps progress off even when the stream is a terminal.
  ASSERT_EQ(RunConvert({"-q", plot}, Out, Err, true), ExitOk);
  EXPECT_EQ(Err.str(), "");
}
