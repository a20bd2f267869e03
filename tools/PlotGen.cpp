// brenlock-plotgen: writes a made-up but realistic plot file of any size. A seed always gives the
// same file: the random numbers come straight from mt19937 (no library distributions) and every
// coordinate is rounded to hundredths.
//
//   brenlock-plotgen [--seed N] [--draws N] [--sections N] [-o FILE]
//
// The file has CR LF lines and ends with Ctrl-Z. It holds the datum, zone and plot bounds; several
// sections, each with a fixed station; surveys with dates and (mostly) comments, made of a move and
// draws between stations with dotted prefixes of up to 20 characters and passage dimensions;
// surveys that tie into earlier stations, some of them closing a loop that a loop record lists;
// lower-case draws; value groups with and without a range, with value points; shot flags and
// comments, some with the excluded marker.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TPosition {
  double North = 0, East = 0, Up = 0;
};

struct TStation {
  std::string Name;
  TPosition Position;
};

struct TBounds {
  TPosition Min{1e300, 1e300, 1e300};
  TPosition Max{-1e300, -1e300, -1e300};
  void Add(const TPosition& p) {
    Min = {std::min(Min.North, p.North), std::min(Min.East, p.East), std::min(Min.Up, p.Up)};
    Max = {std::max(Max.North, p.North), std::max(Max.East, p.East), std::max(Max.Up, p.Up)};
  }
};

struct TOptions {
  std::uint32_t Seed = 1;
  std::int64_t Draws = 300;
  std::int64_t Sections = 0;  // 0: chosen from the number of draws
  std::string Output;         // empty: standard output
};

constexpr double Pi = 3.14159265358979323846;

// Fixed notation with 2 decimals, never "-0.00".
std::string Number(double v) {
  v = std::round(v * 100) / 100 + 0.0;
  if (v == 0) v = 0;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
  return std::string(buffer, r.ptr);
}

double Round2(double v) {
  return std::round(v * 100) / 100 + 0.0;
}

// Survey codes A..Z, AA..ZZ, AAA...
std::string SurveyCode(std::int64_t n) {
  std::string code;
  ++n;
  while (n > 0) {
    --n;
    code.insert(code.begin(), static_cast<char>('A' + n % 26));
    n /= 26;
  }
  return code;
}

const char* const Comments[] = {
    "Entrance series",           "Crawl to the big room",  "Wet passage, cold water",
    "Survey of the upper level", "Push trip beyond sump",  "Resurvey of old line",
    "Breakdown, loose rock",     "Tight squeeze at start", "Stream way",
    "Dome room and side leads",
};

const char* const ShotComments[] = {"Loose rock", "Rope {P} here", "Splay to wall", "Station on flowstone",
                                    "Bad shot {p} check"};

struct TSectionName {
  const char* Name;
  const char* Prefix;
};

const TSectionName SectionNames[] = {
    {"ENTRANCE", ""},     {"NORTH_BRANCH", "NB."}, {"LOWER_LEVEL", "LOWER.LEVEL.WEST."},
    {"EAST_MAZE", "EM."}, {"STREAMWAY", "STR."},
};

// One run of the generator. Run twice with the same seed: once to learn the plot's bounds, once to
// write the file with the bounds at its head.
class TGenerator {
 public:
  TGenerator(const TOptions& options, std::ostream* out) : Options(options), Out(out), Random(options.Seed) {}

  TBounds Run(const TBounds& plotBounds) {
    if (Out && plotBounds.Min.North <= plotBounds.Max.North)
      Line("Z " + Number(plotBounds.Min.North) + " " + Number(plotBounds.Max.North) + " " +
           Number(plotBounds.Min.East) + " " + Number(plotBounds.Max.East) + " " + Number(plotBounds.Min.Up) +
           " " + Number(plotBounds.Max.Up) + " I 0.00");
    Line("ONorth American 1927");
    Line("G 13");

    std::int64_t sections = Options.Sections;
    if (sections <= 0) sections = std::clamp<std::int64_t>(Options.Draws / 5000, 3, 200);
    std::int64_t drawsLeft = Options.Draws;
    for (std::int64_t s = 0; s < sections; ++s) {
      const std::int64_t share = drawsLeft / (sections - s);
      drawsLeft -= share;
      Section(s, share);
    }
    return Plot;
  }

