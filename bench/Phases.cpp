// brenlock-phases: runs the steps of one conversion as the converter does (read, survey tree, date
// check, conversion, save, check of the conversion) and prints for each its wall, user and system time (of
// the process, and of the main thread alone), its page faults and the resident memory after it: where the
// time of a whole conversion goes.
//
//   brenlock-phases PLOTFILE OUTFOLDER
//
// The project is written to OUTFOLDER/Recon/cave.mak; the folder Recon is emptied first.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Driver.h"
#include "check/ConversionCheck.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"
#include "writers/ProjectWriter.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using namespace brenlock;

struct TSample {
  double Wall = 0, User = 0, System = 0;
  // This thread alone: what the steps cost the thread they run on.
  double ThreadUser = 0, ThreadSystem = 0;
  long Faults = 0;
};

TSample Now() {
  TSample s;
  s.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#ifndef _WIN32
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  s.User = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  s.System = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  s.Faults = usage.ru_minflt + usage.ru_majflt;
#ifdef RUSAGE_THREAD
  getrusage(RUSAGE_THREAD, &usage);
  s.ThreadUser =
      static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  s.ThreadSystem =
      static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
#endif
#endif
  return s;
}

// Resident bytes of this process now (Linux; 0 elsewhere).
unsigned long long ResidentBytes() {
  unsigned long long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu %llu", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

TSample Last;
TSample First;

void Report(const char* phase) {
  const TSample s = Now();
  std::printf("%-10s %8.3f %8.3f %8.3f %8.3f %8.3f %9ld %9.1f\n", phase, s.Wall - Last.Wall,
              s.User - Last.User, s.System - Last.System, s.ThreadUser - Last.ThreadUser,
              s.ThreadSystem - Last.ThreadSystem, s.Faults - Last.Faults,
              static_cast<double>(ResidentBytes()) / 1e6);
  Last = s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brenlock-phases PLOTFILE OUTFOLDER\n");
    return 2;
  }
  std::printf("%-10s %8s %8s %8s %8s %8s %9s %9s\n", "phase", "wall s", "user s", "sys s", "main usr",
              "main sys", "faults", "RSS MB");
  First = Last = Now();
  TPlotModel& plot = PlotModel();
  const TPlotReaderHooks hooks;
  TPlotReader(plot, hooks).LoadPlotFile(argv[1]);
  Report("read");
  const auto nodes = TMainDriver::BuildSurveyTree();
  Report("tree");
  CheckPlotDates(plot);
  Report("dates");
  TProjectFile project;
  ConvertPlotToProject(plot, project);
  Report("convert");
  // A fresh folder, so that no backups are made.
  const std::filesystem::path recon = std::filesystem::path(argv[2]) / "Recon";
  std::filesystem::remove_all(recon);
  std::filesystem::create_directories(recon);
  const std::string folder = recon.string() + "/";
  WriteDataFiles = true;
  WriteProject(folder + "cave.mak", folder, project);
  Report("write");
  const TCheckResult check = CheckConversion(plot, project);
  Report("check");
  Last = First;
  Report("total");
  return nodes.empty() || !check.AllWithinRounding() ? 1 : 0;
}
