/*
 * Finds the station or the leg drawn nearest to a screen point. ForChunksNear passes on only the
 * chunks whose screen box, grown by the radius, holds the point, so chunks far from the mouse are
 * never walked point by point. HitStation measures the screen distance to each point. HitLeg
 * measures the distance to each leg's segment. Both start their best distance at the radius, so
 * nothing farther than the radius is ever returned.
 */
#include "view/HitTest.h"

#include <cmath>

namespace brenlock {
namespace {

// Calls `visit` with every chunk whose screen box, grown by `radius`, holds `at`.
template <typename Visit>
void ForChunksNear(const TCaveScene& scene, const TViewport& viewport, TPoint2 at, double radius,
                   Visit&& visit) {
  for (const TSceneChunk& chunk : scene.Chunks()) {
    const TRect2 box = viewport.ScreenBox(chunk.Box);
    if (at.X >= box.MinX - radius && at.X <= box.MaxX + radius && at.Y >= box.MinY - radius &&
        at.Y <= box.MaxY + radius)
      visit(chunk);
  }
}

}  // namespace

double DistanceToSegment(TPoint2 p, TPoint2 a, TPoint2 b) noexcept {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  // t is where the foot of p falls along a-b, 0 at a and 1 at b. A segment of zero length takes t
  // = 0, the distance to a. Example: a (0, 0), b (10, 0), p (15, 3) gives t = 1.5, clamped to 1,
  // so the distance is hypot(5, 3), about 5.83.
  double t = length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

std::int32_t HitStation(const TCaveScene& scene, const TViewport& viewport, TPoint2 at, double radius) {
  std::int32_t best = -1;
  double bestDistance = radius;
  ForChunksNear(scene, viewport, at, radius, [&](const TSceneChunk& chunk) {
    for (std::int32_t p = chunk.FirstPoint; p < chunk.EndPoint; ++p) {
      const TPoint2 s = viewport.ToScreen(scene.Position(p));
      const double d = std::hypot(s.X - at.X, s.Y - at.Y);
      // A strictly nearer point wins, so an earlier point keeps its place against later ones at
      // the same distance. The equality case only lets a point lying exactly at the radius count
      // when nothing has been found yet.
      if (d < bestDistance || (d == bestDistance && best < 0)) {
        best = p;
        bestDistance = d;
      }
    }
  });
  return best;
}

std::int32_t HitLeg(const TCaveScene& scene, const TViewport& viewport, TPoint2 at, double radius) {
  std::int32_t best = -1;
  double bestDistance = radius;
  ForChunksNear(scene, viewport, at, radius, [&](const TSceneChunk& chunk) {
    for (std::int32_t p = chunk.FirstPoint; p < chunk.EndPoint; ++p) {
      // A leg runs from point p - 1 to point p, and only its end point is counted, so each leg is
      // measured once.
      if (!scene.IsLegEnd(p)) continue;
      const double d = DistanceToSegment(at, viewport.ToScreen(scene.Position(p - 1)),
                                         viewport.ToScreen(scene.Position(p)));
      if (d < bestDistance || (d == bestDistance && best < 0)) {
        best = p;
        bestDistance = d;
      }
    }
  });
  return best;
}

}  // namespace brenlock
