/*
 * Keeps each plot section paired with its own fixed-station list, resets the plot model between
 * loads, and finds the index ranges of a section's surveys and a survey's points. TSectionArray
 * and its FixedStations list grow, insert and clear together, so index i in each names the same
 * section. The range lookups need sections and surveys stored in file order. Free functions
 * forward to the one model, built on first use.
 */
#include "plot/PlotArray.h"

namespace brenlock {

TSectionArray::TSectionArray()
    : THugeRecordArray<TPlotSection>(50), FixedStations(std::make_unique<TFixedStationArray>()) {}

TSectionArray::~TSectionArray() = default;

void TSectionArray::AddSection(const TPlotSection& section) {
  InsertSection(section, Count());
}

void TSectionArray::InsertSection(const TPlotSection& section, std::int32_t index) {
  // Room in both lists first, so that running out of memory keeps them the same length.
  Grow();
  FixedStations->Grow();
  // Built before either insert, so a failed allocation leaves both lists unchanged.
  auto list = std::make_unique<TFixedStations>();
  Insert(&section, index);
  FixedStations->Insert(std::move(list), index);
}

void TSectionArray::Clear() {
  FixedStations->Clear();
  THugeArray::Clear();
}

// ---------------------------------------------------------------------------------------------

TPlotModel::TPlotModel()
    : PlotPoints(std::make_unique<TPlotArray>()),
      PlotSurveys(std::make_unique<TPlotSurveyArray>()),
      Sections(std::make_unique<TSectionArray>()),
      StrokeStarts(std::make_unique<THugeInteger>(50)),
      StationGraph(std::make_unique<TSurveyGraph>()),
      Loops(std::make_unique<TLoopList>()) {}

TPlotModel::~TPlotModel() = default;

void TPlotModel::Init() {
  PlotPoints->Clear();
  PlotSurveys->Clear();
  Sections->Clear();
  StrokeStarts->Clear();
  Loops->Clear();
  StationGraph->Clear();
  Datum.Clear();
  Zone = 0;
  HasZone = false;
  // These start at opposite extremes so that the first Z record's values replace them through min
  // and max.
  PlotMin = {9.9E+99, 9.9E+99, 9.9E+99};
  PlotMax = {-9.9E+99, -9.9E+99, -9.9E+99};
  Ceiling = 0;
  Floor = 0;
  EarliestDate = EarliestDateStart;
  LatestDate = LatestDateStart;
  HasPlotData = false;
}

void TPlotModel::GetSectionSurveys(std::int32_t section, std::int32_t& first, std::int32_t& last) const {
  first = Sections->At(section).FirstSurvey;
  // The range ends just before the next section starts, or at the last survey. With sections
  // starting at 0 and 3 among 5 surveys, section 1 gets 3..4.
  last =
      section + 1 < Sections->Count() ? Sections->At(section + 1).FirstSurvey - 1 : PlotSurveys->Count() - 1;
}

void TPlotModel::GetSurveyPoints(std::int32_t survey, std::int32_t& first, std::int32_t& last) const {
  first = PlotSurveys->At(survey).FirstPoint;
  last = survey + 1 < PlotSurveys->Count() ? PlotSurveys->At(survey + 1).FirstPoint - 1
                                           : PlotPoints->Count() - 1;
}

TPlotModel& PlotModel() {
  static TPlotModel model;
  return model;
}

void InitPlotModel() {
  PlotModel().Init();
}

void GetSectionSurveys(std::int32_t section, std::int32_t& first, std::int32_t& last) {
  PlotModel().GetSectionSurveys(section, first, last);
}

void GetSurveyPoints(std::int32_t survey, std::int32_t& first, std::int32_t& last) {
  PlotModel().GetSurveyPoints(survey, first, last);
}

}  // namespace brenlock
