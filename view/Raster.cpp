#include "view/Raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brenlock {
namespace {

// Pixel index range [lo, hi) of the pixel centres (index + 0.5) from s towards e, with e itself
// when `withEnd`, clamped to [0, size].
void CentreRange(double s, double e, bool withEnd, int size, int& lo, int& hi) noexcept {
  double l, h;
  if (e >= s) {
    l = std::ceil(s - 0.5);
    h = withEnd ? std::floor(e - 0.5) + 1 : std::ceil(e - 0.5);
  } else {
    l = withEnd ? std::ceil(e - 0.5) : std::floor(e - 0.5) + 1;
    h = std::floor(s - 0.5) + 1;
  }
  lo = static_cast<int>(std::clamp(l, 0.0, static_cast<double>(size)));
  hi = static_cast<int>(std::clamp(h, 0.0, static_cast<double>(size)));
}

// Covers the pixel with the opaque colour by coverage / 255: (source * a + destination * (255 - a))
// / 255 rounded, both channel pairs at once.
inline void Blend(std::uint32_t& dst, std::uint32_t colour, std::uint32_t coverage) noexcept {
  if (coverage >= 255) {
    dst = colour;
    return;
  }
  const std::uint32_t inverse = 255 - coverage;
  std::uint32_t rb = (colour & 0xFF00FFu) * coverage + (dst & 0xFF00FFu) * inverse;
  std::uint32_t ag = ((colour >> 8) & 0xFF00FFu) * coverage + ((dst >> 8) & 0xFF00FFu) * inverse;
  rb = ((rb + 0x800080u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  ag = (ag + 0x800080u + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  dst = ag | rb;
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
  double x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return 0;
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
  double middle = y0 + (lo + 0.5 - x0) * slope;
  for (int i = lo; i < hi; ++i, middle += slope) {
    const double top = middle - half;
    const double bottom = middle + half;
    if (bottom <= 0 || top >= minorEnd) continue;
    // Both are inside (-1, minorSize + 1) here, so the casts cannot overflow.
    int j = top <= 0 ? 0 : static_cast<int>(top);
    const int last = bottom >= minorEnd ? minorSize - 1 : static_cast<int>(bottom);
    for (; j <= last; ++j) {
      const double cover = std::min(bottom, j + 1.0) - std::max(top, static_cast<double>(j));
      const auto coverage = static_cast<std::uint32_t>(cover * 255 + 0.5);
      if (coverage == 0) continue;
      Blend(steep ? Pixels[i * Stride + j] : Pixels[j * Stride + i], c, coverage);
    }
  }
  return hi - lo;
}

void TRasterTarget::DrawDot(TPixel p, TRgb colour, double width) noexcept {
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
  const double size = std::max(1.0, std::round(width));
  const double left = std::floor(p.X - (size - 1) / 2);
  const double top = std::floor(p.Y - (size - 1) / 2);
  const int x0 = static_cast<int>(std::clamp(left, 0.0, static_cast<double>(FWidth)));
  const int x1 = static_cast<int>(std::clamp(left + size, 0.0, static_cast<double>(FWidth)));
  const int y0 = static_cast<int>(std::clamp(top, 0.0, static_cast<double>(FHeight)));
  const int y1 = static_cast<int>(std::clamp(top + size, 0.0, static_cast<double>(FHeight)));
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
