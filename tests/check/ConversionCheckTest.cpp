#include "check/ConversionCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "plot/PlotArray.h"
#include "tests/check/CheckTestSupport.h"
#include "writers/SurveyWriter.h"

using namespace brenlock;
using brenlock::test::Names;
using brenlock::test::TConverted;

namespace {

using TNames = std::vector<std::string>;

constexpr double HalfDegree = 0.005 * 3.14159265358979323846 / 180;  // half a unit of 0.01 degree

// One survey "A" in section "MAIN" around the given point records.
std::vector<std::string> Plot(const std::vector<std::string>& points) {
  std::vector<std::string> lines = {"SMAIN", "N A D 1 1 2000"};
  lines.insert(lines.end(), points.begin(), points.end());
  lines.push_back("X 0 0 0 0 0 0");
  return lines;
}

// The rounding bound of one shot as written with two decimals.
double LegBound(double writtenLength) {
  return 0.005 + writtenLength * 2 * HalfDegree;
}

struct TCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::int64_t Rebuilt;
  std::int64_t Groups;
  std::int64_t Closures;
  TNames Off;
  TNames Duplicates;
  TNames Unreached;
};

// clang-format off
const TCase Cases[] = {
    {"straight traverse",
     Plot({"M 0 0 0 SA0", "D 10.11 3.07 -1.23 SA1", "D 25.3 9.91 2.5 SA2", "D 31.07 22.49 0.01 SA3",
           "D 48.93 17.1 -6.66 SA4"}),
     5, 1, 0, {}, {}, {}},
    {"loop closed by rounded shots",
     Plot({"M 0 0 0 SL0", "D 10.33 0.07 0.11 SL1", "D 10.41 12.29 -0.52 SL2", "D 0 0 0 SL0"}),
     3, 1, 1, {}, {}, {}},
    {"name at two positions: the shot from the second one misplaces its far station",
     Plot({"M 0 0 0 SA", "D 0 10 0 SB", "M 5 5 0 SA", "D 5 15 0 SC"}),
     3, 1, 0, {"C"}, {"A"}, {}},
    {"isolated move",
     Plot({"M 0 0 0 SA", "D 10 0 0 SB", "M 50 50 0 SQ"}),
     2, 1, 0, {}, {}, {"Q"}},
    {"lower-case draws give no shot but may start one",
     Plot({"M 0 0 0 SA", "D 10 0 0 SB", "d 20 0 0 SC", "D 30 0 0 SE", "d 40 0 0 SF"}),
     4, 2, 0, {}, {}, {"F"}},
    {"vertical shots up and down",
     Plot({"M 0 0 0 SA", "D 0 0 12.34 SB", "D 0 0 -7.5 SC", "D 3.2 1.1 -7.5 SD", "D 3.2 1.1 20 SE"}),
     5, 1, 0, {}, {}, {}},
    {"groups start at their own first station, not at the file's first point",
     {"SMAIN", "N A D 1 1 2000", "M 100 100 5 SX", "M 0 0 0 SA", "D 10 0 0 SB", "X 0 0 0 0 0 0",
      "N B D 1 1 2000", "M 200 300 7 SP", "D 210.37 300.5 9.99 SQ", "X 0 0 0 0 0 0"},
     4, 2, 0, {}, {}, {"X"}},
    {"shots walked backwards from a tie-in",
     {"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA", "D 10.5 1.3 0 SB", "X 0 0 0 0 0 0",
      "N B D 1 1 2000", "M 50.21 -3.3 2 SC", "D 60.6 4.77 1.02 SD", "X 0 0 0 0 0 0",
      "SSIDE", "N C D 1 1 2000", "M 60.6 4.77 1.02 SD", "D 10.5 1.3 0 SB", "X 0 0 0 0 0 0"},
     4, 1, 0, {}, {}, {}},
    {"lengths on rounding ties, rounded away from zero",
     Plot({"M 0 0 0 SA", "D 10.125 0 0 SB", "D 20.25 0 0 SC", "D 30.375 0 0 SD", "D 30.38 0 0.005 SE"}),
     5, 1, 0, {}, {}, {}},
    {"a shot to the same name is a loop of its own",
     Plot({"M 0 0 0 SA", "D 0 0 0 SA", "D 3 4 0 SB", "D 3 4 0 SB"}),
     2, 1, 2, {}, {}, {}},
};
// clang-format on

