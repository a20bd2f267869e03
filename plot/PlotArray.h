#pragma once
// The plot model: one plot file in memory, as the reader left it. Points, surveys and sections in
// file order, the fixed stations, the station graph and loops, and the values of the plot as a
// whole. There is one module-level instance (PlotModel()); only the reader writes it.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "containers/HugeArry.h"
#include "containers/ShortString.h"
#include "plot/CaveGraph.h"

namespace brenlock {

/// A survey date of the plot model, packed into 32 bits; compare through Packed().
struct TPlotDate {
  std::uint8_t Day;
  std::uint8_t Month;
  std::uint16_t Year;

  /// Year * 65536 + Month * 256 + Day.
  std::uint32_t Packed() const noexcept {
    return (static_cast<std::uint32_t>(Year) << 16) | (static_cast<std::uint32_t>(Month) << 8) | Day;
  }
  friend bool operator==(const TPlotDate& a, const TPlotDate& b) noexcept { return a.Packed() == b.Packed(); }
  friend auto operator<=>(const TPlotDate& a, const TPlotDate& b) noexcept {
    return a.Packed() <=> b.Packed();
  }
};

constexpr TPlotDate MakePlotDate(std::uint8_t day, std::uint8_t month, std::uint16_t year) noexcept {
  return {day, month, year};
}

/// One point record of the file (M, D, d or L).
struct TPlotPoint {
  /// 'M' move, 'D' draw, 'd' lower-case draw, 'L' value point, 'V' value point with a value.
  char Kind;
  TShortString<20> Station;
  /// X east, Y north, Z up.
  T3DVector Position;
  double IValue;
  float Up;
  float Down;
  float Right;
  float Left;
  /// Points of the load before this one whose letter was neither M nor L.
  std::int32_t DrawIndex;
  TShortString<10> Flags;
  /// The comment held the marker "{P}".
  bool Excluded;
  TShortString<255> Comment;

  /// Sets the defaults a point starts from before its line is read.
  void SetDefaults() noexcept {
    Kind = 'M';
    Station = "?";
    Position = {0, 0, 0};
    IValue = 0;
    Up = Down = Right = Left = 0;
    DrawIndex = 0;
    Flags.Clear();
    Excluded = false;
    Comment.Clear();
  }
};

/// One survey: from a survey header N or a value-group header F, completed by its X record.
struct TPlotSurvey {
  TShortString<255> Name;
  TPlotDate Date;
  TShortString<255> Comment;
  /// 0 survey header N; 1 value-group header F without R option; 2 F with R option.
  std::uint8_t Kind;
  std::int32_t FirstPoint;
  std::int32_t FirstStroke;
  T3DVector Min;
  T3DVector Max;
};

struct TPlotSection {
  TShortString<20> Name;
  std::int32_t FirstSurvey;
};

struct TFixedStation {
  TShortString<20> Name;
  /// X east, Y north, Z up.
  T3DVector Position;
};

static_assert(std::is_trivially_copyable_v<TPlotPoint>);
static_assert(std::is_trivially_copyable_v<TPlotSurvey>);
static_assert(std::is_trivially_copyable_v<TPlotSection>);
static_assert(std::is_trivially_copyable_v<TFixedStation>);

class TPlotArray : public THugeRecordArray<TPlotPoint> {
 public:
  TPlotArray() : THugeRecordArray<TPlotPoint>(500) {}
};

/// The plot model's survey list (the survey project has a different TSurveyArray).
class TPlotSurveyArray : public THugeRecordArray<TPlotSurvey> {
 public:
  TPlotSurveyArray() : THugeRecordArray<TPlotSurvey>(500) {}
};

/// The fixed stations of one section.
class TFixedStations : public THugeRecordArray<TFixedStation> {
 public:
  TFixedStations() : THugeRecordArray<TFixedStation>(1) {}
  void AddStation(const TFixedStation& station) { Add(station); }
};

/// One TFixedStations list per section, owned here.
class TFixedStationArray : public TOwningArray<TFixedStations> {
 public:
  TFixedStationArray() : TOwningArray<TFixedStations>(5) {}

  /// Appends a new empty list and returns it.
  TFixedStations* AddList() { return &AddNew(); }
  /// Puts a new empty list at `index` (0..Count) and returns it; null for any other index.
  TFixedStations* InsertList(std::int32_t index) { return Insert(std::make_unique<TFixedStations>(), index); }
  TFixedStations* Get(std::int32_t index) noexcept { return &Item(index); }
  const TFixedStations* Get(std::int32_t index) const noexcept { return &Item(index); }
};

class TSectionArray : public THugeRecordArray<TPlotSection> {
 public:
  TSectionArray();
  ~TSectionArray() override;

  /// Appends the section and its empty fixed-station list.
  void AddSection(const TPlotSection& section);
  /// Puts the section and its empty fixed-station list at `index` (0..Count).
  void InsertSection(const TPlotSection& section, std::int32_t index);
  void Clear() override;

  std::unique_ptr<TFixedStationArray> FixedStations;
};

/// Start values of the plot-wide dates.
inline constexpr TPlotDate EarliestDateStart = MakePlotDate(31, 12, 9999);
inline constexpr TPlotDate LatestDateStart = MakePlotDate(1, 1, 1);

/// The plot model with its containers and plot-wide values. The program uses the one instance
/// PlotModel(); tests may build their own.
struct TPlotModel {
  TPlotModel();
  ~TPlotModel();
  TPlotModel(const TPlotModel&) = delete;
  TPlotModel& operator=(const TPlotModel&) = delete;

  /// Empties every container and resets the plot-wide values that each load sets. PlotLoaded,
  /// VerticalExtent, FirstPosition and Center keep the values of the last completed load.
  void Init();
  /// First and last survey of a section; last < first for an empty section.
  void GetSectionSurveys(std::int32_t section, std::int32_t& first, std::int32_t& last) const;
  /// First and last point of a survey; last < first for an empty survey.
  void GetSurveyPoints(std::int32_t survey, std::int32_t& first, std::int32_t& last) const;

  std::unique_ptr<TPlotArray> PlotPoints;
  std::unique_ptr<TPlotSurveyArray> PlotSurveys;
  std::unique_ptr<TSectionArray> Sections;
  std::unique_ptr<THugeInteger> StrokeStarts;
  std::unique_ptr<TSurveyGraph> StationGraph;
  std::unique_ptr<TLoopList> Loops;

  TShortString<255> Datum{};
  std::int32_t Zone = 0;
  bool HasZone = false;
  T3DVector PlotMin{9.9E+99, 9.9E+99, 9.9E+99};
  T3DVector PlotMax{-9.9E+99, -9.9E+99, -9.9E+99};
  double Ceiling = 0;
  double Floor = 0;
  TPlotDate EarliestDate = EarliestDateStart;
  TPlotDate LatestDate = LatestDateStart;
  double VerticalExtent = 0;
  T3DVector FirstPosition{0, 0, 0};
  T3DVector Center{0, 0, 0};
  bool PlotLoaded = false;
  /// The last load read a section, survey (N, F, X) or point record: a file without any holds no
  /// plot, even though it reads without error.
  bool HasPlotData = false;
  std::string PlotFileName;
};

/// The program's one plot model, built on first use.
TPlotModel& PlotModel();

/// InitPlotModel, GetSectionSurveys and GetSurveyPoints on PlotModel().
void InitPlotModel();
void GetSectionSurveys(std::int32_t section, std::int32_t& first, std::int32_t& last);
void GetSurveyPoints(std::int32_t survey, std::int32_t& first, std::int32_t& last);

}  // namespace brenlock
