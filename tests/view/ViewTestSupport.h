#pragma once
// Helpers of the view tests: scenes made from plot text written in the tests.

#include <charconv>
#include <memory>
#include <string>

#include "plot/PlotReader.h"
#include "view/CaveScene.h"

namespace brenlock::test {

/// A point record written east, north, up (the file itself puts north first).
inline std::string Point(char kind, double east, double north, double up, const std::string& station) {
  auto number = [](double v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
  };
  return std::string(1, kind) + " " + number(north) + " " + number(east) + " " + number(up) + " S" + station +
         "\n";
}

/// The survey header and its bounds record around `points` (the bounds the file claims do not
/// matter to the view).
inline std::string Survey(const std::string& name, const std::string& points) {
  return "N " + name + " D 1 2 2000\n" + points + "X 0 0 0 0 0 0\n";
}

inline std::unique_ptr<TCaveScene> SceneOf(const std::string& text) {
  TPlotModel model;
  TPlotReader(model, TPlotReaderHooks{}).ParsePlotText(text);
  return std::make_unique<TCaveScene>(model, "test.plt");
}

}  // namespace brenlock::test
