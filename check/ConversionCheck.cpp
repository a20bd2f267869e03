#include "check/ConversionCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "plot/PlotArray.h"
#include "survey/ProjectModel.h"
#include "writers/NumberFormat.h"
#include "writers/SurveyWriter.h"

namespace brenlock {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Progress is reported each time this much work more is done.
constexpr std::int64_t kProgressStep = 1 << 16;

std::uint64_t HashName(std::string_view name) noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15u ^ name.size();
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  if (i < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, name.size() - i);
    h = (h ^ word) * 0x94D049BB133111EBu;
    h ^= h >> 29;
  }
  h *= 0xFF51AFD7ED558CCDu;
  return h ^ (h >> 32);
}

bool SamePosition(const T3DVector& a, const T3DVector& b) noexcept {
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.X, b.X) && same(a.Y, b.Y) && same(a.Z, b.Z);
}

T3DVector Plus(const T3DVector& a, const T3DVector& b) noexcept {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
T3DVector Minus(const T3DVector& a, const T3DVector& b) noexcept {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
double Length(const T3DVector& a) noexcept {
  return std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z);
}

// A measurement of a shot as the survey data file holds it, read back: its value and half a unit
// of its last decimal.
struct TWritten {
  double Value;
  double HalfUnit;
};

TWritten ReadBack(double value, std::string& spill) {
  char room[NumberRoom];
  const char* begin = room;
  const char* end = PutNumber(room, value, ShotNumberWidth, ShotNumberDecimals);
  if (end == nullptr) {
    spill.clear();
    AppendNumber(spill, value, ShotNumberWidth, ShotNumberDecimals);
    begin = spill.data();
    end = begin + spill.size();
  }
  while (begin < end && *begin == ' ') ++begin;
  TWritten w{kNaN, 0.5};
  std::from_chars(begin, end, w.Value);
  if (const char* point = std::find(begin, end, '.'); point != end)
    for (auto decimals = end - point - 1; decimals > 0; --decimals) w.HalfUnit /= 10;
  return w;
}

// Sine and cosine of an angle in degrees, exact at the multiples of 90 that vertical and
// due-north, -east, -south or -west shots carry.
void SinCosDegrees(double degrees, double& sine, double& cosine) noexcept {
  if (degrees == 0 || degrees == 360) {
    sine = 0;
    cosine = 1;
  } else if (degrees == 90) {
    sine = 1;
    cosine = 0;
  } else if (degrees == -90 || degrees == 270) {
    sine = -1;
    cosine = 0;
  } else if (degrees == 180) {
    sine = 0;
    cosine = -1;
  } else {
    const double radians = degrees * kRadiansPerDegree;
    sine = std::sin(radians);
    cosine = std::cos(radians);
  }
}

}  // namespace

TConversionCheck::TConversionCheck(const TPlotModel& plot, const TProjectFile& project,
                                   const TCheckProgress& progress)
    : Plot(plot), OnProgress(progress) {
  std::int64_t shots = 0;
  for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) shots += file.Surveys.GetSurvey(j).Shots.Count();
  }
  Total = plot.PlotPoints->Count() + 2 * shots;
  ReadPoints(plot);
  ReadShots(plot, project);
  Walk();
  Summarize(plot);
  if (OnProgress) OnProgress(Total, Total);
}

void TConversionCheck::Progress(std::int64_t step) {
  const std::int64_t before = Done;
  Done += step;
  if (OnProgress && before / kProgressStep != Done / kProgressStep) OnProgress(std::min(Done, Total), Total);
}

std::string_view TConversionCheck::StationName(std::int32_t station) const noexcept {
  const std::int32_t point = FirstPoint[Index(station)];
  if (point >= 0) return Plot.PlotPoints->At(point).Station.View();
  return ShotOnlyNames[Index(-point - 1)];
}

std::int32_t TConversionCheck::FindStation(std::string_view name) const noexcept {
  if (Table.empty()) return -1;
  const std::uint64_t hash = HashName(name);
  for (std::uint64_t at = hash & TableMask;; at = (at + 1) & TableMask) {
    const std::uint64_t slot = Table[at];
    if (slot == 0) return -1;
    const auto station = static_cast<std::int32_t>(slot & 0xFFFFFFFFu) - 1;
    if ((slot >> 32) == (hash >> 32) && StationName(station) == name) return station;
  }
}

