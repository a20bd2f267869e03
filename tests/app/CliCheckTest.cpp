// The converter's check of what it wrote: its line, the report, --strict, --no-check and -q.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "tests/app/ConverterFixture.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// A plot whose station A stands at two positions: the shot written from A's second position
// rebuilds C"x 7.07 ft from where the plot has it. Q is in no shot.
const char* const OffPlot =
    "S MAIN CAVE\r\n"
    "N A,1 D 1 1 2000\r\n"
    "M 0 0 0 SA\r\n"
    "D 0 10 0 SB\r\n"
    "M 5 5 0 SA\r\n"
    "D 5 15 0 SC\"x\r\n"
    "M 9 9 9 SQ\r\n"
    "X 0 0 0 0 0 0\r\n";

// Three stations are rebuilt: A, B and C"x. Q is in no shot. C"x is rebuilt at (10,0,0) against
// its plotted (15,5,0), which is sqrt(25 + 25) = 7.071 ft off. The mean over the three rebuilt
// stations is 7.071 / 3 = 2.357 ft.
const char* const OffLine =
    "Check: 3 stations rebuilt from the shots; worst 7.071 ft at C\"x, mean 2.357 ft; 1 off; 1 plot station "
    "in no shot; 1 name at two positions: A\n";

// Extends the converter fixture only by writing OffPlot into the fresh folder.
class CliCheck : public brenlock::test::TConverterTest {
 protected:
  // Writes off.plt anew on each call and returns its full path, which the tests pass as the plot
  // argument.
  std::string OffPlotFile() {
    WriteFile(Dir / "off.plt", OffPlot);
    return Dir / "off.plt";
  }
};

TEST_F(CliCheck, LineFollowsTheSummary) {
  const std::string plot = OffPlotFile();
  ASSERT_EQ(Run({plot}), ExitOk) << Err.str();
  const std::string out = Out.str();
  // The check line follows the summary line on the output stream. The error stream stays empty
  // even though a station is off.
  EXPECT_TRUE(out.ends_with(": 1 section, 1 survey, 2 shots\n" + std::string(OffLine))) << out;
  EXPECT_EQ(Err.str(), "");
}

TEST_F(CliCheck, StrictExitsWithOneAfterWriting) {
  const std::string plot = OffPlotFile();
  // --strict changes only the exit code. The line is still printed, and the project and its data
  // file are still written.
  EXPECT_EQ(Run({"--strict", plot}), ExitFailed);
  EXPECT_TRUE(Out.str().ends_with(OffLine)) << Out.str();
  EXPECT_TRUE(fs::is_regular_file(Dir / "Recon/off.mak"));
  EXPECT_TRUE(fs::is_regular_file(Dir / "Recon/ MAIN CAVE.dat"));

  // Stations within rounding pass, strict or not.
  fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", Dir / "cave.plt");
  // The sample's worst deviation, 0.027 ft, is within rounding, so --strict still exits with
  // success.
  EXPECT_EQ(Run({"--strict", Dir / "cave.plt"}), ExitOk) << Err.str();
}

TEST_F(CliCheck, QuietPrintsTheLineOnlyWhenStationsAreOff) {
  const std::string plot = OffPlotFile();
  // -q drops the summary lines, but the check line stays because a station is off.
  ASSERT_EQ(Run({"-q", plot}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), OffLine);
  fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", Dir / "cave.plt");
  // Quiet, strict and nothing off: nothing is printed at all.
  ASSERT_EQ(Run({"-q", "--strict", Dir / "cave.plt"}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), "");
}

TEST_F(CliCheck, NoCheckSkipsIt) {
  const std::string plot = OffPlotFile();
  ASSERT_EQ(Run({"--no-check", plot}), ExitOk) << Err.str();
  // With the check skipped, the output ends at the summary line. Adding -q leaves nothing printed.
  EXPECT_TRUE(Out.str().ends_with(": 1 section, 1 survey, 2 shots\n")) << Out.str();
  ASSERT_EQ(Run({"--no-check", "-q", plot}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), "");
}

