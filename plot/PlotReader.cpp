#include "plot/PlotReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "containers/Calendar.h"
#include "containers/Prefaulter.h"
#include "plot/PlotText.h"

namespace brenlock {

namespace {

constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr unsigned char FF = 12;
constexpr unsigned char CtrlZ = 26;

constexpr char InvalidNumericInput[] = "Invalid numeric input";

bool IsDigit(unsigned char c) noexcept {
  return c >= '0' && c <= '9';
}

/// Checks the text of a real: optional sign, digits with an optional decimal point (at least one
/// digit in all), optional exponent with optional sign and at least one digit.
bool IsRealText(std::string_view t) noexcept {
  std::size_t i = 0;
  const std::size_t n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && IsDigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && IsDigit(static_cast<unsigned char>(t[i]))) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

/// Reads the common form of a real from `p` on: an optional sign and 1 to 15 digits with at most
/// one decimal point among them. The digits are then exact as an integer, and so is the power of
/// ten, so one division rounds correctly. Returns where the form ends (the caller decides whether
/// the number may end there), or null, leaving `value` alone, when the text does not start with
/// that form.
template <typename TChar>
const TChar* ReadSimpleReal(const TChar* p, const TChar* end, double& value) noexcept {
  static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fraction = -1;  // digits after the point, -1 while there is no point
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (*p == '.' && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 15) return nullptr;
  const double v = static_cast<double>(mantissa) / PowersOfTen[fraction < 0 ? 0 : fraction];
  value = negative ? -v : v;
  return p;
}

/// Converts the text of a real; false when it is not one. A value too small for a double reads as
/// zero; a value too large for one is not a number.
bool TextToReal(std::string_view t, double& value) noexcept {
  double simple;
  if (const char* end = t.data() + t.size(); !t.empty() && ReadSimpleReal(t.data(), end, simple) == end) {
    value = simple;
    return true;
  }
  if (!IsRealText(t)) return false;
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow or overflow: the exponent's sign tells which.
    const std::size_t e = t.find_first_of("Ee");
    if (e == std::string_view::npos || e + 1 >= t.size() || t[e + 1] != '-') return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

/// Converts the text of a 32-bit integer: optional sign and decimal digits.
bool TextToInteger(std::string_view t, std::int32_t& value) noexcept {
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty() ||
      !std::all_of(t.begin(), t.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); }))
    return false;
  std::int64_t v = 0;
  for (char c : t) {
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

float ToFloat(double v) noexcept {
  constexpr double max = std::numeric_limits<float>::max();
  if (v > max)
    return v < max * (1 + 0x1p-24) ? std::numeric_limits<float>::max()
                                   : std::numeric_limits<float>::infinity();
  if (v < -max)
    return v > -max * (1 + 0x1p-24) ? -std::numeric_limits<float>::max()
                                    : -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

/// Removes the first "{P}" (any case) from the comment; true when there was one.
template <std::size_t N>
bool RemoveExcludeMarker(TShortString<N>& comment) noexcept {
  const std::size_t n = comment.Length;
  for (std::size_t i = 0; i + 3 <= n; ++i) {
    if (comment.Chars[i] == '{' && (comment.Chars[i + 1] == 'P' || comment.Chars[i + 1] == 'p') &&
        comment.Chars[i + 2] == '}') {
      std::memmove(comment.Chars + i, comment.Chars + i + 3, n - i - 3);
      comment.Length = static_cast<std::uint8_t>(n - 3);
      return true;
    }
  }
  return false;
}

/// One load: the record loop and the record handlers over prepared plot text.
class TParser {
 public:
  TParser(TPlotModel& model, const TPlotReaderHooks& hooks, const TPlotProgressEvent& onProgress,
          const TPlotText& text, TPrefaulter& prefaulter)
      : Model(model),
        Hooks(hooks),
        OnProgress(onProgress),
        Prefaulter(prefaulter),
        Begin(text.Begin()),
        P(text.Begin()),
        End(text.End()) {
    Survey.Name.Clear();
    Survey.Date = MakePlotDate(1, 1, 1);
    Survey.Comment.Clear();
    Survey.Kind = 0;
    Survey.FirstPoint = 0;
    Survey.FirstStroke = 0;
    Survey.Min = Survey.Max = {0, 0, 0};
    Point.SetDefaults();
    PreviousStation.Clear();
    PreviousPosition = {0, 0, 0};
  }

  void Run() {
    for (;;) {
      const unsigned char c = Get();
      CurrentChar = c;
      if (P >= End) break;
      switch (c) {
        case 'M':
        case 'D':
        case 'd':
        case 'L':
          PointRecord(static_cast<char>(c));
          break;
        case 'N':
          SurveyHeader();
          break;
        case 'F':
          ValueGroupHeader();
          break;
        case 'X':
          SurveyBounds();
          break;
        case 'S':
          SectionRecord();
          break;
        case 'P':
          FixedStationRecord();
          break;
        case 'Z':
          PlotBounds();
          break;
        case 'G':
          Model.Zone = ReadInteger();
          if (Model.Zone != 0) Model.HasZone = true;
          SkipLine();
          break;
        case 'O':
          ReadLineText(Model.Datum);
          SkipLine();
          break;
        case 'C':
          ReadInteger();
          SkipLine();
          break;
        case 'R':
          LoopRecord();
          break;
        default:
          SkipLine();
          break;
      }
    }
    Complete();
  }

 private:
  // --- characters ----------------------------------------------------------------------------

  /// The next character; Ctrl-Z at the end of the text.
  unsigned char Get() noexcept { return P < End ? *P++ : CtrlZ; }

  std::int32_t LineOf(const unsigned char* at) const noexcept {
    std::int32_t line = 1;
    for (const unsigned char* p = Begin; p < at; ++p)
      if (*p == LF) ++line;
    return line;
  }

  void SkipLine() noexcept {
    if (P >= End) return;
    const void* lf = std::memchr(P, LF, static_cast<std::size_t>(End - P));
    P = lf ? static_cast<const unsigned char*>(lf) + 1 : End;
  }

  // --- fields --------------------------------------------------------------------------------

  /// The text of a number: blanks and line ends skipped, then at most `max` characters above 32.
  std::string_view NumberText(std::size_t max) noexcept {
    while (P < End && *P <= 32) ++P;
    const unsigned char* start = P;
    while ((P < End) && (*P > 32) && static_cast<std::size_t>(P - start) < max) ++P;
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(P - start)};
  }

  [[noreturn]] void InvalidNumber(std::string_view text) const {
    throw EPlotInOutError(InvalidNumericInput, LineOf(reinterpret_cast<const unsigned char*>(text.data())));
  }

  double ReadReal() {
    // The common form in one pass over the characters, when a blank or the end follows it; any
    // other text goes the general way from the same place.
    while (P < End && *P <= 32) ++P;
    double v;
    if (const unsigned char* q = ReadSimpleReal(P, End, v); q && (q == End || *q <= 32)) {
      P = q;
      return v;
    }
    const std::string_view t = NumberText(64);
    if (t.empty()) return 0;  // the end of the file
    if (!TextToReal(t, v)) InvalidNumber(t);
    return v;
  }

  std::int32_t ReadInteger() {
    const std::string_view t = NumberText(32);
    if (t.empty()) return 0;
    std::int32_t v;
    if (!TextToInteger(t, v)) InvalidNumber(t);
    return v;
  }

  /// A value number of the R and V options.
  double ReadValueNumber() {
    const unsigned char* signs = P;
    for (;;) {
      if (P >= End) return 0;
      const unsigned char c = *P;
      if (IsDigit(c) || c == '.') break;
      ++P;
      if (c != '+' && c != '-') signs = P;
    }
    const unsigned char* start = P;
    while (P < End && P - start < 128) {
      const unsigned char c = *P;
      if (!(IsDigit(c) || c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-')) break;
      ++P;
    }
    const std::string_view t(reinterpret_cast<const char*>(signs), static_cast<std::size_t>(P - signs));
    if (P < End && P - start < 128) ++P;  // the character that ended the number
    double v;
    if (!TextToReal(t, v))
      throw EPlotConvertError("'" + std::string(t) + "' is not a valid floating point value", LineOf(signs));
    return v;
  }

  /// A name (threshold 33) or a line text (threshold 32), cut to the string's length.
  template <std::size_t N>
  void ReadToken(TShortString<N>& s, unsigned char threshold) noexcept {
    s.Clear();
    unsigned char c;
    for (;;) {
      c = Get();
      if (c == CR || c == FF || c == CtrlZ) {
        CurrentChar = c;
        return;
      }
      if (c >= threshold) break;
    }
    const unsigned char* start = P - 1;
    while (P < End && *P >= threshold) ++P;
    s.Assign({reinterpret_cast<const char*>(start), static_cast<std::size_t>(P - start)});
    CurrentChar = Get();
  }
  template <std::size_t N>
  void ReadName(TShortString<N>& s) noexcept {
    ReadToken(s, 33);
  }
  template <std::size_t N>
  void ReadLineText(TShortString<N>& s) noexcept {
    ReadToken(s, 32);
  }

  /// Searches the line for the option letter. A field that ended at CR leaves no options.
  bool FindOption(unsigned char letter) noexcept {
    if (CurrentChar == CR) return false;
    for (;;) {
      const unsigned char c = Get();
      CurrentChar = c;
      if (c == letter) return true;
      if (c == CR || c == CtrlZ) return false;
    }
  }

  /// The rest of the line up to CR or LF, at most 255 characters; CurrentChar is kept.
  void ReadRestOfLine(TShortString<255>& s) noexcept {
    const unsigned char* start = P;
    while (P < End && *P != CR && *P != LF && P - start < 255) ++P;
    s.Assign({reinterpret_cast<const char*>(start), static_cast<std::size_t>(P - start)});
  }

  void ReadFlags(TShortString<10>& s) noexcept {
    const unsigned char* start = P;
    while (P < End && *P != ' ' && *P != CR) ++P;
    s.Assign({reinterpret_cast<const char*>(start), static_cast<std::size_t>(P - start)});
    CurrentChar = Get();
  }

  void ReadQuotedComment(TShortString<255>& s) noexcept {
    s.Clear();
    if (!FindOption('"')) return;
    std::size_t n = 0;
    for (;;) {
      unsigned char c = Get();
      if (c == '"' || c == CR || c == FF || c == CtrlZ) {
        CurrentChar = c;
        break;
      }
      if (c == '\\') {
        if (P >= End) {
          CurrentChar = CtrlZ;
          break;
        }
        c = Get();
      }
      if (n < 255) s.Chars[n++] = static_cast<char>(c);
    }
    s.Length = static_cast<std::uint8_t>(n);
  }

  // --- progress ------------------------------------------------------------------------------

  void ProgressPoint() {
    Prefaulter.Progress(static_cast<double>(P - Begin) / static_cast<double>(End - Begin));
    if (OnProgress) OnProgress(Surveys, Points);
    if (Hooks.Position)
      Hooks.Position(static_cast<std::uint64_t>(P - Begin), static_cast<std::uint64_t>(End - Begin));
    if (Hooks.ProcessMessages) Hooks.ProcessMessages();
  }

  // --- records -------------------------------------------------------------------------------

  void PointRecord(char c) {
    Model.HasPlotData = true;
    Point.SetDefaults();
    if (PreviousLetter != 'M' && PreviousLetter != 'L') ++DrawCounter;
    if (c == 'M' || c == 'L') Model.StrokeStarts->Add(Model.PlotPoints->Count());
    if (++Points % 200 == 0) ProgressPoint();
    Point.Position.Y = ReadReal();
    Point.Position.X = ReadReal();
    Point.Position.Z = ReadReal();
    Point.Kind = c;
    Point.DrawIndex = DrawCounter;
    if (FindOption('S')) {
      ReadName(Point.Station);
      // The station is looked up once the line is read; the lookup's first memory reads start now.
      if (c == 'D' || c == 'd') Model.StationGraph->Prefetch(Point.Station.View());
      if (FindOption('P')) {
        Point.Left = ToFloat(ReadReal());
        Point.Up = ToFloat(ReadReal());
        Point.Down = ToFloat(ReadReal());
        Point.Right = ToFloat(ReadReal());
        if (Point.Position.Z + Point.Up > Model.Ceiling) Model.Ceiling = Point.Position.Z + Point.Up;
        if (Point.Position.Z - Point.Down < Model.Floor) Model.Floor = Point.Position.Z - Point.Down;
        if (c == 'L') {
          if (FindOption('V')) {
            Point.Right = ToFloat(ReadValueNumber());
            Point.Down = RangeFirst;
            Point.Up = RangeSecond;
            Point.Kind = 'V';
          }
        } else if (FindOption('I')) {
          Point.IValue = ReadReal();
          if (FindOption('F')) {
            ReadFlags(Point.Flags);
            if (CurrentChar != CR) {
              ReadQuotedComment(Point.Comment);
              Point.Excluded = RemoveExcludeMarker(Point.Comment);
            }
          }
        }
      }
    }
    SkipLine();
    Model.PlotPoints->AppendRecord() = Point;
    // A draw before any point of the load has no point to join and adds no edge.
    if ((c == 'D' || c == 'd') && HavePrevious)
      Model.StationGraph->AddShot(PreviousStation.View(), Point.Station.View(), PreviousPosition,
                                  Point.Position);
    PreviousStation = Point.Station;
    PreviousPosition = Point.Position;
    PreviousLetter = c;
    HavePrevious = true;
  }

  void SurveyHeader() {
    Model.HasPlotData = true;
    Survey.Kind = 0;
    ReadName(Survey.Name);
    std::int32_t month = 1, day = 1, year = 1;
    if (FindOption('D')) {
      month = ReadInteger();
      day = ReadInteger();
      year = ReadInteger();
    }
    if (year <= 0) year = 1;
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, DaysInMonth(year, month));
    Survey.Date = MakePlotDate(static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                               static_cast<std::uint16_t>(year & 0xFFFF));
    if (Survey.Date > Model.LatestDate) Model.LatestDate = Survey.Date;
    if (Survey.Date < Model.EarliestDate) Model.EarliestDate = Survey.Date;
    if (FindOption('C'))
      ReadRestOfLine(Survey.Comment);
    else
      Survey.Comment.Clear();
    CompleteHeader();
  }

  void ValueGroupHeader() {
    Model.HasPlotData = true;
    ReadName(Survey.Name);
    if (FindOption('R')) {
      RangeFirst = ToFloat(ReadValueNumber());
      RangeSecond = ToFloat(ReadValueNumber());
      Survey.Kind = 2;
    } else {
      Survey.Kind = 1;
    }
    CompleteHeader();
  }

  void CompleteHeader() {
    Survey.FirstPoint = Model.PlotPoints->Count();
    Survey.FirstStroke = Model.StrokeStarts->Count();
    SkipLine();
    if (++Surveys % 10 == 0) ProgressPoint();
  }

  void SurveyBounds() {
    Model.HasPlotData = true;
    Survey.Min.Y = ReadReal();
    Survey.Max.Y = ReadReal();
    Survey.Min.X = ReadReal();
    Survey.Max.X = ReadReal();
    Survey.Min.Z = ReadReal();
    Survey.Max.Z = ReadReal();
    SkipLine();
    Model.PlotSurveys->Add(Survey);
  }

  void SectionRecord() {
    Model.HasPlotData = true;
    TPlotSection section;
    ReadLineText(section.Name);
    section.FirstSurvey = Model.PlotSurveys->Count();
    SkipLine();
    Model.Sections->AddSection(section);
  }

  void FixedStationRecord() {
    TFixedStation station;
    ReadName(station.Name);
    station.Position.Y = ReadReal();
    station.Position.X = ReadReal();
    station.Position.Z = ReadReal();
    // A fixed station before any section has no section to go to and is dropped.
    const std::int32_t last = Model.Sections->Count() - 1;
    if (last >= 0) Model.Sections->FixedStations->Get(last)->AddStation(station);
    SkipLine();
  }

  void PlotBounds() {
    const double a = ReadReal(), b = ReadReal(), c = ReadReal(), d = ReadReal(), e = ReadReal(),
                 f = ReadReal();
    Model.PlotMin.X = std::min(Model.PlotMin.X, c);
    Model.PlotMin.Y = std::min(Model.PlotMin.Y, a);
    Model.PlotMin.Z = std::min(Model.PlotMin.Z, e);
    Model.PlotMax.X = std::max(Model.PlotMax.X, d);
    Model.PlotMax.Y = std::max(Model.PlotMax.Y, b);
    Model.PlotMax.Z = std::max(Model.PlotMax.Z, f);
    if (FindOption('I')) ReadReal();
    SkipLine();
  }

  void LoopRecord() {
    const std::int32_t n = ReadInteger();
    TEdgeArray* loop = Model.Loops->NewLoop();
    TSurveyGraph& graph = *Model.StationGraph;
    TShortString<255> name;
    ReadName(name);
    loop->ReferenceStation = graph.FindStation(name.View());
    ReadName(name);
    std::int32_t start = graph.FindStation(name.View());
    ReadName(name);
    std::int32_t end = graph.FindStation(name.View());
    loop->AddEdge(start, end);
    // Past the end of the file every further name would be empty: stop there.
    for (std::int32_t i = 0; i < n && P < End; ++i) {
      start = end;
      ReadName(name);
      end = graph.FindStation(name.View());
      if (start >= 0 && end >= 0) loop->AddEdge(start, end);
    }
    if (FindOption('S')) {
      loop->Statistic = ReadReal();
      loop->HasStatistic = true;
    }
    SkipLine();
  }

  void Complete() {
    Model.VerticalExtent = Model.PlotMax.Z - Model.PlotMin.Z;
    if (Model.VerticalExtent == 0) Model.VerticalExtent = 0.1;
    if (Model.PlotPoints->Count() > 0) {
      Model.FirstPosition = Model.PlotPoints->At(0).Position;
      Model.Center = VectorDivide(VectorAdd(Model.PlotMax, Model.PlotMin), 2);
    } else {
      Model.FirstPosition = {0, 0, 0};
      Model.Center = {0, 0, 0};
    }
    // Surveys before the first section (or all of them when there is none) go to "(None)".
    TSectionArray& sections = *Model.Sections;
    if (sections.Count() == 0 || sections.At(0).FirstSurvey > 0) {
      TPlotSection none;
      none.Name = "(None)";
      none.FirstSurvey = 0;
      sections.InsertSection(none, 0);
    }
    Model.PlotLoaded = true;
    ProgressPoint();
  }

  TPlotModel& Model;
  const TPlotReaderHooks& Hooks;
  const TPlotProgressEvent& OnProgress;
  TPrefaulter& Prefaulter;
  const unsigned char* const Begin;
  const unsigned char* P;
  const unsigned char* const End;

  unsigned char CurrentChar = 0;
  TPlotPoint Point;
  TShortString<20> PreviousStation;
  T3DVector PreviousPosition;
  bool HavePrevious = false;
  char PreviousLetter = 'M';
  std::int32_t DrawCounter = 0;
  TPlotSurvey Survey;
  float RangeFirst = 0;
  float RangeSecond = 0;
  std::int32_t Surveys = 0;
  std::int32_t Points = 0;
};

/// Sets room aside in the large lists of the model for what the census counted, and hands the
/// prefaulter the part of that room the file is expected to fill.
void PrepareModel(TPlotModel& model, const TPlotCensus& census, TPrefaulter& prefaulter) {
  auto records = [](std::int64_t n) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
  };
  auto expect = [&prefaulter](const THugeArray& array, std::int64_t n) {
    prefaulter.Add(array, static_cast<std::size_t>(n) * static_cast<std::size_t>(array.RecordSize()));
  };
  model.PlotPoints->Reserve(records(census.Points));
  expect(*model.PlotPoints, census.Points);
  model.PlotSurveys->Reserve(records(census.Bounds));
  expect(*model.PlotSurveys, census.Bounds);
  // Every station is named by a point, and most draws name a new one.
  TSurveyGraph& graph = *model.StationGraph;
  graph.Reserve(records(census.Points), records(census.Draws));
  const THugeArray* const stationLists[] = {graph.Positions.get(),           graph.Marks.get(),
                                            graph.Predecessor.get(),         graph.Neighbors.get(),
                                            graph.IncidentEdges.get(),       &graph.Stations->Keys(),
                                            graph.Edges->FromStations.get(), graph.Edges->ToStations.get(),
                                            graph.Edges->EdgeTags.get()};
  for (const THugeArray* list : stationLists) expect(*list, census.Draws);
  for (const TAdjacencyList* lists : {graph.Neighbors.get(), graph.IncidentEdges.get()})
    prefaulter.Add(lists->ObjectBlock(),
                   static_cast<std::size_t>(census.Draws) * TPooledObjects<THugeInteger>::SlotBytes);
}

}  // namespace

TPlotReaderHooks& PlotReaderHooks() {
  static TPlotReaderHooks hooks;
  return hooks;
}

std::int32_t PlotErrorLine(const std::exception& e) noexcept {
  if (const auto* io = dynamic_cast<const EPlotInOutError*>(&e)) return io->Line;
  if (const auto* conversion = dynamic_cast<const EPlotConvertError*>(&e)) return conversion->Line;
  return 0;
}

void TPlotReader::LoadPlotFile(const std::string& FileName, const TPlotProgressEvent& OnProgress) {
  Model.PlotFileName = FileName;
  Bind(FileName);
  ParsePlotFile(OnProgress);
}

void TPlotReader::ParsePlotFile(const TPlotProgressEvent& OnProgress) {
  Run(&BoundFile, {}, OnProgress);
}

void TPlotReader::ParsePlotText(std::string_view text, const TPlotProgressEvent& OnProgress) {
  Run(nullptr, text, OnProgress);
}

void TPlotReader::Run(const std::string* file, std::string_view text, const TPlotProgressEvent& OnProgress) {
  struct TBusyGuard {
    const TPlotReaderHooks& Hooks;
    ~TBusyGuard() {
      if (Hooks.BusyEnd) Hooks.BusyEnd();
    }
  };
  try {
    Model.Init();
    if (Hooks.BusyBegin) Hooks.BusyBegin();
    const TBusyGuard busy{Hooks};
    const TPlotText content = file ? TPlotText::ReadFile(*file) : TPlotText(text);
    // The large lists get room for all the file can hold, and a second thread makes their pages
    // as the reading goes on. (Declared after the text: it stops before the text goes.)
    TPrefaulter prefaulter;
    PrepareModel(Model, content.Census(), prefaulter);
    prefaulter.Start();
    TParser(Model, Hooks, OnProgress, content, prefaulter).Run();
  } catch (const std::bad_alloc&) {
    if (Hooks.Warning) Hooks.Warning(std::string(OutOfMemoryMessage));
  }
}

void LoadPlotFile(const std::string& FileName, const TPlotProgressEvent& OnProgress) {
  TPlotReader().LoadPlotFile(FileName, OnProgress);
}

}  // namespace brenlock
