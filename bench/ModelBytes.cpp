// brenlock-modelbytes: reads a plot file and converts it as brenlock-convert does, then prints the
// bytes of the records the two models hold (record size x count for every record array), by
// part, and the total on the last line. Peak memory of a whole conversion is measured against it.
//
//   brenlock-modelbytes PLOTFILE [-v]

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"

namespace {

using namespace brenlock;

// Both factors are widened before multiplying: 3,000,000 records of 800 bytes make 2,400,000,000,
// past the range of a 32-bit int.
std::uint64_t Bytes(const THugeArray& a) {
  return static_cast<std::uint64_t>(a.Count()) * static_cast<std::uint64_t>(a.RecordSize());
}

std::uint64_t EdgeBytes(const TEdgeArray& e) {
  // Only the three parallel arrays' records are counted, not the edge array object itself.
  return Bytes(*e.FromStations) + Bytes(*e.ToStations) + Bytes(*e.EdgeTags);
}

// Resident bytes of this process now (Linux), for the verbose report.
unsigned long long ResidentBytes() {
  unsigned long long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu %llu", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // Field two of statm is resident pages, taken here as 4096 bytes each. A missing or unreadable
  // file gives 0.
  return resident * 4096;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: brenlock-modelbytes PLOTFILE [-v]\n");
    return 2;
  }
  // Verbose mode is on only when the second argument is exactly -v; anything else there is
  // ignored.
  const bool verbose = argc > 2 && std::strcmp(argv[2], "-v") == 0;
  TPlotModel& plot = PlotModel();
  const TPlotReaderHooks hooks;
  TPlotReader(plot, hooks).LoadPlotFile(argv[1]);
  // These samples appear only in the verbose report; the printed total never depends on them.
  const unsigned long long residentRead = ResidentBytes();
  TProjectFile project;
  ConvertPlotToProject(plot, project);
  const unsigned long long residentConverted = ResidentBytes();

  std::uint64_t points = Bytes(*plot.PlotPoints);
  // The outer arrays count here, and the loops below add each nested array that their records
  // hold: per section fixed stations, per loop its edges.
  std::uint64_t plotRest = Bytes(*plot.PlotSurveys) + Bytes(*plot.Sections) +
                           Bytes(*plot.Sections->FixedStations) + Bytes(*plot.StrokeStarts) +
                           Bytes(*plot.Loops);
  for (std::int32_t i = 0; i < plot.Sections->FixedStations->Count(); ++i)
    plotRest += Bytes(*plot.Sections->FixedStations->Get(i));
  for (std::int32_t i = 0; i < plot.Loops->Count(); ++i) plotRest += EdgeBytes(*plot.Loops->Get(i));

  const TSurveyGraph& g = *plot.StationGraph;
  // The station keys' text, plus 4 bytes per key and 4 per hash bucket, estimate the name index
  // alongside the graph's per-station arrays.
  std::uint64_t graph =
      Bytes(g.Stations->Keys()) + static_cast<std::uint64_t>(g.Stations->Keys().Count()) * 4 +
      static_cast<std::uint64_t>(g.Stations->BucketCount) * 4 + Bytes(*g.Positions) + Bytes(*g.Marks) +
      Bytes(*g.Predecessor) + Bytes(*g.Neighbors) + Bytes(*g.IncidentEdges) + EdgeBytes(*g.Edges);
  // Each station's neighbor and incident-edge lists are arrays of their own, added one by one.
  for (std::int32_t i = 0; i < g.Neighbors->Count(); ++i) graph += Bytes(*g.Neighbors->Get(i));
  for (std::int32_t i = 0; i < g.IncidentEdges->Count(); ++i) graph += Bytes(*g.IncidentEdges->Get(i));

  std::uint64_t shots = 0, surveys = 0, files = 0;
  std::int64_t shotCount = 0, surveyCount = 0;
  for (std::int32_t f = 0; f < project.Files.Count(); ++f) {
    const TCaveFile& file = project.Files.GetCaveFile(f);
    // File and survey headers count at their fixed struct size, plus the records of their link,
    // survey and shot arrays.
    files += sizeof(TCaveFileHeader) + Bytes(file.Links) + Bytes(file.Surveys);
    for (std::int32_t s = 0; s < file.Surveys.Count(); ++s) {
      const TSurvey& survey = file.Surveys.GetSurvey(s);
      surveys += sizeof(TSurveyHeader);
      shots += Bytes(survey.Shots);
      shotCount += survey.Shots.Count();
      ++surveyCount;
    }
  }
  const std::uint64_t total = points + plotRest + graph + shots + surveys + files;
  // In verbose mode the part lines come first and "total" prefixes the final number. Without -v
  // the output is that number alone, so a script can read it directly.
  if (verbose) {
    std::printf("plot points   %12llu  (%d x %zu)\n", static_cast<unsigned long long>(points),
                plot.PlotPoints->Count(), sizeof(TPlotPoint));
    std::printf("plot other    %12llu  (%d surveys x %zu, %d sections, strokes, loops)\n",
                static_cast<unsigned long long>(plotRest), plot.PlotSurveys->Count(), sizeof(TPlotSurvey),
                plot.Sections->Count());
    std::printf("graph         %12llu  (%d stations, %d edges)\n", static_cast<unsigned long long>(graph),
                g.StationCount(), g.Edges->Count());
    std::printf("shots         %12llu  (%lld x %zu)\n", static_cast<unsigned long long>(shots),
                static_cast<long long>(shotCount), sizeof(TShot));
    std::printf("surveys       %12llu  (%lld x %zu)\n", static_cast<unsigned long long>(surveys),
                static_cast<long long>(surveyCount), sizeof(TSurveyHeader));
    std::printf("files         %12llu\n", static_cast<unsigned long long>(files));
    // The size of all record storage currently allocated, for comparison against the counted sum.
    std::printf("record storage allocated %12zu\n", THugeArray::LiveBytes());
    std::printf("resident after reading %12llu, after converting %12llu\n", residentRead, residentConverted);
    std::printf("total         ");
  }
  std::printf("%llu\n", static_cast<unsigned long long>(total));
  return 0;
}
