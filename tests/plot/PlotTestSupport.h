#pragma once
// Helpers of the plot tests: plot text written to temporary files, loaded into a model of the
// test's own, in CR LF form and with its other line ends, and a full dump of a model for
// comparing them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plot/PlotReader.h"
#include "tests/support/TempFolder.h"

namespace brenlock::test {

/// The temporary folder of the running test: made on first use, removed with everything in it
/// when the test ends.
inline std::filesystem::path TempDir() {
  struct TRemover : ::testing::EmptyTestEventListener {
    std::unique_ptr<TTempFolder> Folder;
    void OnTestEnd(const ::testing::TestInfo&) override { Folder.reset(); }
  };
  // The listener list owns the remover.
  static TRemover* const remover = [] {
    auto* r = new TRemover;
    ::testing::UnitTest::GetInstance()->listeners().Append(r);
    return r;
  }();
  if (!remover->Folder) remover->Folder = std::make_unique<TTempFolder>();
  return remover->Folder->Path();
}

inline std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const auto path = TempDir() / name;
  WriteFile(path, bytes);
  return path.string();
}

/// Every "\n" of `text` as CR LF (a CR already before it is kept single).
inline std::string ToCrLf(const std::string& text) {
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) r += '\r';
    r += text[i];
  }
  return r;
}

/// Every CR LF of `text` as a bare CR.
inline std::string ToCr(const std::string& text) {
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) r += text[i];
  return r;
}

/// `text` with an LF after its last CR: a CR-only file whose last line alone ends with CR LF.
inline std::string WithFinalLf(std::string text) {
  const std::size_t last = text.rfind('\r');
  if (last != std::string::npos && (last + 1 == text.size() || text[last + 1] != '\n'))
    text.insert(last + 1, 1, '\n');
  return text;
}

/// Every CR LF of `text` as a bare LF.
inline std::string ToLf(const std::string& text) {
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) r += text[i];
  return r;
}

inline void DumpVector(std::ostream& o, const T3DVector& v) {
  o << '(' << v.X << ',' << v.Y << ',' << v.Z << ')';
}

/// Every value of the model as text, one item a line.
inline std::string DumpModel(const TPlotModel& m) {
  std::ostringstream o;
  o.precision(17);
  for (std::int32_t i = 0; i < m.PlotPoints->Count(); ++i) {
    const TPlotPoint& p = m.PlotPoints->At(i);
    o << "point " << i << ' ' << p.Kind << " [" << p.Station.View() << "] ";
    DumpVector(o, p.Position);
    o << " I=" << p.IValue << " U=" << p.Up << " D=" << p.Down << " R=" << p.Right << " L=" << p.Left
      << " DI=" << p.DrawIndex << " F=[" << p.Flags.View() << "] X=" << p.Excluded << " C=["
      << p.Comment.View() << "]\n";
  }
  for (std::int32_t i = 0; i < m.PlotSurveys->Count(); ++i) {
    const TPlotSurvey& s = m.PlotSurveys->At(i);
    o << "survey " << i << " [" << s.Name.View() << "] " << s.Date.Packed() << " [" << s.Comment.View()
      << "] " << int(s.Kind) << ' ' << s.FirstPoint << ' ' << s.FirstStroke << ' ';
    DumpVector(o, s.Min);
    DumpVector(o, s.Max);
    o << '\n';
  }
  for (std::int32_t i = 0; i < m.Sections->Count(); ++i) {
    o << "section " << i << " [" << m.Sections->At(i).Name.View() << "] " << m.Sections->At(i).FirstSurvey
      << '\n';
    const TFixedStations* f = m.Sections->FixedStations->Get(i);
    for (std::int32_t j = 0; j < f->Count(); ++j) {
      o << "  fixed [" << f->At(j).Name.View() << "] ";
      DumpVector(o, f->At(j).Position);
      o << '\n';
    }
  }
  o << "fixedlists " << m.Sections->FixedStations->Count() << "\nstrokes";
  for (std::int32_t i = 0; i < m.StrokeStarts->Count(); ++i) o << ' ' << m.StrokeStarts->Get(i);
  const TSurveyGraph& g = *m.StationGraph;
  o << '\n';
  for (std::int32_t i = 0; i < g.StationCount(); ++i) {
    o << "station " << i << " [" << g.Stations->Keys().View(i) << "] ";
    DumpVector(o, g.Positions->Get(i));
    o << " pred=" << g.Predecessor->Get(i) << " mark=" << g.Marks->Get(i) << " nb=";
    for (std::int32_t j = 0; j < g.Neighbors->Get(i)->Count(); ++j) o << g.Neighbors->Get(i)->Get(j) << ',';
    o << " inc=";
    for (std::int32_t j = 0; j < g.IncidentEdges->Get(i)->Count(); ++j)
      o << g.IncidentEdges->Get(i)->Get(j) << ',';
    o << '\n';
  }
  auto dumpEdges = [&o](const TEdgeArray& e) {
    for (std::int32_t i = 0; i < e.Count(); ++i)
      o << ' ' << e.FromStations->Get(i) << '>' << e.ToStations->Get(i) << ':' << e.EdgeTags->Get(i);
  };
  o << "edges";
  dumpEdges(*g.Edges);
  o << "\nbounds ";
  DumpVector(o, g.MinBound);
  DumpVector(o, g.MaxBound);
  o << '\n';
  for (std::int32_t i = 0; i < m.Loops->Count(); ++i) {
    const TEdgeArray& l = *m.Loops->Get(i);
    o << "loop " << i << " ref=" << l.ReferenceStation << " stat=" << l.HasStatistic << ',' << l.Statistic;
    dumpEdges(l);
    o << '\n';
  }
  o << "datum [" << m.Datum.View() << "] zone " << m.Zone << ' ' << m.HasZone << " min ";
  DumpVector(o, m.PlotMin);
  o << " max ";
  DumpVector(o, m.PlotMax);
  o << " ceiling " << m.Ceiling << " floor " << m.Floor << " dates " << m.EarliestDate.Packed() << ' '
    << m.LatestDate.Packed() << " extent " << m.VerticalExtent << " first ";
  DumpVector(o, m.FirstPosition);
  o << " center ";
  DumpVector(o, m.Center);
  o << " loaded " << m.PlotLoaded << " data " << m.HasPlotData << '\n';
  return o.str();
}

