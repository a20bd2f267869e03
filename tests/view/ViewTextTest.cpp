/*
 * Checks the text the view shows beside the cave: lengths in feet, the scale bar's length, compass
 * names and captions for the view direction, and station tips built from scenes parsed from plot
 * text.
 */
#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "view/ViewText.h"

namespace brenlock::test {
namespace {

// Values are rounded to two decimals with trailing zeros dropped, and anything that rounds to
// zero, of either sign, prints as 0 ft without a minus.
TEST(ViewText, FormatFeet) {
  const std::pair<double, const char*> cases[] = {
      {100, "100 ft"},  {2.5, "2.5 ft"},          {-12.25, "-12.25 ft"}, {0.001, "0 ft"},
      {-0.001, "0 ft"}, {1234.567, "1234.57 ft"}, {0.1, "0.1 ft"},       {1e6, "1000000 ft"},
  };
  for (const auto& [feet, text] : cases) EXPECT_EQ(FormatFeet(feet), text) << feet;
  // 1e300 written out whole is 301 digits, plus the three characters of the unit.
  EXPECT_EQ(FormatFeet(1e300).size(), 304u);  // every digit, no failure
}

TEST(ViewText, ScaleBarIsARoundLengthThatFits) {
  struct TCase {
    double Scale, MaxPixels, Feet;
  };
  // Scale is pixels per foot, and each expected length is 1, 2 or 5 times a power of ten, the
  // largest not above MaxPixels / Scale feet; e.g. 150 / 0.04 = 3750 ft gives 2000.
  const TCase cases[] = {
      {1, 150, 100},      // 150 ft fit: 100
      {1, 99, 50},        // 99: 50
      {0.04, 150, 2000},  // 3750 ft fit: 2000
      {10, 150, 10},      // 15 ft: 10
      {10, 20, 2},        // exactly 2 ft
      {1000, 150, 0.1},   // 0.15 ft: 0.1
      {2, 1000, 500},
  };
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(ScaleBarFeet(c.Scale, c.MaxPixels), c.Feet) << c.Scale;
  EXPECT_EQ(ScaleBarFeet(0, 100), 0);
  EXPECT_EQ(ScaleBarFeet(1, 0), 0);
}

TEST(ViewText, CompassPointsAndDirections) {
  // Sixteen points of 22.5 degrees: 15 lies nearer NNE than N and 350 nearer N than NNW, while
  // negative bearings and whole turns wrap into one turn.
  const std::pair<int, const char*> points[] = {{0, "N"},     {15, "NNE"}, {45, "NE"}, {90, "E"},
                                                {165, "SSE"}, {180, "S"},  {270, "W"}, {345, "NNW"},
                                                {350, "N"},   {-90, "W"},  {720, "N"}};
  for (const auto& [bearing, name] : points) EXPECT_EQ(CompassPoint(bearing), name) << bearing;
  EXPECT_EQ(BearingText(45), "045\xC2\xB0 NE");
  EXPECT_EQ(DirectionText(TProjection::Make(TViewKind::Plan, 0)), "Plan");
  EXPECT_EQ(DirectionText(TProjection::Make(TViewKind::Plan, 90)), "Plan, 090\xC2\xB0 E up");
  EXPECT_EQ(DirectionText(TProjection::Make(TViewKind::Profile, 315)), "Profile looking 315\xC2\xB0 NW");
}

TEST(ViewText, StationTip) {
  const auto scene =
      SceneOf("SMAIN\n" + Survey("A", Point('M', 1.5, -2, 30.25, "A0") + Point('D', 3, 4, 5, "A1")));
  EXPECT_EQ(StationTip(*scene, 0),
            "Station A0\nSurvey A, section MAIN\nEast 1.5 ft, north -2 ft, up 30.25 ft");
  EXPECT_EQ(StationTip(*scene, 5), "");
  const auto loose = SceneOf(Point('M', 0, 0, 0, "P"));
  EXPECT_EQ(StationTip(*loose, 0), "Station P\nEast 0 ft, north 0 ft, up 0 ft");
}

}  // namespace
}  // namespace brenlock::test
