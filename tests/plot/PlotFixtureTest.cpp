/*
 * Loads one fixture plot holding every record kind and checks each stored field of the model:
 * points, surveys, sections, fixed stations, station graph, loops and plot-wide values.
 * ExpectVector and ExpectPoint compare with exact equality, so the fixture's numbers must read
 * back exactly. The second test rewrites the raw bytes of that fixture and of a sample plot into
 * LF-only, CR-only and CR-only-with-final-CR-LF forms. It loads each form from a temporary file
 * and requires the same model dump and the same progress pairs as the CR LF original.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "PlotTestSupport.h"
#include "plot/PlotReader.h"

namespace brenlock::test {
namespace {

// Built from the source directory the build defines, so the checked-in fixture is found wherever
// the tests run; EveryRecordKind also expects PlotFileName to equal this exact string.
const std::string FixturePath = std::string(BRENLOCK_SOURCE_DIR) + "/tests/plot/data/every_record.plt";

void ExpectVector(const T3DVector& v, double x, double y, double z) {
  EXPECT_EQ(v.X, x);
  EXPECT_EQ(v.Y, y);
  EXPECT_EQ(v.Z, z);
}

void ExpectPoint(const TPlotPoint& p, char kind, const char* station, double x, double y, double z,
                 float left, float up, float down, float right, double iValue, std::int32_t drawIndex,
                 const char* flags, const char* comment, bool excluded) {
  // Station names repeat in the fixture (E1 and E2 each appear twice), so the trace names the
  // station but not which point failed; that comes from the calling line.
  SCOPED_TRACE(station);
  EXPECT_EQ(p.Kind, kind);
  EXPECT_EQ(p.Station.View(), station);
  ExpectVector(p.Position, x, y, z);
  EXPECT_EQ(p.Left, left);
  EXPECT_EQ(p.Up, up);
  EXPECT_EQ(p.Down, down);
  EXPECT_EQ(p.Right, right);
  EXPECT_EQ(p.IValue, iValue);
  EXPECT_EQ(p.DrawIndex, drawIndex);
  EXPECT_EQ(p.Flags.View(), flags);
  EXPECT_EQ(p.Comment.View(), comment);
  EXPECT_EQ(p.Excluded, excluded);
}

TEST(PlotFixture, EveryRecordKind) {
  const TLoad r = LoadFile(FixturePath);
  ASSERT_FALSE(r.Error) << *r.Error;
  const TPlotModel& m = *r;
  EXPECT_EQ(m.PlotFileName, FixturePath);
  EXPECT_TRUE(m.PlotLoaded);

  ASSERT_EQ(m.PlotPoints->Count(), 8);
  ExpectPoint(r.Point(0), 'M', "E1", 0, 0, 0, 1, 2, 3, 4, 0, 0, "", "", false);
  // P fills Left, Up, Down and Right in that order; the comment keeps its inner quotes and its
  // trailing blank, and Excluded is set.
  ExpectPoint(r.Point(1), 'D', "E2", 0, 10, -1, 2, 3, 4, 5, 1.5, 0, "#LX", "Entrance \"drip\" ", true);
  ExpectPoint(r.Point(2), 'd', "E3", 5, 10, -1, 0, 0, 0, 0, 0, 1, "", "side", false);
  ExpectPoint(r.Point(3), 'D', "L1", 5, 20, -2, 0, 0, 0, 0, 0, 2, "", "", false);
  ExpectPoint(r.Point(4), 'M', "E2", 0, 10, -1, 0, 0, 0, 0, 0, 3, "", "", false);
  ExpectPoint(r.Point(5), 'D', "L2", 0, 20, -5, 1, 1, 1, 1, 0, 3, "", "", false);
  // A value point keeps its range in Down and Up (-2 and 8.5) and its value 4.25 in Right.
  ExpectPoint(r.Point(6), 'V', "E1", 5, 5, 0, 0, 8.5, -2, 4.25, 0, 4, "", "", false);
  ExpectPoint(r.Point(7), 'L', "T2", 6, 6, 0, 0, 0, 0, 0, 0, 4, "", "", false);

  ASSERT_EQ(m.PlotSurveys->Count(), 3);
  const TPlotSurvey& s0 = r.Survey(0);
  EXPECT_EQ(s0.Name.View(), "ENTRANCE");
  EXPECT_EQ(s0.Date, MakePlotDate(15, 3, 1995));
  EXPECT_EQ(s0.Comment.View(), "  first trip");
  EXPECT_EQ(s0.Kind, 0);
  EXPECT_EQ(s0.FirstPoint, 0);
  EXPECT_EQ(s0.FirstStroke, 0);
  ExpectVector(s0.Min, 0, 0, -1);
  ExpectVector(s0.Max, 5, 10, 0);
  const TPlotSurvey& s1 = r.Survey(1);
  EXPECT_EQ(s1.Name.View(), "LOWER1");
  EXPECT_EQ(s1.Date, MakePlotDate(31, 12, 2001));
  EXPECT_EQ(s1.Comment.View(), "");
  EXPECT_EQ(s1.FirstPoint, 3);
  EXPECT_EQ(s1.FirstStroke, 1);
  ExpectVector(s1.Min, 0, 10, -5);
  ExpectVector(s1.Max, 5, 20, -1);
  const TPlotSurvey& s2 = r.Survey(2);
  EXPECT_EQ(s2.Name.View(), "TEMPS");
  EXPECT_EQ(s2.Kind, 2);
  EXPECT_EQ(s2.Date, MakePlotDate(31, 12, 2001));  // kept from the header before
  EXPECT_EQ(s2.FirstPoint, 6);
  EXPECT_EQ(s2.FirstStroke, 2);
  ExpectVector(s2.Min, 5, 5, 0);
  ExpectVector(s2.Max, 6, 6, 0);

  std::vector<std::int32_t> strokes;
  for (std::int32_t i = 0; i < m.StrokeStarts->Count(); ++i) strokes.push_back(m.StrokeStarts->Get(i));
  // Each entry is the index of a point that begins a stroke: the M points 0 and 4, the V point 6
  // and the L point 7.
  EXPECT_EQ(strokes, (std::vector<std::int32_t>{0, 4, 6, 7}));

  ASSERT_EQ(m.Sections->Count(), 2);
  EXPECT_EQ(m.Sections->At(0).Name.View(), " MAIN CAVE");
  EXPECT_EQ(m.Sections->At(0).FirstSurvey, 0);
  EXPECT_EQ(m.Sections->At(1).Name.View(), " LOWER");
  EXPECT_EQ(m.Sections->At(1).FirstSurvey, 1);
  ASSERT_EQ(m.Sections->FixedStations->Get(0)->Count(), 1);
  EXPECT_EQ(m.Sections->FixedStations->Get(0)->At(0).Name.View(), "FIX1");
  ExpectVector(m.Sections->FixedStations->Get(0)->At(0).Position, 2000, 1000, 300);
  EXPECT_EQ(m.Sections->FixedStations->Get(1)->Count(), 0);

  // Eight points give five stations: E1 and E2 are each named twice, and the L point T2 adds none,
  // which is why MaxBound.X is 5 rather than T2's x of 6.
  const TSurveyGraph& g = *m.StationGraph;
  ASSERT_EQ(g.StationCount(), 5);
  const char* names[] = {"E1", "E2", "E3", "L1", "L2"};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(g.Stations->Keys().View(i), names[i]);
  ExpectVector(g.Positions->Get(4), 0, 20, -5);
  ASSERT_EQ(g.Edges->Count(), 4);
  const std::int32_t edges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {1, 4}};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g.Edges->FromStations->Get(i), edges[i][0]);
    EXPECT_EQ(g.Edges->ToStations->Get(i), edges[i][1]);
  }
  ExpectVector(g.MinBound, 0, 0, -5);
  ExpectVector(g.MaxBound, 5, 20, 0);

  ASSERT_EQ(m.Loops->Count(), 1);
  const TEdgeArray& loop = *m.Loops->Get(0);
  EXPECT_EQ(loop.ReferenceStation, 0);
  EXPECT_TRUE(loop.HasStatistic);
  EXPECT_EQ(loop.Statistic, 0.75);
  ASSERT_EQ(loop.Count(), 2);
  EXPECT_EQ(loop.FromStations->Get(1), 1);
  EXPECT_EQ(loop.ToStations->Get(1), 4);

  EXPECT_EQ(m.Zone, 17);
  EXPECT_TRUE(m.HasZone);
  EXPECT_EQ(m.Datum.View(), " North American 1927");
  ExpectVector(m.PlotMin, -50, 100.5, -10);
  ExpectVector(m.PlotMax, 50, 200.5, 20);
  // VerticalExtent is PlotMax.Z minus PlotMin.Z, 20 - (-10) = 30, and Center is the midpoint of
  // the plot bounds, e.g. Y (100.5 + 200.5) / 2 = 150.5.
  EXPECT_EQ(m.VerticalExtent, 30);
  ExpectVector(m.Center, 0, 150.5, 5);
  ExpectVector(m.FirstPosition, 0, 0, 0);
  // Ceiling 2 is z plus Up for E1 (0 + 2) and for E2 (-1 + 3); Floor -6 is L2's z of -5 minus its
  // Down of 1.
  EXPECT_EQ(m.Ceiling, 2);
  EXPECT_EQ(m.Floor, -6);
  EXPECT_EQ(m.EarliestDate, MakePlotDate(15, 3, 1995));
  EXPECT_EQ(m.LatestDate, MakePlotDate(31, 12, 2001));
}

TEST(PlotFixture, EveryLineEndFormGivesTheSameModel) {
  const std::string fixtures[] = {FixturePath, std::string(BRENLOCK_SOURCE_DIR) + "/samples/cave.plt"};
  for (const std::string& fixture : fixtures) {
    SCOPED_TRACE(fixture);
    std::ifstream in(fixture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stored file must contain CR LF, or the converted forms would not differ from the bytes
    // loaded as crlf.
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);
    const TLoad crlf = LoadFile(fixture);
    ASSERT_FALSE(crlf.Error) << *crlf.Error;
    const std::pair<const char*, std::string> forms[] = {
        {"LF-only", ToLf(bytes)},
        {"CR-only", ToCr(bytes)},
        {"CR-only with a final CR LF", WithFinalLf(ToCr(bytes))},
    };
    for (const auto& [name, form] : forms) {
      SCOPED_TRACE(name);
      const TLoad other = LoadFile(WriteTemp("form.plt", form));
      EXPECT_FALSE(other.Error);
      EXPECT_EQ(DumpModel(*crlf), DumpModel(*other));
      // The progress pairs must match as well, so the line-end form changes neither the counts
      // reported nor their sequence.
      EXPECT_EQ(crlf.Progress, other.Progress);
    }
  }
}

}  // namespace
}  // namespace brenlock::test
