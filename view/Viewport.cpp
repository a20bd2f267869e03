/*
 * Maps between the plot in feet and the window in pixels. A TProjection rotates a world point by
 * the bearing onto plane coordinates. A TViewport scales those coordinates about the window's
 * centre and flips y for the screen. The viewport keeps one world centre, and every method finds
 * the centre's plane position by projecting it again, so a change of projection keeps the same
 * centre. Fitting, zooming and panning compute a new plane centre and lift it back to the world
 * through PlaneToWorld. PlaneToWorld keeps the centre's depth along the view direction.
 */
#include "view/Viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brenlock {
namespace {

// Sine and cosine of a whole number of degrees, exact at the quarter turns.
void SinCos(int degrees, double& s, double& c) noexcept {
  // Make passes only 0..359 here. At the quarter turns, sin and cos of pi-based radians would
  // leave tiny nonzero residues.
  switch (degrees) {
    case 0:
      s = 0, c = 1;
      return;
    case 90:
      s = 1, c = 0;
      return;
    case 180:
      s = 0, c = -1;
      return;
    case 270:
      s = -1, c = 0;
      return;
    default:
      break;
  }
  const double r = degrees * std::numbers::pi / 180;
  s = std::sin(r);
  c = std::cos(r);
}

}  // namespace

void TRect2::Add(const TPoint2& p) noexcept {
  // The first point sets both corners, replacing the Min > Max sentinel of an empty rectangle.
  if (Empty()) {
    MinX = MaxX = p.X;
    MinY = MaxY = p.Y;
    return;
  }
  MinX = std::min(MinX, p.X);
  MaxX = std::max(MaxX, p.X);
  MinY = std::min(MinY, p.Y);
  MaxY = std::max(MaxY, p.Y);
}

void TRect2::Add(const TRect2& r) noexcept {
  // Skipping an empty rectangle keeps its sentinel corners (1, 1) and (0, 0) out of the bounds.
  if (r.Empty()) return;
  Add(TPoint2{r.MinX, r.MinY});
  Add(TPoint2{r.MaxX, r.MaxY});
}

TProjection TProjection::Make(TViewKind kind, int bearing) noexcept {
  TProjection p;
  p.FKind = kind;
  // -90 becomes 270, and 720 becomes 0.
  p.FBearing = ((bearing % 360) + 360) % 360;
  SinCos(p.FBearing, p.Sin, p.Cos);
  return p;
}

TRect2 TProjection::ProjectBox(const TBox3& box) const noexcept {
  TRect2 r;
  if (box.Empty()) return r;
  // Bits 0, 1 and 2 of i choose the minimum or maximum of x, y and z. All eight corners are needed
  // because a rotated box's extremes can fall on any of them.
  for (int i = 0; i < 8; ++i) {
    const T3DVector corner{(i & 1) ? box.Max.X : box.Min.X, (i & 2) ? box.Max.Y : box.Min.Y,
                           (i & 4) ? box.Max.Z : box.Min.Z};
    r.Add(Project(corner));
  }
  return r;
}

void TViewport::SetSize(int width, int height) noexcept {
  FWidth = std::max(width, 1);
  FHeight = std::max(height, 1);
}

void TViewport::SetScale(double pixelsPerFoot) noexcept {
  // Zero, negative and NaN scales are ignored. Any other scale is clamped to the zoom limits.
  if (!(pixelsPerFoot > 0)) return;  // also NaN
  FScale = std::clamp(pixelsPerFoot, MinScale, MaxScale);
}

TPoint2 TViewport::PlaneToScreen(const TPoint2& p) const noexcept {
  const TPoint2 c = FProjection.Project(FCentre);
  // Plane Y points up but screen y points down, hence the minus. Example: a window 800 wide at 2
  // pixels a foot puts a point 10 ft right of the centre at x = 400 + 20 = 420.
  return {FWidth / 2.0 + (p.X - c.X) * FScale, FHeight / 2.0 - (p.Y - c.Y) * FScale};
}

TPoint2 TViewport::ToScreen(const T3DVector& p) const noexcept {
  return PlaneToScreen(FProjection.Project(p));
}

TPoint2 TViewport::ScreenToPlane(const TPoint2& s) const noexcept {
  const TPoint2 c = FProjection.Project(FCentre);
  // The inverse of PlaneToScreen.
  return {c.X + (s.X - FWidth / 2.0) / FScale, c.Y - (s.Y - FHeight / 2.0) / FScale};
}

T3DVector TViewport::PlaneToWorld(const TPoint2& p) const noexcept {
  const TPoint2 c = FProjection.Project(FCentre);
  const T3DVector right = FProjection.Right();
  const T3DVector up = FProjection.Up();
  const double dx = p.X - c.X;
  const double dy = p.Y - c.Y;
  // Moving from the centre only along Right and Up keeps the centre's depth, so the result lies on
  // the plane through the centre that faces the viewer.
  return {FCentre.X + dx * right.X + dy * up.X, FCentre.Y + dx * right.Y + dy * up.Y,
          FCentre.Z + dx * right.Z + dy * up.Z};
}

