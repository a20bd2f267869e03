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

// Records this many ahead are fetched into the cache while one is worked on: the point and shot
// records are a few hundred bytes apart, and waiting for each of them took most of the time.
constexpr std::int32_t FetchDistance = 8;

template <typename T>
void FetchAhead(const T& record) noexcept {
  __builtin_prefetch(&record);
  __builtin_prefetch(reinterpret_cast<const char*>(&record) + 64);
}

constexpr double RadiansPerDegree = 3.14159265358979323846 / 180;
// Progress is reported each time this much work more is done.
constexpr std::int64_t ProgressStep = 1 << 16;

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

constexpr std::uint64_t ExactUnits = std::uint64_t{1} << 53;  // integers a double holds exactly

// A written number read back, with its count of units of the last decimal when the writers gave
// it (Whole), which the angles use to find their sine and cosine in a table.
struct TReading {
  TWrittenNumber Number;
  bool Whole;
  std::int64_t Units;
};

// The value of the text the writers make of `value`, read with from_chars.
[[gnu::noinline]] TReading ReadText(double value) {
  std::string text;
  AppendNumber(text, value, ShotNumberWidth, ShotNumberDecimals);
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  TReading r{{std::numeric_limits<double>::quiet_NaN(), 0.5}, false, 0};
  std::from_chars(begin, end, r.Number.Value);
  // The decimals are the digits after the '.', at the end of the text.
  const char* last = end;
  while (last > begin && last[-1] >= '0' && last[-1] <= '9') --last;
  if (last > begin && last[-1] == '.')
    for (auto decimals = end - last; decimals > 0; --decimals) r.Number.HalfUnit /= 10;
  return r;
}

TReading Read(double value) {
  constexpr double Scale = [] {
    double scale = 1;
    for (int i = 0; i < ShotNumberDecimals; ++i) scale *= 10;
    return scale;
  }();
  // Where the writers count the written number in units of its last decimal, the text is those
  // units: its value is units / 10^decimals, a division of two integers a double holds exactly,
  // which rounds to the double nearest to the decimal value, the same double that from_chars
  // gives for the text. Elsewhere (near a rounding tie, very large values, NaN, Inf) the text
  // itself is read.
  std::uint64_t units = 0;
  if (WrittenUnits(value, ShotNumberDecimals, units) && units < ExactUnits) {
    // (No units, no sign: the text of a value that rounds to zero has none.)
    const std::int64_t signedUnits =
        value < 0 ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units);
    return {{static_cast<double>(signedUnits) / Scale, 0.5 / Scale}, true, signedUnits};
  }
  return ReadText(value);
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
    const double radians = degrees * RadiansPerDegree;
    sine = std::sin(radians);
    cosine = std::cos(radians);
  }
}

// The sine and cosine of a written angle. Angles written with two decimals are whole hundredths
// of a degree: reduced exactly to a quarter turn, they take their values from a table of the
// 9000 hundredths of a quarter turn (144 kB, which stays in the cache), made once per process.
struct TSinCos {
  double Sine, Cosine;
};
constexpr std::int64_t QuarterTurn = 9000;

const TSinCos* QuarterTurnTable() {
  static const std::vector<TSinCos> table = [] {
    std::vector<TSinCos> t(QuarterTurn);
    for (std::size_t r = 0; r < t.size(); ++r)
      SinCosDegrees(static_cast<double>(r) / 100, t[r].Sine, t[r].Cosine);
    return t;
  }();
  return table.data();
}