TEST(ConversionCheck, CasesOfSmallPlots) {
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TConverted converted(c.Lines);
    const auto check = converted.Check();
    const TCheckResult& result = check->Result();
    EXPECT_EQ(result.StationsRebuilt, c.Rebuilt);
    EXPECT_EQ(result.Groups, c.Groups);
    EXPECT_EQ(result.LoopClosures, c.Closures);
    EXPECT_EQ(result.OffCount, static_cast<std::int64_t>(c.Off.size()));
    EXPECT_EQ(Names(result, TCheckStatus::Off), c.Off);
    EXPECT_EQ(Names(result, TCheckStatus::Duplicate), c.Duplicates);
    EXPECT_EQ(result.DuplicateNames, c.Duplicates);
    EXPECT_EQ(result.UnreachedCount, static_cast<std::int64_t>(c.Unreached.size()));
    EXPECT_EQ(Names(result, TCheckStatus::Unreached), c.Unreached);
    // The figures are those of the stations.
    double worst = 0, sum = 0;
    for (std::int32_t st = 0; st < check->StationCount(); ++st) {
      if (!check->Placed(st)) continue;
      worst = std::max(worst, check->Deviation(st));
      sum += check->Deviation(st);
    }
    EXPECT_EQ(result.WorstDeviation, worst);
    EXPECT_NEAR(result.MeanDeviation, sum / static_cast<double>(c.Rebuilt), 1e-15);
  }
}

// Every station's deviation is what the written shots make of it, and its bound the sum of the
// rounding bounds of the shots of its path.
TEST(ConversionCheck, TiesShowTheFullLengthRoundingWithinTheBound) {
  TConverted converted(Plot({"M 0 0 0 SA", "D 10.125 0 0 SB", "D 20.25 0 0 SC", "D 30.375 0 0 SD"}));
  const auto check = converted.Check();
  EXPECT_DOUBLE_EQ(converted.Shot(0, 0, 0).Length, 10.125);  // written "10.13"
  const std::int32_t d = check->FindStation("D");
  ASSERT_GE(d, 0);
  EXPECT_NEAR(check->Deviation(d), 3 * 0.005, 1e-12);
  EXPECT_NEAR(check->Bound(d), 3 * LegBound(10.13), 1e-12);
  EXPECT_NEAR(check->Rebuilt(d).Y, 30.39, 1e-12);
  EXPECT_EQ(check->Result().OffCount, 0);

  // The smallest length that is written as 0.01: off by 0.005, just within its bound.
  TConverted tiny(Plot({"M 0 0 0 SA", "D 0.005 0 0 SB"}));
  const auto tinyCheck = tiny.Check();
  const std::int32_t b = tinyCheck->FindStation("B");
  EXPECT_NEAR(tinyCheck->Deviation(b), 0.005, 1e-15);
  EXPECT_NEAR(tinyCheck->Bound(b), LegBound(0.01), 1e-15);
  EXPECT_EQ(tinyCheck->Result().OffCount, 0);
}

TEST(ConversionCheck, VerticalShotsRebuildExactly) {
  TConverted converted(Plot({"M 0 0 0 SA", "D 0 0 12.34 SB", "D 0 0 -7.5 SC"}));
  const auto check = converted.Check();
  EXPECT_DOUBLE_EQ(converted.Shot(0, 0, 0).Inclination, 90);
  EXPECT_DOUBLE_EQ(converted.Shot(0, 0, 1).Inclination, -90);
  EXPECT_DOUBLE_EQ(converted.Shot(0, 0, 1).Bearing, 90);  // a bearing that must not move a vertical shot
  for (const char* name : {"B", "C"}) {
    const std::int32_t s = check->FindStation(name);
    EXPECT_EQ(check->Rebuilt(s).X, 0) << name;
    EXPECT_EQ(check->Rebuilt(s).Y, 0) << name;
    EXPECT_LT(check->Deviation(s), 1e-12) << name;
  }
}

