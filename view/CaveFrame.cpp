/*
 * Turns a scene into one frame of stroke groups in screen pixels, one group per style slot: muted,
 * 32 depth bands, 10 section colours, then the selection. BuildFrame reuses the old groups'
 * storage, culls chunks whose screen box misses the window, and draws sub-pixel chunks as dots.
 * Each leg is projected, clipped to the guard band with ClipSegment unless its chunk lies wholly
 * inside, and passed to the TGroupWriter of its style. That writer joins consecutive legs into
 * polylines and merges points nearer than the merge distance. Writers are closed at the end, and
 * the non-empty groups are emitted in slot order.
 */
#include "view/CaveFrame.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brenlock {
namespace {

// Lowest to highest: deep blue, blue, teal, green, amber. No red: that is the highlight's.
constexpr std::array<TRgb, 5> DepthAnchors{
    {{40, 40, 150}, {30, 110, 210}, {0, 165, 160}, {100, 175, 50}, {230, 170, 0}}};

// Indexed by section modulo SectionColourCount, so section 13 takes entry 3.
constexpr std::array<TRgb, SectionColourCount> SectionPalette{{{31, 119, 180},
                                                               {255, 127, 14},
                                                               {44, 160, 44},
                                                               {148, 103, 189},
                                                               {140, 86, 75},
                                                               {227, 119, 194},
                                                               {127, 127, 127},
                                                               {188, 189, 34},
                                                               {23, 190, 207},
                                                               {57, 59, 121}}};

// Linear blend rounded to the nearest integer; b - a is computed as int, so a falling channel
// works, e.g. Mix(40, 30, 0.5) = lround(40 - 5) = 35.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) noexcept {
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// One group per style: Muted, the depth bands, the section colours, Selected.
constexpr int StyleSlots = 2 + DepthBands + SectionColourCount;

// Inverse of SlotOf: slot 0 is Muted, 1..32 the depth bands 0..31, 33..42 the section colours
// 0..9, and 43 (StyleSlots - 1) Selected.
TStrokeStyle StyleOfSlot(std::size_t slot) noexcept {
  if (slot == 0) return {TStrokeStyle::Muted, 0};
  if (slot < 1 + DepthBands) return {TStrokeStyle::Depth, static_cast<std::uint8_t>(slot - 1)};
  if (slot + 1 < StyleSlots) return {TStrokeStyle::Section, static_cast<std::uint8_t>(slot - 1 - DepthBands)};
  return {TStrokeStyle::Selected, 0};
}

// Assumes Index is below DepthBands for Depth and below SectionColourCount for Section, which
// LegStyle keeps; a larger index would land in another role's slot.
int SlotOf(TStrokeStyle style) noexcept {
  switch (style.Role) {
    case TStrokeStyle::Muted:
      return 0;
    case TStrokeStyle::Depth:
      return 1 + style.Index;
    case TStrokeStyle::Section:
      return 1 + DepthBands + style.Index;
    case TStrokeStyle::Selected:
      return StyleSlots - 1;
  }
  // Only reached for a Role outside the enumerators; maps it to the muted slot.
  return 0;
}

// Writes the polylines of one group, merging points closer than the merge distance.
class TGroupWriter {
 public:
  // The group this writer appends to; BuildFrame binds it before any call.
  TStrokeGroup* Group = nullptr;
  std::int32_t Last = -1;  // the point the open polyline ends at; -1 when it cannot go on