void SinCos(const TSinCos* table, const TReading& angle, double& sine, double& cosine) {
  if (ShotNumberDecimals == 2 && angle.Whole) {
    std::int64_t m = angle.Units;  // bearings 0 to 36000, inclinations -9000 to 9000
    if (m < 0) m += 4 * QuarterTurn;
    if (m < 0 || m >= 4 * QuarterTurn)
      m = (angle.Units % (4 * QuarterTurn) + 4 * QuarterTurn) % (4 * QuarterTurn);
    const std::int64_t quarter = m / QuarterTurn;  // sin(90 + r) = cos r, cos(90 + r) = -sin r
    const TSinCos& e = table[static_cast<std::size_t>(m - quarter * QuarterTurn)];
    const double s = quarter % 2 == 0 ? e.Sine : e.Cosine;
    const double c = quarter % 2 == 0 ? e.Cosine : e.Sine;
    sine = quarter < 2 ? s : -s;
    cosine = quarter == 0 || quarter == 3 ? c : -c;
    return;
  }
  SinCosDegrees(angle.Number.Value, sine, cosine);
}

}  // namespace

TWrittenNumber ReadShotNumber(double value) {
  return Read(value).Number;
}

TConversionCheck::TConversionCheck(const TPlotModel& plot, const TProjectFile& project,
                                   const TCheckProgress& progress)
    : Plot(plot), OnProgress(progress), Graph(*plot.StationGraph) {
  std::int64_t shots = 0;
  for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) shots += file.Surveys.GetSurvey(j).Shots.Count();
  }
  Total = plot.PlotPoints->Count() + 2 * shots;
  NextReport = OnProgress ? ProgressStep : std::numeric_limits<std::int64_t>::max();
  LegEnds.reserve(static_cast<std::size_t>(shots));
  ReadPoints(plot);
  ReadShots(project);
  Walk();
  Summarize(plot);
  if (OnProgress) OnProgress(Total, Total);
}

void TConversionCheck::Report() {
  while (NextReport <= Done) NextReport += ProgressStep;
  OnProgress(std::min(Done, Total), Total);
}

std::int32_t TConversionCheck::FindStation(std::string_view name) const noexcept {
  if (GraphStations > 0 && name.size() <= static_cast<std::size_t>(Graph.Stations->Keys().MaxLength())) {
    const std::int32_t station = Graph.FindStation(name);
    if (station >= 0 && station < GraphStations) return station;
  }
  const auto it = ExtraIndex.find(name);
  return it == ExtraIndex.end() ? -1 : it->second;
}

std::int32_t TConversionCheck::FindOrAdd(std::string_view name, std::int32_t point) {
  const std::int32_t station = FindStation(name);
  return station >= 0 ? station : AddExtra(name, point);
}

std::int32_t TConversionCheck::AddExtra(std::string_view name, std::int32_t point) {
  const auto station = static_cast<std::int32_t>(FirstPoint.size());
  ExtraNames.push_back(name);
  ExtraIndex.emplace(name, station);
  FirstPoint.push_back(point);
  return station;
}

