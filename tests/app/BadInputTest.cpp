// Strange and broken plot files given to the command-line converter: each one ends in the exact
// message the user reads ("file:line: message", or nothing when the file loads), never in a
// crash; the records read before a failure stay in the plot model; and a failed load writes
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "plot/PlotArray.h"
#include "tests/app/ConverterFixture.h"
#include "tests/plot/PlotTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Section MAIN, survey A, one move to station A1: three lines, before the line under test.
const std::string Head = "SMAIN\r\nN A D 1 2 2000\r\nM 0 0 0 SA1 P 0 0 0 0\r\n";

class BadInput : public brenlock::test::TConverterTest {
 protected:
  // The entries of the test folder other than the settings and the plot file.
  std::vector<std::string> Written(const std::string& plot) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Dir.Path())) {
      const std::string name = fs::relative(entry.path(), Dir.Path()).string();
      if (!name.starts_with("config") && entry.path() != plot) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

const TPlotPoint& LastPoint() {
  const TPlotArray& points = *PlotModel().PlotPoints;
  return points.At(points.Count() - 1);
}

struct TCase {
  const char* Name;
  std::string Text;  // the plot file's bytes
  // After the plot file's path: ":LINE: MESSAGE" or ": MESSAGE"; empty when the load succeeds.
  std::string Message;
  // What the plot model holds afterwards.
  std::int32_t Points, Surveys, Sections;
  std::function<void(const TPlotModel&)> Check = {};
};

// A string literal with its NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string Repeat(const std::string& s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

const std::string NoPlotData = ": no plot data (no section, survey or point records)";

std::vector<TCase> Cases() {
  const std::string longValue = Repeat("1-", 100);
  return {
      // Files without a section, survey or point record read without error, but are no plot.
      {"EmptyFile", "", NoPlotData, 0, 0, 1,
       [](const TPlotModel& m) { EXPECT_EQ(m.Sections->At(0).Name.View(), "(None)"); }},
      // A picture: its first line is no record and Ctrl-Z ends the file in its second line.
      {"PictureFile", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0"), NoPlotData, 0, 0, 1},
      {"TextFile", "hello caver,\r\nthe plots follow.\r\n", NoPlotData, 0, 0, 1},
      {"OnlyUnknownRecordLetters", "E 1 2 3\r\nH head\r\nT 4\r\nn A\r\n", NoPlotData, 0, 0, 1},
      {"OnlyPlotWideRecords", "Z 0 1 0 1 0 1\r\nG 17\r\nONAD27\r\nC 3\r\nP F1 1 2 3\r\n", NoPlotData, 0, 0, 1,
       [](const TPlotModel& m) { EXPECT_EQ(m.Zone, 17); }},
      // A section without surveys is plot data.
      {"SectionWithoutSurveys", "SMAIN\r\n", "", 0, 0, 1,
       [](const TPlotModel& m) { EXPECT_EQ(m.Sections->At(0).Name.View(), "MAIN"); }},
      {"SurveyHeaderOnly", "N A\r\n", "", 0, 0, 1},
      {"PointOnly", "M 1 2 3\r\n", "", 1, 0, 1},
      {"GarbageAfterARecordLetter", Head + Bytes("D\xff\xfe\x01\x80\x7f garbage\r\n"),
       ":4: Invalid numeric input", 1, 0, 1},
      // A NUL byte is a control character: it ends a name, a line text or a number.
      {"NulInsideNamesAndNumbers",
       Bytes("SMA\0IN\r\nN A\0B D 1 2 2000\r\nM 0 0 0 SA1\r\nD 1\0"
             "5 2 3 SA\0B P 1 2 3 4\r\n"
             "X 0 0 0 0 0 0\r\n"),
       "", 2, 1, 1,
       [](const TPlotModel& m) {
         EXPECT_EQ(m.Sections->At(0).Name.View(), "MA");
         EXPECT_EQ(m.PlotSurveys->At(0).Name.View(), "A");
         EXPECT_EQ(m.PlotSurveys->At(0).Date, MakePlotDate(2, 1, 2000));
         const TPlotPoint& p = LastPoint();
         EXPECT_EQ(p.Station.View(), "A");
         EXPECT_EQ(p.Position.Y, 1);
         EXPECT_EQ(p.Position.X, 5);
         EXPECT_EQ(p.Position.Z, 2);
         EXPECT_EQ(p.Left, 1);
         EXPECT_EQ(p.Right, 4);
       }},
      {"IntegerOfTenThousandDigits", Head + "G " + std::string(10000, '7') + "\r\n",
       ":4: Invalid numeric input", 1, 0, 1},
      // A real takes at most 64 characters: the digits after them are the next numbers.
      {"RealOfTenThousandDigits", Head + "D " + std::string(10000, '1') + "\r\nX 0 0 0 0 0 0\r\n", "", 2, 1,
       1,
       [](const TPlotModel& m) {
         const TPlotPoint& p = LastPoint();
         EXPECT_DOUBLE_EQ(p.Position.Y, 1.1111111111111111e63);
         EXPECT_DOUBLE_EQ(p.Position.Z, 1.1111111111111111e63);
         EXPECT_EQ(p.Station.View(), "?");
         EXPECT_EQ(m.PlotSurveys->Count(), 1);
       }},
      // A value number takes at most 128 characters; the message quotes them.
      {"ValueNumberOfTwoHundredCharacters", "SMAIN\r\nF V R " + longValue + "\r\n",
       ":2: '" + longValue.substr(0, 128) + "' is not a valid floating point value", 0, 0, 1},
      {"NamesOfAThousandCharacters",
       "S" + std::string(1000, 's') + "\r\nN " + std::string(1000, 'n') + " D 1 1 2001\r\nM 0 0 0 S" +
           std::string(1000, 'a') + "\r\nD 1 0 0 S" + std::string(1000, 'b') +
           " P 1 2 3 4\r\nX 0 0 0 0 0 0\r\n",
       "", 2, 1, 1,
       [](const TPlotModel& m) {
         EXPECT_EQ(m.Sections->At(0).Name.View(), std::string(20, 's'));
         EXPECT_EQ(m.PlotSurveys->At(0).Name.View(), std::string(255, 'n'));
         EXPECT_EQ(m.PlotSurveys->At(0).Date, MakePlotDate(1, 1, 2001));
         EXPECT_EQ(m.PlotPoints->At(0).Station.View(), std::string(20, 'a'));
         EXPECT_EQ(LastPoint().Station.View(), std::string(20, 'b'));
         EXPECT_EQ(LastPoint().Right, 4);
       }},
      {"UnterminatedQuotedComment",
       Head + "D 1 0 0 SA2 P 0 0 0 0 I 0 F#X \"open comment\r\nD 2 0 0 SA3\r\nX 0 0 0 0 0 0\r\nD 3 0 0 SA4 P "
              "0 0 0 0 "
              "I 0 F \"to the end",
       "", 4, 1, 1,
       [](const TPlotModel& m) {
         EXPECT_EQ(m.PlotPoints->At(1).Comment.View(), "open comment");
         EXPECT_EQ(m.PlotPoints->At(1).Flags.View(), "#X");
         EXPECT_EQ(m.PlotPoints->At(2).Station.View(), "A3");
         EXPECT_EQ(LastPoint().Comment.View(), "to the end");
       }},
      // The names the count asks for are taken from the following lines, up to the end of the file:
      // the X record and the zone are read as names.
      {"LoopAskingForAMillionNames", Head + "D 1 0 0 SA2\r\nR 1000000 A1 A1 A2\r\nX 0 0 0 0 0 0\r\nG 5\r\n",
       "", 2, 0, 1,
       [](const TPlotModel& m) {
         ASSERT_EQ(m.Loops->Count(), 1);
         EXPECT_EQ(m.Loops->Get(0)->Count(), 1);
         EXPECT_EQ(m.Zone, 0);
       }},
      {"FileEndingInTheMiddleOfARecord", Head + "D 1.5 2", "", 2, 0, 1,
       [](const TPlotModel&) {
         EXPECT_EQ(LastPoint().Position.Y, 1.5);
         EXPECT_EQ(LastPoint().Position.X, 2);
         EXPECT_EQ(LastPoint().Position.Z, 0);
       }},
      {"FileEndingInTheMiddleOfANumber", Head + "D 1.5e", ":4: Invalid numeric input", 1, 0, 1},
      // The file reads whole; its conversion stops at the date, and that names no line.
      {"SurveyYearBeyondTheCalendar", Head + "X 0 0 0 0 0 0\r\nN B D 1 1 10000\r\nX 0 0 0 0 0 0\r\n",
       ": Invalid argument to date encode", 1, 2, 1},
      // Lines ended by CR alone read as lines, as CR LF and LF lines do, also when the last line
      // ends with CR LF.
      {"LoneCarriageReturnsAndAFinalCrLf", "N A\rM 0 0 0 SA\rD 1 0 0 SB\rX 0 0 0 0 0 0\r\n", "", 2, 1, 1,
       [](const TPlotModel& m) {
         EXPECT_EQ(m.Sections->At(0).Name.View(), "(None)");
         EXPECT_EQ(m.PlotSurveys->At(0).Name.View(), "A");
         EXPECT_EQ(LastPoint().Station.View(), "B");
       }},
      // Lines ended by CR alone read as lines, as CR LF and LF lines do.
      {"LoneCarriageReturns", "SMAIN\rN A D 1 2 2000\rM 0 0 0 SA1\rD 3 4 0 SA2\rX 0 0 0 0 0 0\rG 17\r", "", 2,
       1, 1,
       [](const TPlotModel& m) {
         EXPECT_EQ(m.Sections->At(0).Name.View(), "MAIN");
         EXPECT_EQ(LastPoint().Station.View(), "A2");
         EXPECT_EQ(m.Zone, 17);
       }},
  };
}

}  // namespace

TEST_F(BadInput, EachCaseGivesItsMessageKeepsItsRecordsAndWritesOnlyOnSuccess) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const std::string plot = Dir / (std::string(c.Name) + ".plt");
    WriteFile(plot, c.Text);
    const int exit = Run({plot});
    if (c.Message.empty()) {
      EXPECT_EQ(exit, ExitOk);
      EXPECT_EQ(Err.str(), "");
      EXPECT_TRUE(fs::is_regular_file(Dir / ("Recon/" + std::string(c.Name) + ".mak")));
    } else {
      EXPECT_EQ(exit, ExitFailed);
      EXPECT_EQ(Err.str(), plot + c.Message + "\n");
      EXPECT_EQ(Out.str(), "");
      EXPECT_EQ(Written(plot), std::vector<std::string>{});
    }
    const TPlotModel& model = PlotModel();
    EXPECT_EQ(model.PlotPoints->Count(), c.Points);
    EXPECT_EQ(model.PlotSurveys->Count(), c.Surveys);
    EXPECT_EQ(model.Sections->Count(), c.Sections);
    // The checks of the records need the counts right.
    if (c.Check && model.PlotPoints->Count() == c.Points && model.PlotSurveys->Count() == c.Surveys &&
        model.Sections->Count() == c.Sections)
      c.Check(model);
    fs::remove(plot);
    fs::remove_all(Dir / "Recon");
  }
}

