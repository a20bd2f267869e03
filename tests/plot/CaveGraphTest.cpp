#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plot/CaveGraph.h"

namespace brenlock {
namespace {

TEST(Vector, Operations) {
  const T3DVector a = MakeVector(1, -2, 3);
  const T3DVector b = MakeVector(4, 5, -6);
  const T3DVector sum = VectorAdd(a, b);
  EXPECT_EQ(sum.X, 5);
  EXPECT_EQ(sum.Y, 3);
  EXPECT_EQ(sum.Z, -3);
  const T3DVector difference = VectorSubtract(a, b);
  EXPECT_EQ(difference.X, -3);
  EXPECT_EQ(difference.Y, -7);
  EXPECT_EQ(difference.Z, 9);
  const T3DVector half = VectorDivide(b, 2);
  EXPECT_EQ(half.X, 2);
  EXPECT_EQ(half.Z, -3);
  EXPECT_EQ(VectorLength(MakeVector(2, 3, 6)), 7);
  const T3DVector low = VectorMin(a, b);
  const T3DVector high = VectorMax(a, b);
  EXPECT_EQ(low.X, 1);
  EXPECT_EQ(low.Y, -2);
  EXPECT_EQ(low.Z, -6);
  EXPECT_EQ(high.X, 4);
  EXPECT_EQ(high.Y, 5);
  EXPECT_EQ(high.Z, 3);
  EXPECT_TRUE(std::isinf(VectorDivide(a, 0).X));  // no failure, an infinity
}

TEST(SurveyGraph, AddEdgeRefusesUnknownStations) {
  TSurveyGraph g;
  const std::int32_t a = g.AddStation("A", {0, 0, 0});
  EXPECT_FALSE(g.AddEdge(a, -1));
  EXPECT_FALSE(g.AddEdge(-1, a));
  EXPECT_EQ(g.Edges->Count(), 0);
  EXPECT_TRUE(g.AddEdge(a, a));  // an edge to itself is an edge like any other
  EXPECT_EQ(g.Neighbors->Get(a)->Count(), 2);
  EXPECT_EQ(g.IncidentEdges->Get(a)->Count(), 2);
  EXPECT_EQ(g.Predecessor->Get(a), a);
  EXPECT_EQ(g.Edges->EdgeTags->Get(0), 0);
}

TEST(SurveyGraph, FirstPositionWinsAndBoundsFollowNewStations) {
  TSurveyGraph g;
  g.AddShot("A", "B", {0, 0, 0}, {1, 2, 3});
  g.AddShot("B", "C", {9, 9, 9}, {-1, 5, 0});
  ASSERT_EQ(g.StationCount(), 3);
  EXPECT_EQ(g.Positions->Get(1).X, 1);  // B keeps its first position
  EXPECT_EQ(g.MinBound.X, -1);
  EXPECT_EQ(g.MaxBound.Y, 5);
  EXPECT_EQ(g.MaxBound.X, 1);  // the ignored (9, 9, 9) counts for nothing
  g.Clear();
  EXPECT_EQ(g.StationCount(), 0);
  EXPECT_EQ(g.Edges->Count(), 0);
  EXPECT_EQ(g.FindStation("A"), -1);
  EXPECT_EQ(g.MinBound.X, 9.9E+99);
  EXPECT_EQ(g.MaxBound.Z, -9.9E+99);
  EXPECT_EQ(g.AddStation("Z", {1, 1, 1}), 0);
}

TEST(SurveyGraph, FindStationAgreesWithTheHashTable) {
  TSurveyGraph g;
  // Many stations (the index grows several times), names that differ only in case, names
  // longer than 20 characters, the empty name, and a name added twice.
  for (int i = 0; i < 5000; ++i) g.AddStation("S" + std::to_string(i), {double(i), 0, 0});
  g.AddStation("abc", {0, 0, 0});
  g.AddStation("ABC", {0, 0, 0});
  g.AddStation("", {0, 0, 0});
  g.AddStation("12345678901234567890tail", {0, 0, 0});
  g.AddStation("S17", {0, 0, 0});
  const char* probes[] = {"S0",
                          "S17",
                          "S4999",
                          "S5000",
                          "abc",
                          "ABC",
                          "Abc",
                          "",
                          "12345678901234567890",
                          "12345678901234567890other",
                          "1234567890123456789"};
  for (const char* name : probes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(g.FindStation(name), g.Stations->IndexOf(name));
  }
  EXPECT_EQ(g.FindStation("S17"), 5004);  // the newer of the two
  EXPECT_EQ(g.FindStation("S4999"), 4999);
  EXPECT_EQ(g.FindStation("S4999"), 4999);  // asked twice in a row
}

TEST(EdgeArray, ClearKeepsTheLoopValues) {
  TLoopList loops;
  TEdgeArray* loop = loops.NewLoop();
  loop->ReferenceStation = 3;
  loop->HasStatistic = true;
  loop->Statistic = 1.5;
  EXPECT_EQ(loop->AddEdge(-1, 7), 0);
  EXPECT_EQ(loop->AddEdge(1, 2), 1);
  loop->Clear();
  EXPECT_EQ(loop->Count(), 0);
  EXPECT_EQ(loop->ToStations->Count(), 0);
  EXPECT_EQ(loop->EdgeTags->Count(), 0);
  EXPECT_EQ(loop->ReferenceStation, 3);
  EXPECT_TRUE(loop->HasStatistic);
  EXPECT_EQ(loops.Get(0), loop);
  loops.NewLoop();
  loops.Clear();
  EXPECT_EQ(loops.Count(), 0);
}

}  // namespace
}  // namespace brenlock

