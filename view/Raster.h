#pragma once
// Draws the lines of a frame into a block of 32-bit pixels, antialiased. A general 2-D library
// spends about half a microsecond on each short line it strokes; a cave of a million legs needs
// a few nanoseconds a pixel, so the view draws its lines itself.
//
// Pixels are premultiplied ARGB in one 32-bit word each (0xAARRGGBB), rows `Stride` words apart,
// the layout of a premultiplied 32-bit image of the window toolkit. The picture is opaque: drawing
// starts with Fill, and lines are blended in as if every pixel's alpha were full.

#include <cstddef>
#include <cstdint>

#include "view/CaveFrame.h"

namespace brenlock {

class TRasterTarget {
 public:
  TRasterTarget(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride) noexcept
      : Pixels(pixels), FWidth(width), FHeight(height), Stride(stride) {}
  /// Rows [first, first + height) of a larger picture, `pixels` pointing at row `first`: lines
  /// are given in the coordinates of the whole picture.
  TRasterTarget(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride, int first) noexcept
      : Pixels(pixels), FWidth(width), FHeight(height), Stride(stride), FirstRow(static_cast<float>(first)) {}

  int Width() const noexcept { return FWidth; }
  int Height() const noexcept { return FHeight; }
  std::uint32_t Pixel(int x, int y) const noexcept { return Pixels[y * Stride + x]; }

  /// Rows [first, end) of this target, drawn to in this target's coordinates.
  TRasterTarget Rows(int first, int end) const noexcept {
    return TRasterTarget(Pixels + first * Stride, FWidth, end - first, Stride,
                         static_cast<int>(FirstRow) + first);
  }

  /// Every pixel in the opaque colour.
  void Fill(TRgb colour) noexcept;
  /// A line of `width` pixels from a to b: the pixels whose centres lie along it, each covered in
  /// proportion to the part of it the line crosses. The line ends at b's pixel without covering it,
  /// so the joints of a polyline are not drawn twice. Returns the number of columns or rows drawn.
  int DrawLine(TPixel a, TPixel b, TRgb colour, double width) noexcept;
  /// The same, covering b's pixel too when `withEnd` (the last line of a polyline).
  int DrawLine(TPixel a, TPixel b, TRgb colour, double width, bool withEnd) noexcept;
  /// A square dot of `width` pixels (at least one pixel) at p.
  void DrawDot(TPixel p, TRgb colour, double width) noexcept;
  /// The polylines of a group; a polyline too short to cross a pixel centre shows as a dot.
  void DrawGroup(const TStrokeGroup& group) noexcept;
  /// Every group of the frame, in order.
  void DrawFrame(const TCaveFrame& frame) noexcept;

 private:
  std::uint32_t* Pixels;
  int FWidth;
  int FHeight;
  std::ptrdiff_t Stride;
  float FirstRow = 0;
};

/// The opaque pixel word of a colour.
constexpr std::uint32_t PixelOf(TRgb c) noexcept {
  return 0xFF000000u | (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
}

}  // namespace brenlock
