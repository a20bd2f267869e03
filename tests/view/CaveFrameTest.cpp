#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stop_token>

#include "ViewTestSupport.h"
#include "view/CaveFrame.h"

namespace brenlock::test {
namespace {

TViewport PlanViewport(int width, int height, double scale, T3DVector centre, int bearing = 0,
                       TViewKind kind = TViewKind::Plan) {
  TViewport v;
  v.SetSize(width, height);
  v.SetProjection(TProjection::Make(kind, bearing));
  v.SetScale(scale);
  v.SetCentre(centre);
  return v;
}

// The polylines of a group as lists of points.
std::vector<std::vector<TPixel>> Lines(const TStrokeGroup& group) {
  std::vector<std::vector<TPixel>> lines;
  std::size_t begin = 0;
  for (const std::int32_t end : group.LineEnds) {
    lines.emplace_back(group.Points.begin() + static_cast<std::ptrdiff_t>(begin), group.Points.begin() + end);
    begin = static_cast<std::size_t>(end);
  }
  return lines;
}

// A: a move and two draws; B: a draw on from A's end, a move, a draw.
std::string TwoSurveys() {
  return Survey("A",
                Point('M', 0, 0, 0, "A0") + Point('D', 10, 0, -10, "A1") + Point('D', 10, 10, -4, "A2")) +
         Survey("B",
                Point('D', 20, 10, 0, "B1") + Point('M', 0, 20, 10, "B2") + Point('D', 20, 20, 10, "B3"));
}

TEST(CaveFrame, LegsLieWhereTheProjectionPutsThem) {
  const auto scene = SceneOf(TwoSurveys());
  for (TViewKind kind : {TViewKind::Plan, TViewKind::Profile}) {
    for (int bearing : {0, 45, 300}) {
      const TViewport v = PlanViewport(400, 300, 6, {10, 10, 0}, bearing, kind);
      const TCaveFrame frame = BuildFrame(*scene, v, {});
      ASSERT_EQ(frame.Groups.size(), 1u);
      const auto lines = Lines(frame.Groups[0]);
      // A0-A1-A2-B1 is one stroke, B2-B3 another.
      ASSERT_EQ(lines.size(), 2u);
      ASSERT_EQ(lines[0].size(), 4u);
      ASSERT_EQ(lines[1].size(), 2u);
      const std::int32_t points[] = {0, 1, 2, 3, 4, 5};
      const TPixel* got[] = {&lines[0][0], &lines[0][1], &lines[0][2],
                             &lines[0][3], &lines[1][0], &lines[1][1]};
      for (int i = 0; i < 6; ++i) {
        const TPoint2 expected = v.ToScreen(scene->Position(points[i]));
        EXPECT_NEAR(got[i]->X, expected.X, 1e-3) << "point " << i << " bearing " << bearing;
        EXPECT_NEAR(got[i]->Y, expected.Y, 1e-3) << "point " << i << " bearing " << bearing;
      }
    }
  }
}

TEST(CaveFrame, SelectionIsItsOwnGroupDrawnLast) {
  const auto scene = SceneOf(TwoSurveys());
  TFrameOptions options;
  options.Selection = {1, 2};  // B
  const TCaveFrame frame = BuildFrame(*scene, PlanViewport(400, 300, 6, {10, 10, 0}), options);
  ASSERT_EQ(frame.Groups.size(), 2u);
  EXPECT_EQ(frame.Groups[0].Style.Role, TStrokeStyle::Muted);
  EXPECT_EQ(frame.Groups[1].Style.Role, TStrokeStyle::Selected);
  EXPECT_EQ(frame.Groups[1].Style.Colour(), HighlightColour);
  EXPECT_EQ(Lines(frame.Groups[0]).size(), 1u);  // A0-A1-A2
  EXPECT_EQ(Lines(frame.Groups[1]).size(), 2u);  // A2-B1 (B's leg tying in) and B2-B3
}

// The layer of the selection alone: its legs only, every one in the highlight, and the chunks of
// other surveys are not even looked at.
TEST(CaveFrame, SelectionOnly) {
  const auto scene =
      SceneOf(TwoSurveys() + Survey("C", Point('M', 0, 0, 0, "C0") + Point('D', 5, 5, 0, "C1")));
  TFrameOptions options;
  options.Selection = {1, 2};  // B
  options.SelectionOnly = true;
  const TCaveFrame frame = BuildFrame(*scene, PlanViewport(400, 300, 6, {10, 10, 0}), options);
  ASSERT_EQ(frame.Groups.size(), 1u);
  EXPECT_EQ(frame.Groups[0].Style.Role, TStrokeStyle::Selected);
  EXPECT_EQ(Lines(frame.Groups[0]).size(), 2u);
  EXPECT_EQ(frame.Stats.ChunksDrawn + frame.Stats.ChunksCulled, 1);
  options.Selection = {};
  EXPECT_TRUE(BuildFrame(*scene, PlanViewport(400, 300, 6, {10, 10, 0}), options).Groups.empty());
}

TEST(CaveFrame, ColourByDepthAndBySection) {
  const auto scene =
      SceneOf("SONE\n" + Survey("A", Point('M', 0, 0, -10, "A0") + Point('D', 10, 0, -10, "A1")) + "STWO\n" +
              Survey("B", Point('M', 0, 5, 10, "B0") + Point('D', 10, 5, 10, "B1")));
  const TViewport v = PlanViewport(300, 300, 10, {5, 2, 0});
  TFrameOptions depth;
  depth.Mode = TColourMode::Depth;
  TCaveFrame frame = BuildFrame(*scene, v, depth);
  ASSERT_EQ(frame.Groups.size(), 2u);
  EXPECT_EQ(frame.Groups[0].Style, (TStrokeStyle{TStrokeStyle::Depth, 0}));  // lowest first
  EXPECT_EQ(frame.Groups[1].Style, (TStrokeStyle{TStrokeStyle::Depth, DepthBands - 1}));
  EXPECT_EQ(frame.Groups[0].Style.Colour(), DepthColour(0.5 / DepthBands));

  TFrameOptions section;
  section.Mode = TColourMode::Section;
  section.Selection = {0, 1};
  frame = BuildFrame(*scene, v, section);
  ASSERT_EQ(frame.Groups.size(), 2u);
  EXPECT_EQ(frame.Groups[0].Style, (TStrokeStyle{TStrokeStyle::Section, 1}));
  EXPECT_EQ(frame.Groups[0].Style.Colour(), SectionColour(1));
  EXPECT_EQ(frame.Groups[1].Style.Role, TStrokeStyle::Selected);
  EXPECT_NE(SectionColour(0), SectionColour(1));
}

// Two surveys a mile apart: zoomed in on one, the other's chunks are never looked at.
TEST(CaveFrame, ChunksOffScreenAreSkipped) {
  const auto scene = SceneOf(Survey("NEAR", Point('M', 0, 0, 0, "N0") + Point('D', 10, 0, 0, "N1")) +
                             Survey("FAR", Point('M', 5280, 0, 0, "F0") + Point('D', 5290, 0, 0, "F1")));
  const TCaveFrame frame = BuildFrame(*scene, PlanViewport(200, 200, 5, {5, 0, 0}), {});
  EXPECT_EQ(frame.Stats.ChunksDrawn, 1);
  EXPECT_EQ(frame.Stats.ChunksCulled, 1);
  EXPECT_EQ(frame.Stats.Legs, 1);
  ASSERT_EQ(frame.Groups.size(), 1u);
  EXPECT_EQ(frame.Groups[0].Points.size(), 2u);
}

// A leg across the window is cut at the guard band; one that only passes by is dropped; the
// stroke starts again where the cave comes back into the window.
TEST(CaveFrame, LinesAreClippedToTheBandAroundTheWindow) {
  const auto scene = SceneOf(Survey("A", Point('M', -1000, 0, 0, "W") + Point('D', 1000, 0, 0, "E") +
                                             Point('D', 1000, 500, 0, "NE") + Point('D', 5, 5, 0, "IN") +
                                             Point('D', 6, 6, 0, "IN2")));
  TFrameOptions options;
  options.Guard = 16;
  const TViewport v = PlanViewport(100, 100, 1, {0, 0, 0});
  const TCaveFrame frame = BuildFrame(*scene, v, options);
  ASSERT_EQ(frame.Groups.size(), 1u);
  const auto lines = Lines(frame.Groups[0]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0][0].X, -16);
  EXPECT_FLOAT_EQ(lines[0][1].X, 116);
  EXPECT_FLOAT_EQ(lines[0][0].Y, 50);
  // The leg from NE comes in from the top right corner's band and goes on to IN2.
  ASSERT_EQ(lines[1].size(), 3u);
  EXPECT_NEAR(lines[1][1].X, 55, 1e-4);
  EXPECT_NEAR(lines[1][2].X, 56, 1e-4);
  for (const auto& line : lines)
    for (const TPixel& p : line) {
      EXPECT_GE(p.X, -16);
      EXPECT_LE(p.X, 116);
      EXPECT_GE(p.Y, -16);
      EXPECT_LE(p.Y, 116);
    }
}

struct TClipCase {
  const char* Name;
  TPoint2 A, B;
  bool Visible;
  TPoint2 ClippedA, ClippedB;
};

const TClipCase ClipCases[] = {
    {"Inside", {1, 1}, {9, 9}, true, {1, 1}, {9, 9}},
    {"Across", {-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
    {"Diagonal", {-5, -5}, {15, 15}, true, {0, 0}, {10, 10}},
    {"Outward", {5, 5}, {5, 25}, true, {5, 5}, {5, 10}},
    {"Beside", {-5, -5}, {-5, 15}, false, {}, {}},
    {"PastTheCorner", {8, 15}, {15, 8}, false, {}, {}},
    {"APoint", {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},
};

TEST(CaveFrame, ClipSegment) {
  const TRect2 rect{0, 0, 10, 10};
  for (const TClipCase& c : ClipCases) {
    TPoint2 a = c.A, b = c.B;
    ASSERT_EQ(ClipSegment(a, b, rect), c.Visible) << c.Name;
    if (!c.Visible) continue;
    EXPECT_NEAR(a.X, c.ClippedA.X, 1e-12) << c.Name;
    EXPECT_NEAR(a.Y, c.ClippedA.Y, 1e-12) << c.Name;
    EXPECT_NEAR(b.X, c.ClippedB.X, 1e-12) << c.Name;
    EXPECT_NEAR(b.Y, c.ClippedB.Y, 1e-12) << c.Name;
  }
}

// A wiggling passage of 2000 legs of a tenth of a foot. Far out, its legs merge into a handful of
// points; close in, every point is kept. Its ends stay where they are either way.
TEST(CaveFrame, LegsShorterThanAPixelAreMerged) {
  std::string points = Point('M', 0, 0, 0, "P0");
  for (int i = 1; i <= 2000; ++i) points += Point('D', i * 0.1, (i % 2) * 0.05, 0, "P" + std::to_string(i));
  const auto scene = SceneOf(Survey("A", points));

  const TViewport far = PlanViewport(800, 600, 1, {100, 0, 0});  // 200 ft on 200 pixels
  const TCaveFrame merged = BuildFrame(*scene, far, {});
  ASSERT_EQ(merged.Groups.size(), 1u);
  const auto& kept = merged.Groups[0].Points;
  EXPECT_LT(kept.size(), 300u);
  EXPECT_GT(kept.size(), 150u);  // about one point a pixel
  EXPECT_NEAR(kept.front().X, far.ToScreen(scene->Position(0)).X, 1e-3);
  EXPECT_NEAR(kept.back().X, far.ToScreen(scene->Position(2000)).X, 1e-3);
  for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_LE(std::abs(kept[i].Y - kept[0].Y), 0.1);

  const TViewport close = PlanViewport(800, 600, 200, {1, 0, 0});  // 20 pixels a leg
  const TCaveFrame all = BuildFrame(*scene, close, {});
  ASSERT_EQ(all.Groups.size(), 1u);
  // The points from 0 ft to 3 ft, and the point where the stroke leaves the band around the window.
  EXPECT_EQ(all.Groups[0].Points.size(), 32u);
  EXPECT_EQ(all.Stats.Lines, 1);
}

// Zoomed far out, a chunk smaller than a pixel is one dot.
TEST(CaveFrame, ChunkSmallerThanAPixelIsADot) {
  const auto scene = SceneOf(
      Survey("A", Point('M', 0, 0, 0, "A0") + Point('D', 10, 0, 0, "A1") + Point('D', 10, 10, 0, "A2")));
  const TCaveFrame frame = BuildFrame(*scene, PlanViewport(100, 100, 0.01, {0, 0, 0}), {});
  EXPECT_EQ(frame.Stats.ChunkDots, 1);
  ASSERT_EQ(frame.Groups.size(), 1u);
  const auto lines = Lines(frame.Groups[0]);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_FLOAT_EQ(lines[0][0].X, lines[0][1].X);
  EXPECT_NEAR(lines[0][0].X, 50.05, 1e-3);
}

// Coordinates far beyond any cave neither break the frame nor leak huge numbers into it.
TEST(CaveFrame, HugeCoordinatesStayInTheBand) {
  const auto scene =
      SceneOf(Survey("A", Point('M', 0, 0, 0, "A0") + Point('D', 1e300, 0, 0, "FAR") +
                              Point('D', -1e300, 1e300, 0, "FAR2") + Point('D', 1, 1, 0, "A1")));
  const TCaveFrame frame = BuildFrame(*scene, PlanViewport(100, 100, 10, {0, 0, 0}), {});
  for (const TStrokeGroup& g : frame.Groups)
    for (const TPixel& p : g.Points) {
      EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
      EXPECT_LE(std::abs(p.X), 200);
      EXPECT_LE(std::abs(p.Y), 200);
    }
}

TEST(CaveFrame, StopRequestEndsTheFrame) {
  const auto scene = SceneOf(TwoSurveys());
  std::stop_source stop;
  stop.request_stop();
  TCaveFrame frame;
  BuildFrame(*scene, PlanViewport(400, 300, 6, {10, 10, 0}), {}, frame, stop.get_token());
  EXPECT_TRUE(frame.Cancelled);
  EXPECT_TRUE(frame.Groups.empty());
  // The same frame object built again, without a stop, is complete.
  BuildFrame(*scene, PlanViewport(400, 300, 6, {10, 10, 0}), {}, frame);
  EXPECT_FALSE(frame.Cancelled);
  EXPECT_EQ(frame.Stats.Lines, 2);
}

TEST(CaveFrame, DepthColoursRunFromLowToHigh) {
  EXPECT_EQ(DepthColour(-1), DepthColour(0));
  EXPECT_EQ(DepthColour(2), DepthColour(1));
  EXPECT_EQ(DepthColour(std::numeric_limits<double>::quiet_NaN()), DepthColour(0));
  EXPECT_NE(DepthColour(0), DepthColour(1));
  for (int band = 0; band < DepthBands; ++band)
    EXPECT_NE((TStrokeStyle{TStrokeStyle::Depth, static_cast<std::uint8_t>(band)}.Colour()), HighlightColour);
}

}  // namespace
}  // namespace brenlock::test
