#pragma once
// The check of a conversion: rebuilds the stations from the shots exactly as the survey data file
// holds them (each length, bearing and inclination the value of the text the writer makes of it,
// decimals and rounding included) and compares every rebuilt station with the position the plot
// gives it.
//
// Stations are names, compared byte for byte; a station's plotted position is that of the first
// point record of the plot that names it. For each connected group of shots, in the order of the
// group's first shot, the group's first station (the from-station of that shot) is placed at its
// plotted position, and the shots are walked outward breadth first: each station gets the position
// reached by the first shot that reaches it. A shot whose far station is already placed closes a
// loop: its misclosure is recorded and nothing moves.
//
// A station's rounding bound is the sum, over the shots of its path from the group's first station,
// of the most that the written rounding can move the end of one shot: half a unit of the length's
// last decimal, plus the written length times half a unit of the last decimal of the bearing and of
// the inclination, in radians. A station is off when its deviation exceeds its bound by more than
// OffMargin of the bound.
//
// The check reads both models and keeps views of their station names: both must stay as they are
// while a TConversionCheck lives. Its memory is linear in points, stations and shots; the walk is
// iterative, so long traverses need no stack.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "containers/HugeArry.h"
#include "plot/PlotArray.h"

namespace brenlock {

class TProjectFile;

/// Deviations up to bound x (1 + OffMargin) are within rounding. The walk adds the written shots
/// up from the group's first station and compares with the plotted offsets from that station, so
/// its own floating-point error is a few units of the last binary place of the group's extent a
/// shot (about 1e-11 ft a shot for a cave a few miles across), while every shot adds at least
/// 0.005 ft to the bound. 1e-6 of the bound covers that error for extents up to thousands of
/// miles, and lets through no fault of a size anyone could measure.
inline constexpr double OffMargin = 1e-6;

enum class TCheckStatus : std::uint8_t {
  Off,        // rebuilt farther from its plotted position than its rounding bound
  Duplicate,  // the plot gives the name at a second, different position
  Unreached,  // a plot station that no shot reaches
};

/// One station the check reports.
struct TCheckFinding {
  std::string Station;
  TCheckStatus Status = TCheckStatus::Off;
  /// Where to look for it: the section (= survey file) and the survey within it, -1 for none. Off:
  /// the survey of the shot that placed the station; Duplicate: of the point record with the
  /// second position; Unreached: of the station's first point record.
  std::int32_t SectionIndex = -1;
  std::int32_t SurveyIndex = -1;
  /// Off and Unreached: the station's plotted position; Duplicate: the second position.
  T3DVector Plotted{0, 0, 0};
  /// Rebuilt, Deviation (from Plotted) and Bound are set when a shot reaches the station.
  bool Rebuilt = false;
  T3DVector RebuiltPosition{0, 0, 0};
  double Deviation = 0;
  double Bound = 0;
};

/// What a check found. Lengths in the plot's unit (feet).
struct TCheckResult {
  std::int64_t Shots = 0;
  /// Stations placed by the walk, each group's first station included.
  std::int64_t StationsRebuilt = 0;
  std::int64_t Groups = 0;
  double WorstDeviation = 0;
  std::string WorstStation;  // empty when no station was rebuilt
  double MeanDeviation = 0;
  std::int64_t OffCount = 0;
  /// Plot stations that no shot reaches (only in lower-case draws, moves, value points).
  std::int64_t UnreachedCount = 0;
  /// Names the plot gives at two or more different positions, in the order of their first point.
  std::vector<std::string> DuplicateNames;
  /// Shots whose far station was already placed, and the largest of their misclosures.
  std::int64_t LoopClosures = 0;
  double WorstMisclosure = 0;
  /// Every off, duplicate and unreached station, in the order of the stations' first point records
  /// (names only the shots hold last); a station both off and duplicate has two.
  std::vector<TCheckFinding> Findings;

  bool AllWithinRounding() const noexcept { return OffCount == 0; }
};

/// Progress of a check: work done of the total, both in the same unit; total stays the same.
using TCheckProgress = std::function<void(std::int64_t done, std::int64_t total)>;

class TConversionCheck {
 public:
  /// Runs the check of `project` against the plot it was converted from.
  TConversionCheck(const TPlotModel& plot, const TProjectFile& project, const TCheckProgress& progress = {});

  const TCheckResult& Result() const noexcept { return FResult; }

