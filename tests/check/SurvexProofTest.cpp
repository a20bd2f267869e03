// Proof with a real client of what Brenlock writes: Debian's survex reads the written project with
// its survey processor (cavern), which computes the station positions from the shots; its dump3d
// prints them. Every station survex computes must lie within its rounding bound of the plot's
// position. survex is used as a black box on the .mak and .dat files only.
//
// survex works in metres and fixes a station of its own choosing at the origin; the plot is in
// feet. Positions are therefore compared as offsets from each group's first station, in feet.
// dump3d prints centimetres, so each of the two positions of an offset may be off by half a
// centimetre in each coordinate more. survex also spreads a loop's misclosure over the loop's
// shots; the rounding bound of the check's walk covers that on these plots (see the figures the
// test prints).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "check/ConversionCheck.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"
#include "tests/support/TempFolder.h"
#include "writers/ProjectWriter.h"

using namespace brenlock;
namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

constexpr double SurvexMetresPerFoot = 0.3048;
// Half a centimetre in each of three coordinates, for each end of an offset, in feet.
const double PrintedRounding = 2 * std::sqrt(3.0) * 0.005 / SurvexMetresPerFoot;

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Runs a command, its output into `log`; true when it exits with 0.
bool RunCommand(const std::string& command, const fs::path& log) {
  return std::system((command + " >" + Quoted(log) + " 2>&1").c_str()) == 0;
}

std::string ReadText(const fs::path& path) {
  return brenlock::test::ReadFile(path);
}

// The stations of dump3d's output: "NODE east north up [name] flags...", in metres.
std::map<std::string, T3DVector> ReadNodes(const std::string& dump) {
  std::map<std::string, T3DVector> nodes;
  std::size_t at = 0;
  while (at < dump.size()) {
    std::size_t end = dump.find('\n', at);
    if (end == std::string::npos) end = dump.size();
    const std::string_view line(dump.data() + at, end - at);
    at = end + 1;
    if (!line.starts_with("NODE ")) continue;
    const std::size_t open = line.find('['), close = line.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos) continue;
    T3DVector p{};
    const char* c = line.data() + 5;
    const char* stop = line.data() + open;
    for (double* v : {&p.X, &p.Y, &p.Z}) {
      while (c < stop && *c == ' ') ++c;
      c = std::from_chars(c, stop, *v).ptr;
    }
    nodes[std::string(line.substr(open + 1, close - open - 1))] = p;
  }
  return nodes;
}

void ProveWithSurvex(const fs::path& plotFile) {
  ASSERT_EQ(std::system("command -v cavern >/dev/null && command -v dump3d >/dev/null"), 0)
      << "survex's cavern and dump3d are missing: tools/deps.sh installs the package survex";
  const brenlock::test::TTempFolder folder;
  fs::create_directories(folder.Path() / "Recon");
  TPlotModel plot;
  TPlotReader(plot, TPlotReaderHooks{}).LoadPlotFile(plotFile.string());
  TProjectFile project;
  ConvertPlotToProject(plot, project);
  const fs::path mak = folder.Path() / "Recon" / "cave.mak";
  WriteDataFiles = true;
  WriteProject(mak.string(), (folder.Path() / "Recon/").string(), project);

  const fs::path threeD = folder.Path() / "cave.3d";
  ASSERT_TRUE(RunCommand("cavern -s -o " + Quoted(threeD) + " " + Quoted(mak), folder.Path() / "cavern.log"))
      << ReadText(folder.Path() / "cavern.log");
  ASSERT_TRUE(RunCommand("dump3d " + Quoted(threeD), folder.Path() / "dump.txt"))
      << ReadText(folder.Path() / "dump.txt");
  const std::map<std::string, T3DVector> nodes = ReadNodes(ReadText(folder.Path() / "dump.txt"));

  const TConversionCheck check(plot, project);
  ASSERT_GT(check.Result().StationsRebuilt, 0);
  EXPECT_EQ(static_cast<std::int64_t>(nodes.size()), check.Result().StationsRebuilt);
  double worst = 0, worstRatio = 0;
  for (const auto& [name, metres] : nodes) {
    const std::int32_t s = check.FindStation(name);
    ASSERT_GE(s, 0) << "survex has a station the plot does not: " << name;
    ASSERT_TRUE(check.Placed(s)) << name;
    const std::int32_t start = check.GroupStart(s);
    const auto first = nodes.find(std::string(check.StationName(start)));
    ASSERT_NE(first, nodes.end()) << check.StationName(start);
    const T3DVector plotted = check.Plotted(s), origin = check.Plotted(start);
    const double dx = (metres.X - first->second.X) / SurvexMetresPerFoot - (plotted.X - origin.X);
    const double dy = (metres.Y - first->second.Y) / SurvexMetresPerFoot - (plotted.Y - origin.Y);
    const double dz = (metres.Z - first->second.Z) / SurvexMetresPerFoot - (plotted.Z - origin.Z);
    const double deviation = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double allowed = check.Bound(s) + PrintedRounding;
    EXPECT_LE(deviation, allowed) << name;
    worst = std::max(worst, deviation);
    worstRatio = std::max(worstRatio, deviation / allowed);
  }
  std::printf("%s: %zu stations; survex's worst deviation %.4f ft, at most %.0f%% of what is allowed\n",
              plotFile.filename().c_str(), nodes.size(), worst, worstRatio * 100);
}

TEST(SurvexProof, BundledSample) {
  ProveWithSurvex(BRENLOCK_SOURCE_DIR "/samples/cave.plt");
}

TEST(SurvexProof, GeneratedPlot) {
  const brenlock::test::TTempFolder folder;
  fs::create_directories(folder.Path() / "Recon");
  const fs::path plot = folder.Path() / "generated.plt";
  ASSERT_TRUE(RunCommand(std::string(BRENLOCK_PLOTGEN) + " --seed 15 --draws 5000 -o " + Quoted(plot),
                         folder.Path() / "plotgen.log"))
      << ReadText(folder.Path() / "plotgen.log");
  ProveWithSurvex(plot);
}

}  // namespace
#else
// survex is a program of the build machine: the Windows build's tests, run under Wine, leave the
// proof to the Linux build.
TEST(SurvexProof, RunsOnTheBuildMachineOnly) {
  GTEST_SKIP() << "survex runs beside the Linux build";
}
#endif
