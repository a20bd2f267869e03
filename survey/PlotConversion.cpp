#include "survey/PlotConversion.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plot/PlotArray.h"
#include "survey/SurveyDate.h"

namespace brenlock {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double DegreesPerRadian = 57.29577951308232L;

// Characters no file name of the suite's users may hold: folder separators, drive and wildcard
// characters, and control characters.
bool UnsafeInFileName(unsigned char c) {
  return c < 0x20 || c == 0x7F ||
         std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The data file names given so far. Two sections whose names differ only in letter case (or only
// in replaced characters) would write one data file twice; later ones get "_2", "_3", ... before
// ".dat". Names are looked up folded to upper case (ASCII letters only), and each stem remembers
// the number it last took, so that many sections of one name take linear time, not cubic.
class TDataFileNames {
 public:
  std::string Unique(const std::string& stem) {
    std::string name = stem + ".dat";
    if (Taken.insert(Folded(name)).second) return name;
    // Every number below the one a stem last took is taken already: the set only grows.
    std::int64_t& n = LastNumber[Folded(stem)];
    if (n < 2) n = 2;
    for (;; ++n) {
      char digits[24];
      const auto res = std::to_chars(digits, digits + sizeof digits, n);
      name = stem + "_" + std::string(digits, res.ptr) + ".dat";
      if (Taken.insert(Folded(name)).second) return name;
    }
  }

 private:
  static std::string Folded(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  }

  std::unordered_set<std::string> Taken;
  std::unordered_map<std::string, std::int64_t> LastNumber;
};

// The length of the device name that `stem` starts with, or 0. Windows keeps the names CON, PRN,
// AUX, NUL, COM1..COM9 and LPT1..LPT9 for its devices, in any letter case and whatever follows
// them after a '.' (spaces before the '.' do not count): a file "CON.dat" or "con .x.dat" cannot
// be created there.
std::size_t DeviceNameLength(std::string_view stem) {
  std::string_view base = stem.substr(0, stem.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return 3;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
      upper[3] <= '9')
    return 4;
  return 0;
}

std::string SafeStem(std::string_view sectionName) {
  std::string stem(sectionName);
  for (char& c : stem)
    if (UnsafeInFileName(static_cast<unsigned char>(c))) c = '_';
  // A device's name gets a '_' behind it ("CON_.dat"), on every system, so that the project is
  // the same wherever it was made.
  if (const std::size_t device = DeviceNameLength(stem); device > 0) stem.insert(device, 1, '_');
  return stem;
}

}  // namespace

std::string SectionFileName(std::string_view sectionName) {
  return SafeStem(sectionName) + ".dat";
}

TShotGeometry ShotFromPositions(const T3DVector& from, const T3DVector& to) noexcept {
  const long double dx = static_cast<long double>(to.X) - from.X;
  const long double dy = static_cast<long double>(to.Y) - from.Y;
  const long double dz = static_cast<long double>(to.Z) - from.Z;
  const long double length = std::sqrt(dx * dx + dy * dy + dz * dz);

  long double a;
  if (dy > 0)
    a = std::atan(dx / dy);
  else if (dy == 0)
    a = dx >= 0 ? Pi / 2 : -Pi / 2;
  else
    a = dx >= 0 ? std::atan(dx / dy) + Pi : std::atan(dx / dy) - Pi;
  long double bearing = a * DegreesPerRadian;
  if (bearing < 0) bearing += 360;

  long double inclination = 0;
  if (dz != 0) {
    long double r = dz / length;
    if (r > 1) r = 1;
    if (r < -1) r = -1;
    inclination = std::asin(r) * DegreesPerRadian;
  }
  return {static_cast<double>(bearing), static_cast<double>(inclination), static_cast<double>(length)};
}

void CheckPlotDates(const TPlotModel& plot) {
  // The surveys the conversion visits: those of the sections, in order.
  for (std::int32_t s = 0; s < plot.Sections->Count(); ++s) {
    std::int32_t first = 0, last = -1;
    plot.GetSectionSurveys(s, first, last);
    for (std::int32_t p = first; p <= last; ++p) {
      const TPlotDate date = plot.PlotSurveys->At(p).Date;
      TDateTime ignored = 0;
      if (!TryEncodeDate(date.Year, date.Month, date.Day, ignored))
        EncodeDate(date.Year, date.Month, date.Day);
    }
  }
}

void ConvertPlotToProject(TProjectFile& project) {
  ConvertPlotToProject(PlotModel(), project);
}

namespace {

// Fills `survey` from plot survey `index`: its header, and one shot for each upper-case draw, from
// the point visited before it. `previous` is the point visited last (-1 before the first); the
// visit runs on from survey to survey and from section to section.
void ConvertSurvey(const TPlotModel& plot, std::int32_t index, TSurvey& survey, std::int32_t& previous) {
  const TPlotArray& points = *plot.PlotPoints;
  const TPlotSurvey& plotSurvey = plot.PlotSurveys->At(index);
  survey.Header.CaveName = "??";
  survey.Header.SurveyName = plotSurvey.Name.View();
  survey.Header.SurveyDate = EncodeDate(plotSurvey.Date.Year, plotSurvey.Date.Month, plotSurvey.Date.Day);
  survey.Header.Comment = plotSurvey.Comment.View();

  std::int32_t firstPoint = 0, lastPoint = -1;
  plot.GetSurveyPoints(index, firstPoint, lastPoint);
  // Room for exactly the survey's shots: no growth steps and no spare records.
  std::int32_t shots = 0;
  for (std::int32_t k = firstPoint; k <= lastPoint; ++k)
    if (points.At(k).Kind == 'D' && (k > 0 || previous >= 0)) ++shots;
  if (shots > survey.Shots.Capacity()) survey.Shots.SetCapacity(shots);

  for (std::int32_t k = firstPoint; k <= lastPoint; ++k) {
    const TPlotPoint& point = points.At(k);
    // A draw visited first starts where the plot drew it from: the point before it, if any.
    const std::int32_t from = previous >= 0 ? previous : k - 1;
    if (point.Kind == 'D' && from >= 0) {
      const TPlotPoint& start = points.At(from);
      TShot shot{};
      shot.FromStation = start.Station.View();
      shot.ToStation = point.Station.View();
      const TShotGeometry g = ShotFromPositions(start.Position, point.Position);
      shot.Length = g.Length;
      shot.Bearing = g.Bearing;
      shot.Inclination = g.Inclination;
      shot.Left = point.Left;
      shot.Right = point.Right;
      shot.Up = point.Up;
      shot.Down = point.Down;
      survey.Shots.AddShot(shot);
    }
    previous = k;
  }
}

// The sections from `first` up to `last` (exclusive), into their survey files; `previous` is the
// point visited before the first of them.
void ConvertSections(const TPlotModel& plot, TProjectFile& project, std::int32_t first, std::int32_t last,
                     std::int32_t previous) {
  for (std::int32_t s = first; s < last; ++s) {
    TCaveFile& file = project.Files.GetCaveFile(s);
    std::int32_t firstSurvey = 0, lastSurvey = -1;
    plot.GetSectionSurveys(s, firstSurvey, lastSurvey);
    for (std::int32_t p = firstSurvey; p <= lastSurvey; ++p)
      ConvertSurvey(plot, p, file.Surveys.AddSurvey(), previous);
  }
}

void ConvertOnOneThread(const TPlotModel& plot, TProjectFile& project) {
  project.Clear();
  const TSectionArray& sections = *plot.Sections;
  TDataFileNames fileNames;
  std::int32_t previous = -1;
  for (std::int32_t s = 0; s < sections.Count(); ++s) {
    const TPlotSection& section = sections.At(s);
    TCaveFile& file = project.Files.AddCaveFile();
    file.Header.FileName = fileNames.Unique(SafeStem(section.Name.View()));
    file.Header.Datum = plot.Datum.Str();
    file.Header.Comment = section.Name.View();

    std::int32_t firstSurvey = 0, lastSurvey = -1;
    plot.GetSectionSurveys(s, firstSurvey, lastSurvey);
    for (std::int32_t p = firstSurvey; p <= lastSurvey; ++p)
      ConvertSurvey(plot, p, file.Surveys.AddSurvey(), previous);
  }
}

}  // namespace

void ConvertPlotToProject(const TPlotModel& plot, TProjectFile& project, int threads) {
  const TSectionArray& sections = *plot.Sections;
  const std::int32_t count = sections.Count();
  if (threads == 1 || count < 2 || plot.PlotPoints->Count() < ConvertInParallelFrom) {
    ConvertOnOneThread(plot, project);
    return;
  }
  try {
    // In order, what each section needs from those before it: its file with name and header, and
    // the point visited last before it. Its points measure its work.
    project.Clear();
    TDataFileNames fileNames;
    std::vector<std::int32_t> previousAt(static_cast<std::size_t>(count));
    std::vector<std::int64_t> pointsBefore(static_cast<std::size_t>(count) + 1, 0);
    std::int32_t previous = -1;
    for (std::int32_t s = 0; s < count; ++s) {
      const TPlotSection& section = sections.At(s);
      TCaveFile& file = project.Files.AddCaveFile();
      file.Header.FileName = fileNames.Unique(SafeStem(section.Name.View()));
      file.Header.Datum = plot.Datum.Str();
      file.Header.Comment = section.Name.View();
      previousAt[static_cast<std::size_t>(s)] = previous;
      std::int32_t firstSurvey = 0, lastSurvey = -1;
      std::int64_t points = 0;
      plot.GetSectionSurveys(s, firstSurvey, lastSurvey);
      for (std::int32_t p = firstSurvey; p <= lastSurvey; ++p) {
        std::int32_t firstPoint = 0, lastPoint = -1;
        plot.GetSurveyPoints(p, firstPoint, lastPoint);
        if (lastPoint >= firstPoint) {
          points += lastPoint - firstPoint + 1;
          previous = lastPoint;
        }
      }
      pointsBefore[static_cast<std::size_t>(s) + 1] = pointsBefore[static_cast<std::size_t>(s)] + points;
    }
    // Two runs of sections of about the same number of points.
    std::int32_t middle = 1;
    while (middle < count - 1 && 2 * pointsBefore[static_cast<std::size_t>(middle)] < pointsBefore.back())
      ++middle;
    std::exception_ptr secondFailed;
    std::thread second;
    try {
      second = std::thread([&] {
        try {
          ConvertSections(plot, project, middle, count, previousAt[static_cast<std::size_t>(middle)]);
        } catch (...) {
          secondFailed = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No second thread: this one does all.
      ConvertSections(plot, project, middle, count, previousAt[static_cast<std::size_t>(middle)]);
    }
    std::exception_ptr firstFailed;
    try {
      ConvertSections(plot, project, 0, middle, -1);
    } catch (...) {
      firstFailed = std::current_exception();
    }
    if (second.joinable()) second.join();
    if (firstFailed) std::rethrow_exception(firstFailed);
    if (secondFailed) std::rethrow_exception(secondFailed);
  } catch (...) {
    // What a failure leaves is that of the conversion on one thread, which fails again, alike.
    ConvertOnOneThread(plot, project);
  }
}

}  // namespace brenlock