  // Closes any open polyline first, so a polyline is never left without its LineEnds entry;
  // LineStart lets Close count the new line's points.
  void Start(const TPoint2& p) {
    Close();
    LineStart = Group->Points.size();
    Emit(p);
    Open = true;
  }
  // Distance is measured from Kept, the last point emitted, not the last point added. A near point
  // is held as Pending and replaced by later near points, so a run of tiny legs keeps only its
  // final end. With merge2 = 1 and Kept (0,0): (0.5,0) becomes pending; (1.2,0) gives 1.44 >= 1,
  // so it is emitted and the pending point dropped.
  void Add(const TPoint2& p, double merge2) {
    const double dx = p.X - Kept.X;
    const double dy = p.Y - Kept.Y;
    if (dx * dx + dy * dy >= merge2) {
      Emit(p);
      HasPending = false;
    } else {
      Pending = p;
      HasPending = true;
    }
  }
  // Keeps every polyline at two points at least: a held pending point is emitted, or a lone start
  // is repeated as a two-point dot.
  void Close() {
    if (!Open) return;
    if (HasPending || Group->Points.size() - LineStart < 2) Emit(HasPending ? Pending : Kept);
    HasPending = false;
    Group->LineEnds.push_back(static_cast<std::int32_t>(Group->Points.size()));
    Open = false;
  }
  // Start emits p and Emit repeats it, so Close finds two points and adds nothing. Last = -1 makes
  // the next leg begin a new polyline.
  void Dot(const TPoint2& p) {
    Start(p);
    Emit(p);
    Close();
    Last = -1;
  }

 private:
  // Points are stored as float, while Kept stays double for the merge test.
  void Emit(const TPoint2& p) {
    Group->Points.push_back({static_cast<float>(p.X), static_cast<float>(p.Y)});
    Kept = p;
  }

  bool Open = false;
  bool HasPending = false;
  TPoint2 Kept;
  TPoint2 Pending;
  std::size_t LineStart = 0;
};

// Edges count as inside.
bool Inside(const TPoint2& p, const TRect2& r) noexcept {
  return p.X >= r.MinX && p.X <= r.MaxX && p.Y >= r.MinY && p.Y <= r.MaxY;
}

// Projected points may be infinite or NaN; legs with such an end are dropped instead of clipped.
bool Finite(const TPoint2& p) noexcept {
  return std::isfinite(p.X) && std::isfinite(p.Y);
}

}  // namespace

// Maps fraction onto the four spans between the five anchors. The index is capped at 3, so 1 gives
// the last anchor with t = 1. Example: 0.6 gives at = 2.4, i = 2, t = 0.4, blending teal and green
// into (40, 169, 116).
TRgb DepthColour(double fraction) noexcept {
  if (!(fraction > 0)) fraction = 0;  // also NaN
  if (fraction > 1) fraction = 1;
  const double at = fraction * (DepthAnchors.size() - 1);
  const auto i = std::min(static_cast<std::size_t>(at), DepthAnchors.size() - 2);
  const double t = at - static_cast<double>(i);
  const TRgb a = DepthAnchors[i];
  const TRgb b = DepthAnchors[i + 1];
  return {Mix(a.R, b.R, t), Mix(a.G, b.G, t), Mix(a.B, b.B, t)};
}

// Negative sections (no section) are muted.
TRgb SectionColour(std::int32_t section) noexcept {
  if (section < 0) return MutedColour;
  return SectionPalette[static_cast<std::size_t>(section % SectionColourCount)];
}

// A depth band takes the colour of its middle: band 0 of 32 uses fraction 0.5 / 32.
TRgb TStrokeStyle::Colour() const noexcept {
  switch (Role) {
    case Muted:
      return MutedColour;
    case Depth:
      return DepthColour((Index + 0.5) / DepthBands);
    case Section:
      return SectionPalette[Index % SectionColourCount];
    case Selected:
      return HighlightColour;
  }
  return MutedColour;
}

// A negative indexInSection selects the whole section's range; an unknown section or survey yields
// the empty {0, 0}.
TViewSelection SelectionOf(const TCaveScene& scene, std::int32_t section, std::int32_t indexInSection) {
  if (section < 0 || section >= static_cast<std::int32_t>(scene.Sections().size())) return {};
  if (indexInSection < 0) {
    const TSceneSection& s = scene.Sections()[static_cast<std::size_t>(section)];
    return {s.FirstSurvey, s.EndSurvey};
  }
  const std::int32_t survey = scene.SurveyIndex(section, indexInSection);
  return survey < 0 ? TViewSelection{} : TViewSelection{survey, survey + 1};
}

