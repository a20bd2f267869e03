/*
 * Runs the plot reader over short plot texts and checks the model it builds. The groups cover
 * point lines, survey headers, sections and plot-wide records, end of file, progress, failing
 * numbers, the station graph with loops, and the model's reset and date helpers. The case tables
 * pair one text with the fields or error it must give, and each row runs as a named parameterised
 * test. Load and LoadFile return the model along with any error text and line and the counts the
 * hooks recorded. Tests can therefore check what stayed after a failure as well as what was read.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/PlotReader.h"

namespace brenlock::test {
namespace {

// --- point records ---------------------------------------------------------------------------

struct TPointCase {
  const char* Name;
  const char* Line;
  char Kind;
  const char* Station;
  // Held in model order: a line's first coordinate lands in Y and its second in X, so "D 10.5 -3
  // 2" gives {-3, 10.5, 2}.
  T3DVector Position;
  float Left, Up, Down, Right;
  double IValue;
  const char* Flags;
  const char* Comment;
  bool Excluded;
};

class PointLine : public ::testing::TestWithParam<TPointCase> {};

TEST_P(PointLine, StoresFields) {
  const TPointCase& c = GetParam();
  const TLoad r = Load(std::string(c.Line) + "\n");
  ASSERT_FALSE(r.Error) << *r.Error;
  ASSERT_EQ(r->PlotPoints->Count(), 1);
  const TPlotPoint& p = r.Point(0);
  EXPECT_EQ(p.Kind, c.Kind);
  EXPECT_EQ(p.Station.View(), c.Station);
  EXPECT_EQ(p.Position.X, c.Position.X);
  EXPECT_EQ(p.Position.Y, c.Position.Y);
  EXPECT_EQ(p.Position.Z, c.Position.Z);
  EXPECT_EQ(p.Left, c.Left);
  EXPECT_EQ(p.Up, c.Up);
  EXPECT_EQ(p.Down, c.Down);
  EXPECT_EQ(p.Right, c.Right);
  EXPECT_EQ(p.IValue, c.IValue);
  EXPECT_EQ(p.Flags.View(), c.Flags);
  EXPECT_EQ(p.Comment.View(), c.Comment);
  EXPECT_EQ(p.Excluded, c.Excluded);
}

const TPointCase PointCases[] = {
    {"NoOptions", "D 10.5 -3 2", 'D', "?", {-3, 10.5, 2}, 0, 0, 0, 0, 0, "", "", false},
    {"PassageWithoutStationIsIgnored",
     "M 1 2 3 P 1 2 3 4",
     'M',
     "?",
     {2, 1, 3},
     0,
     0,
     0,
     0,
     0,
     "",
     "",
     false},
    {"StationCutTo20",
     "D 1 2 3 SA12345678901234567890XYZ",
     'D',
     "A1234567890123456789",
     {2, 1, 3},
     0,
     0,
     0,
     0,
     0,
     "",
     "",
     false},
    {"Passage", "d 1 2 3 SB7 P 1 2 3 4", 'd', "B7", {2, 1, 3}, 1, 2, 3, 4, 0, "", "", false},
    {"IValue", "D 1 2 3 SB7 P 1 2 3 4 I 7.25", 'D', "B7", {2, 1, 3}, 1, 2, 3, 4, 7.25, "", "", false},
    {"FlagsOnlyAfterI",
     "D 1 2 3 SB7 P 1 2 3 4 F#X \"c\"",
     'D',
     "B7",
     {2, 1, 3},
     1,
     2,
     3,
     4,
     0,
     "",
     "",
     false},
    {"BlankAfterFGivesEmptyFlags",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F \"Rope {P} here\"",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "",
     "Rope  here",
     true},
    {"FlagsAndLowerCaseMarker",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F#X \"rope {p}\"",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#X",
     "rope ",
     true},
    {"OnlyFirstMarkerRemoved",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F#X \"{P}a{p}\"",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#X",
     "a{p}",
     true},
    {"FlagsCutTo10",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F#ABCDEFGHIJKL \"x\"",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#ABCDEFGHI",
     "x",
     false},
    {"BackslashEscapes",
     R"(D 1 2 3 SA1 P 1 1 1 1 I 5 F#X "say \"hi\" \\ ok" tail)",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#X",
     R"(say "hi" \ ok)",
     false},
    {"EmptyComment",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F#X \"\"",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#X",
     "",
     false},
    {"UnclosedCommentEndsAtLineEnd",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F#X \"open",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#X",
     "open",
     false},
    {"FlagsEndingAtLineEndLeaveNoComment",
     "D 1 2 3 SA1 P 1 1 1 1 I 5 F#X",
     'D',
     "A1",
     {2, 1, 3},
     1,
     1,
     1,
     1,
     5,
     "#X",
     "",
     false},
    {"ValuePoint", "L 1 2 3 SV1 P 0 0 0 0 V 12.5", 'V', "V1", {2, 1, 3}, 0, 0, 0, 12.5, 0, "", "", false},
    {"ValuePointWithoutValue", "L 1 2 3 SV1 P 0 0 0 0", 'L', "V1", {2, 1, 3}, 0, 0, 0, 0, 0, "", "", false},
    {"ValueNumberSignAfterOtherText",
     "L 1 2 3 SV1 P 0 0 0 0 V x-2.5",
     'V',
     "V1",
     {2, 1, 3},
     0,
     0,
     0,
     -2.5,
     0,
     "",
     "",
     false},
    {"ValueNumberSignDiscarded",
     "L 1 2 3 SV1 P 0 0 0 0 V -x2.5",
     'V',
     "V1",
     {2, 1, 3},
     0,
     0,
     0,
     2.5,
     0,
     "",
     "",
     false},
    {"PlusSignAndBarePoints", "M +1 .5 5. SA", 'M', "A", {0.5, 1, 5}, 0, 0, 0, 0, 0, "", "", false},
    {"ExponentAndTab",
     "M 1e2\t-2.5E-1 0 SA\tP 1 2 3 4",
     'M',
     "A",
     {-0.25, 100, 0},
     1,
     2,
     3,
     4,
     0,
     "",
     "",
     false},
    {"LaterOptionLetterInsideName", "D 1 2 3 SIPX 5", 'D', "IPX", {2, 1, 3}, 0, 0, 0, 0, 0, "", "", false},
    {"UnderflowReadsAsZero", "M 1e-400 2 3", 'M', "?", {2, 0, 3}, 0, 0, 0, 0, 0, "", "", false},
};

// Each instance is named after its Name field, which must stay unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Plot, PointLine, ::testing::ValuesIn(PointCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// The station field ends at the LF, so point 0 takes no passage from the P on the next line; that
// P still belongs to point 1.
TEST(PlotReader, StationAtLineEndLeavesNoOptionsAndDoesNotTakeTheNextLine) {
  const TLoad r = Load("M 0 0 0 SA1\nD 1 2 3 SA2 P 1 2 3 4\n");
  ASSERT_EQ(r->PlotPoints->Count(), 2);
  EXPECT_EQ(r.Point(0).Left, 0);
  EXPECT_EQ(r.Point(1).Station.View(), "A2");
  EXPECT_EQ(r.Point(1).Down, 3);
}

TEST(PlotReader, MissingNumbersAreTakenFromTheNextLine) {
  const TLoad r = Load("M 1 2\n3 SA\nG 5\n");
  ASSERT_EQ(r->PlotPoints->Count(), 1);
  EXPECT_EQ(r.Point(0).Position.Z, 3);
  EXPECT_EQ(r.Point(0).Station.View(), "A");
  EXPECT_EQ(r->Zone, 5);
}

// A backslash just before the line end carries the comment onto the next line, and the line end is
// stored as CR LF even though this text uses LF.
TEST(PlotReader, CommentRunsPastBackslashAtLineEndLikeTheCrLfFile) {
  const TLoad r = Load("D 1 2 3 SA1 P 1 1 1 1 I 5 F#X \"ab\\\nc\"\nM 0 0 0\n");
  ASSERT_EQ(r->PlotPoints->Count(), 2);
  EXPECT_EQ(r.Point(0).Comment.View(), "ab\r\nc");
}

TEST(PlotReader, DrawIndexAndStrokeStarts) {
  const TLoad r = Load("M 0 0 0\nD 1 0 0\nD 2 0 0\nM 3 0 0\nD 4 0 0\nL 5 0 0\nd 6 0 0\n");
  std::vector<std::int32_t> draw;
  for (std::int32_t i = 0; i < r->PlotPoints->Count(); ++i) draw.push_back(r.Point(i).DrawIndex);
  // Traced: M 0, D 0, D 1, M 2, D 2, L 3, d 3. The first D or d after a stroke start shares its
  // index and each further one adds one, while M and L take the next index.
  EXPECT_EQ(draw, (std::vector<std::int32_t>{0, 0, 1, 2, 2, 3, 3}));
  std::vector<std::int32_t> strokes;
  for (std::int32_t i = 0; i < r->StrokeStarts->Count(); ++i) strokes.push_back(r->StrokeStarts->Get(i));
  // Strokes begin at the M points 0 and 3 and at the L point 5; D and d points continue the stroke
  // before them.
  EXPECT_EQ(strokes, (std::vector<std::int32_t>{0, 3, 5}));
}

// Ceiling is the highest z plus Up and Floor the lowest z minus Down over points with a P option:
// A gives 10 + 5 = 15 and B gives -4 - 3 = -7, while C at z 100 without P counts for neither.
TEST(PlotReader, CeilingAndFloorFromPassages) {
  const TLoad r = Load("M 0 0 10 SA P 0 5 2 0\nD 0 0 -4 SB P 0 1 3 0\nD 0 0 100 SC\n");
  EXPECT_EQ(r->Ceiling, 15);
  EXPECT_EQ(r->Floor, -7);
}

// Traced: V0 comes before any F header with a range and keeps 0 and 0. F G1 R -1.5 2.5 sets Down
// and Up for V1, whose value 3 goes to Right. F G2 has no R, so V2 keeps the G1 range.
TEST(PlotReader, ValuePointTakesTheRangeOfTheLatestHeaderWithOne) {
  const TLoad r = Load(
      "L 0 0 0 SV0 P 0 0 0 0 V 1\n"
      "F G1 R -1.5 2.5\nL 0 0 10 SV1 P 0 6 4 0 V 3\n"
      "F G2\nL 0 0 0 SV2 P 0 0 0 0 V 4\nX 0 0 0 0 0 0\n");
  ASSERT_EQ(r->PlotPoints->Count(), 3);
  EXPECT_EQ(r.Point(0).Down, 0);  // before any range
  EXPECT_EQ(r.Point(0).Up, 0);
  EXPECT_EQ(r.Point(1).Down, -1.5f);
  EXPECT_EQ(r.Point(1).Up, 2.5f);
  EXPECT_EQ(r.Point(1).Right, 3);
  EXPECT_EQ(r.Point(2).Down, -1.5f);
  EXPECT_EQ(r.Point(2).Up, 2.5f);
  EXPECT_EQ(r->Ceiling, 16);  // from the P values, before they were replaced
  // Floor 0 comes from V0 and V2 at z 0; V1 gives 10 - 4 = 6.
  EXPECT_EQ(r->Floor, 0);
  // A header is stored only at an X record, and G2 replaced G1 before any X came, so only G2 is
  // stored.
  ASSERT_EQ(r->PlotSurveys->Count(), 1);
  EXPECT_EQ(r.Survey(0).Kind, 1);
  EXPECT_EQ(r.Survey(0).Name.View(), "G2");
  EXPECT_EQ(r.Survey(0).Date, MakePlotDate(1, 1, 1));  // an F before any N
}

TEST(PlotReader, FieldEndingAtLineEndLeavesNoOptionsForTheNextLine) {
  // The name of an F header and a station name both end at the line end: the search for the
  // next option must not run into the following line and take its letters.
  const TLoad r = Load("F GRP\nM 1 2 3 SR1 P 1 2 3 4\nN A\nR 0 x y z\nX 0 0 0 0 0 0\n");
  ASSERT_FALSE(r.Error) << *r.Error;
  ASSERT_EQ(r->PlotPoints->Count(), 1);
  EXPECT_EQ(r.Point(0).Station.View(), "R1");
  EXPECT_EQ(r.Point(0).Right, 4);
  // The N header follows the F header with no X between them, so only one survey is stored.
  ASSERT_EQ(r->PlotSurveys->Count(), 1);
  EXPECT_EQ(r->Loops->Count(), 1);
}

// The line ends are mixed CR LF and LF; parsing the text in memory and loading the same bytes from
// a file must give the same dump.
TEST(PlotReader, TextInMemoryReadsAsTheFile) {
  const std::string text = "S A\r\nN B D 1 2 2003\r\nM 1 2 3 SX\nD 4 5 6 SY\r\nX 0 0 0 0 0 0\r\n";
  TPlotModel model;
  TPlotReader reader(model, TPlotReaderHooks{});
  reader.ParsePlotText(text);
  const TLoad fromFile = LoadFile(WriteTemp("memory.plt", text));
  EXPECT_EQ(DumpModel(model), DumpModel(*fromFile));
  EXPECT_EQ(model.PlotPoints->Count(), 2);
}

// --- survey headers --------------------------------------------------------------------------

struct THeaderCase {
  const char* Name;
  const char* Line;
  const char* SurveyName;
  TPlotDate Date;
  const char* Comment;
};

class HeaderLine : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(HeaderLine, StoresNameDateComment) {
  const THeaderCase& c = GetParam();
  // The X record is what stores the header at all, as HeaderWithoutBoundsIsNeverAdded shows.
  const TLoad r = Load(std::string(c.Line) + "\nX 1 2 3 4 5 6\n");
  ASSERT_FALSE(r.Error) << *r.Error;
  ASSERT_EQ(r->PlotSurveys->Count(), 1);
  const TPlotSurvey& s = r.Survey(0);
  EXPECT_EQ(s.Name.View(), c.SurveyName);
  EXPECT_EQ(s.Date.Day, c.Date.Day);
  EXPECT_EQ(s.Date.Month, c.Date.Month);
  EXPECT_EQ(s.Date.Year, c.Date.Year);
  EXPECT_EQ(s.Comment.View(), c.Comment);
  EXPECT_EQ(s.Kind, 0);
  EXPECT_EQ(r->EarliestDate, c.Date);
  EXPECT_EQ(r->LatestDate, c.Date);
}

// D takes month, day and year in that order, so "D 3 15 1995" is 15 March 1995; without D the date
// is 1/1/1 and a C comment is dropped. The day is limited to its month, with 2000 a leap year and
// 1900 not. Month 13 becomes 12, day 0 becomes 1 and year -5 becomes 1. Year 95 stays 95, and
// 65537 keeps its low 16 bits, giving 1. The date may continue on the next line, and the comment
// keeps its leading blank.
const THeaderCase HeaderCases[] = {
    {"NameOnly", "N SURVEY1", "SURVEY1", {1, 1, 1}, ""},
    {"DateAndComment", "N SURVEY1 D 3 15 1995 C  first trip", "SURVEY1", {15, 3, 1995}, "  first trip"},
    {"CommentWithoutDateIsLost", "N SURVEY1 C no date", "SURVEY1", {1, 1, 1}, ""},
    {"February2001", "N A D 2 30 2001", "A", {28, 2, 2001}, ""},
    {"February2000", "N A D 2 30 2000", "A", {29, 2, 2000}, ""},
    {"February1900", "N A D 2 29 1900", "A", {28, 2, 1900}, ""},
    {"OutOfRange", "N A D 13 0 -5", "A", {1, 12, 1}, ""},
    {"TwoDigitYearKept", "N A D 4 31 95", "A", {30, 4, 95}, ""},
    {"YearKeepsLow16Bits", "N A D 1 1 65537", "A", {1, 1, 1}, ""},
    {"DateOnNextLine", "N A D\n3 4 2000 C x", "A", {4, 3, 2000}, " x"},
};

INSTANTIATE_TEST_SUITE_P(Plot, HeaderLine, ::testing::ValuesIn(HeaderCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(PlotReader, SurveyFieldsAndPlotDates) {
  const TLoad r = Load(
      "N A D 5 6 2001 C first\nM 0 0 0\nX 1 2 3 4 5 6\n"
      "N B D 1 2 1990\nM 0 0 0\nD 1 1 1\nX 0 0 0 0 0 0\n"
      "F C R 1 2\nX 0 0 0 0 0 0\n");
  ASSERT_EQ(r->PlotSurveys->Count(), 3);
  const TPlotSurvey& a = r.Survey(0);
  EXPECT_EQ(a.FirstPoint, 0);
  EXPECT_EQ(a.FirstStroke, 0);
  // X gives its six numbers as min and max of Y, then X, then Z: "X 1 2 3 4 5 6" sets Min.Y 1,
  // Max.Y 2, Min.X 3, Max.X 4, Min.Z 5, Max.Z 6.
  EXPECT_EQ(a.Min.X, 3);
  EXPECT_EQ(a.Min.Y, 1);
  EXPECT_EQ(a.Min.Z, 5);
  EXPECT_EQ(a.Max.X, 4);
  EXPECT_EQ(a.Max.Y, 2);
  EXPECT_EQ(a.Max.Z, 6);
  EXPECT_EQ(r.Survey(1).FirstPoint, 1);
  EXPECT_EQ(r.Survey(1).FirstStroke, 1);
  EXPECT_EQ(r.Survey(1).Comment.View(), "");
  // The F header keeps the date and comment of the header before it.
  EXPECT_EQ(r.Survey(2).Kind, 2);
  // From header B's "D 1 2 1990": day 2 of January.
  EXPECT_EQ(r.Survey(2).Date, MakePlotDate(2, 1, 1990));
  EXPECT_EQ(r.Survey(2).FirstPoint, 3);
  EXPECT_EQ(r->EarliestDate, MakePlotDate(2, 1, 1990));
  EXPECT_EQ(r->LatestDate, MakePlotDate(6, 5, 2001));
  std::int32_t first, last;
  r->GetSurveyPoints(0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  // Survey 2 has no points, so its range is empty, with last one below first.
  r->GetSurveyPoints(2, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 2);
}

TEST(PlotReader, TwoXRecordsAppendTheSurveyTwice) {
  // The first X stores survey A before any point, giving an empty range; the second X stores A
  // again, now over points 0 and 1.
  const TLoad r = Load("N A\nX 0 0 0 0 0 0\nM 0 0 0\nD 1 0 0\nX 0 0 0 0 0 0\nG 1\n");
  ASSERT_EQ(r->PlotSurveys->Count(), 2);
  std::int32_t first, last;
  r->GetSurveyPoints(0, first, last);
  EXPECT_LT(last, first);
  r->GetSurveyPoints(1, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
}

TEST(PlotReader, HeaderWithoutBoundsIsNeverAdded) {
  // N C follows B before any X, so only A and C are stored.
  const TLoad r = Load("N A\nM 0 0 0\nX 0 0 0 0 0 0\nN B\nM 1 0 0\nN C\nM 2 0 0\nX 0 0 0 0 0 0\n");
  ASSERT_EQ(r->PlotSurveys->Count(), 2);
  EXPECT_EQ(r.Survey(1).Name.View(), "C");
  std::int32_t first, last;
  r->GetSurveyPoints(0, first, last);
  EXPECT_EQ(last, 1);  // B's point counts for A
}

// --- sections, fixed stations and plot-wide records -----------------------------------------------

struct TPlotWideCase {
  const char* Name;
  const char* Text;
  std::int32_t Zone;
  bool HasZone;
  const char* Datum;
  const char* FirstSection;
};

class PlotWide : public ::testing::TestWithParam<TPlotWideCase> {};

TEST_P(PlotWide, Values) {
  const TPlotWideCase& c = GetParam();
  const TLoad r = Load(c.Text);
  ASSERT_FALSE(r.Error) << *r.Error;
  EXPECT_EQ(r->Zone, c.Zone);
  EXPECT_EQ(r->HasZone, c.HasZone);
  EXPECT_EQ(r->Datum.View(), c.Datum);
  EXPECT_EQ(r->Sections->At(0).Name.View(), c.FirstSection);
}

// G sets Zone; HasZone turns true once a nonzero zone is read and stays true after a later G 0. O
// and S take the rest of the line as text, with or without a leading blank, and keep that blank. A
// section name stops at a tab and is cut to 20 characters. Lines starting with an unknown letter
// or a blank are skipped, and a G further along a line is not a record. "(None)" is the section a
// plot without S records gets.
const TPlotWideCase PlotWideCases[] = {
    {"Zone", "G 17\n", 17, true, "", "(None)"},
    {"ZoneZero", "G 0\n", 0, false, "", "(None)"},
    {"LastZoneWins", "G 17\nG 0\n", 0, true, "", "(None)"},
    {"ZoneWithoutLineEnd", "G -12", -12, true, "", "(None)"},
    {"Datum", "O North American 1927\n", 0, false, " North American 1927", "(None)"},
    {"LastDatumWins", "O A\nOB\n", 0, false, "B", "(None)"},
    {"SectionWithBlanks", "S MAIN CAVE\n", 0, false, "", " MAIN CAVE"},
    {"SectionWithoutBlank", "SMAIN\n", 0, false, "", "MAIN"},
    {"SectionCutTo20", "SABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 0, false, "", "ABCDEFGHIJKLMNOPQRST"},
    {"SectionEndsAtTab", "S A B\tC\n", 0, false, "", " A B"},
    {"OtherLinesIgnored", "E 1 2\n G 5\nT x\nH\n\nC 12 G 3\n", 0, false, "", "(None)"},
};

INSTANTIATE_TEST_SUITE_P(Plot, PlotWide, ::testing::ValuesIn(PlotWideCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(PlotReader, SectionsAndFixedStations) {
  const TLoad r = Load(
      "P EARLY 1 2 3\nS ONE\nP FIX1 10 20 30 extra\nN A\nX 0 0 0 0 0 0\nN B\nX 0 0 0 0 0 0\n"
      "S TWO\nS THREE\nP FIX2 1 2 3\nN C\nX 0 0 0 0 0 0\n");
  ASSERT_EQ(r->Sections->Count(), 3);
  EXPECT_EQ(r->Sections->FixedStations->Count(), 3);
  const TFixedStations& one = *r->Sections->FixedStations->Get(0);
  ASSERT_EQ(one.Count(), 1);  // EARLY, before any section, is dropped
  EXPECT_EQ(one.At(0).Name.View(), "FIX1");
  // P gives its numbers as Y, X, Z, so FIX1 10 20 30 has X 20, and text after them is ignored.
  EXPECT_EQ(one.At(0).Position.X, 20);
  EXPECT_EQ(one.At(0).Position.Y, 10);
  EXPECT_EQ(one.At(0).Position.Z, 30);
  // TWO has no P record but still has its own empty list: the fixed-station lists follow the
  // sections one to one.
  EXPECT_EQ(r->Sections->FixedStations->Get(1)->Count(), 0);
  EXPECT_EQ(r->Sections->FixedStations->Get(2)->At(0).Name.View(), "FIX2");
  std::int32_t first, last;
  r->GetSectionSurveys(0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  r->GetSectionSurveys(1, first, last);  // empty section
  EXPECT_EQ(first, 2);
  // An empty section gives last one below first, with first the index where the next section
  // starts.
  EXPECT_EQ(last, 1);
  r->GetSectionSurveys(2, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
}

// Surveys met before the first S record go into a "(None)" section placed ahead of it at index 0,
// with its own empty fixed-station list.
TEST(PlotReader, SurveysBeforeTheFirstSectionGoToNone) {
  const TLoad r = Load("N A\nX 0 0 0 0 0 0\nS MAIN\nP F1 1 2 3\nN B\nX 0 0 0 0 0 0\n");
  ASSERT_EQ(r->Sections->Count(), 2);
  EXPECT_EQ(r->Sections->At(0).Name.View(), "(None)");
  EXPECT_EQ(r->Sections->At(0).FirstSurvey, 0);
  EXPECT_EQ(r->Sections->At(1).Name.View(), " MAIN");
  EXPECT_EQ(r->Sections->FixedStations->Get(0)->Count(), 0);
  EXPECT_EQ(r->Sections->FixedStations->Get(1)->At(0).Name.View(), "F1");
  std::int32_t first, last;
  r->GetSectionSurveys(0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
}

TEST(PlotReader, FileWithoutSectionsGetsOneNoneSection) {
  const TLoad r = Load("N A\nX 0 0 0 0 0 0\nN B\nX 0 0 0 0 0 0\n");
  ASSERT_EQ(r->Sections->Count(), 1);
  EXPECT_EQ(r->Sections->At(0).Name.View(), "(None)");
  std::int32_t first, last;
  r->GetSectionSurveys(0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
}

// Z records widen the plot bounds, taking min and max pairs of Y, then X, then Z; their union here
// is Y -1..2, X 0..10, Z 0..8. VerticalExtent is 8 - 0, Center is the midpoints 5, 0.5 and 4, and
// FirstPosition comes from M 7 8 9.
TEST(PlotReader, PlotBoundsExtentAndCenter) {
  const TLoad r = Load("Z 1 2 3 4 5 6 I 9\nZ -1 0 0 10 0 8\nM 7 8 9\n");
  EXPECT_EQ(r->PlotMin.X, 0);
  EXPECT_EQ(r->PlotMin.Y, -1);
  EXPECT_EQ(r->PlotMin.Z, 0);
  EXPECT_EQ(r->PlotMax.X, 10);
  EXPECT_EQ(r->PlotMax.Y, 2);
  EXPECT_EQ(r->PlotMax.Z, 8);
  EXPECT_EQ(r->VerticalExtent, 8);
  EXPECT_EQ(r->Center.X, 5);
  EXPECT_EQ(r->Center.Y, 0.5);
  EXPECT_EQ(r->Center.Z, 4);
  EXPECT_EQ(r->FirstPosition.X, 8);
  EXPECT_EQ(r->FirstPosition.Y, 7);
}

// A zero Z range gives an extent of 0.1 instead of 0; with no points Center.X stays 0 rather than
// the 0.5 the bounds would give.
TEST(PlotReader, FlatPlotHasExtentOneTenth) {
  const TLoad r = Load("Z 0 1 0 1 5 5\n");
  EXPECT_EQ(r->VerticalExtent, 0.1);
  EXPECT_EQ(r->Center.X, 0);  // no points
}

// Completion still runs on an empty text. It adds the "(None)" section and sets PlotLoaded, and
// from the untouched bounds VerticalExtent is -9.9E+99 - 9.9E+99 = -1.98E+100. The hooks see one
// final progress call (0, 0), one message call, and one busy begin and end.
TEST(PlotReader, EmptyFile) {
  const TLoad r = Load("");
  ASSERT_FALSE(r.Error);
  EXPECT_EQ(r->PlotPoints->Count(), 0);
  EXPECT_EQ(r->PlotSurveys->Count(), 0);
  ASSERT_EQ(r->Sections->Count(), 1);
  EXPECT_EQ(r->Sections->At(0).Name.View(), "(None)");
  EXPECT_EQ(r->VerticalExtent, -1.98E+100);
  EXPECT_EQ(r->PlotMin.X, 9.9E+99);
  EXPECT_EQ(r->PlotMax.Z, -9.9E+99);
  EXPECT_TRUE(r->PlotLoaded);
  EXPECT_EQ(r.Progress, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
  EXPECT_EQ(r.MessageCalls, 1);
  EXPECT_EQ(r.BusyBegins, 1);
  EXPECT_EQ(r.BusyEnds, 1);
}

// Only an M, D, d, L, N, F, X or S record at the start of a line sets HasPlotData. Z, G, O, C, R,
// P, E, H, a lower-case n and an indented s do not, and a Ctrl-Z ends the file before any S after
// it.
TEST(PlotReader, PlotDataIsASectionSurveyOrPointRecord) {
  const struct {
    const char* Text;
    bool Data;
  } cases[] = {
      {"", false},
      {"Z 0 1 0 1 0 1\nG 17\nONAD27\nC 3\nR 0 A A A\nP F 1 2 3\n", false},
      {"E 1\nH 2\nn A\n s MAIN\n", false},
      {"M 1 2 3\x1ASMAIN\n", true},
      {"\x1ASMAIN\n", false},
      {"SMAIN\n", true},
      {"N A\n", true},
      {"F V\n", true},
      {"X 0 0 0 0 0 0\n", true},
      {"M 1 2 3\n", true},
      {"D 1 2 3\n", true},
      {"d 1 2 3\n", true},
      {"L 1 2 3\n", true},
  };
  for (const auto& c : cases) {
    const TLoad r = Load(c.Text);
    ASSERT_FALSE(r.Error) << c.Text;
    EXPECT_EQ(r->HasPlotData, c.Data) << c.Text;
  }
}

// --- end of file -------------------------------------------------------------------------------

TEST(PlotReader, CtrlZEndsTheFile) {
  // Ctrl-Z ends reading in mid-text: the later D and the G are ignored, yet completion runs and
  // sets PlotLoaded.
  const TLoad r = Load("M 1 2 3\nD 4 5 6\x1A\nD 7 8 9\nG 5\n");
  ASSERT_FALSE(r.Error);
  EXPECT_EQ(r->PlotPoints->Count(), 2);
  EXPECT_EQ(r->Zone, 0);
  EXPECT_TRUE(r->PlotLoaded);
}

TEST(PlotReader, NumberMissingAtEndOfFileReadsZero) {
  // The z missing before the Ctrl-Z reads as 0 rather than failing, and the M after it is never
  // read.
  const TLoad r = Load("M 1 2\x1AM 7 7 7");
  ASSERT_FALSE(r.Error);
  ASSERT_EQ(r->PlotPoints->Count(), 1);
  EXPECT_EQ(r.Point(0).Position.Z, 0);
}

// The last line needs no line end: its station and P option are read in full.
TEST(PlotReader, LastLineWithoutLineEndIsRead) {
  const TLoad r = Load("M 1 2 3\nD 4 5 6 SB P 1 2 3 4");
  ASSERT_EQ(r->PlotPoints->Count(), 2);
  EXPECT_EQ(r.Point(1).Station.View(), "B");
  EXPECT_EQ(r.Point(1).Right, 4);
}

TEST(PlotReader, RecordLetterAtTheVeryEndIsNotProcessed) {
  const TLoad r = Load("M 1 2 3\nM");
  EXPECT_EQ(r->PlotPoints->Count(), 1);
  EXPECT_TRUE(r->PlotLoaded);
}

// --- progress ------------------------------------------------------------------------------------

TEST(PlotReader, ProgressEvery200PointsAnd10Headers) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "D 1 2 3\n";
  for (int i = 0; i < 25; ++i) text += "N A\n";
  const TLoad r = Load(text);
  // Pairs are (headers, points): one call at every 200th point, one at every 10th header, and a
  // last one at the end with all 25 headers.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
      {0, 200}, {0, 400}, {10, 400}, {20, 400}, {25, 400}};
  EXPECT_EQ(r.Progress, expected);
  EXPECT_EQ(r.MessageCalls, 5);
  // The bytes read at each point, of 400 lines of 9 bytes and 25 of 5: within the 200th and 400th
  // point line (after its letter), after the 10th and 20th header line, and at the end.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> positions = {
      {1792, 3725}, {3592, 3725}, {3650, 3725}, {3700, 3725}, {3725, 3725}};
  EXPECT_EQ(r.Positions, positions);
}

TEST(PlotReader, MessagesAreProcessedWithoutProgressCallback) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "M 1 2 3\n";
  // With false no progress pairs are recorded, yet the message hook is still called, twice for 200
  // points.
  const TLoad r = LoadFile(WriteTemp("noprogress.plt", ToCrLf(text)), false);
  EXPECT_TRUE(r.Progress.empty());
  EXPECT_EQ(r.MessageCalls, 2);
}

// --- numbers and failures ----------------------------------------------------------------------------

struct TNumberCase {
  const char* Name;
  const char* Text;
  const char* Error;  // null: loads
  std::int32_t Line;
};

class NumberText : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(NumberText, LoadsOrFails) {
  const TNumberCase& c = GetParam();
  const TLoad r = Load(c.Text);
  if (c.Error == nullptr) {
    EXPECT_FALSE(r.Error) << *r.Error;
    return;
  }
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(*r.Error, c.Error);
  EXPECT_EQ(r.ErrorLine, c.Line);
  // On a fresh model a failed load leaves PlotLoaded false.
  EXPECT_FALSE(r->PlotLoaded);
}

// G and C take whole numbers within the 32-bit signed range, limits included. Coordinates reject
// inf, nan, hexadecimal, commas, doubled signs, a second point, a bare exponent and overflow. An
// upper-case D after the C of an N header fails the load, while the lower-case d of "no date" does
// not. Numbers after an F header's R or a V option fail with a message quoting their text, and an
// R value missing at the end of the text loads.
const TNumberCase NumberCases[] = {
    {"Infinity", "M 1 inf 3\n", "Invalid numeric input", 1},
    {"NaN", "M\n1 nan 3\n", "Invalid numeric input", 2},
    {"Hexadecimal", "G 0x10\n", "Invalid numeric input", 1},
    {"HexadecimalDollar", "G $10\n", "Invalid numeric input", 1},
    {"ExponentWithoutDigits", "M 1 2 1e\n", "Invalid numeric input", 1},
    {"TwoPoints", "M 1.2.3 2 3\n", "Invalid numeric input", 1},
    {"DoubleSign", "M --1 2 3\n", "Invalid numeric input", 1},
    {"CommaDecimal", "M 1,5 2 3\n", "Invalid numeric input", 1},
    {"Overflow", "M 1e400 2 3\n", "Invalid numeric input", 1},
    {"IntegerFraction", "G 1.5\n", "Invalid numeric input", 1},
    {"IntegerTooLarge", "C 2147483648\n", "Invalid numeric input", 1},
    {"IntegerTooSmall", "C -2147483649\n", "Invalid numeric input", 1},
    {"IntegerLimits", "C -2147483648\nC +2147483647\n", nullptr, 0},
    {"CountRecordChecked", "G 1\nG 2\nC x\n", "Invalid numeric input", 3},
    {"DomeRoom", "N SURVEY1 C Dome room\n", "Invalid numeric input", 1},
    {"ValueSigns", "F G R -+5 1\n", "'-+5' is not a valid floating point value", 1},
    {"ValueTwoPoints", "M 0 0 0\nL 1 2 3 SV1 P 0 0 0 0 V 1.2.3\n",
     "'1.2.3' is not a valid floating point value", 2},
    {"ValueExponentOnly", "F G R 1 .E5\n", "'.E5' is not a valid floating point value", 1},
    {"ValueMissingAtEnd", "F G R 1", nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Plot, NumberText, ::testing::ValuesIn(NumberCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(PlotReader, RealsAreCorrectlyRounded) {
  const char* texts[] = {"0.1",
                         "0.3",
                         "2.675",
                         "123456789012345",
                         "1234567890123456789",
                         "-0.000000000000001",
                         "9007199254740993",
                         "1.7976931348623157e308",
                         "+7.",
                         "-.25",
                         "4.35",
                         "0.000123456789012345",
                         "-0",
                         "00000000000000012.5"};
  std::string text;
  for (const char* t : texts) text += std::string("M ") + t + " 0 0\n";
  const TLoad r = Load(text);
  ASSERT_FALSE(r.Error) << *r.Error;
  ASSERT_EQ(r->PlotPoints->Count(), static_cast<std::int32_t>(std::size(texts)));
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    std::string t = texts[i];
    // std::from_chars rejects a leading plus, so the reference reads the text without it.
    if (t[0] == '+') t.erase(0, 1);
    double expected = 0;
    std::from_chars(t.data(), t.data() + t.size(), expected);
    EXPECT_EQ(r.Point(static_cast<std::int32_t>(i)).Position.Y, expected) << texts[i];
    // The sign bit is compared too, so "-0" must read as negative zero.
    EXPECT_EQ(std::signbit(r.Point(static_cast<std::int32_t>(i)).Position.Y), std::signbit(expected))
        << texts[i];
  }
}

TEST(PlotReader, FailureKeepsTheRecordsReadBefore) {
  const TLoad r = Load("S ONE\nN A\nM 1 2 3\nX 0 0 0 0 0 0\nD 4 5 6 SB\nZ 1 2 3 x 5 6\nM 7 8 9\n");
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(*r.Error, "Invalid numeric input");
  EXPECT_EQ(r.ErrorLine, 6);
  EXPECT_EQ(r->PlotPoints->Count(), 2);
  EXPECT_EQ(r->PlotSurveys->Count(), 1);
  EXPECT_EQ(r->Sections->Count(), 1);
  EXPECT_EQ(r->StationGraph->StationCount(), 2);
  EXPECT_FALSE(r->PlotLoaded);
  EXPECT_EQ(r->VerticalExtent, 0);  // completion not done
  EXPECT_EQ(r.Progress.size(), 0u);
  // The busy end is still signalled after the failure.
  EXPECT_EQ(r.BusyEnds, 1);
}

TEST(PlotReader, FailedLoadKeepsTheValuesOfTheLastCompletedLoad) {
  TPlotModel model;
  TPlotReaderHooks hooks;
  TPlotReader reader(model, hooks);
  reader.LoadPlotFile(WriteTemp("good.plt", "Z 0 0 0 0 1 3\r\nM 5 6 7\r\n"));
  ASSERT_TRUE(model.PlotLoaded);
  EXPECT_THROW(reader.LoadPlotFile(WriteTemp("bad.plt", "M 1 2 3\r\nG x\r\n")), EInOutError);
  // Values set by the good load's completion stay: PlotLoaded, the extent 3 - 1 = 2, and
  // FirstPosition.X 6 from M 5 6 7. The point list holds what the failed load read.
  EXPECT_TRUE(model.PlotLoaded);
  EXPECT_EQ(model.VerticalExtent, 2);
  EXPECT_EQ(model.FirstPosition.X, 6);
  EXPECT_EQ(model.PlotPoints->Count(), 1);
  EXPECT_EQ(model.PlotPoints->At(0).Position.Y, 1);
  EXPECT_EQ(model.PlotMin.Z, 9.9E+99);  // reset by the new load
}

TEST(PlotReader, MissingFile) {
  TPlotModel model;
  TPlotReaderHooks hooks;
  TPlotReader reader(model, hooks);
  reader.LoadPlotFile(WriteTemp("one.plt", "M 1 2 3\r\n"));
  const std::string missing = (TempDir() / "no such folder" / "cave.plt").string();
  try {
    reader.LoadPlotFile(missing);
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(PlotErrorLine(e), 0);
  }
  // The model is still cleared and takes the new file name even though opening failed.
  EXPECT_EQ(model.PlotPoints->Count(), 0);
  EXPECT_EQ(model.PlotFileName, missing);
}

TEST(PlotReader, DirectoryInPlaceOfTheFile) {
  TPlotModel model;
  TPlotReaderHooks hooks;
  TPlotReader reader(model, hooks);
  EXPECT_THROW(reader.LoadPlotFile(TempDir().string()), EInOutError);
  EXPECT_EQ(model.PlotPoints->Count(), 0);
}

// The model first holds a completed load. The allocation limit is then set 1 MiB above the bytes
// already live, so loading 5000 points runs out part way; the reader warns once and returns
// without throwing.
TEST(PlotReader, OutOfMemoryKeepsThePartialModelAndWarns) {
  std::string text = "S ONE\nN A\n";
  for (int i = 0; i < 5000; ++i) text += "D " + std::to_string(i) + " 0 0 S" + std::to_string(i) + "\n";
  const std::string path = WriteTemp("big.plt", ToCrLf(text));
  TLoad r;
  {
    TLoad first = LoadFile(WriteTemp("small.plt", "M 0 0 0\r\n"));
    ASSERT_TRUE(first->PlotLoaded);
    r.Model = std::move(first.Model);
  }
  std::vector<std::string> warnings;
  TPlotReaderHooks hooks;
  hooks.Warning = [&warnings](const std::string& m) { warnings.push_back(m); };
  TPlotReader reader(*r.Model, hooks);
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + 1024 * 1024);
  try {
    reader.LoadPlotFile(path);
  } catch (...) {
    // The limit is lifted before rethrowing, so a failure here cannot leave it set for later
    // tests.
    THugeArray::SetAllocationLimit(0);
    throw;
  }
  THugeArray::SetAllocationLimit(0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Out of Memory - File Partially Loaded\r\nClose Applications or Install More Memory");
  const std::int32_t n = r->PlotPoints->Count();
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 5000);
  EXPECT_EQ(r->Sections->Count(), 1);        // no "(None)": completion not done
  EXPECT_EQ(r->PlotLoaded, true);            // from the earlier load
  EXPECT_EQ(r->VerticalExtent, -1.98E+100);  // from the earlier load
  // The points kept are whole and in order.
  EXPECT_EQ(r->PlotPoints->At(n - 1).Position.Y, n - 1);
}

// --- station graph and loops from the file ------------------------------------------------------------

TEST(PlotReader, GraphOfThreeStations) {
  // Each point's station becomes a graph station at its first position, and each D point joins the
  // previous station with an edge.
  const TLoad r = Load("M 0 0 0 SA\nD 10 0 0 SB\nD 10 10 0 SC\n");
  const TSurveyGraph& g = *r->StationGraph;
  ASSERT_EQ(g.StationCount(), 3);
  EXPECT_EQ(g.Stations->Keys().View(1), "B");
  EXPECT_EQ(g.Positions->Get(1).Y, 10);
  EXPECT_EQ(g.Positions->Get(2).X, 10);
  ASSERT_EQ(g.Edges->Count(), 2);
  EXPECT_EQ(g.Edges->FromStations->Get(1), 1);
  EXPECT_EQ(g.Edges->ToStations->Get(1), 2);
  // B's neighbours are listed in edge order: A from edge 0, then C from edge 1.
  EXPECT_EQ(g.Neighbors->Get(1)->Count(), 2);
  EXPECT_EQ(g.Neighbors->Get(1)->Get(0), 0);
  EXPECT_EQ(g.Neighbors->Get(1)->Get(1), 2);
  // A, which no edge reaches, has -1; B and C hold the from-station of the edge that reached them.
  EXPECT_EQ(g.Predecessor->Get(0), -1);
  EXPECT_EQ(g.Predecessor->Get(1), 0);
  EXPECT_EQ(g.Predecessor->Get(2), 1);
}

TEST(PlotReader, GraphEdgeCases) {
  const TLoad r = Load(
      "D 5 5 5 SFIRST\n"            // a draw before any point: no edge
      "M 0 0 0 Sa1\nD 1 0 0 SA1\n"  // a1 and A1 are two stations
      "N NEXT\nD 2 0 0 SA1\n"       // joins the last point of the survey before; A1 keeps its position
      "M 0 0 0\nD 3 0 0\n"          // "?" to "?"
      "d 4 0 0 SB\n");
  const TSurveyGraph& g = *r->StationGraph;
  ASSERT_EQ(g.StationCount(), 4);
  EXPECT_EQ(g.FindStation("FIRST"), -1);
  EXPECT_EQ(g.FindStation("a1"), 0);
  EXPECT_EQ(g.FindStation("A1"), 1);
  EXPECT_EQ(g.Positions->Get(1).Y, 1);
  const std::int32_t q = g.FindStation("?");
  ASSERT_EQ(q, 2);
  // The four edges are a1 to A1, A1 to A1, "?" to "?" and "?" to B; the self edge counts twice
  // among the neighbours of "?", giving 3 with B.
  ASSERT_EQ(g.Edges->Count(), 4);
  EXPECT_EQ(g.Edges->FromStations->Get(1), 1);  // A1 to A1
  EXPECT_EQ(g.Edges->ToStations->Get(1), 1);
  EXPECT_EQ(g.Edges->FromStations->Get(2), q);
  EXPECT_EQ(g.Edges->ToStations->Get(2), q);
  EXPECT_EQ(g.Neighbors->Get(q)->Count(), 3);
  EXPECT_EQ(g.Edges->ToStations->Get(3), 3);
}

TEST(PlotReader, Loops) {
  const TLoad r = Load(
      "M 0 0 0 SA\nD 1 0 0 SB\nD 2 0 0 SC\nD 3 0 0 SD\n"
      "R 1 A B C D S 2.5\n"
      "R 2 A B X C\nD\n"  // an unknown name, and the last name from the next line
      "R 0 A Q B\n");     // an unknown name in the first edge is stored
  ASSERT_EQ(r->Loops->Count(), 3);
  const TEdgeArray& one = *r->Loops->Get(0);
  // The first name after the count is the reference station A; the rest are joined in turn, B to C
  // and C to D, and S gives the statistic.
  EXPECT_EQ(one.ReferenceStation, 0);
  EXPECT_TRUE(one.HasStatistic);
  EXPECT_EQ(one.Statistic, 2.5);
  ASSERT_EQ(one.Count(), 2);
  EXPECT_EQ(one.FromStations->Get(0), 1);
  EXPECT_EQ(one.ToStations->Get(0), 2);
  EXPECT_EQ(one.FromStations->Get(1), 2);
  EXPECT_EQ(one.ToStations->Get(1), 3);
  const TEdgeArray& two = *r->Loops->Get(1);
  EXPECT_FALSE(two.HasStatistic);
  // The first edge is stored even with an unknown end; later edges touching it are not.
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(two.FromStations->Get(0), 1);
  EXPECT_EQ(two.ToStations->Get(0), -1);
  EXPECT_EQ(two.FromStations->Get(1), 2);
  EXPECT_EQ(two.ToStations->Get(1), 3);
  const TEdgeArray& three = *r->Loops->Get(2);
  ASSERT_EQ(three.Count(), 1);
  EXPECT_EQ(three.FromStations->Get(0), -1);
  EXPECT_EQ(three.ToStations->Get(0), 1);
  // Loop records add no edges to the station graph, which keeps the three from the points.
  EXPECT_EQ(r->StationGraph->Edges->Count(), 3);
}

TEST(PlotReader, LoopCountBeyondTheEndOfTheFileStops) {
  // A count far beyond the names given stops at the end of the text, giving one loop with the
  // single edge A to B.
  const TLoad r = Load("M 0 0 0 SA\nD 1 0 0 SB\nR 2147483647 A A B");
  ASSERT_FALSE(r.Error);
  ASSERT_EQ(r->Loops->Count(), 1);
  EXPECT_EQ(r->Loops->Get(0)->Count(), 1);
}

// --- the model ---------------------------------------------------------------------------------------

TEST(PlotModel, InitResetsTheLoadValuesOnly) {
  TPlotModel m;
  m.PlotPoints->AppendRecord().SetDefaults();
  m.Sections->AddSection({MakeShortString<20>("S"), 0});
  m.Sections->FixedStations->Get(0)->AddStation({MakeShortString<20>("F"), {1, 2, 3}});
  m.Loops->NewLoop();
  m.StationGraph->AddStation("A", {1, 1, 1});
  m.Datum = "WGS";
  m.Zone = 3;
  m.HasZone = true;
  m.Ceiling = 5;
  m.LatestDate = MakePlotDate(1, 1, 2000);
  m.PlotLoaded = true;
  m.HasPlotData = true;
  m.VerticalExtent = 7;
  // Init empties the lists and the graph with its name index and resets datum, zone and ceiling.
  // It sets the dates so any real date is later than LatestDate and earlier than EarliestDate.
  // PlotLoaded and VerticalExtent stay as they were.
  m.Init();
  EXPECT_EQ(m.PlotPoints->Count(), 0);
  EXPECT_EQ(m.Sections->Count(), 0);
  EXPECT_EQ(m.Sections->FixedStations->Count(), 0);
  EXPECT_EQ(m.Loops->Count(), 0);
  EXPECT_EQ(m.StationGraph->StationCount(), 0);
  EXPECT_EQ(m.StationGraph->FindStation("A"), -1);
  EXPECT_TRUE(m.Datum.Empty());
  EXPECT_EQ(m.Zone, 0);
  EXPECT_FALSE(m.HasZone);
  EXPECT_EQ(m.Ceiling, 0);
  EXPECT_EQ(m.LatestDate, MakePlotDate(1, 1, 1));
  EXPECT_EQ(m.EarliestDate, MakePlotDate(31, 12, 9999));
  EXPECT_FALSE(m.HasPlotData);
  EXPECT_TRUE(m.PlotLoaded);
  EXPECT_EQ(m.VerticalExtent, 7);
}

TEST(PlotModel, PackedDateOrder) {
  // Packed is year * 65536 + month * 256 + day, which orders dates by year, then month, then day,
  // as the two comparisons check.
  EXPECT_EQ(MakePlotDate(2, 3, 1995).Packed(), 1995u * 65536 + 3 * 256 + 2);
  EXPECT_LT(MakePlotDate(31, 12, 1994), MakePlotDate(1, 1, 1995));
  EXPECT_LT(MakePlotDate(31, 1, 1995), MakePlotDate(1, 2, 1995));
}

TEST(PlotModel, ModuleInstanceIsReachable) {
  // PlotModel() returns the same instance each time; the free LoadPlotFile, GetSurveyPoints,
  // GetSectionSurveys and InitPlotModel act on it.
  TPlotModel& m = PlotModel();
  EXPECT_EQ(&m, &PlotModel());
  const std::string path = WriteTemp("module.plt", "M 1 2 3\r\n");
  LoadPlotFile(path);
  EXPECT_EQ(m.PlotFileName, path);
  EXPECT_EQ(m.PlotPoints->Count(), 1);
  std::int32_t first, last;
  GetSurveyPoints(0, first, last);  // no survey: not called in real use; sections instead
  GetSectionSurveys(0, first, last);
  EXPECT_EQ(first, 0);
  // The single "(None)" section holds no survey, so its range is 0 to -1.
  EXPECT_EQ(last, -1);
  InitPlotModel();
  EXPECT_EQ(m.PlotPoints->Count(), 0);
}

}  // namespace
}  // namespace brenlock::test
