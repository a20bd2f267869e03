#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ViewTestSupport.h"
#include "view/CaveDrawing.h"

namespace brenlock::test {
namespace {

// A passage that wanders over the whole window, crossing every strip many times.
std::string Wander(int legs) {
  std::string points = Point('M', 0, 0, 0, "W0");
  std::uint32_t seed = 12345;
  double x = 0, y = 0;
  for (int i = 1; i <= legs; ++i) {
    seed = seed * 1664525u + 1013904223u;
    x += static_cast<double>(seed >> 16 & 0xFF) / 16 - 8;
    seed = seed * 1664525u + 1013904223u;
    y += static_cast<double>(seed >> 16 & 0xFF) / 16 - 8;
    points += Point(i % 50 == 0 ? 'M' : 'D', x, y, i % 7, "W" + std::to_string(i));
  }
  return Survey("W", points);
}

std::vector<std::uint32_t> Picture(const TCaveScene& scene, const TViewport& v, int strips,
                                   const TFrameOptions& o) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(v.Width() * v.Height()), 0xDEADBEEF);
  TRasterTarget target(pixels.data(), v.Width(), v.Height(), v.Width());
  std::vector<TCaveFrame> frames;
  EXPECT_TRUE(DrawCave(target, scene, v, o, frames, strips));
  return pixels;
}

int Channel(std::uint32_t p, int shift) {
  return static_cast<int>(p >> shift & 0xFF);
}

// Cut into strips drawn at once, the picture is the one drawn whole: no row left undrawn, no line
// missing where it crosses from strip to strip.
TEST(CaveDrawing, StripsMakeTheSamePicture) {
  const auto scene = SceneOf(Wander(3000));
  TViewport v;
  v.SetSize(331, 247);
  v.FitPlaneRect(SceneBounds(*scene, v.Projection()), 10);
  for (TColourMode mode : {TColourMode::Selection, TColourMode::Depth}) {
    TFrameOptions options;
    options.Mode = mode;
    const std::vector<std::uint32_t> whole = Picture(*scene, v, 1, options);
    for (int strips : {2, 3, 8, 500}) {
      const std::vector<std::uint32_t> cut = Picture(*scene, v, strips, options);
      int inked = 0, different = 0;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_NE(cut[i], 0xDEADBEEFu) << "pixel " << i << " left undrawn with " << strips << " strips";
        inked += whole[i] != 0xFFFFFFFFu;
        for (int shift : {0, 8, 16})
          if (std::abs(Channel(whole[i], shift) - Channel(cut[i], shift)) > 24) {
            ++different;
            break;
          }
      }
      EXPECT_GT(inked, 5000);
      // Only where a stroke is cut at a strip's edge may a merged point fall a little apart (with
      // strips one row high, more than 247 more than the cores, that is everywhere).
      if (strips <= 8) {
        EXPECT_LT(different, inked / 200) << strips << " strips";
      }
    }
  }
}

TEST(CaveDrawing, StripsForLargeCavesOnly) {
  EXPECT_EQ(StripsFor(*SceneOf(Wander(100))), 1);
  const int strips = StripsFor(*SceneOf(Wander(StripLegs + 100)));
  EXPECT_GE(strips, 1);
  EXPECT_LE(strips, 8);
}

TEST(CaveDrawing, StopLeavesNoPicture) {
  const auto scene = SceneOf(Wander(500));
  TViewport v;
  v.SetSize(100, 100);
  std::vector<std::uint32_t> pixels(100 * 100);
  TRasterTarget target(pixels.data(), 100, 100, 100);
  std::vector<TCaveFrame> frames;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(DrawCave(target, *scene, v, {}, frames, 4, stop.get_token()));
}

}  // namespace
}  // namespace brenlock::test
