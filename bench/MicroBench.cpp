// Micro-benchmarks of the hot paths, on seeded plots made by brenlock-plotgen:
//   reader       plot text held in memory into the plot model (bytes/s of plot text)
//   conversion   plot model into the survey project (shots/s)
//   number       number(W, D) formatting (numbers/s)
//   writer       survey data files into a memory sink (bytes/s of output, shot lines/s)
//   check        the check of a conversion: stations rebuilt from the written shots (shots/s)
//   stations     station-table lookups at 10k, 100k and 1M stations (lookups/s)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check/ConversionCheck.h"
#include "containers/Hash.h"
#include "plot/CaveGraph.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"
#include "writers/NumberFormat.h"
#include "writers/OutputSink.h"
#include "writers/SurveyWriter.h"

namespace {

using namespace brenlock;

// The plot text of `draws` draws, made once per size by the project's generator.
const std::string& PlotText(std::int64_t draws) {
  static std::map<std::int64_t, std::string> texts;
  auto found = texts.find(draws);
  if (found != texts.end()) return found->second;
  const std::string path =
      (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
      "/brenlock-bench-" + std::to_string(draws) + ".plt";
  const std::string command =
      std::string(BRENLOCK_PLOTGEN) + " --seed 7 --draws " + std::to_string(draws) + " -o '" + path + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot run %s\n", command.c_str());
    std::exit(1);
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return texts.emplace(draws, std::move(text)).first->second;
}

const TPlotReaderHooks NoHooks;

// A plot model read from the text of `draws` draws, and its project, kept across benchmarks.
struct TLoaded {
  TPlotModel Model;
  TProjectFile Project;
  std::int64_t Shots = 0;
};

TLoaded& Loaded(std::int64_t draws) {
  static std::map<std::int64_t, std::unique_ptr<TLoaded>> loaded;
  auto& slot = loaded[draws];
  if (!slot) {
    slot = std::make_unique<TLoaded>();
    TPlotReader(slot->Model, NoHooks).ParsePlotText(PlotText(draws));
    ConvertPlotToProject(slot->Model, slot->Project);
    for (std::int32_t f = 0; f < slot->Project.Files.Count(); ++f) {
      const TCaveFile& file = slot->Project.Files.GetCaveFile(f);
      for (std::int32_t s = 0; s < file.Surveys.Count(); ++s)
        slot->Shots += file.Surveys.GetSurvey(s).Shots.Count();
    }
  }
  return *slot;
}

void Reader(benchmark::State& state) {
  const std::string& text = PlotText(state.range(0));
  TPlotModel model;
  for (auto _ : state) {
    TPlotReader(model, NoHooks).ParsePlotText(text);
    benchmark::DoNotOptimize(model.PlotPoints->Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["points"] = model.PlotPoints->Count();
}
BENCHMARK(Reader)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void Conversion(benchmark::State& state) {
  TLoaded& loaded = Loaded(state.range(0));
  TProjectFile project;
  for (auto _ : state) {
    ConvertPlotToProject(loaded.Model, project);
    benchmark::DoNotOptimize(project.Files.Count());
  }
  state.SetItemsProcessed(state.iterations() * loaded.Shots);
}
BENCHMARK(Conversion)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Values as the shot lines carry them: lengths, bearings, inclinations and passage dimensions.
std::vector<double> ShotValues() {
  std::mt19937 random(11);
  std::vector<double> values(4096);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double u = static_cast<double>(random()) / 4294967296.0;
    switch (i % 4) {
      case 0:
        values[i] = 3 + 32 * u;
        break;  // length
      case 1:
        values[i] = 360 * u;
        break;  // bearing
      case 2:
        values[i] = -90 + 180 * u;
        break;  // inclination
      default:
        values[i] = std::round(u * 1200) / 100;
        break;  // passage, two decimals in the plot
    }
  }
  return values;
}

void Number(benchmark::State& state) {
  const std::vector<double> values = ShotValues();
  std::string out;
  out.reserve(values.size() * 32);
  for (auto _ : state) {
    out.clear();
    for (double v : values) AppendNumber(out, v, 5, 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(Number);

// The same written in place, as the survey data writer writes the numbers of a shot line.
void NumberInPlace(benchmark::State& state) {
  const std::vector<double> values = ShotValues();
  std::vector<char> out(values.size() * NumberRoom);
  for (auto _ : state) {
    char* p = out.data();
    for (double v : values)
      if (char* end = PutNumber(p, v, 5, 2)) p = end;  // a value near a tie would take AppendNumber
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(NumberInPlace);

// Numbers exactly on or next to a rounding tie: the exact path.
void NumberNearTies(benchmark::State& state) {
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) values.push_back((i * 10 + 5) / 1000.0);  // x.xx5
  std::string out;
  out.reserve(values.size() * 32);
  for (auto _ : state) {
    out.clear();
    for (double v : values) AppendNumber(out, v, 5, 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(NumberNearTies);

// A sink that keeps its memory across iterations.
class TMemorySink : public TOutputSink {
 public:
  void Write(std::string_view bytes) override { Text.append(bytes); }
  std::string Text;
};

void Writer(benchmark::State& state) {
  TLoaded& loaded = Loaded(state.range(0));
  TMemorySink sink;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (std::int32_t f = 0; f < loaded.Project.Files.Count(); ++f) {
      sink.Text.clear();
      WriteSurveyFile(sink, loaded.Project.Files.GetCaveFile(f));
      bytes += static_cast<std::int64_t>(sink.Text.size());
    }
    benchmark::DoNotOptimize(sink.Text.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * loaded.Shots);
}
BENCHMARK(Writer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void Check(benchmark::State& state) {
  TLoaded& loaded = Loaded(state.range(0));
  for (auto _ : state) {
    const TCheckResult result = CheckConversion(loaded.Model, loaded.Project);
    benchmark::DoNotOptimize(result.StationsRebuilt);
  }
  state.SetItemsProcessed(state.iterations() * loaded.Shots);
}
BENCHMARK(Check)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Station names as the generator makes them: a dotted prefix, a survey code and a number.
std::vector<std::string> StationNames(std::int64_t n) {
  static const char* const prefixes[] = {"", "NB.", "LOWER.LEVEL.WEST.", "EM.", "STR."};
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    std::string code;
    for (std::int64_t s = i / 20 + 1; s > 0; s = (s - 1) / 26)
      code.insert(code.begin(), static_cast<char>('A' + (s - 1) % 26));
    std::string name = prefixes[(i / 20000) % 5] + code + std::to_string(i % 20 + 1);
    if (name.size() > 20) name = code + std::to_string(i % 20 + 1);
    names.push_back(std::move(name));
  }
  return names;
}

// 8192 station indices in a fixed random order, so lookups do not follow the order of addition.
std::vector<std::uint32_t> LookupOrder(std::size_t stations) {
  std::mt19937 random(3);
  std::vector<std::uint32_t> order(8192);
  for (auto& i : order) i = static_cast<std::uint32_t>(random() % stations);
  return order;
}

void StationLookup(benchmark::State& state) {
  const std::vector<std::string> names = StationNames(state.range(0));
  THashTable table(5, 20);
  for (const std::string& name : names) table.Add(name);
  const std::vector<std::uint32_t> order = LookupOrder(names.size());
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.IndexOf(names[order[k++ & 8191]]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StationLookup)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

// The same through the station graph, as the reader finds a draw's stations.
void GraphLookup(benchmark::State& state) {
  const std::vector<std::string> names = StationNames(state.range(0));
  TSurveyGraph graph;
  for (const std::string& name : names) graph.AddStation(name, {0, 0, 0});
  const std::vector<std::uint32_t> order = LookupOrder(names.size());
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(graph.FindStation(names[order[k++ & 8191]]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GraphLookup)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

// Building the table: every station looked up (absent) and then added, as the graph does.
void StationBuild(benchmark::State& state) {
  const std::vector<std::string> names = StationNames(state.range(0));
  for (auto _ : state) {
    THashTable table(5, 20);
    for (const std::string& name : names)
      if (table.IndexOf(name) < 0) table.Add(name);
    benchmark::DoNotOptimize(table.Keys().Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StationBuild)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
