/*
 * Turns lengths, bearings and stations into the texts the view shows, and picks the scale bar's
 * length. FormatFeet is the one number format, and StationTip uses it for each coordinate.
 * BearingText builds on CompassPoint, and DirectionText builds on BearingText. Each bearing is
 * first wrapped into 0..359, so negative or large bearings are accepted.
 */
#include "view/ViewText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace brenlock {

std::string FormatFeet(double feet, int decimals) {
  char buffer[400];  // the longest double in fixed notation
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, feet, std::chars_format::fixed, decimals);
  // Only a buffer too small could fail here, and then the text still ends in the unit.
  if (ec != std::errc()) return "? ft";
  std::string text(buffer, end);
  // Zeros are trimmed only after a decimal point, so 100 keeps its zeros while 2.50 becomes 2.5
  // and 3.00 becomes 3.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative length such as -0.001 prints as -0.00 and trims to -0, which is shown as 0.
  if (text == "-0") text = "0";
  return text + " ft";
}

double ScaleBarFeet(double pixelsPerFoot, double maxPixels) noexcept {
  if (!(pixelsPerFoot > 0) || !(maxPixels > 0)) return 0;
  const double most = maxPixels / pixelsPerFoot;
  if (!std::isfinite(most)) return 0;
  // The largest power of ten not above the longest length that fits. Example: 200 pixels at 1.5
  // pixels a foot allow 133.3 ft. The power is 100, 500 and 200 are too long, and the result is
  // 100. The 1e-12 allowance keeps an exact fit from being lost to rounding.
  double power = std::pow(10.0, std::floor(std::log10(most)));
  for (;;) {
    for (const double step : {5.0, 2.0, 1.0})
      if (step * power <= most * (1 + 1e-12)) return step * power;
    // Reached when log10 rounds up and the power itself exceeds the most that fits.
    power /= 10;
  }
}

std::string CompassPoint(int bearing) {
  static constexpr std::array<const char*, 16> Names{"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                     "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  // -45 wraps to 315. Example for the rounding below: 12 gives (24 + 22) / 45 = 1, NNE, and 349
  // gives 720 / 45 = 16, which wraps to N.
  const int b = ((bearing % 360) + 360) % 360;
  // 22.5 degrees a point; halfway rounds clockwise.
  return Names[static_cast<std::size_t>((b * 2 + 22) / 45 % 16)];
}

std::string BearingText(int bearing) {
  const int b = ((bearing % 360) + 360) % 360;
  // Always three digits, with leading zeros: 45 becomes 045.
  char digits[4] = {static_cast<char>('0' + b / 100), static_cast<char>('0' + b / 10 % 10),
                    static_cast<char>('0' + b % 10), 0};
  return std::string(digits) + "\xC2\xB0 " + CompassPoint(b);
}

std::string DirectionText(const TProjection& projection) {
  if (projection.Kind() == TViewKind::Profile) return "Profile looking " + BearingText(projection.Bearing());
  if (projection.Bearing() == 0) return "Plan";
  return "Plan, " + BearingText(projection.Bearing()) + " up";
}

std::string StationTip(const TCaveScene& scene, std::int32_t point) {
  // A point outside the scene gives an empty tip.
  if (point < 0 || point >= scene.PointCount()) return {};
  std::string tip = "Station ";
  tip += scene.Station(point);
  const std::int32_t survey = scene.SurveyOf(point);
  // A negative survey or section index means the point has none, and that line is left out.
  if (survey >= 0) {
    const TSceneSurvey& s = scene.Surveys()[static_cast<std::size_t>(survey)];
    tip += "\nSurvey " + s.Name;
    if (s.Section >= 0) tip += ", section " + scene.Sections()[static_cast<std::size_t>(s.Section)].Name;
  }
  const T3DVector& p = scene.Position(point);
  tip += "\nEast " + FormatFeet(p.X) + ", north " + FormatFeet(p.Y) + ", up " + FormatFeet(p.Z);
  return tip;
}

}  // namespace brenlock