void TConversionCheck::ReadPoints(const TPlotModel& plot) {
  const TPlotArray& points = *plot.PlotPoints;
  const std::int32_t count = points.Count();
  GraphStations = Graph.StationCount();
  // The reader made the graph from the draws: draw k (a point after the first with the letter D
  // or d) is edge e, from the station of point k - 1 to its own, so the points find their stations
  // without a look-up. When the edges and the draws agree in number, each is the other's; when
  // not (a load cut short, a plot model made otherwise), each point's station is confirmed by its
  // name, and looked up by name where it differs.
  const TEdgeArray& edges = *Graph.Edges;
  const std::int32_t edgeCount = edges.Count();
  const THugeString& keys = Graph.Stations->Keys();
  auto draws = [&](std::int32_t k) {
    const char kind = points.At(k).Kind;
    return k > 0 && (kind == 'D' || kind == 'd');
  };
  // The conversion walks the points of every survey of every section, which run from the first
  // survey's first point to the end, and makes a shot of each upper-case draw after the first point.
  std::int32_t firstShotPoint = count;
  if (plot.Sections->Count() > 0 && plot.Sections->At(0).FirstSurvey >= 0 &&
      plot.Sections->At(0).FirstSurvey < plot.PlotSurveys->Count())
    firstShotPoint = std::max(1, plot.PlotSurveys->At(plot.Sections->At(0).FirstSurvey).FirstPoint);

  const auto pass = [&](bool confirm) {
    FirstPoint.assign(Index(GraphStations), -1);
    ExtraNames.clear();
    ExtraIndex.clear();
    SecondPositions.clear();
    LegEnds.clear();
    std::vector<bool> seenTwice;
    std::int32_t e = 0;
    std::int32_t previous = -1;
    for (std::int32_t k = 0; k < count; ++k) {
      if (k + FetchDistance < count) FetchAhead(points.At(k + FetchDistance));
      const TPlotPoint& point = points.At(k);
      const std::string_view name = point.Station.View();
      std::int32_t candidate = -1;
      if (draws(k)) {
        if (e < edgeCount) candidate = edges.ToStations->Get(e);
        ++e;
      } else if (k + 1 < count && e < edgeCount && draws(k + 1)) {
        candidate = edges.FromStations->Get(e);
      }
      const std::int32_t station =
          candidate >= 0 && candidate < GraphStations && (!confirm || keys.View(candidate) == name)
              ? candidate
              : FindOrAdd(name, k);
      std::int32_t& first = FirstPoint[Index(station)];
      if (first < 0) {
        first = k;
      } else if (first != k && !SamePosition(points.At(first).Position, point.Position)) {
        if (seenTwice.size() <= Index(station)) seenTwice.resize(FirstPoint.size(), false);
        if (!seenTwice[Index(station)]) {
          seenTwice[Index(station)] = true;
          SecondPositions.emplace_back(station, k);
        }
      }
      if (point.Kind == 'D' && k >= firstShotPoint) LegEnds.push_back({previous, station});
      previous = station;
      if (!confirm) Progress(1);
    }
    return e == edgeCount;
  };
  if (!pass(false)) pass(true);
}

void TConversionCheck::ReadShots(const TProjectFile& project) {
  const std::size_t expected = LegEnds.size();
  LegShapes.resize(LegEnds.capacity());
  std::size_t n = 0;
  const TSinCos* const angles = QuarterTurnTable();
  for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) {
      const TShotArray& shots = file.Surveys.GetSurvey(j).Shots;
      SurveyStarts.push_back({static_cast<std::int32_t>(n), i, j});
      // The next survey's shots lie elsewhere: their fetch starts with this survey.
      if (j + 1 < file.Surveys.Count()) {
        const TShotArray& next = file.Surveys.GetSurvey(j + 1).Shots;
        for (std::int32_t m = 0; m < next.Count() && m < FetchDistance; ++m) FetchAhead(next.At(m));
      }
      for (std::int32_t m = 0; m < shots.Count(); ++m, ++n) {
        if (m + FetchDistance < shots.Count()) FetchAhead(shots.At(m + FetchDistance));
        const TShot& shot = shots.At(m);
        if (n == LegEnds.size()) {
          LegEnds.push_back({-1, -1});
          LegShapes.resize(LegEnds.size());
        }
        TLegEnds& ends = LegEnds[n];
        // The shot the conversion made of the n-th draw joins the stations of that draw's two
        // points; a shot of other names is looked up by them.
        if (n >= expected || StationName(ends.From) != shot.FromStation.View())
          ends.From = FindOrAdd(shot.FromStation.View(), -1);
        if (n >= expected || StationName(ends.To) != shot.ToStation.View())
          ends.To = FindOrAdd(shot.ToStation.View(), -1);

        const TWrittenNumber length = Read(shot.Length).Number;
        const TReading bearing = Read(shot.Bearing);
        const TReading inclination = Read(shot.Inclination);
        double sinB, cosB, sinI, cosI;
        SinCos(angles, bearing, sinB, cosB);
        SinCos(angles, inclination, sinI, cosI);
        const double horizontal = length.Value * cosI;
        TLegShape& shape = LegShapes[n];
        shape.Offset = {horizontal * sinB, horizontal * cosB, length.Value * sinI};
        shape.Bound = length.HalfUnit + std::fabs(length.Value) *
                                            (bearing.Number.HalfUnit + inclination.Number.HalfUnit) *
                                            RadiansPerDegree;
        Progress(1);
      }
    }
  }
  LegEnds.resize(n);
  LegShapes.resize(n);
}

