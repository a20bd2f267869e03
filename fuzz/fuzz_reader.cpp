// Fuzz target: the plot reader on plot text held in memory. Any input must end in a model or in
// one of the reader's own errors, never in a crash, a hang, a leak or undefined behaviour; and a
// completed load leaves a model whose ranges fit together, as the tree and the conversion assume.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "containers/Errors.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"

namespace {

using namespace brenlock;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckModel(const TPlotModel& model) {
  Require(model.PlotLoaded);
  const std::int32_t points = model.PlotPoints->Count();
  const std::int32_t surveys = model.PlotSurveys->Count();
  const TSectionArray& sections = *model.Sections;
  Require(sections.Count() >= 1 && sections.At(0).FirstSurvey == 0);
  Require(sections.FixedStations->Count() == sections.Count());
  for (std::int32_t i = 1; i < sections.Count(); ++i)
    Require(sections.At(i - 1).FirstSurvey <= sections.At(i).FirstSurvey);
  Require(sections.At(sections.Count() - 1).FirstSurvey <= surveys);
  for (std::int32_t i = 0; i < surveys; ++i) {
    const TPlotSurvey& survey = model.PlotSurveys->At(i);
    Require(survey.FirstPoint >= 0 && survey.FirstPoint <= points);
    Require(i == 0 || model.PlotSurveys->At(i - 1).FirstPoint <= survey.FirstPoint);
    Require(survey.FirstStroke >= 0 && survey.FirstStroke <= model.StrokeStarts->Count());
  }
  for (std::int32_t i = 0; i < model.StrokeStarts->Count(); ++i)
    Require(model.StrokeStarts->Get(i) >= 0 && model.StrokeStarts->Get(i) < points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TPlotModel model;
  static TPlotReaderHooks hooks;
  TPlotReader reader(model, hooks);
  try {
    reader.ParsePlotText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EInOutError& e) {
    Require(PlotErrorLine(e) > 0);  // a bad number always names its line
    return 0;
  } catch (const EConvertError& e) {
    Require(PlotErrorLine(e) > 0);
    return 0;
  }
  CheckModel(model);
  return 0;
}