TEST(ConversionCheck, LoopClosureRecordsItsMisclosureAndMovesNothing) {
  // The last point names L0 at a second position half a foot east of the first. Walked breadth
  // first from L0, L2 is placed by that last shot (backwards, from L0's first position), so L2 is
  // off by the half foot and the shot L1 -> L2 closes the loop, missing by as much. L0 stays where
  // the group started.
  TConverted converted(Plot({"M 0 0 0 SL0", "D 10 0 0 SL1", "D 10 10 0 SL2", "D 0 0.5 0 SL0"}));
  const auto check = converted.Check();
  const TCheckResult& result = check->Result();
  EXPECT_EQ(result.LoopClosures, 1);
  EXPECT_NEAR(result.WorstMisclosure, 0.5, 0.01);
  const std::int32_t l0 = check->FindStation("L0");
  EXPECT_EQ(check->Rebuilt(l0).X, 0);
  EXPECT_EQ(check->Rebuilt(l0).Y, 0);
  EXPECT_EQ(Names(result, TCheckStatus::Off), TNames{"L2"});
  EXPECT_NEAR(check->Deviation(check->FindStation("L2")), 0.5, 0.01);
  EXPECT_EQ(result.DuplicateNames, TNames{"L0"});
  // The duplicate's row shows the second position and how far the rebuilt station is from it.
  ASSERT_EQ(Names(result, TCheckStatus::Duplicate), TNames{"L0"});
  EXPECT_EQ(result.Findings[0].Plotted.X, 0.5);
  EXPECT_NEAR(result.Findings[0].Deviation, 0.5, 1e-12);

  // Closed by rounded shots alone, a loop misses by no more than the rounding of its shots.
  TConverted rounded(
      Plot({"M 0 0 0 SL0", "D 10.333 0.071 0.117 SL1", "D 10.414 12.297 -0.529 SL2", "D 0 0 0 SL0"}));
  const TCheckResult r = rounded.Check()->Result();
  EXPECT_EQ(r.LoopClosures, 1);
  EXPECT_GT(r.WorstMisclosure, 0);
  EXPECT_LT(r.WorstMisclosure, 3 * LegBound(16.1));
}

TEST(ConversionCheck, GroupsStartAtTheirFirstStationsPlottedPosition) {
  TConverted converted({"SMAIN", "N A D 1 1 2000", "M 100 100 5 SX", "M 0 0 0 SA", "D 10 0 0 SB",
                        "X 0 0 0 0 0 0", "N B D 1 1 2000", "M 200 300 7 SP", "D 210.37 300.5 9.99 SQ",
                        "X 0 0 0 0 0 0"});
  const auto check = converted.Check();
  const std::int32_t a = check->FindStation("A"), p = check->FindStation("P"), q = check->FindStation("Q");
  EXPECT_EQ(check->GroupStart(check->FindStation("B")), a);
  EXPECT_EQ(check->GroupStart(q), p);
  EXPECT_EQ(check->Rebuilt(p).X, 300);  // east
  EXPECT_EQ(check->Rebuilt(p).Y, 200);  // north
  EXPECT_EQ(check->Rebuilt(p).Z, 7);
  EXPECT_NEAR(check->Rebuilt(q).X, 300.5, 0.01);
  EXPECT_NEAR(check->Rebuilt(q).Y, 210.37, 0.01);
  EXPECT_NEAR(check->Rebuilt(q).Z, 9.99, 0.01);
  EXPECT_FALSE(check->Placed(check->FindStation("X")));
}