bool TConversionCheck::Measure(std::int32_t station) {
  ++FResult.StationsRebuilt;
  const double deviation = Deviation(station);
  DeviationSum += deviation;
  if (Worst < 0 || (!std::isnan(FResult.WorstDeviation) && !(deviation <= FResult.WorstDeviation))) {
    Worst = station;
    FResult.WorstDeviation = deviation;
  }
  return !(deviation <= Bound(station) * (1 + OffMargin));
}

void TConversionCheck::Walk() {
  const std::size_t stations = FirstPoint.size();
  const std::size_t legs = LegEnds.size();
  // The shots at each station, as lists in one array: those of station s at ends[first[s]] up to
  // ends[first[s + 1]], each the shot's index, doubled, plus 1 when the shot is walked from its
  // from-station.
  // Counted at first[s + 2], then summed up so that first[s + 1] is where the shots of s go;
  // putting them there moves it on to where those of s + 1 begin.
  std::vector<std::uint32_t> first(stations + 2, 0);
  for (const TLegEnds& leg : LegEnds) {
    ++first[Index(leg.From) + 2];
    ++first[Index(leg.To) + 2];
  }
  for (std::size_t s = 2; s < stations + 2; ++s) first[s] += first[s - 1];
  std::vector<std::uint32_t> ends(2 * legs);
  for (std::size_t e = 0; e < legs; ++e) {
    const TLegEnds& leg = LegEnds[e];
    const auto l = static_cast<std::uint32_t>(e);
    ends[first[Index(leg.From) + 1]++] = 2 * l + 1;
    ends[first[Index(leg.To) + 1]++] = 2 * l;
  }

  PlacedBy.assign(stations, Unplaced);
  Places.assign(stations, TPlace{{0, 0, 0}, 0});
  Start.assign(stations, -1);
  std::vector<std::uint8_t> walked(legs, 0);
  std::vector<std::int32_t> queue;
  queue.reserve(stations);
  for (std::size_t e = 0; e < legs; ++e) {
    const std::int32_t start = LegEnds[e].From;
    if (PlacedBy[Index(start)] != Unplaced) continue;
    ++FResult.Groups;
    PlacedBy[Index(start)] = GroupFirst;
    Start[Index(start)] = start;
    queue.clear();
    queue.push_back(start);
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::int32_t u = queue[head];
      const TPlace here = Places[Index(u)];
      for (std::uint32_t at = first[Index(u)]; at < first[Index(u) + 1]; ++at) {
        const std::uint32_t end = ends[at];
        const std::size_t l = end / 2;
        if (walked[l]) continue;
        walked[l] = 1;
        Progress(1);
        const TLegShape& shape = LegShapes[l];
        const bool forward = end % 2 != 0;
        const T3DVector reached =
            forward ? Plus(here.Offset, shape.Offset) : Minus(here.Offset, shape.Offset);
        const std::int32_t v = forward ? LegEnds[l].To : LegEnds[l].From;
        if (PlacedBy[Index(v)] != Unplaced) {
          ++FResult.LoopClosures;
          const double misclosure = Length(Minus(reached, Places[Index(v)].Offset));
          if (!(misclosure <= FResult.WorstMisclosure)) FResult.WorstMisclosure = misclosure;
          continue;
        }
        PlacedBy[Index(v)] = static_cast<std::int32_t>(l);
        Places[Index(v)] = {reached, here.Bound + shape.Bound};
        Start[Index(v)] = start;
        queue.push_back(v);
      }
    }
  }
}