TEST_F(BadInput, FilesThatCannotBeReadNameNoLine) {
  const struct {
    std::string Plot;
    std::string Message;
  } cases[] = {
      {Dir / "missing.plt", "File not found"},
      {Dir / "no folder/cave.plt", "File not found"},
      {Dir.Path().string(), "Is a directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run({c.Plot}), ExitFailed);
    EXPECT_EQ(Err.str(), c.Plot + ": " + c.Message + "\n");
    EXPECT_EQ(PlotModel().PlotPoints->Count(), 0);
    EXPECT_EQ(Written(""), std::vector<std::string>{});
  }
}

TEST_F(BadInput, SingleLineOfAHundredMegabytes) {
  const std::string plot = Dir / "long.plt";
  {
    std::string text = "SMAIN\r\nN ";
    text.append(100'000'000, 'x');
    text += " D 3 4 1999 C after the long name\r\nM 0 0 0 SA1\r\nD 1 0 0 SA2\r\nX 0 0 0 0 0 0\r\n";
    WriteFile(plot, text);
  }
  EXPECT_EQ(Run({"-q", plot}), ExitOk);
  EXPECT_EQ(Err.str(), "");
  const TPlotSurvey& survey = PlotModel().PlotSurveys->At(0);
  EXPECT_EQ(survey.Name.View(), std::string(255, 'x'));
  EXPECT_EQ(survey.Date, MakePlotDate(4, 3, 1999));
  EXPECT_EQ(survey.Comment.View(), " after the long name");
  EXPECT_EQ(PlotModel().PlotPoints->Count(), 2);
  EXPECT_TRUE(fs::is_regular_file(Dir / "Recon/long.mak"));
}

// Ctrl-Z at any byte of a record ends the file there: the load succeeds, and the record cut short
// holds what was read before the cut, exactly as when the file itself ends there.
TEST_F(BadInput, CtrlZInEveryFieldPosition) {
  const std::string drawLine = "D 1.5 2.5 3.5 SA2 P 1 2 3 4 I 5 F#X \"note {P} \\\" end\"";
  const std::string lines[] = {drawLine,
                               "L 1 2 3 SA3 P 1 2 3 4 V 7.5",
                               "N SURVEY D 3 4 2001 C a comment",
                               "F VALUES R -1.5 +2.5e1",
                               "X 1 2 3 4 5 6",
                               "SSECTION NAME",
                               "P FIXED 1 2 3",
                               "Z 1 2 3 4 5 6 I 7",
                               "G 12",
                               "OSOME DATUM",
                               "C 42",
                               "R 2 A1 A1 A2 A1 S 2.5"};
  const std::string plot = Dir / "cut.plt";
  // The exit code, the message and the model.
  auto load = [&](const std::string& text) {
    WriteFile(plot, text);
    const int exit = Run({"--list", plot});
    return std::to_string(exit) + "\n" + Err.str() + brenlock::test::DumpModel(PlotModel());
  };
  for (const std::string& line : lines) {
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
      SCOPED_TRACE(line.substr(0, cut) + "|");
      const std::string ended = load(Head + line.substr(0, cut));
      // Only a number cut inside its exponent ("+2.5e") is no number.
      const bool inExponent = line.starts_with("F ") && line.substr(0, cut).ends_with("e");
      EXPECT_EQ(ended.starts_with("0\n"), !inExponent) << ended.substr(0, 200);
      if (line == drawLine) {
        EXPECT_EQ(PlotModel().PlotPoints->Count(), cut >= 2 ? 2 : 1);  // a letter alone is not read
      }
      EXPECT_EQ(load(Head + line.substr(0, cut) + "\x1a\r\nD 9 9 9 SA9\r\nG 9\r\n"), ended);
    }
  }
  // The whole draw line, for comparison.
  load(Head + drawLine + "\r\n");
  EXPECT_EQ(LastPoint().Comment.View(), "note  \" end");
  EXPECT_TRUE(LastPoint().Excluded);
  EXPECT_EQ(Written(plot), std::vector<std::string>{});
}
