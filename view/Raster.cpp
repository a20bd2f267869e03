#include "view/Raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brenlock {
namespace {

// Floor and ceiling of v brought into [-1, size + 1] first, so that the result fits an int. Plain
// casts: the library's floor and ceil are calls on the processors the program is built for, and
// every line needs four.
int FloorIn(double v, int size) noexcept {
  v = std::clamp(v, -1.0, size + 1.0);
  const int i = static_cast<int>(v);
  return i - (v < i);
}

int CeilIn(double v, int size) noexcept {
  v = std::clamp(v, -1.0, size + 1.0);
  const int i = static_cast<int>(v);
  return i + (v > i);
}

// Pixel index range [lo, hi) of the pixel centres (index + 0.5) from s towards e, with e itself
// when `withEnd`, clamped to [0, size].
void CentreRange(double s, double e, bool withEnd, int size, int& lo, int& hi) noexcept {
  if (e >= s) {
    lo = CeilIn(s - 0.5, size);
    hi = withEnd ? FloorIn(e - 0.5, size) + 1 : CeilIn(e - 0.5, size);
  } else {
    lo = withEnd ? CeilIn(e - 0.5, size) : FloorIn(e - 0.5, size) + 1;
    hi = FloorIn(s - 0.5, size) + 1;
  }
  lo = std::clamp(lo, 0, size);
  hi = std::clamp(hi, 0, size);
}

// Covers the opaque pixel with the opaque colour by coverage / 256: source * a + destination *
// (256 - a), shifted back by 8 bits, red and blue at once, then green.
inline void Blend(std::uint32_t& dst, std::uint32_t colour, std::uint32_t coverage) noexcept {
  // Where the legs are dense most pixels are the colour already, and stay so.
  if (dst == colour) return;
  if (coverage >= 256) {
    dst = colour;
    return;
  }
  const std::uint32_t inverse = 256 - coverage;
  const std::uint32_t rb = (((colour & 0xFF00FFu) * coverage + (dst & 0xFF00FFu) * inverse) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((colour & 0x00FF00u) * coverage + (dst & 0x00FF00u) * inverse) >> 8) & 0x00FF00u;
  dst = 0xFF000000u | rb | g;
}

}  // namespace

void TRasterTarget::Fill(TRgb colour) noexcept {
  const std::uint32_t c = PixelOf(colour);
  for (int y = 0; y < FHeight; ++y) std::fill_n(Pixels + y * Stride, FWidth, c);
}

int TRasterTarget::DrawLine(TPixel a, TPixel b, TRgb colour, double width) noexcept {
  return DrawLine(a, b, colour, width, false);
}

int TRasterTarget::DrawLine(TPixel a, TPixel b, TRgb colour, double width, bool withEnd) noexcept {
  double x0 = a.X, y0 = static_cast<double>(a.Y) - FirstRow, x1 = b.X,
         y1 = static_cast<double>(b.Y) - FirstRow;
  // One test for all four: a sum is finite only when each is (a sum too large for a double is a
  // line far off the picture anyway).
  if (!std::isfinite(x0 + y0 + x1 + y1)) return 0;
  // Walk along the longer axis ("major"), one pixel at a time.
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  const int majorSize = steep ? FHeight : FWidth;
  const int minorSize = steep ? FWidth : FHeight;
  int lo, hi;
  CentreRange(x0, x1, withEnd, majorSize, lo, hi);
  if (lo >= hi || x1 == x0) return 0;
  const double slope = (y1 - y0) / (x1 - x0);
  // Half the line's thickness measured across the major axis.
  const double half = width / 2 * std::sqrt(1 + slope * slope);
  const std::uint32_t c = PixelOf(colour);
  const double minorEnd = minorSize;
  // Pixel (major i, minor j) is at first + i * along + j * across.
  const std::ptrdiff_t along = steep ? Stride : 1;
  const std::ptrdiff_t across = steep ? 1 : Stride;
  // A line of up to two pixels across covers at most three pixels of a column.
  const bool thin = half <= 1;
  double middle = y0 + (lo + 0.5 - x0) * slope;
  for (int i = lo; i < hi; ++i, middle += slope) {
    const double top = middle - half;
    const double bottom = middle + half;
    if (bottom <= 0 || top >= minorEnd) continue;
    std::uint32_t* column = Pixels + i * along;
    // Both are inside (-1, minorSize + 1) here, so the casts cannot overflow.
    int j = top <= 0 ? 0 : static_cast<int>(top);
    if (thin && top > 0 && j + 3 <= minorSize) {
      const double edge = j + 1.0;
      const double cover[3] = {std::min(bottom, edge) - top, std::min(bottom, edge + 1) - edge,
                               bottom - edge - 1};
      std::uint32_t* pixel = column + j * across;
      for (const double c0 : cover) {
        if (c0 > 0) Blend(*pixel, c, static_cast<std::uint32_t>(c0 * 256 + 0.5));
        pixel += across;
      }
      continue;
    }
    const int last = bottom >= minorEnd ? minorSize - 1 : static_cast<int>(bottom);
    for (; j <= last; ++j) {
      const double cover = std::min(bottom, j + 1.0) - std::max(top, static_cast<double>(j));
      const auto coverage = static_cast<std::uint32_t>(cover * 256 + 0.5);
      if (coverage != 0) Blend(column[j * across], c, coverage);
    }
  }
  return hi - lo;
}

void TRasterTarget::DrawDot(TPixel p, TRgb colour, double width) noexcept {
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
  const double px = p.X;
  const double py = static_cast<double>(p.Y) - FirstRow;
  const int size = std::max(1, static_cast<int>(std::lround(std::min(width, 64.0))));
  if (px < -size || py < -size || px > FWidth + size || py > FHeight + size) return;
  const int left = FloorIn(px - (size - 1) / 2.0, FWidth);
  const int top = FloorIn(py - (size - 1) / 2.0, FHeight);
  const int x0 = std::clamp(left, 0, FWidth);
  const int x1 = std::clamp(left + size, 0, FWidth);
  const int y0 = std::clamp(top, 0, FHeight);
  const int y1 = std::clamp(top + size, 0, FHeight);
  const std::uint32_t c = PixelOf(colour);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Pixels[y * Stride + x] = c;
}

void TRasterTarget::DrawGroup(const TStrokeGroup& group) noexcept {
  const TRgb colour = group.Style.Colour();
  const double width = group.Style.Width();
  std::size_t begin = 0;
  for (const std::int32_t lineEnd : group.LineEnds) {
    const auto end = static_cast<std::size_t>(lineEnd);
    int drawn = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
      drawn += DrawLine(group.Points[i - 1], group.Points[i], colour, width, i + 1 == end);
    if (drawn == 0 && begin < end) DrawDot(group.Points[begin], colour, width);
    begin = end;
  }
}

void TRasterTarget::DrawFrame(const TCaveFrame& frame) noexcept {
  for (const TStrokeGroup& group : frame.Groups) DrawGroup(group);
}

}  // namespace brenlock
