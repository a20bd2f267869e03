#pragma once
// Helpers of the check tests: a plot read from text lines, converted, and checked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "check/ConversionCheck.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"

namespace brenlock::test {

/// A plot read by the reader from lines of text, and the project converted from it.
struct TConverted {
  explicit TConverted(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    TPlotReader(Plot, TPlotReaderHooks{}).ParsePlotText(text);
    ConvertPlotToProject(Plot, Project);
  }
  /// Runs the check on the project as it stands.
  std::unique_ptr<TConversionCheck> Check() const {
    return std::make_unique<TConversionCheck>(Plot, Project);
  }
  /// Shot n of survey j of file i.
  TShot& Shot(std::int32_t i, std::int32_t j, std::int32_t n) {
    return Project.Files.GetCaveFile(i).Surveys.GetSurvey(j).Shots.At(n);
  }

  TPlotModel Plot;
  TProjectFile Project;
};

/// The names of the findings of one status, in order.
inline std::vector<std::string> Names(const TCheckResult& result, TCheckStatus status) {
  std::vector<std::string> names;
  for (const TCheckFinding& f : result.Findings)
    if (f.Status == status) names.push_back(f.Station);
  return names;
}

}  // namespace brenlock::test
