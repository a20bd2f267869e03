#pragma once
// How the view looks at the cave: the projection (plan or profile, and the direction) and the
// viewport (the window's size, the world point at its centre and the zoom). Screen coordinates are
// pixels with x to the right and y downwards, (0, 0) at the window's top-left corner.

#include <cstdint>

#include "containers/HugeArry.h"
#include "view/CaveScene.h"

namespace brenlock {

enum class TViewKind { Plan, Profile };

/// A point of the projection plane (feet) or of the screen (pixels).
struct TPoint2 {
  double X = 0;
  double Y = 0;
};

/// A rectangle of the projection plane or the screen; empty until a point is added.
struct TRect2 {
  double MinX = 1;
  double MinY = 1;
  double MaxX = 0;
  double MaxY = 0;

  bool Empty() const noexcept { return MinX > MaxX; }
  double Width() const noexcept { return Empty() ? 0 : MaxX - MinX; }
  double Height() const noexcept { return Empty() ? 0 : MaxY - MinY; }
  void Add(const TPoint2& p) noexcept;
  void Add(const TRect2& r) noexcept;
  bool Intersects(const TRect2& r) const noexcept {
    return !Empty() && !r.Empty() && MinX <= r.MaxX && r.MinX <= MaxX && MinY <= r.MaxY && r.MinY <= MaxY;
  }
};

/// Plan: seen from above, with the direction `Bearing` (degrees clockwise from north) pointing up
/// the screen, so bearing 0 is east right and north up. Profile: the cave projected onto a
/// vertical plane, seen looking towards `Bearing`: up is up, and bearing + 90 points right.
/// Projected coordinates are feet: X to the right of the screen, Y up the screen.
class TProjection {
 public:
  /// Plan, north up.
  TProjection() = default;
  /// The projection with its bearing brought into 0..359.
  static TProjection Make(TViewKind kind, int bearing) noexcept;

  TViewKind Kind() const noexcept { return FKind; }
  int Bearing() const noexcept { return FBearing; }
  TPoint2 Project(const T3DVector& p) const noexcept {
    return {p.X * Cos - p.Y * Sin, FKind == TViewKind::Plan ? p.X * Sin + p.Y * Cos : p.Z};
  }
  /// Unit vectors of the plot that point right, up and into the screen.
  T3DVector Right() const noexcept { return {Cos, -Sin, 0}; }
  T3DVector Up() const noexcept {
    return FKind == TViewKind::Plan ? T3DVector{Sin, Cos, 0} : T3DVector{0, 0, 1};
  }
  T3DVector Forward() const noexcept {
    return FKind == TViewKind::Plan ? T3DVector{0, 0, -1} : T3DVector{Sin, Cos, 0};
  }
  /// The projected rectangle of a box: of its eight corners.
  TRect2 ProjectBox(const TBox3& box) const noexcept;

  friend bool operator==(const TProjection& a, const TProjection& b) noexcept {
    return a.FKind == b.FKind && a.FBearing == b.FBearing;
  }

 private:
  TViewKind FKind = TViewKind::Plan;
  int FBearing = 0;
  double Sin = 0;
  double Cos = 1;
};

class TViewport {
 public:
  /// Zoom limits, pixels per foot: a plot 1000 miles across still fits a window, and a tenth of
  /// a foot still fills one.
  static constexpr double MinScale = 1e-7;
  static constexpr double MaxScale = 1e4;

  int Width() const noexcept { return FWidth; }
  int Height() const noexcept { return FHeight; }
  /// Pixels per foot.
  double Scale() const noexcept { return FScale; }
  const T3DVector& Centre() const noexcept { return FCentre; }
  const TProjection& Projection() const noexcept { return FProjection; }

  /// The window's size in pixels; the centre stays where it is.
  void SetSize(int width, int height) noexcept;
  void SetScale(double pixelsPerFoot) noexcept;
  void SetCentre(const T3DVector& centre) noexcept { FCentre = centre; }
  /// A new projection about the same centre and at the same zoom.
  void SetProjection(const TProjection& projection) noexcept { FProjection = projection; }

  TPoint2 ToScreen(const T3DVector& p) const noexcept;
  /// The screen rectangle that holds a box of the plot (empty for an empty box).
  TRect2 ScreenBox(const TBox3& box) const noexcept;
  /// Projected plane coordinates (feet) to screen pixels.
  TPoint2 PlaneToScreen(const TPoint2& p) const noexcept;
  TPoint2 ScreenToPlane(const TPoint2& s) const noexcept;
  /// The point of the plot under a screen point, on the plane through the centre that faces the
  /// viewer.
  T3DVector ScreenToWorld(const TPoint2& s) const noexcept;
  TRect2 ScreenRect() const noexcept {
    return {0, 0, static_cast<double>(FWidth), static_cast<double>(FHeight)};
  }

  /// Centres the projected rectangle `plane` and zooms so that it fills the window less `margin`
  /// pixels on every side (an empty rectangle changes nothing; a point keeps the zoom).
  void FitPlaneRect(const TRect2& plane, double margin) noexcept;
  /// Zooms by `factor` keeping the plot point under the screen point `anchor` where it is.
  void ZoomAbout(double factor, const TPoint2& anchor) noexcept;
  /// Moves the picture by (dx, dy) pixels.
  void PanBy(double dx, double dy) noexcept;

 private:
  // The plot point on the projection plane through the centre at plane coordinates p.
  T3DVector PlaneToWorld(const TPoint2& p) const noexcept;

  TProjection FProjection;
  T3DVector FCentre{0, 0, 0};
  double FScale = 1;
  int FWidth = 1;
  int FHeight = 1;
};

/// The projected rectangle of every point of the scene (empty for an empty scene).
TRect2 SceneBounds(const TCaveScene& scene, const TProjection& projection);
/// The projected rectangle of the points of surveys [first, end), with the start of each first leg.
TRect2 SurveyBounds(const TCaveScene& scene, const TProjection& projection, std::int32_t first,
                    std::int32_t end);

}  // namespace brenlock