TEST_F(CliCheck, ReportListsOffDuplicateAndUnreachedStations) {
  const std::string plot = OffPlotFile();
  // The report is CSV with CR LF line ends. Fields holding a comma or a quote are quoted, with the
  // quotes doubled. The unreached Q has no rebuilt position, deviation or bound. C"x's bound is
  // 0.005 + 10 × 0.01 × π/180 ≈ 0.0067 for its 10 ft shot.
  ASSERT_EQ(Run({plot, "--check-report", Dir / "report.csv"}), ExitOk) << Err.str();
  EXPECT_EQ(
      ReadFile(Dir / "report.csv"),
      "station,section,survey,plotted x,plotted y,plotted z,rebuilt x,rebuilt y,rebuilt z,deviation,bound,"
      "status\r\n"
      "A,\" MAIN CAVE\",\"A,1\",5.000,5.000,0.000,0.000,0.000,0.000,7.0711,0.0000,duplicate\r\n"
      "\"C\"\"x\",\" MAIN CAVE\",\"A,1\",15.000,5.000,0.000,10.000,0.000,0.000,7.0711,0.0067,off\r\n"
      "Q,\" MAIN CAVE\",\"A,1\",9.000,9.000,9.000,,,,,,unreached\r\n");

  // Nothing to report: the header alone.
  WriteFile(Dir / "fine.plt", "SMAIN\r\nN A D 1 1 2000\r\nM 0 0 0 SA\r\nD 10 0 0 SB\r\nX 0 0 0 0 0 0\r\n");
  // The "=" form may come before -q. A plot with nothing off still gets a report, holding only the
  // header.
  ASSERT_EQ(Run({"--check-report=" + (Dir / "empty.csv"), "-q", Dir / "fine.plt"}), ExitOk) << Err.str();
  EXPECT_EQ(Out.str(), "");
  EXPECT_EQ(
      ReadFile(Dir / "empty.csv"),
      "station,section,survey,plotted x,plotted y,plotted z,rebuilt x,rebuilt y,rebuilt z,deviation,bound,"
      "status\r\n");
}

TEST_F(CliCheck, ReportThatCannotBeWrittenExitsWithOneAfterTheProject) {
  const std::string plot = OffPlotFile();
  fs::create_directory(Dir / "taken");
  // A folder already stands at the report's path, so the report file cannot be created.
  EXPECT_EQ(Run({"--check-report", Dir / "taken", plot}), ExitFailed);
  // The error names the report's path. The check line is still printed and the project is still
  // written, because the report comes after both and its failure only sets the exit code.
  EXPECT_TRUE(Err.str().starts_with((Dir / "taken") + ": Cannot create file \"" + (Dir / "taken") + "\": "))
      << Err.str();
  EXPECT_TRUE(Out.str().ends_with(OffLine)) << Out.str();
  EXPECT_TRUE(fs::is_regular_file(Dir / "Recon/off.mak"));
}

TEST_F(CliCheck, ProgressOnATerminalEndsBeforeTheLine) {
  const std::string plot = OffPlotFile();
  Out.str("");
  Err.str("");
  // The true argument makes the run behave as if the error stream were a terminal, so progress is
  // written to it.
  ASSERT_EQ(RunConvert({plot}, Out, Err, true), ExitOk) << Err.str();
  const std::string progress = Err.str();
  // The check's progress line is rewritten after a carriage return, the escape clears leftover
  // text, and the newline ends it before the check line reaches the output stream.
  EXPECT_NE(progress.find("\rChecking the conversion: 100%\x1b[K\n"), std::string::npos) << progress;
  EXPECT_TRUE(Out.str().ends_with(OffLine)) << Out.str();
}

TEST_F(CliCheck, OptionsThatDoNotGoTogether) {
  const std::string plot = OffPlotFile();
  const struct {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"--list", "--check-report", "r.csv", plot},
       "--check-report cannot be used with --list or --show, which convert nothing"},
      {{"--show", "0", "--strict", plot},
       "--strict cannot be used with --list or --show, which convert nothing"},
      {{"--no-check", "--strict", plot}, "--strict cannot be used with --no-check"},
      {{"--check-report=r.csv", "--no-check", plot}, "--check-report cannot be used with --no-check"},
      {{"--check-report", "", plot}, "the check report's file name is empty"},
      {{plot, "--check-report"}, "option '--check-report' needs a value"},
  };
  // Each case exits with the usage code and prints its message followed by the --help hint.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Args), ExitUsage) << c.Message;
    EXPECT_EQ(Err.str(),
              "brenlock-convert: " + c.Message + "\nTry 'brenlock-convert --help' for more information.\n");
  }
  // None of the refused runs created the Recon folder.
  EXPECT_FALSE(fs::exists(Dir / "Recon"));
}

}  // namespace