 private:
  const TOptions& Options;
  std::ostream* Out;
  std::mt19937 Random;
  TBounds Plot;
  TBounds SurveyBounds;
  std::vector<TStation> Known;  // recent stations of the section, for tie-ins
  std::int64_t SurveyCount = 0;
  std::int64_t ValueGroups = 0;
  std::string Prefix;

  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Random() % n); }
  double Uniform(double a, double b) { return a + (b - a) * (static_cast<double>(Random()) / 4294967296.0); }
  bool Chance(double p) { return Uniform(0, 1) < p; }

  void Line(const std::string& text) {
    if (Out) *Out << text << "\r\n";
  }

  std::string Name(const std::string& code, int number) const {
    std::string name = Prefix + code + std::to_string(number);
    if (name.size() > 20) name = code + std::to_string(number);
    return name;
  }

  void Point(char letter, const TStation& station, const std::string& options) {
    Plot.Add(station.Position);
    SurveyBounds.Add(station.Position);
    Line(std::string(1, letter) + " " + Number(station.Position.North) + " " + Number(station.Position.East) +
         " " + Number(station.Position.Up) + " S" + station.Name + options);
  }

  std::string Passage() {
    auto one = [this] { return Chance(0.1) ? 0.0 : Uniform(0.3, 12); };
    return " P " + Number(one()) + " " + Number(one()) + " " + Number(one()) + " " + Number(one());
  }

  std::string DrawOptions(double fromEntrance) {
    std::string o = Passage() + " I " + Number(fromEntrance);
    if (Chance(0.04)) {
      o += Chance(0.5) ? " F " : " F#X ";
      o += "\"" + std::string(ShotComments[Below(std::size(ShotComments))]) + "\"";
    }
    return o;
  }

  void Header(const std::string& name) {
    std::string line = "N " + name + " D " + std::to_string(1 + Below(12)) + " " +
                       std::to_string(1 + Below(28)) + " " + std::to_string(1975 + Below(48));
    if (Chance(0.75)) line += " C " + std::string(Comments[Below(std::size(Comments))]);
    Line(line);
    SurveyBounds = TBounds();
  }

  void Bounds() {
    const TBounds& b = SurveyBounds;
    Line("X " + Number(b.Min.North) + " " + Number(b.Max.North) + " " + Number(b.Min.East) + " " +
         Number(b.Max.East) + " " + Number(b.Min.Up) + " " + Number(b.Max.Up));
  }

  void Remember(const TStation& s) {
    if (Known.size() < 400)
      Known.push_back(s);
    else
      Known[Below(400)] = s;
  }

  void Section(std::int64_t index, std::int64_t draws) {
    const TSectionName& base = SectionNames[static_cast<std::size_t>(index) % std::size(SectionNames)];
    std::string name = base.Name;
    Prefix = base.Prefix;
    if (index >= static_cast<std::int64_t>(std::size(SectionNames))) {
      name += std::to_string(index);
      if (!Prefix.empty()) Prefix = Prefix.substr(0, Prefix.size() - 1) + std::to_string(index) + ".";
    }
    Line("S" + name);

    // The section is entered from a station of the one before (or the cave's entrance).
    TStation start{index == 0 ? "ENT" : Known[Below(static_cast<std::uint32_t>(Known.size()))].Name, {}};
    if (index > 0)
      start.Position = std::find_if(Known.begin(), Known.end(), [&](const TStation& s) {
                         return s.Name == start.Name;
                       })->Position;
    Line("P " + start.Name + " " + Number(start.Position.North) + " " + Number(start.Position.East) + " " +
         Number(start.Position.Up));
    Known.clear();
    Known.push_back(start);

    bool first = true;
    while (draws > 0) {
      const std::int64_t shots = std::min<std::int64_t>(draws, 4 + Below(first ? 10 : 30));
      Survey(shots, first);
      draws -= shots;
      // Value groups: one with a range in the first section, one without in the second, and now
      // and then another.
      if ((first && index % 5 <= 1) || Chance(0.02)) ValueGroup(index % 5 != 1);
      first = false;
    }
  }

  void Survey(std::int64_t shots, bool first) {
    const std::string code = SurveyCode(SurveyCount++);
    Header(code);

    const TStation tie = first ? Known.front() : Known[Below(static_cast<std::uint32_t>(Known.size()))];
    Point('M', tie, Passage() + " I 0.00");
    // A short survey that starts from a tie may come back to it: a loop.
    const bool loop = shots >= 3 && shots <= 12 && Chance(0.5);
    std::vector<std::string> path{tie.Name};

    TStation here = tie;
    double bearing = Uniform(0, 360);
    double fromEntrance = 0;
    for (std::int64_t i = 1; i <= shots; ++i) {
      TStation next;
      if (loop && i == shots) {
        next = tie;
      } else {
        next.Name = Name(code, static_cast<int>(i));
        bearing = std::fmod(bearing + Uniform(-40, 40) + 360, 360);
        const double length = Uniform(3, 35);
        double inclination = Chance(0.1) ? Uniform(-75, 75) : Uniform(-20, 20);
        if (Chance(0.02)) inclination = -90;  // a free-hanging drop
        const double h = length * std::cos(inclination * Pi / 180);
        next.Position = {Round2(here.Position.North + h * std::cos(bearing * Pi / 180)),
                         Round2(here.Position.East + h * std::sin(bearing * Pi / 180)),
                         Round2(here.Position.Up + length * std::sin(inclination * Pi / 180))};
        if (inclination == -90) {
          next.Position.North = here.Position.North;
          next.Position.East = here.Position.East;
        }
        fromEntrance += length;
      }
      Point('D', next, DrawOptions(fromEntrance));
      path.push_back(next.Name);
      here = next;
      if (next.Name != tie.Name) Remember(next);

      // Now and then a lower-case draw to a side point, and back by a move.
      if (i < shots && Chance(0.06)) {
        TStation side{
            next.Name + "a",
            {Round2(next.Position.North + Uniform(-8, 8)), Round2(next.Position.East + Uniform(-8, 8)),
             Round2(next.Position.Up + Uniform(-2, 2))}};
        if (side.Name.size() > 20) side.Name = "SIDE" + std::to_string(Below(10000));
        Point('d', side, Passage() + " I " + Number(fromEntrance));
        Point('M', next, Passage() + " I " + Number(fromEntrance));
      }
    }
    Bounds();

    if (loop) {
      // Count n, the reference station, then the n + 2 stations of the loop in order.
      std::string line = "R " + std::to_string(path.size() - 2) + " " + tie.Name;
      for (const std::string& s : path) line += " " + s;
      Line(line + " S " + Number(Uniform(0, 3)));
    }
  }

  void ValueGroup(bool withRange) {
    std::string name = "VALUES" + std::to_string(++ValueGroups);
    const double low = Round2(Uniform(0, 20));
    const double high = Round2(low + Uniform(10, 200));
    Line("F " + name + (withRange ? " R " + Number(low) + " " + Number(high) : std::string()));
    SurveyBounds = TBounds();
    const int points = 2 + static_cast<int>(Below(4));
    for (int i = 0; i < points; ++i) {
      const TStation& s = Known[Below(static_cast<std::uint32_t>(Known.size()))];
      // The last point carries no value and stays a plain value point.
      Point('L', s, " P 0.00 0.00 0.00 0.00" + (i + 1 < points ? " V " + Number(Uniform(low, high)) : ""));
    }
    Bounds();
  }
};