// A fault planted in one written shot after the conversion: the check flags exactly the stations
// the walk reaches through that shot.
TEST(ConversionCheck, PlantedFaultFlagsExactlyTheStationsBehindIt) {
  // A loop A0..A6, A0 and a branch B1, B2 from A3. Walked breadth first from A0, A4 to A6 are
  // reached backwards from A0, and the shot A3 -> A4 closes the loop.
  const std::vector<std::string> lines = {
      "SMAIN",
      "N A D 1 1 2000",
      "M 0 0 0 SA0",
      "D 15.31 12.07 -1.2 SA1",
      "D 30.2 20.91 0.45 SA2",
      "D 41.07 37.29 -3.02 SA3",
      "D 60.55 41.4 -2.5 SA4",
      "D 72.01 58.6 0.17 SA5",
      "D 50.3 70.13 1.9 SA6",
      "D 0 0 0 SA0",
      "X 0 0 0 0 0 0",
      "N B D 1 1 2000",
      "M 41.07 37.29 -3.02 SA3",
      "D 44.4 20.02 -5.5 SB1",
      "D 52.91 9.77 -4.06 SB2",
      "X 0 0 0 0 0 0",
  };
  struct TFault {
    std::int32_t Survey, Shot;
    double TShot::*Field;
    double Change;
    TNames Off;
  };
  const TFault faults[] = {
      {0, 2, &TShot::Bearing, 1.0, {"A3", "B1", "B2"}},
      {0, 0, &TShot::Length, 0.5, {"A1", "A2", "A3", "B1", "B2"}},
      {1, 0, &TShot::Inclination, -1.0, {"B1", "B2"}},
      {0, 5, &TShot::Bearing, 1.0, {"A4", "A5"}},  // A5 -> A6, walked from A6
      {0, 3, &TShot::Bearing, 10.0, {}},           // the loop's closing shot moves nothing
  };
  {
    TConverted clean(lines);
    const TCheckResult result = clean.Check()->Result();
    EXPECT_EQ(result.OffCount, 0);
    EXPECT_EQ(result.LoopClosures, 1);
    EXPECT_LT(result.WorstMisclosure, 0.05);
  }
  for (const TFault& fault : faults) {
    SCOPED_TRACE(testing::Message() << "survey " << fault.Survey << ", shot " << fault.Shot);
    TConverted converted(lines);
    converted.Shot(0, fault.Survey, fault.Shot).*fault.Field += fault.Change;
    const TCheckResult result = converted.Check()->Result();
    EXPECT_EQ(Names(result, TCheckStatus::Off), fault.Off);
    if (fault.Off.empty()) {
      EXPECT_GT(result.WorstMisclosure, 1);
      continue;
    }
    EXPECT_NE(std::find(fault.Off.begin(), fault.Off.end(), result.WorstStation), fault.Off.end());
    for (const TCheckFinding& f : result.Findings) {
      EXPECT_TRUE(f.Rebuilt);
      EXPECT_GT(f.Deviation, f.Bound);
      EXPECT_EQ(f.SectionIndex, 0);
      EXPECT_EQ(f.SurveyIndex, f.Station[0] == 'B' ? 1 : 0) << f.Station;
    }
  }
}

// The check reads what the data file holds: a value changed below the written rounding changes
// nothing, one that moves the written text does.
TEST(ConversionCheck, ReadsTheShotsAsWritten) {
  TConverted converted(Plot({"M 0 0 0 SA", "D 10 0 0 SB"}));
  converted.Shot(0, 0, 0).Length = 10.004;  // written "10.00"
  EXPECT_EQ(converted.Check()->Deviation(1), 0);
  converted.Shot(0, 0, 0).Length = 10.006;  // written "10.01"
  EXPECT_NEAR(converted.Check()->Deviation(1), 0.01, 1e-12);
  // Outside number(5, 2)'s column, and beyond any number: still what the file holds.
  converted.Shot(0, 0, 0).Length = 123456.789;  // "123456.79"
  EXPECT_NEAR(converted.Check()->Rebuilt(1).Y, 123456.79, 1e-9);
  converted.Shot(0, 0, 0).Length = std::nan("");  // "  NaN"
  const auto check = converted.Check();
  EXPECT_TRUE(std::isnan(check->Deviation(1)));
  EXPECT_EQ(check->Result().OffCount, 1);
  EXPECT_EQ(check->Result().WorstStation, "B");
}