  /// The stations: those of the plot's station graph, in its order, then the other names of plot
  /// points in file order, then names only the shots hold.
  std::int32_t StationCount() const noexcept { return static_cast<std::int32_t>(FirstPoint.size()); }
  std::string_view StationName(std::int32_t station) const noexcept {
    if (station < GraphStations) return Graph.Stations->Keys().View(station);
    return ExtraNames[Index(station - GraphStations)];
  }
  /// The station of that name, or -1.
  std::int32_t FindStation(std::string_view name) const noexcept;
  /// The position of the station's first point record (NaN for a name only the shots hold).
  const T3DVector& Plotted(std::int32_t station) const noexcept {
    const std::int32_t point = FirstPoint[Index(station)];
    return point >= 0 ? PointPosition(point) : NoPosition;
  }
  /// A shot reaches the station.
  bool Placed(std::int32_t station) const noexcept { return PlacedBy[Index(station)] != Unplaced; }
  /// The following hold for placed stations only.
  T3DVector Rebuilt(std::int32_t station) const noexcept {
    const T3DVector& origin = Plotted(Start[Index(station)]);
    const T3DVector& offset = Places[Index(station)].Offset;
    return {origin.X + offset.X, origin.Y + offset.Y, origin.Z + offset.Z};
  }
  /// The distance from the rebuilt station to its plotted position, both taken as offsets from the
  /// group's first station: the error of adding up the shots is then relative to the group's
  /// extent, not to the size of the coordinates.
  double Deviation(std::int32_t station) const noexcept {
    const T3DVector& origin = Plotted(Start[Index(station)]);
    const T3DVector& plotted = Plotted(station);
    const T3DVector& offset = Places[Index(station)].Offset;
    const double dx = offset.X - (plotted.X - origin.X);
    const double dy = offset.Y - (plotted.Y - origin.Y);
    const double dz = offset.Z - (plotted.Z - origin.Z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  double Bound(std::int32_t station) const noexcept { return Places[Index(station)].Bound; }
  /// The first station of the station's group.
  std::int32_t GroupStart(std::int32_t station) const noexcept { return Start[Index(station)]; }

 private:
  static constexpr std::int32_t Unplaced = -2;    // PlacedBy of a station no shot reaches
  static constexpr std::int32_t GroupFirst = -1;  // PlacedBy of a group's first station

  static std::size_t Index(std::int32_t i) noexcept { return static_cast<std::size_t>(i); }
  std::int32_t FindOrAdd(std::string_view name, std::int32_t point);
  std::int32_t AddExtra(std::string_view name, std::int32_t point);
  void ReadPoints(const TPlotModel& plot);
  void ReadShots(const TProjectFile& project);
  void Walk();
  /// Adds the deviation of a placed station to the figures; true when the station is off.
  bool Measure(std::int32_t station);
  void Summarize(const TPlotModel& plot);
  void Progress(std::int64_t step) {
    if ((Done += step) >= NextReport) Report();
  }
  void Report();

  TCheckResult FResult;
  const TPlotModel& Plot;
  TCheckProgress OnProgress;
  std::int64_t Done = 0;
  std::int64_t Total = 0;
  std::int64_t NextReport = 0;

  // Stations 0 to GraphStations - 1 are those of the plot's station graph, found by name there;
  // the names it lacks follow, found through ExtraIndex.
  const TSurveyGraph& Graph;
  std::int32_t GraphStations = 0;
  std::vector<std::string_view> ExtraNames;
  std::unordered_map<std::string_view, std::int32_t> ExtraIndex;
  // Per station: its first point record; -1 for a name only the shots hold, whose position is
  // NoPosition.
  std::vector<std::int32_t> FirstPoint;
  static constexpr T3DVector NoPosition{std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::quiet_NaN()};
  const T3DVector& PointPosition(std::int32_t point) const noexcept {
    return Plot.PlotPoints->At(point).Position;
  }
  // Stations with a second position: (station, point record of that position), in point order.
  std::vector<std::pair<std::int32_t, std::int32_t>> SecondPositions;

  // Per shot, in project order: its stations, the offset it adds (east, north, up) and the most
  // its written rounding can move its end. Reading the points fills in the stations of the shots
  // that the conversion makes of them, to be confirmed by the shots' names.
  // (The walk goes through the stations of the shots first, so they are kept apart.)
  struct TLegEnds {
    std::int32_t From;
    std::int32_t To;
  };
  struct TLegShape {
    T3DVector Offset;
    double Bound;
  };
  std::vector<TLegEnds> LegEnds;
  std::vector<TLegShape> LegShapes;
  // Per survey of the project, in order: its first shot, its section and its index in it.
  struct TSurveyStart {
    std::int32_t FirstLeg;
    std::int32_t Section;
    std::int32_t Survey;
  };
  std::vector<TSurveyStart> SurveyStarts;

  // Per station: the shot that placed it (or GroupFirst, Unplaced), its offset from its group's
  // first station with its bound, and its group's first station.
  struct TPlace {
    T3DVector Offset;
    double Bound;
  };
  std::vector<std::int32_t> PlacedBy;
  std::vector<TPlace> Places;
  std::vector<std::int32_t> Start;
  // The sum of the deviations and the station of the worst.
  double DeviationSum = 0;
  std::int32_t Worst = -1;
};

/// A measurement of a shot as the survey data file holds it, read back: the value of the text the
/// survey data writer makes of `value`, and half a unit of the text's last decimal.
struct TWrittenNumber {
  double Value;
  double HalfUnit;
};
TWrittenNumber ReadShotNumber(double value);

/// The check of `project` against `plot`, its result only.
TCheckResult CheckConversion(const TPlotModel& plot, const TProjectFile& project,
                             const TCheckProgress& progress = {});

/// The one line that sums a check up, without line end:
/// "Check: 250 stations rebuilt from the shots; worst 0.004 ft, mean 0.001 ft; all within rounding;
/// 2 plot stations in no shot". When stations are off, "n off" stands in place of "all within
/// rounding" and the worst deviation names its station ("worst 12.500 ft at A5"); names at two
/// positions follow as "; 2 names at two positions: A3, B7" (the first five, then "...").
std::string CheckSummary(const TCheckResult& result);

}  // namespace brenlock