int Usage(std::ostream& err) {
  err << "usage: brenlock-plotgen [--seed N] [--draws N] [--sections N] [-o FILE]\n";
  return 2;
}

template <typename T>
bool ParseNumber(const char* text, T& value) {
  const std::string_view s(text);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    bool ok = hasValue;
    if (a == "--seed" && hasValue)
      ok = ParseNumber(argv[++i], options.Seed);
    else if (a == "--draws" && hasValue)
      ok = ParseNumber(argv[++i], options.Draws) && options.Draws >= 0;
    else if (a == "--sections" && hasValue)
      ok = ParseNumber(argv[++i], options.Sections) && options.Sections > 0;
    else if ((a == "-o" || a == "--output") && hasValue)
      options.Output = argv[++i];
    else
      ok = false;
    if (!ok) return Usage(std::cerr);
  }

  const TBounds bounds = TGenerator(options, nullptr).Run(TBounds());
  std::ofstream file;
  if (!options.Output.empty()) {
    file.open(options.Output, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "brenlock-plotgen: cannot create " << options.Output << "\n";
      return 1;
    }
  }
  std::ostream& out = options.Output.empty() ? std::cout : file;
  TGenerator(options, &out).Run(bounds);
  out << '\x1a';
  out.flush();
  if (!out) {
    std::cerr << "brenlock-plotgen: cannot write " << (options.Output.empty() ? "output" : options.Output)
              << "\n";
    return 1;
  }
  return 0;
}