namespace brenlock::test {
namespace {

using TEdges = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEdges EdgesOf(const TSurveyGraph& g) {
  TEdges edges;
  for (std::int32_t i = 0; i < g.Edges->Count(); ++i)
    edges.emplace_back(g.Edges->FromStations->Get(i), g.Edges->ToStations->Get(i));
  return edges;
}

// AddShot remembers the station it found last; every shot must still join the stations a plain
// lookup gives, however the names follow each other.
TEST(SurveyGraph, ShotsJoinTheStationsTheirNamesName) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> shots;
    TEdges edges;
    std::int32_t stations;
  };
  const std::string longName(25, 'X');
  const Case cases[] = {
      {"chain", {{"A", "B"}, {"B", "C"}, {"C", "D"}}, {{0, 1}, {1, 2}, {2, 3}}, 4},
      {"back and forth",
       {{"A", "B"}, {"B", "A"}, {"A", "B"}, {"B", "B"}},
       {{0, 1}, {1, 0}, {0, 1}, {1, 1}},
       2},
      {"start elsewhere", {{"A", "B"}, {"C", "D"}, {"B", "C"}}, {{0, 1}, {2, 3}, {1, 2}}, 4},
      {"case counts", {{"a", "A"}, {"A", "a"}, {"a", "b"}}, {{0, 1}, {1, 0}, {0, 2}}, 3},
      // Names are cut to 20 characters alike when stored and when looked up.
      {"long names",
       {{"S", longName}, {longName.substr(0, 21), "T"}, {"T", longName}},
       {{0, 1}, {1, 2}, {2, 1}},
       3},
  };
  for (const Case& c : cases) {
    TSurveyGraph g;
    for (const auto& [from, to] : c.shots) g.AddShot(from, to, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(EdgesOf(g), c.edges) << c.name;
    EXPECT_EQ(g.StationCount(), c.stations) << c.name;
  }
}

TEST(SurveyGraph, ShotStartsAtTheNewestStationOfItsName) {
  TSurveyGraph g;
  g.AddShot("A", "B", {0, 0, 0}, {1, 0, 0});
  // A second "B" added directly shadows the first for every lookup, and so for the next shot.
  EXPECT_EQ(g.AddStation("B", {5, 5, 5}), 2);
  g.AddShot("B", "C", {1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(EdgesOf(g), (TEdges{{0, 1}, {2, 3}}));
}

TEST(SurveyGraph, ClearForgetsTheLastStation) {
  TSurveyGraph g;
  g.AddShot("A", "B", {0, 0, 0}, {1, 0, 0});
  g.Clear();
  g.AddShot("B", "A", {1, 0, 0}, {0, 0, 0});
  EXPECT_EQ(EdgesOf(g), (TEdges{{0, 1}}));
  EXPECT_EQ(g.Stations->Keys().View(0), "B");
  EXPECT_EQ(g.Positions->Get(0).X, 1);
}

}  // namespace
}  // namespace brenlock::test