void TConversionCheck::Summarize(const TPlotModel& plot) {
  FResult.Shots = static_cast<std::int64_t>(LegEnds.size());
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

  // Findings in the order of their stations' first point records; names only the shots hold last.
  const auto points = static_cast<std::int64_t>(plot.PlotPoints->Count());
  auto order = [&](std::int32_t station) {
    const std::int32_t first = FirstPoint[Index(station)];
    return first >= 0 ? first : points + station;
  };
  std::vector<std::pair<std::int64_t, std::size_t>> sortKeys;
  auto add = [&](std::int32_t station, TCheckStatus status, TCheckFinding& f) {
    f.Station = StationName(station);
    f.Status = status;
    sortKeys.emplace_back(order(station), FResult.Findings.size());
    FResult.Findings.push_back(std::move(f));
  };
  auto rebuilt = [&](std::int32_t station, TCheckFinding& f) {
    f.Rebuilt = true;
    f.RebuiltPosition = Rebuilt(station);
    f.Deviation = Deviation(station);
    f.Bound = Bound(station);
  };

  // The stations in their order, close to that of their points in the file.
  std::sort(SecondPositions.begin(), SecondPositions.end());
  auto second = SecondPositions.begin();
  for (std::int32_t s = 0; s < StationCount(); ++s) {
    if (s + FetchDistance < StationCount() && FirstPoint[Index(s + FetchDistance)] >= 0)
      FetchAhead(plot.PlotPoints->At(FirstPoint[Index(s + FetchDistance)]));
    const bool placed = PlacedBy[Index(s)] != Unplaced;
    if (placed && Measure(s)) {
      ++FResult.OffCount;
      TCheckFinding off;
      rebuilt(s, off);
      off.Plotted = Plotted(s);
      if (PlacedBy[Index(s)] >= 0) legPlace(PlacedBy[Index(s)], off);
      add(s, TCheckStatus::Off, off);
    }
    if (second != SecondPositions.end() && second->first == s) {
      const std::int32_t point = second->second;
      ++second;
      TCheckFinding duplicate;
      duplicate.Plotted = plot.PlotPoints->At(point).Position;
      if (placed) {
        rebuilt(s, duplicate);
        duplicate.Deviation = Length(Minus(duplicate.RebuiltPosition, duplicate.Plotted));
      }
      pointPlace(point, duplicate);
      add(s, TCheckStatus::Duplicate, duplicate);
    }
    if (!placed && FirstPoint[Index(s)] >= 0) {
      ++FResult.UnreachedCount;
      TCheckFinding unreached;
      unreached.Plotted = Plotted(s);
      pointPlace(FirstPoint[Index(s)], unreached);
      add(s, TCheckStatus::Unreached, unreached);
    }
  }
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(sortKeys.begin(), sortKeys.end(), byKey)) {
    std::stable_sort(sortKeys.begin(), sortKeys.end(), byKey);
    std::vector<TCheckFinding> sorted;
    sorted.reserve(sortKeys.size());
    for (const auto& key : sortKeys) sorted.push_back(std::move(FResult.Findings[key.second]));
    FResult.Findings = std::move(sorted);
  }
  for (const TCheckFinding& f : FResult.Findings)
    if (f.Status == TCheckStatus::Duplicate) FResult.DuplicateNames.push_back(f.Station);
  if (Worst >= 0) FResult.WorstStation = StationName(Worst);
  if (FResult.StationsRebuilt > 0)
    FResult.MeanDeviation = DeviationSum / static_cast<double>(FResult.StationsRebuilt);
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
    constexpr std::size_t NamesShown = 5;
    line += "; " + count(static_cast<std::int64_t>(result.DuplicateNames.size()), "name", "names") +
            " at two positions: ";
    for (std::size_t i = 0; i < result.DuplicateNames.size() && i < NamesShown; ++i) {
      if (i > 0) line += ", ";
      line += result.DuplicateNames[i];
    }
    if (result.DuplicateNames.size() > NamesShown) line += ", ...";
  }
  return line;
}

}  // namespace brenlock