// The selection wins in every mode. In Depth mode z is placed in the scene's range; a flat range
// gives 0.5, band 16. The band is floor(fraction * 32) capped at 31, so z = DepthMax falls in band
// 31. In Section mode a survey of -1, or one outside every section, is muted. A non-negative
// survey must index Surveys().
TStrokeStyle LegStyle(const TCaveScene& scene, const TFrameOptions& options, std::int32_t survey,
                      double z) noexcept {
  if (survey >= 0 && options.Selection.Holds(survey)) return {TStrokeStyle::Selected, 0};
  switch (options.Mode) {
    case TColourMode::Selection:
      break;
    case TColourMode::Depth: {
      const double range = scene.DepthMax() - scene.DepthMin();
      double fraction = range > 0 ? (z - scene.DepthMin()) / range : 0.5;
      if (!(fraction > 0)) fraction = 0;  // also NaN
      if (fraction > 1) fraction = 1;
      const int band = std::min(static_cast<int>(fraction * DepthBands), DepthBands - 1);
      return {TStrokeStyle::Depth, static_cast<std::uint8_t>(band)};
    }
    case TColourMode::Section: {
      const std::int32_t section =
          survey >= 0 ? scene.Surveys()[static_cast<std::size_t>(survey)].Section : -1;
      if (section < 0) break;
      return {TStrokeStyle::Section, static_cast<std::uint8_t>(section % SectionColourCount)};
    }
  }
  return {TStrokeStyle::Muted, 0};
}

bool ClipSegment(TPoint2& a, TPoint2& b, const TRect2& rect) noexcept {
  // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside the rectangle.
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  double t0 = 0;
  double t1 = 1;
  // Per edge, p is the rate at which t leaves that side and q the distance still inside. A zero p
  // means the segment runs parallel to the edge and is rejected only if it is already outside.
  // Negative p is an entering edge that raises t0; positive p is a leaving edge that lowers t1. An
  // early return keeps t0 <= t1. Example: a = (-10,5), b = (10,5) in [0,20]² gives t0 = 0.5, so a
  // becomes (0,5).
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - rect.MinX, rect.MaxX - a.X, a.Y - rect.MinY, rect.MaxY - a.Y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Clamped: with ends far beyond the rectangle the products lose every digit that matters.
  auto at = [&](double t) {
    return TPoint2{std::clamp(a.X + t * dx, rect.MinX, rect.MaxX),
                   std::clamp(a.Y + t * dy, rect.MinY, rect.MaxY)};
  };
  // Both ends are computed before either is assigned, because the lambda reads a by reference and
  // the second end would otherwise start from the moved first one.
  const TPoint2 start = at(t0);
  const TPoint2 end = at(t1);
  a = start;
  b = end;
  return true;
}