// A written number reads back as std::from_chars reads the text the survey data writer makes of it.
TEST(ConversionCheck, WrittenNumbersReadBackAsFromCharsReadsTheirText) {
  std::vector<double> values = {
      0,       0.004,  0.005,        -0.005,   0.125,    10.125,     271.25,           -5.5,
      359.995, 89.995, -89.99999,    1e-300,   99999.99, 123456.789, 4503599627370.49, 9007199254740993.0,
      1e22,    -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL};
  std::mt19937_64 random(15);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 60)));
    values.push_back((static_cast<double>(random() % 2000001) - 1000000) / 1000);  // on and near ties
  }
  for (double v : values) {
    TShot shot{};
    shot.Length = v;
    std::string line;
    AppendShot(line, shot, TSurveyHeader{});
    // The length is the first number after the two station fields.
    std::size_t begin = line.find_first_not_of(' ', 41), end = line.find(' ', begin);
    double expected = 0;
    std::from_chars(line.data() + begin, line.data() + end, expected);
    const TWrittenNumber read = ReadShotNumber(v);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(read.Value)) << v;
    } else {
      EXPECT_EQ(read.Value, expected) << std::hexfloat << v << " written " << line.substr(begin, end - begin);
      EXPECT_EQ(std::signbit(read.Value), std::signbit(expected)) << v;
    }
    EXPECT_EQ(read.HalfUnit, std::isfinite(v) ? 0.005 : 0.5) << v;
  }
}

TEST(ConversionCheck, ShotNamesTheProjectAloneHoldsAreOffAndNotPlotStations) {
  TConverted converted(Plot({"M 0 0 0 SA", "D 10 0 0 SB"}));
  converted.Shot(0, 0, 0).ToStation = "Z";
  const auto check = converted.Check();
  EXPECT_EQ(check->StationCount(), 3);
  EXPECT_EQ(check->StationName(2), "Z");
  EXPECT_TRUE(std::isnan(check->Plotted(2).X));
  EXPECT_EQ(Names(check->Result(), TCheckStatus::Off), TNames{"Z"});
  EXPECT_EQ(Names(check->Result(), TCheckStatus::Unreached), TNames{"B"});
}

TEST(ConversionCheck, FindingsNameTheirSectionAndSurvey) {
  TConverted converted({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA", "D 10 0 0 SB", "X 0 0 0 0 0 0", "SSIDE",
                        "N B D 1 1 2000", "M 10 0 0 SB", "D 20 0 0 SC", "M 99 0 0 SU", "X 0 0 0 0 0 0",
                        "N C D 1 1 2000", "M 10 0 0 SB", "D 20 5 0 SD", "M 5 5 5 SA", "X 0 0 0 0 0 0"});
  TShot& shot = converted.Shot(1, 1, 0);  // B -> D, in SIDE's second survey
  shot.Bearing += 5;
  const TCheckResult result = converted.Check()->Result();
  ASSERT_EQ(result.Findings.size(), 3u);
  const struct {
    const char* Station;
    TCheckStatus Status;
    std::int32_t Section, Survey;
  } expected[] = {
      {"A", TCheckStatus::Duplicate, 1, 1},
      {"U", TCheckStatus::Unreached, 1, 0},
      {"D", TCheckStatus::Off, 1, 1},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(result.Findings[i].Station, expected[i].Station);
    EXPECT_EQ(result.Findings[i].Status, expected[i].Status) << i;
    EXPECT_EQ(result.Findings[i].SectionIndex, expected[i].Section) << i;
    EXPECT_EQ(result.Findings[i].SurveyIndex, expected[i].Survey) << i;
  }
}