std::int32_t TConversionCheck::FindOrAdd(std::string_view name, std::int32_t point) {
  // The table stays at most half full.
  if ((FirstPoint.size() + 1) * 2 > Table.size()) {
    std::size_t size = Table.empty() ? 64 : Table.size() * 2;
    while (size < (FirstPoint.size() + 1) * 2) size *= 2;
    std::vector<std::uint64_t> old(size, 0);
    old.swap(Table);
    TableMask = size - 1;
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      const auto station = static_cast<std::int32_t>(slot & 0xFFFFFFFFu) - 1;
      std::uint64_t at = HashName(StationName(station)) & TableMask;
      while (Table[at] != 0) at = (at + 1) & TableMask;
      Table[at] = slot;
    }
  }
  const std::uint64_t hash = HashName(name);
  std::uint64_t at = hash & TableMask;
  for (;; at = (at + 1) & TableMask) {
    const std::uint64_t slot = Table[at];
    if (slot == 0) break;
    const auto station = static_cast<std::int32_t>(slot & 0xFFFFFFFFu) - 1;
    if ((slot >> 32) == (hash >> 32) && StationName(station) == name) return station;
  }
  const auto station = static_cast<std::int32_t>(FirstPoint.size());
  if (point >= 0) {
    FirstPoint.push_back(point);
  } else {
    ShotOnlyNames.push_back(name);
    FirstPoint.push_back(-static_cast<std::int32_t>(ShotOnlyNames.size()));
  }
  Table[at] = (hash & 0xFFFFFFFF00000000u) | static_cast<std::uint64_t>(station + 1);
  return station;
}

void TConversionCheck::ReadPoints(const TPlotModel& plot) {
  const TPlotArray& points = *plot.PlotPoints;
  const std::int32_t count = points.Count();
  // Sized for every point a station of its own: no growth while the points are read.
  std::size_t size = 64;
  while (size < (static_cast<std::size_t>(count) + 1) * 2) size *= 2;
  Table.assign(size, 0);
  TableMask = size - 1;
  FirstPoint.reserve(static_cast<std::size_t>(count));
  PointStation.resize(static_cast<std::size_t>(count));
  std::vector<bool> seenTwice;
  for (std::int32_t k = 0; k < count; ++k) {
    const TPlotPoint& point = points.At(k);
    const std::int32_t station = FindOrAdd(point.Station.View(), k);
    PointStation[Index(k)] = station;
    if (Index(station) >= seenTwice.size()) seenTwice.resize(Index(station) + 1, false);
    const std::int32_t first = FirstPoint[Index(station)];
    if (first != k && !seenTwice[Index(station)] &&
        !SamePosition(points.At(first).Position, point.Position)) {
      seenTwice[Index(station)] = true;
      SecondPositions.emplace_back(station, k);
    }
    Progress(1);
  }
}

void TConversionCheck::ReadShots(const TPlotModel& plot, const TProjectFile& project) {
  const TPlotArray& points = *plot.PlotPoints;
  const std::int32_t sections = plot.Sections->Count();
  std::string spill;
  for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    std::int32_t firstSurvey = 0, lastSurvey = -1;
    if (i < sections) plot.GetSectionSurveys(i, firstSurvey, lastSurvey);
    for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) {
      const TShotArray& shots = file.Surveys.GetSurvey(j).Shots;
      SurveyStarts.push_back({static_cast<std::int32_t>(Legs.size()), i, j});
      // Survey j of file i was made from the j-th plot survey of section i, one shot per upper-case
      // draw from the point before it: the point records name each shot's stations, and a match of
      // names spares looking them up. A shot that matches no point is looked up by its names.
      std::int32_t k = 0, lastPoint = -1;
      if (j <= lastSurvey - firstSurvey) plot.GetSurveyPoints(firstSurvey + j, k, lastPoint);
      for (std::int32_t n = 0; n < shots.Count(); ++n) {
        const TShot& shot = shots.At(n);
        while (k <= lastPoint && (k == 0 || points.At(k).Kind != 'D')) ++k;
        std::int32_t from = -1, to = -1;
        if (k <= lastPoint) {
          if (points.At(k - 1).Station.View() == shot.FromStation.View()) from = PointStation[Index(k - 1)];
          if (points.At(k).Station.View() == shot.ToStation.View()) to = PointStation[Index(k)];
          ++k;
        }
        if (from < 0) from = FindOrAdd(shot.FromStation.View(), -1);
        if (to < 0) to = FindOrAdd(shot.ToStation.View(), -1);

        const TWritten length = ReadBack(shot.Length, spill);
        const TWritten bearing = ReadBack(shot.Bearing, spill);
        const TWritten inclination = ReadBack(shot.Inclination, spill);
        double sinB, cosB, sinI, cosI;
        SinCosDegrees(bearing.Value, sinB, cosB);
        SinCosDegrees(inclination.Value, sinI, cosI);
        const double horizontal = length.Value * cosI;
        TLeg leg{from, to, {horizontal * sinB, horizontal * cosB, length.Value * sinI}, 0};
        leg.Bound = length.HalfUnit +
                    std::fabs(length.Value) * (bearing.HalfUnit + inclination.HalfUnit) * kRadiansPerDegree;
        Legs.push_back(leg);
        Progress(1);
      }
    }
  }
}

