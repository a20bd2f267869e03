#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "view/HitTest.h"

namespace brenlock::test {
namespace {

// A: west to east along y = 0; B: a leg north of it, from (0, 20) to (20, 20), and a station C0
// on its own (a move) at (40, 40).
std::string Cave() {
  return Survey("A", Point('M', 0, 0, 0, "A0") + Point('D', 20, 0, 0, "A1")) +
         Survey("B", Point('M', 0, 20, 10, "B0") + Point('D', 20, 20, 10, "B1")) +
         Survey("C", Point('M', 40, 40, 0, "C0"));
}

TViewport View(TViewKind kind = TViewKind::Plan, int bearing = 0) {
  TViewport v;
  v.SetSize(200, 200);
  v.SetProjection(TProjection::Make(kind, bearing));
  v.SetScale(2);
  v.SetCentre({20, 20, 0});
  return v;
}

struct THitCase {
  const char* Name;
  TViewKind Kind;
  int Bearing;
  T3DVector Near;  // the plot point the mouse is near, moved by Offset pixels
  TPoint2 Offset;
  std::int32_t Station;  // point index or -1
  std::int32_t Leg;      // end point of the leg or -1
};

const THitCase HitCases[] = {
    {"OnA1", TViewKind::Plan, 0, {20, 0, 0}, {0, 0}, 1, 1},
    {"BesideA0", TViewKind::Plan, 0, {0, 0, 0}, {-3, 4}, 0, -1},  // 5 pixels away: a station, off the leg's
                                                                  // end
    {"MiddleOfB", TViewKind::Plan, 0, {10, 20, 10}, {0, 3}, -1, 3},
    {"TooFar", TViewKind::Plan, 0, {10, 10, 0}, {0, 0}, -1, -1},  // 20 pixels from each leg
    {"LoneStation", TViewKind::Plan, 0, {40, 40, 0}, {2, 0}, 4, -1},
    // Looking north, B lies 20 pixels above A; the mouse near B's height picks B.
    {"ProfileB", TViewKind::Profile, 0, {10, 0, 10}, {0, 2}, -1, 3},
    // Looking east, both legs are seen end on: A at the mouse's height is A.
    {"ProfileEndOn", TViewKind::Profile, 90, {0, 0, 0}, {1, 0}, 0, 1},
};

TEST(HitTest, StationsAndLegsNearTheMouse) {
  const auto scene = SceneOf(Cave());
  for (const THitCase& c : HitCases) {
    const TViewport v = View(c.Kind, c.Bearing);
    const TPoint2 s = v.ToScreen(c.Near);
    const TPoint2 at{s.X + c.Offset.X, s.Y + c.Offset.Y};
    EXPECT_EQ(HitStation(*scene, v, at, 6), c.Station) << c.Name;
    EXPECT_EQ(HitLeg(*scene, v, at, 4), c.Leg) << c.Name;
  }
}

// Of two points at the same place (a station drawn to, then moved to) the first wins; the leg
// hit belongs to the survey of its end point.
TEST(HitTest, SharedStationsAndSurveys) {
  const auto scene = SceneOf(Survey("A", Point('M', 0, 0, 0, "A0") + Point('D', 10, 0, 0, "A1")) +
                             Survey("B", Point('M', 10, 0, 0, "A1") + Point('D', 10, 10, 0, "B1")) +
                             Survey("C", Point('D', 20, 10, 0, "C1")));
  TViewport v;
  v.SetSize(100, 100);
  v.SetCentre({10, 5, 0});
  v.SetScale(3);
  EXPECT_EQ(HitStation(*scene, v, v.ToScreen({10, 0, 0}), 5), 1);
  const std::int32_t leg = HitLeg(*scene, v, v.ToScreen({15, 10, 0}), 3);  // B1 to C1
  EXPECT_EQ(leg, 4);
  EXPECT_EQ(scene->SurveyOf(leg), 2);
}

TEST(HitTest, DistanceToSegment) {
  EXPECT_DOUBLE_EQ(DistanceToSegment({5, 3}, {0, 0}, {10, 0}), 3);
  EXPECT_DOUBLE_EQ(DistanceToSegment({-3, 4}, {0, 0}, {10, 0}), 5);  // beyond the start: to the end point
  EXPECT_DOUBLE_EQ(DistanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
  EXPECT_DOUBLE_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);  // a point
}

TEST(HitTest, EmptySceneHitsNothing) {
  const TCaveScene scene;
  EXPECT_EQ(HitStation(scene, View(), {100, 100}, 10), -1);
  EXPECT_EQ(HitLeg(scene, View(), {100, 100}, 10), -1);
}

}  // namespace
}  // namespace brenlock::test