/// The outcome of one load: the model, the progress calls, the warning, and the failure if any.
struct TLoad {
  std::unique_ptr<TPlotModel> Model = std::make_unique<TPlotModel>();
  std::vector<std::pair<std::int32_t, std::int32_t>> Progress;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> Positions;  // bytes read, of all
  std::int32_t MessageCalls = 0;
  std::int32_t BusyBegins = 0;
  std::int32_t BusyEnds = 0;
  std::vector<std::string> Warnings;
  std::optional<std::string> Error;
  std::int32_t ErrorLine = 0;

  const TPlotModel& operator*() const { return *Model; }
  const TPlotModel* operator->() const { return Model.get(); }
  const TPlotPoint& Point(std::int32_t i) const { return Model->PlotPoints->At(i); }
  const TPlotSurvey& Survey(std::int32_t i) const { return Model->PlotSurveys->At(i); }
};

/// Loads the file at `path` into a fresh model, catching a failure.
inline TLoad LoadFile(const std::string& path, bool withProgress = true) {
  TLoad r;
  TPlotReaderHooks hooks;
  hooks.ProcessMessages = [&r] { ++r.MessageCalls; };
  hooks.Position = [&r](std::uint64_t done, std::uint64_t total) { r.Positions.emplace_back(done, total); };
  hooks.BusyBegin = [&r] { ++r.BusyBegins; };
  hooks.BusyEnd = [&r] { ++r.BusyEnds; };
  hooks.Warning = [&r](const std::string& m) { r.Warnings.push_back(m); };
  TPlotReader reader(*r.Model, hooks);
  TPlotProgressEvent progress;
  if (withProgress) progress = [&r](std::int32_t s, std::int32_t p) { r.Progress.emplace_back(s, p); };
  try {
    reader.LoadPlotFile(path, progress);
  } catch (const std::exception& e) {
    r.Error = e.what();
    r.ErrorLine = PlotErrorLine(e);
  }
  return r;
}

/// Loads `text` ("\n" line ends) as a CR LF file, and as an LF-only file, a CR-only file and a
/// CR-only file whose last line ends with CR LF; checks that every form gives the same model, the
/// same progress and the same failure as the CR LF file, and returns the CR LF load.
inline TLoad Load(const std::string& text) {
  static int serial = 0;
  ++serial;
  const std::string crlfText = ToCrLf(text);
  TLoad crlf = LoadFile(WriteTemp("crlf" + std::to_string(serial) + ".plt", crlfText));
  const std::pair<const char*, std::string> forms[] = {
      {"LF-only", ToLf(crlfText)},
      {"CR-only", ToCr(crlfText)},
      {"CR-only with a final CR LF", WithFinalLf(ToCr(crlfText))},
  };
  int form = 0;
  for (const auto& [name, bytes] : forms) {
    SCOPED_TRACE(name);
    const TLoad other =
        LoadFile(WriteTemp("form" + std::to_string(++form) + "_" + std::to_string(serial) + ".plt", bytes));
    EXPECT_EQ(DumpModel(*crlf), DumpModel(*other)) << "the CR LF and " << name << " forms differ for:\n"
                                                   << text;
    EXPECT_EQ(crlf.Progress, other.Progress);
    EXPECT_EQ(crlf.Positions, other.Positions);
    EXPECT_EQ(crlf.Error, other.Error);
    EXPECT_EQ(crlf.ErrorLine, other.ErrorLine);
  }
  return crlf;
}

}  // namespace brenlock::test