void TConversionCheck::Walk() {
  const std::size_t stations = FirstPoint.size();
  const std::size_t legs = Legs.size();
  // The shots at each station, as lists in one array: those of station s at Ends[First[s]] up to
  // Ends[First[s + 1]].
  std::vector<std::uint32_t> first(stations + 1, 0);
  for (const TLeg& leg : Legs) {
    ++first[Index(leg.From) + 1];
    ++first[Index(leg.To) + 1];
  }
  for (std::size_t s = 0; s < stations; ++s) first[s + 1] += first[s];
  std::vector<std::int32_t> ends(2 * legs);
  {
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::size_t e = 0; e < legs; ++e) {
      ends[next[Index(Legs[e].From)]++] = static_cast<std::int32_t>(e);
      ends[next[Index(Legs[e].To)]++] = static_cast<std::int32_t>(e);
    }
  }

  PlacedBy.assign(stations, Unplaced);
  Offset.assign(stations, T3DVector{0, 0, 0});
  StationBound.assign(stations, 0);
  Start.assign(stations, -1);
  std::vector<bool> walked(legs, false);
  std::vector<std::int32_t> queue;
  queue.reserve(stations);
  for (std::size_t e = 0; e < legs; ++e) {
    const std::int32_t start = Legs[e].From;
    if (PlacedBy[Index(start)] != Unplaced) continue;
    ++FResult.Groups;
    PlacedBy[Index(start)] = GroupFirst;
    Start[Index(start)] = start;
    queue.clear();
    queue.push_back(start);
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::int32_t u = queue[head];
      for (std::uint32_t at = first[Index(u)]; at < first[Index(u) + 1]; ++at) {
        const auto l = Index(ends[at]);
        if (walked[l]) continue;
        walked[l] = true;
        Progress(1);
        const TLeg& leg = Legs[l];
        const bool forward = leg.From == u;
        const std::int32_t v = forward ? leg.To : leg.From;
        const T3DVector reached =
            forward ? Plus(Offset[Index(u)], leg.Offset) : Minus(Offset[Index(u)], leg.Offset);
        if (PlacedBy[Index(v)] != Unplaced) {
          ++FResult.LoopClosures;
          const double misclosure = Length(Minus(reached, Offset[Index(v)]));
          if (!(misclosure <= FResult.WorstMisclosure)) FResult.WorstMisclosure = misclosure;
          continue;
        }
        PlacedBy[Index(v)] = static_cast<std::int32_t>(l);
        Offset[Index(v)] = reached;
        StationBound[Index(v)] = StationBound[Index(u)] + leg.Bound;
        Start[Index(v)] = start;
        queue.push_back(v);
      }
    }
  }
}

T3DVector TConversionCheck::Plotted(std::int32_t station) const noexcept {
  const std::int32_t point = FirstPoint[Index(station)];
  if (point < 0) return {kNaN, kNaN, kNaN};
  return Plot.PlotPoints->At(point).Position;
}

T3DVector TConversionCheck::Rebuilt(std::int32_t station) const noexcept {
  return Plus(Plotted(Start[Index(station)]), Offset[Index(station)]);
}

double TConversionCheck::Deviation(std::int32_t station) const noexcept {
  // Offsets from the group's first station on both sides: the error of adding up the shots is
  // then relative to the group's extent, not to the size of the coordinates.
  const T3DVector plotted = Minus(Plotted(station), Plotted(Start[Index(station)]));
  return Length(Minus(Offset[Index(station)], plotted));
}

