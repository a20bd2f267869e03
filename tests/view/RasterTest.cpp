#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "view/Raster.h"

namespace brenlock::test {
namespace {

constexpr TRgb Black{0, 0, 0};

struct TCanvas {
  TCanvas(int width, int height)
      : Pixels(static_cast<std::size_t>(width * height)), Target(Pixels.data(), width, height, width) {
    Target.Fill(BackgroundColour);
  }
  // How much of a pixel the black ink covers, 0 to 255 (from its red channel on white).
  int Ink(int x, int y) const { return 255 - static_cast<int>((Target.Pixel(x, y) >> 16) & 0xFF); }
  int InkedPixels() const {
    int n = 0;
    for (int y = 0; y < Target.Height(); ++y)
      for (int x = 0; x < Target.Width(); ++x) n += Ink(x, y) > 0;
    return n;
  }
  std::vector<std::uint32_t> Pixels;
  TRasterTarget Target;
};

TEST(Raster, FillAndPixelLayout) {
  TCanvas canvas(3, 2);
  canvas.Target.Fill({0x12, 0x34, 0x56});
  EXPECT_EQ(canvas.Target.Pixel(2, 1), 0xFF123456u);
}

// A line along the middle of a pixel row covers that row fully, from the pixel of its start to the
// pixel of its end, and nothing above or below.
TEST(Raster, LineThroughPixelCentres) {
  TCanvas canvas(20, 20);
  EXPECT_EQ(canvas.Target.DrawLine({2.5f, 10.5f}, {8.5f, 10.5f}, Black, 1, true), 7);
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(canvas.Ink(x, 10), x >= 2 && x <= 8 ? 255 : 0) << x;
    EXPECT_EQ(canvas.Ink(x, 9), 0);
    EXPECT_EQ(canvas.Ink(x, 11), 0);
  }
}

// On the border between two rows, each row takes half of the ink; upright lines behave the same.
TEST(Raster, LineBetweenPixelRowsSharesItsInk) {
  TCanvas canvas(20, 20);
  canvas.Target.DrawLine({2.5f, 10}, {8.5f, 10}, Black, 1, true);
  canvas.Target.DrawLine({15, 2.5f}, {15, 8.5f}, Black, 1, true);
  EXPECT_NEAR(canvas.Ink(5, 9), 128, 1);
  EXPECT_NEAR(canvas.Ink(5, 10), 128, 1);
  EXPECT_NEAR(canvas.Ink(14, 5), 128, 1);
  EXPECT_NEAR(canvas.Ink(15, 5), 128, 1);
}

// A diagonal puts about as much ink in each column as its length across the column.
TEST(Raster, DiagonalInkFollowsItsLength) {
  TCanvas canvas(40, 40);
  canvas.Target.DrawLine({5.5f, 5.5f}, {30.5f, 30.5f}, Black, 1, true);
  for (int x = 8; x < 28; ++x) {
    int column = 0;
    for (int y = 0; y < 40; ++y) column += canvas.Ink(x, y);
    EXPECT_NEAR(column / 255.0, std::sqrt(2.0), 0.05) << x;
  }
  EXPECT_EQ(canvas.Ink(20, 20), 255);
}

// Wider lines cover more rows.
TEST(Raster, WidthTwoCoversTwoRows) {
  TCanvas canvas(20, 20);
  canvas.Target.DrawLine({2, 10}, {12, 10}, Black, 2, true);
  EXPECT_EQ(canvas.Ink(6, 9), 255);
  EXPECT_EQ(canvas.Ink(6, 10), 255);
  EXPECT_EQ(canvas.Ink(6, 8), 0);
  EXPECT_EQ(canvas.Ink(6, 11), 0);
}

// A polyline draws its joints once: the same pixels as one line, however it is cut.
TEST(Raster, PolylineJointsAreDrawnOnce) {
  TCanvas one(30, 30), cut(30, 30);
  one.Target.DrawLine({1, 15}, {25, 15}, Black, 1, true);
  TStrokeGroup group;
  group.Style = {TStrokeStyle::Muted, 0};
  group.Points = {{1, 15}, {7, 15}, {13.3f, 15}, {25, 15}};
  group.LineEnds = {4};
  cut.Target.DrawGroup(group);
  for (int x = 0; x < 30; ++x) {
    // The group's colour is not black; compare where ink is, and that its strength is even.
    EXPECT_EQ(one.Ink(x, 14) > 0, cut.Ink(x, 14) > 0) << x;
    EXPECT_EQ(cut.Ink(x, 14), cut.Ink(2, 14) * (cut.Ink(x, 14) > 0)) << x;
  }
}

TEST(Raster, PolylineShorterThanAPixelIsADot) {
  TCanvas canvas(10, 10);
  TStrokeGroup group;
  group.Style = {TStrokeStyle::Selected, 0};
  group.Points = {{4.2f, 6.7f}, {4.2f, 6.7f}, {4.3f, 6.6f}, {4.3f, 6.6f}};
  group.LineEnds = {2, 4};
  canvas.Target.DrawGroup(group);
  // Width 2: the two pixels either side of x 4.2 and of y 6.7.
  EXPECT_EQ(canvas.Target.Pixel(3, 6), PixelOf(HighlightColour));
  EXPECT_EQ(canvas.Target.Pixel(4, 7), PixelOf(HighlightColour));
  EXPECT_EQ(canvas.InkedPixels(), 4);
}

// Lines far beyond the target, or with coordinates that are not numbers, draw only what falls on
// it and write nothing outside it.
TEST(Raster, StaysInsideTheTarget) {
  std::vector<std::uint32_t> memory(12 * 12, 0xDEADBEEF);
  TRasterTarget target(memory.data() + 12 + 1, 10, 10, 12);  // a 10 x 10 window of a 12 x 12 block
  target.Fill(BackgroundColour);
  target.DrawLine({-1e9f, 5.5f}, {1e9f, 5.5f}, Black, 1, true);
  target.DrawLine({5.5f, -1e30f}, {5.5f, 1e30f}, Black, 2, true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(target.DrawLine({nan, 1}, {5, 5}, Black, 1, true), 0);
  EXPECT_EQ(target.DrawLine({-inf, 1}, {5, 5}, Black, 1, true), 0);
  target.DrawDot({-100, 7}, Black, 2);
  target.DrawDot({5, 1e9f}, Black, 2);
  target.DrawDot({nan, 5}, Black, 2);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool outside = x == 0 || y == 0 || x == 11 || y == 11;
      if (outside) {
        EXPECT_EQ(memory[static_cast<std::size_t>(y * 12 + x)], 0xDEADBEEFu) << x << "," << y;
      }
    }
  EXPECT_EQ(target.Pixel(0, 5), 0xFF000000u);
  EXPECT_EQ(target.Pixel(9, 5), 0xFF000000u);
  EXPECT_EQ(target.Pixel(5, 0), 0xFF000000u);
  EXPECT_EQ(target.Pixel(0, 7), 0xFFFFFFFFu);  // the dot far to the left left no trace at the edge
  EXPECT_EQ(target.Pixel(0, 6), 0xFFFFFFFFu);
  EXPECT_EQ(target.Pixel(2, 9), 0xFFFFFFFFu);
}

TEST(Raster, BlendingIsExactAtTheEnds) {
  TCanvas canvas(4, 4);
  canvas.Target.DrawLine({0, 1.5f}, {4, 1.5f}, {10, 20, 30}, 1, true);
  EXPECT_EQ(canvas.Target.Pixel(2, 1), 0xFF0A141Eu);
  EXPECT_EQ(canvas.Target.Pixel(2, 2), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace brenlock::test
