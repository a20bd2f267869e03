#pragma once
// One frame of the cave view: the legs that show in the window, in screen pixels, as polylines
// grouped by the way they are drawn (a stroke group per colour). Building a frame
// - skips every chunk whose box lies off screen,
// - clips what crosses the window's edge to a band just outside it,
// - merges runs of points that fall within a fraction of a pixel of each other (when zoomed out a
//   million legs become about as many points as the window has pixels),
// - draws a chunk that would cover less than a pixel as one dot.

#include <cstdint>
#include <stop_token>
#include <vector>

#include "view/CaveScene.h"
#include "view/Viewport.h"

namespace brenlock {

enum class TColourMode {
  Selection,  // the selection in the highlight colour, the rest muted
  Depth,      // by the height of each leg, lowest to highest
  Section,    // one colour per section
};

struct TRgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

inline constexpr TRgb BackgroundColour{255, 255, 255};
inline constexpr TRgb MutedColour{128, 138, 152};
inline constexpr TRgb HighlightColour{214, 28, 40};
inline constexpr int DepthBands = 32;
inline constexpr int SectionColourCount = 10;

/// The depth colour at `fraction` of the depth range: 0 the lowest, 1 the highest.
TRgb DepthColour(double fraction) noexcept;
/// The colour of a section (the palette repeats every SectionColourCount sections).
TRgb SectionColour(std::int32_t section) noexcept;

/// How a stroke group is drawn.
struct TStrokeStyle {
  enum TRole : std::uint8_t { Muted, Depth, Section, Selected };
  TRole Role = Muted;
  std::uint8_t Index = 0;  // depth band or section colour

  TRgb Colour() const noexcept;
  /// Line width in pixels.
  double Width() const noexcept { return Role == Selected ? 2.0 : 1.0; }
  friend bool operator==(const TStrokeStyle&, const TStrokeStyle&) = default;
};

/// The selected surveys, as scene survey indices [First, End): one survey, or every survey of a
/// section; empty when nothing is selected.
struct TViewSelection {
  std::int32_t First = 0;
  std::int32_t End = 0;

  bool Empty() const noexcept { return End <= First; }
  bool Holds(std::int32_t survey) const noexcept { return survey >= First && survey < End; }
  friend bool operator==(const TViewSelection&, const TViewSelection&) = default;
};

/// The selection of a tree node: its section's surveys, or the one survey (empty when the node
/// does not exist in the scene).
TViewSelection SelectionOf(const TCaveScene& scene, std::int32_t section, std::int32_t indexInSection);

/// A point of a frame, in pixels.
struct TPixel {
  float X = 0;
  float Y = 0;
};

/// Polylines drawn alike.
struct TStrokeGroup {
  TStrokeStyle Style;
  std::vector<TPixel> Points;
  /// Polyline i is Points[LineEnds[i - 1] (0 for i = 0), LineEnds[i]); each has 2 points at least
  /// (a dot: two equal points).
  std::vector<std::int32_t> LineEnds;
};

struct TFrameStats {
  std::int32_t ChunksDrawn = 0;
  std::int32_t ChunksCulled = 0;
  std::int32_t ChunkDots = 0;
  std::int32_t Legs = 0;    // legs looked at in the chunks drawn
  std::int32_t Points = 0;  // points in the frame
  std::int32_t Lines = 0;   // polylines in the frame
};

struct TFrameOptions {
  TColourMode Mode = TColourMode::Selection;
  TViewSelection Selection;
  /// Only the selection's legs: the layer the view draws over a picture made without selection.
  bool SelectionOnly = false;
  /// Points closer than this to the last point kept (pixels) are merged with it: legs shorter than
  /// a pixel become part of the next.
  double MergeDistance = 1;
  /// Width of the band outside the window that lines are clipped to (pixels).
  double Guard = 16;
  /// When RowsEnd > RowsBegin, only the window's rows [RowsBegin, RowsEnd) are drawn: the lines
  /// are clipped to them (and the guard band around them), in the window's coordinates.
  int RowsBegin = 0;
  int RowsEnd = 0;
};

struct TCaveFrame {
  /// In drawing order: the selection's group last, on top.
  std::vector<TStrokeGroup> Groups;
  TFrameStats Stats;
  bool Cancelled = false;
};

/// Builds the frame of `scene` in `viewport` into `frame` (whose storage is reused). A stop
/// request ends it early with Cancelled set.
void BuildFrame(const TCaveScene& scene, const TViewport& viewport, const TFrameOptions& options,
                TCaveFrame& frame, std::stop_token stop = {});
TCaveFrame BuildFrame(const TCaveScene& scene, const TViewport& viewport, const TFrameOptions& options);

/// The style of a leg of `survey` whose middle is at height `z`.
TStrokeStyle LegStyle(const TCaveScene& scene, const TFrameOptions& options, std::int32_t survey,
                      double z) noexcept;

/// Cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool ClipSegment(TPoint2& a, TPoint2& b, const TRect2& rect) noexcept;

}  // namespace brenlock