void TConversionCheck::Summarize(const TPlotModel& plot) {
  FResult.Shots = static_cast<std::int64_t>(Legs.size());
  // Section and survey of a point record, and of a shot.
  const TPlotSurveyArray& surveys = *plot.PlotSurveys;
  const TSectionArray& sections = *plot.Sections;
  auto pointPlace = [&](std::int32_t point, TCheckFinding& f) {
    std::int32_t lo = 0, hi = surveys.Count();  // the last survey whose first point is at most `point`
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (surveys.At(mid).FirstPoint <= point)
        lo = mid + 1;
      else
        hi = mid;
    }
    const std::int32_t survey = lo - 1;
    if (survey < 0) return;
    lo = 0;
    hi = sections.Count();
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (sections.At(mid).FirstSurvey <= survey)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == 0) return;
    f.SectionIndex = lo - 1;
    f.SurveyIndex = survey - sections.At(lo - 1).FirstSurvey;
  };
  auto legPlace = [&](std::int32_t leg, TCheckFinding& f) {
    const auto it = std::upper_bound(SurveyStarts.begin(), SurveyStarts.end(), leg,
                                     [](std::int32_t l, const TSurveyStart& s) { return l < s.FirstLeg; });
    if (it == SurveyStarts.begin()) return;
    f.SectionIndex = (it - 1)->Section;
    f.SurveyIndex = (it - 1)->Survey;
  };

  std::sort(SecondPositions.begin(), SecondPositions.end());
  auto second = SecondPositions.begin();
  double sum = 0;
  std::int32_t worst = -1;
  for (std::int32_t s = 0; s < StationCount(); ++s) {
    const bool placed = Placed(s);
    TCheckFinding finding;
    if (placed) {
      ++FResult.StationsRebuilt;
      finding.Rebuilt = true;
      finding.RebuiltPosition = Rebuilt(s);
      finding.Deviation = Deviation(s);
      finding.Bound = Bound(s);
      sum += finding.Deviation;
      if (worst < 0 ||
          (!std::isnan(FResult.WorstDeviation) && !(finding.Deviation <= FResult.WorstDeviation))) {
        worst = s;
        FResult.WorstDeviation = finding.Deviation;
      }
      if (!(finding.Deviation <= finding.Bound * (1 + OffMargin))) {
        ++FResult.OffCount;
        TCheckFinding off = finding;
        off.Station = StationName(s);
        off.Status = TCheckStatus::Off;
        off.Plotted = Plotted(s);
        if (PlacedBy[Index(s)] >= 0) legPlace(PlacedBy[Index(s)], off);
        FResult.Findings.push_back(std::move(off));
      }
    }
    if (second != SecondPositions.end() && second->first == s) {
      const std::int32_t point = second->second;
      ++second;
      FResult.DuplicateNames.emplace_back(StationName(s));
      TCheckFinding duplicate = finding;
      duplicate.Station = StationName(s);
      duplicate.Status = TCheckStatus::Duplicate;
      duplicate.Plotted = plot.PlotPoints->At(point).Position;
      if (placed) duplicate.Deviation = Length(Minus(duplicate.RebuiltPosition, duplicate.Plotted));
      pointPlace(point, duplicate);
      FResult.Findings.push_back(std::move(duplicate));
    }
    if (!placed && FirstPoint[Index(s)] >= 0) {
      ++FResult.UnreachedCount;
      TCheckFinding unreached;
      unreached.Station = StationName(s);
      unreached.Status = TCheckStatus::Unreached;
      unreached.Plotted = Plotted(s);
      pointPlace(FirstPoint[Index(s)], unreached);
      FResult.Findings.push_back(std::move(unreached));
    }
  }
  if (worst >= 0) FResult.WorstStation = StationName(worst);
  if (FResult.StationsRebuilt > 0) FResult.MeanDeviation = sum / static_cast<double>(FResult.StationsRebuilt);
}

TCheckResult CheckConversion(const TPlotModel& plot, const TProjectFile& project,
                             const TCheckProgress& progress) {
  return TConversionCheck(plot, project, progress).Result();
}

std::string CheckSummary(const TCheckResult& result) {
  auto count = [](std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
  };
  auto feet = [](double value) {
    std::string text;
    AppendNumber(text, value, 1, 3);
    return text + " ft";
  };
  std::string line = "Check: ";
  if (result.StationsRebuilt == 0) {
    line += "no stations rebuilt from the shots";
  } else {
    line += count(result.StationsRebuilt, "station", "stations") + " rebuilt from the shots; worst " +
            feet(result.WorstDeviation);
    if (result.OffCount > 0) line += " at " + result.WorstStation;
    line += ", mean " + feet(result.MeanDeviation) + "; ";
    line += result.OffCount > 0 ? std::to_string(result.OffCount) + " off" : "all within rounding";
  }
  if (result.UnreachedCount > 0)
    line += "; " + count(result.UnreachedCount, "plot station", "plot stations") + " in no shot";
  if (!result.DuplicateNames.empty()) {
    constexpr std::size_t kNamesShown = 5;
    line += "; " + count(static_cast<std::int64_t>(result.DuplicateNames.size()), "name", "names") +
            " at two positions: ";
    for (std::size_t i = 0; i < result.DuplicateNames.size() && i < kNamesShown; ++i) {
      if (i > 0) line += ", ";
      line += result.DuplicateNames[i];
    }
    if (result.DuplicateNames.size() > kNamesShown) line += ", ...";
  }
  return line;
}

}  // namespace brenlock
