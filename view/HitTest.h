#pragma once
// What lies under the mouse: the station or the leg nearest to a screen point.

#include <cstdint>

#include "view/CaveScene.h"
#include "view/Viewport.h"

namespace brenlock {

/// The point nearest to `at` (screen pixels) within `radius` pixels, or -1. Of points at the same
/// place the first one wins.
std::int32_t HitStation(const TCaveScene& scene, const TViewport& viewport, TPoint2 at, double radius);
/// The leg nearest to `at` within `radius` pixels, as the index of its end point, or -1.
std::int32_t HitLeg(const TCaveScene& scene, const TViewport& viewport, TPoint2 at, double radius);
/// Distance in pixels from p to the segment a-b.
double DistanceToSegment(TPoint2 p, TPoint2 a, TPoint2 b) noexcept;

}  // namespace brenlock