void BuildFrame(const TCaveScene& scene, const TViewport& viewport, const TFrameOptions& options,
                TCaveFrame& frame, std::stop_token stop) {
  // Keep the storage of the groups from the last frame.
  std::array<TStrokeGroup, StyleSlots> groups;
  // Old groups are cleared but keep their capacity, moved back to the slot of their style; this
  // relies on the frame holding at most one group per slot, as every BuildFrame output does.
  for (TStrokeGroup& group : frame.Groups) {
    group.Points.clear();
    group.LineEnds.clear();
    groups[static_cast<std::size_t>(SlotOf(group.Style))] = std::move(group);
  }
  frame.Groups.clear();
  frame.Stats = {};
  frame.Cancelled = false;

  std::array<TGroupWriter, StyleSlots> writers;
  for (std::size_t i = 0; i < writers.size(); ++i) {
    // Every slot gets its style again, since a slot left empty by the last frame holds a default
    // group.
    groups[i].Style = StyleOfSlot(i);
    writers[i].Group = &groups[i];
  }

  // With rows set, the clip and cull rectangles cover only that strip. Example: Guard 16, rows
  // [100, 200) and width 800 give the guard x -16..816, y 84..216.
  const bool rows = options.RowsEnd > options.RowsBegin;
  const double top = rows ? options.RowsBegin : 0;
  const double bottom = rows ? options.RowsEnd : viewport.Height();
  const TRect2 guard{-options.Guard, top - options.Guard, viewport.Width() + options.Guard,
                     bottom + options.Guard};
  // A chunk whose lines could touch the window: its box grown by the widest line.
  const TRect2 visible{-2, top - 2, viewport.Width() + 2.0, bottom + 2};
  // Squared so the merge test needs no square root.
  const double merge2 = options.MergeDistance * options.MergeDistance;
  const TProjection& projection = viewport.Projection();
  const double scale = viewport.Scale();

  // Screen = origin + the projection's right and up vectors scaled, relative to the centre.
  const T3DVector centre = viewport.Centre();
  const T3DVector right = projection.Right();
  const T3DVector up = projection.Up();
  const double ox = viewport.Width() / 2.0;
  const double oy = viewport.Height() / 2.0;
  // The axes scaled once; the right axis never has height, and in profile up is height alone.
  const double rx = right.X * scale, ry = right.Y * scale;
  const double ux = up.X * scale, uy = up.Y * scale, uz = up.Z * scale;
  // Screen y grows downward, so the up component is subtracted from the centre row; the view
  // centre maps to (Width/2, Height/2).
  auto toScreen = [&](const T3DVector& p) {
    const double x = p.X - centre.X;
    const double y = p.Y - centre.Y;
    const double z = p.Z - centre.Z;
    return TPoint2{ox + x * rx + y * ry, oy - (x * ux + y * uy + z * uz)};
  };

  // The chunks to look at: all of them, or only the selection's.
  const std::vector<TSceneChunk>& chunks = scene.Chunks();
  std::size_t firstChunk = 0;
  std::size_t endChunk = chunks.size();
  // A survey range's chunks are contiguous, since the scene adds them survey by survey. A negative
  // First is treated as 0; an empty or out-of-range selection leaves no chunks at all.
  if (options.SelectionOnly) {
    const auto& surveys = scene.Surveys();
    const auto first = static_cast<std::size_t>(std::max(options.Selection.First, 0));
    const auto end = static_cast<std::size_t>(std::max(options.Selection.End, 0));
    endChunk = firstChunk = 0;
    if (first < end && end <= surveys.size()) {
      firstChunk = static_cast<std::size_t>(surveys[first].FirstChunk);
      endChunk = static_cast<std::size_t>(surveys[end - 1].EndChunk);
    }
  }

  // -2 matches no chunk (they use -1 before the first survey), so the first chunk always computes
  // its style.
  std::int32_t survey = -2;
  TStrokeStyle surveyStyle;  // the style of every leg of the survey, in the modes without depth
  for (std::size_t c = firstChunk; c < endChunk; ++c) {
    const TSceneChunk& chunk = chunks[c];
    // Checked once per chunk. A cancelled frame still closes its writers and keeps what was built.
    if (stop.stop_requested()) {
      frame.Cancelled = true;
      break;
    }
    if (chunk.Legs == 0) continue;
    const TRect2 box = viewport.ScreenBox(chunk.Box);
    if (!box.Intersects(visible)) {
      ++frame.Stats.ChunksCulled;
      continue;
    }
    if (chunk.Survey != survey) {
      survey = chunk.Survey;
      // Non-depth styles depend only on the survey, so this runs once per survey; z = 0 only
      // reveals the role. A selected survey returns Selected, which keeps it highlighted in Depth
      // mode too.
      surveyStyle = LegStyle(scene, options, survey, 0);
    }
    const bool byDepth = surveyStyle.Role == TStrokeStyle::Depth;
    // Under a pixel both ways, the chunk becomes one dot at the box centre, coloured by the box's
    // mid-height in Depth mode. It counts as a dot, not a drawn chunk, and its legs are not added.
    if (box.Width() < 1 && box.Height() < 1) {
      const TStrokeStyle style =
          byDepth ? LegStyle(scene, options, survey, (chunk.Box.Min.Z + chunk.Box.Max.Z) / 2) : surveyStyle;
      writers[static_cast<std::size_t>(SlotOf(style))].Dot(
          {(box.MinX + box.MaxX) / 2, (box.MinY + box.MaxY) / 2});
      ++frame.Stats.ChunkDots;
      continue;
    }
    ++frame.Stats.ChunksDrawn;
    frame.Stats.Legs += chunk.Legs;
    // A chunk inside the band needs no clipping: every point of it is inside too.
    const bool inside =
        box.MinX >= guard.MinX && box.MaxX <= guard.MaxX && box.MinY >= guard.MinY && box.MaxY <= guard.MaxY;

    // For the chunk's first leg, p - 1 may sit in the previous chunk. Point 0 is never a leg end,
    // so p - 1 is at least 0.
    std::int32_t projected = -1;  // the point whose screen position `from` holds
    TPoint2 from;
    TGroupWriter* writer = &writers[static_cast<std::size_t>(SlotOf(surveyStyle))];
    for (std::int32_t p = chunk.FirstPoint; p < chunk.EndPoint; ++p) {
      if (!scene.IsLegEnd(p)) continue;
      // Consecutive legs share a point, so it is projected once; only a leg after a move, or the
      // first leg here, projects its start.
      if (projected != p - 1) from = toScreen(scene.Position(p - 1));
      TPoint2 to = toScreen(scene.Position(p));
      projected = p;
      // In Depth mode each leg picks its writer by the mean height of its ends, so a polyline
      // breaks wherever the band changes.
      if (byDepth) {
        const TStrokeStyle style =
            LegStyle(scene, options, survey, (scene.Position(p - 1).Z + scene.Position(p).Z) / 2);
        writer = &writers[static_cast<std::size_t>(SlotOf(style))];
      }
      if (inside) {
        // A leg continues the open polyline only if this writer's last leg ended at its start.
        if (writer->Last != p - 1) writer->Start(from);
        writer->Add(to, merge2);
        writer->Last = p;
        from = to;
        continue;
      }

      TPoint2 start = from;
      const TPoint2 end = to;
      // The next leg starts from this unclipped end, not the clipped one.
      from = end;
      if (!Finite(start) || !Finite(to)) {
        writer->Last = -1;
        continue;
      }
      const bool startInside = Inside(start, guard);
      const bool endInside = Inside(to, guard);
      if (!(startInside && endInside) && !ClipSegment(start, to, guard)) {
        writer->Last = -1;
        continue;
      }
      // A clipped start always begins a new polyline. A clipped end sets Last to -1, so the
      // following leg starts afresh.
      if (!(startInside && writer->Last == p - 1)) writer->Start(start);
      writer->Add(to, merge2);
      writer->Last = endInside ? p : -1;
    }
  }

  // Flushes pending points and closes the last polyline of each writer.
  for (TGroupWriter& writer : writers) writer.Close();
  for (TStrokeGroup& group : groups) {
    if (group.LineEnds.empty()) continue;
    frame.Stats.Points += static_cast<std::int32_t>(group.Points.size());
    frame.Stats.Lines += static_cast<std::int32_t>(group.LineEnds.size());
  }
  // In slot order: muted, depth bands low to high, sections, and the selection last.
  for (TStrokeGroup& group : groups)
    if (!group.LineEnds.empty()) frame.Groups.push_back(std::move(group));
}

// Builds into a fresh frame with no stop token, so it always runs to the end.
TCaveFrame BuildFrame(const TCaveScene& scene, const TViewport& viewport, const TFrameOptions& options) {
  TCaveFrame frame;
  BuildFrame(scene, viewport, options, frame);
  return frame;
}

}  // namespace brenlock