// The plot's station graph only spares look-ups: without it (a plot model made otherwise) every
// station is found by name, with the same result.
TEST(ConversionCheck, SameResultWithoutTheStationGraph) {
  TConverted converted({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA", "D 10 0 0 SB", "d 15 0 1 SQ", "M 10 0 0 SB",
                        "D 20 3.33 0 SC", "D 0 0 0 SA", "M 5 5 5 SA", "D 7 7 7 SE", "X 0 0 0 0 0 0"});
  converted.Shot(0, 0, 1).Bearing += 3;  // B -> C
  const auto withGraph = converted.Check();
  converted.Plot.StationGraph->Clear();
  const auto without = converted.Check();
  const TCheckResult &a = withGraph->Result(), &b = without->Result();
  EXPECT_EQ(b.StationsRebuilt, a.StationsRebuilt);
  EXPECT_EQ(b.WorstDeviation, a.WorstDeviation);
  EXPECT_EQ(b.WorstStation, a.WorstStation);
  EXPECT_EQ(b.LoopClosures, a.LoopClosures);
  EXPECT_EQ(b.DuplicateNames, (TNames{"A"}));
  for (TCheckStatus status : {TCheckStatus::Off, TCheckStatus::Duplicate, TCheckStatus::Unreached})
    EXPECT_EQ(Names(b, status), Names(a, status));
  EXPECT_EQ(b.WorstMisclosure, a.WorstMisclosure);
  EXPECT_GT(a.WorstMisclosure, 0.5);  // C is reached by the shot C -> A; B -> C closes the loop
  EXPECT_EQ(Names(a, TCheckStatus::Off), TNames{"E"});
  EXPECT_EQ(Names(a, TCheckStatus::Unreached), TNames{"Q"});
}

TEST(ConversionCheck, LongTraverseNeedsNoStack) {
  // 200 000 stations in one line: a recursive walk would run out of stack.
  std::vector<std::string> points = {"M 0 0 0 SS0"};
  for (int i = 1; i <= 200000; ++i)
    points.push_back("D " + std::to_string(i) + " " + std::to_string(i % 2) + " 0 SS" + std::to_string(i));
  TConverted converted(Plot(points));
  const TCheckResult result = converted.Check()->Result();
  EXPECT_EQ(result.StationsRebuilt, 200001);
  EXPECT_EQ(result.OffCount, 0);
}

TEST(ConversionCheck, ProgressRunsUpToTheTotal) {
  std::vector<std::string> points = {"M 0 0 0 SS0"};
  for (int i = 1; i <= 70000; ++i) points.push_back("D " + std::to_string(i) + " 0 0 SS" + std::to_string(i));
  TConverted converted(Plot(points));
  std::vector<std::int64_t> seen;
  std::int64_t total = 0;
  TConversionCheck(converted.Plot, converted.Project, [&](std::int64_t done, std::int64_t t) {
    seen.push_back(done);
    total = t;
  });
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), total);
  EXPECT_EQ(total, 70001 + 2 * 70000);
}

TEST(ConversionCheck, SummaryLine) {
  TCheckResult r;
  r.StationsRebuilt = 250;
  r.WorstDeviation = 0.0041;
  r.WorstStation = "E5";
  r.MeanDeviation = 0.00149;
  r.UnreachedCount = 2;
  EXPECT_EQ(CheckSummary(r),
            "Check: 250 stations rebuilt from the shots; worst 0.004 ft, mean 0.001 ft; all within rounding; "
            "2 plot "
            "stations in no shot");
  r.OffCount = 3;
  r.WorstDeviation = 12.5;
  r.UnreachedCount = 1;
  r.DuplicateNames = {"A3"};
  EXPECT_EQ(CheckSummary(r),
            "Check: 250 stations rebuilt from the shots; worst 12.500 ft at E5, mean 0.001 ft; 3 off; 1 plot "
            "station "
            "in no shot; 1 name at two positions: A3");
  r.StationsRebuilt = 1;
  r.OffCount = 0;
  r.UnreachedCount = 0;
  r.DuplicateNames = {"A", "B", "C", "D", "E", "F"};
  EXPECT_EQ(CheckSummary(r),
            "Check: 1 station rebuilt from the shots; worst 12.500 ft, mean 0.001 ft; all within rounding; 6 "
            "names at "
            "two positions: A, B, C, D, E, ...");
  EXPECT_EQ(CheckSummary(TCheckResult{}), "Check: no stations rebuilt from the shots");
}

}  // namespace
