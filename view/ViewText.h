#pragma once
// The texts and measures the view shows beside the cave: the scale bar, the direction, the depth
// legend and the tooltip of a station. Lengths are in feet, the unit of the plot and the suite.

#include <cstdint>
#include <string>

#include "view/CaveScene.h"
#include "view/Viewport.h"

namespace brenlock {

/// A length with up to `decimals` decimals, trailing zeros dropped, and " ft": "100 ft",
/// "2.5 ft", "-12.25 ft".
std::string FormatFeet(double feet, int decimals = 2);
/// The scale bar's length in feet: the longest 1, 2 or 5 times a power of ten that spans at most
/// `maxPixels` at `pixelsPerFoot` (0 when none fits).
double ScaleBarFeet(double pixelsPerFoot, double maxPixels) noexcept;
/// The nearest of the 16 compass points to a bearing in degrees: "N", "NNE", ... "NNW".
std::string CompassPoint(int bearing);
/// The bearing as three digits and its compass point: "045° NE" (UTF-8 degree sign).
std::string BearingText(int bearing);
/// What the view shows: "Plan" or "Plan, 045° NE up"; "Profile looking 045° NE".
std::string DirectionText(const TProjection& projection);
/// The tooltip of a point: station name; survey and section; position east, north and up.
std::string StationTip(const TCaveScene& scene, std::int32_t point);

}  // namespace brenlock
