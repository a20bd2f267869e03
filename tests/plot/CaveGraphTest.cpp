#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plot/CaveGraph.h"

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
      {"back and forth", {{"A", "B"}, {"B", "A"}, {"A", "B"}, {"B", "B"}}, {{0, 1}, {1, 0}, {0, 1}, {1, 1}}, 2},
      {"start elsewhere", {{"A", "B"}, {"C", "D"}, {"B", "C"}}, {{0, 1}, {2, 3}, {1, 2}}, 4},
      {"case counts", {{"a", "A"}, {"A", "a"}, {"a", "b"}}, {{0, 1}, {1, 0}, {0, 2}}, 3},
      // Names are cut to 20 characters alike when stored and when looked up.
      {"long names", {{"S", longName}, {longName.substr(0, 21), "T"}, {"T", longName}}, {{0, 1}, {1, 2}, {2, 1}}, 3},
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