TRect2 TViewport::ScreenBox(const TBox3& box) const noexcept {
  if (box.Empty()) return {};
  // Halves first: a box across the whole range of doubles still has a finite centre.
  const TPoint2 c =
      ToScreen({box.Min.X / 2 + box.Max.X / 2, box.Min.Y / 2 + box.Max.Y / 2, box.Min.Z / 2 + box.Max.Z / 2});
  // Half extents are taken as halves for the same overflow reason as the centre.
  const double hx = box.Max.X / 2 - box.Min.X / 2;
  const double hy = box.Max.Y / 2 - box.Min.Y / 2;
  const double hz = box.Max.Z / 2 - box.Min.Z / 2;
  // The half extents along each screen axis; an axis the screen does not show adds nothing, even
  // for an infinite extent.
  auto along = [&](const T3DVector& axis) {
    // A zero component is skipped instead of multiplied, since 0 times an infinite extent would be
    // NaN.
    return ((axis.X != 0 ? std::abs(axis.X) * hx : 0) + (axis.Y != 0 ? std::abs(axis.Y) * hy : 0) +
            (axis.Z != 0 ? std::abs(axis.Z) * hz : 0)) *
           FScale;
  };
  // A box's half width on screen is the sum, over the axes, of each half extent times how far that
  // axis points along the screen axis.
  const double w = along(FProjection.Right());
  const double h = along(FProjection.Up());
  return {c.X - w, c.Y - h, c.X + w, c.Y + h};
}

T3DVector TViewport::ScreenToWorld(const TPoint2& s) const noexcept {
  return PlaneToWorld(ScreenToPlane(s));
}

void TViewport::FitPlaneRect(const TRect2& plane, double margin) noexcept {
  if (plane.Empty()) return;
  // The margin comes off both sides, and at least one pixel is left to fit into.
  const double width = std::max(FWidth - 2 * margin, 1.0);
  const double height = std::max(FHeight - 2 * margin, 1.0);
  double scale = FScale;
  // A flat rectangle, such as one leg seen edge on, fits its one nonzero extent. A single point
  // falls through and keeps the current scale.
  if (plane.Width() > 0 && plane.Height() > 0)
    scale = std::min(width / plane.Width(), height / plane.Height());
  else if (plane.Width() > 0)
    scale = width / plane.Width();
  else if (plane.Height() > 0)
    scale = height / plane.Height();
  // The middle of the rectangle becomes the centre at the current centre's depth.
  FCentre = PlaneToWorld({(plane.MinX + plane.MaxX) / 2, (plane.MinY + plane.MaxY) / 2});
  SetScale(scale);
}

void TViewport::ZoomAbout(double factor, const TPoint2& anchor) noexcept {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const TPoint2 fixed = ScreenToPlane(anchor);
  // At a zoom limit the factor is only partly applied, but the anchor still stays put.
  const double scale = std::clamp(FScale * factor, MinScale, MaxScale);
  // The new centre is chosen so that the anchored plane point maps back to the anchor at the new
  // scale. Example: 800 wide, anchor x 600, anchored X = 50, new scale 4 gives a centre X of 50 -
  // 200 / 4 = 0.
  const TPoint2 centre{fixed.X - (anchor.X - FWidth / 2.0) / scale,
                       fixed.Y + (anchor.Y - FHeight / 2.0) / scale};
  FCentre = PlaneToWorld(centre);
  FScale = scale;
}

void TViewport::PanBy(double dx, double dy) noexcept {
  const TPoint2 c = FProjection.Project(FCentre);
  // Dragging right moves the picture right, so the centre moves left. y is the opposite way
  // because screen y points down.
  FCentre = PlaneToWorld({c.X - dx / FScale, c.Y + dy / FScale});
}

TRect2 SceneBounds(const TCaveScene& scene, const TProjection& projection) {
  TRect2 r;
  for (std::int32_t p = 0; p < scene.PointCount(); ++p) r.Add(projection.Project(scene.Position(p)));
  return r;
}

TRect2 SurveyBounds(const TCaveScene& scene, const TProjection& projection, std::int32_t first,
                    std::int32_t end) {
  TRect2 r;
  const auto& surveys = scene.Surveys();
  // The survey range is clamped to the surveys that exist, so an out-of-range request gives an
  // empty or smaller rectangle.
  first = std::max(first, 0);
  end = std::min(end, static_cast<std::int32_t>(surveys.size()));
  for (std::int32_t s = first; s < end; ++s) {
    const TSceneSurvey& survey = surveys[static_cast<std::size_t>(s)];
    // When a survey's first point ends a leg, that leg starts at the previous point. The previous
    // point lies outside the survey's range but still bounds the leg it draws.
    if (survey.FirstPoint < survey.EndPoint && scene.IsLegEnd(survey.FirstPoint))
      r.Add(projection.Project(scene.Position(survey.FirstPoint - 1)));
    for (std::int32_t p = survey.FirstPoint; p < survey.EndPoint; ++p)
      r.Add(projection.Project(scene.Position(p)));
  }
  return r;
}

}  // namespace brenlock
