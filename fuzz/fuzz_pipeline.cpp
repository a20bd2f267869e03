// Fuzz target: the whole pipeline as the command line runs it. The input is written to a plot
// file, read, converted into the survey project and saved (project file and data files) into a
// private temporary folder, then checked. Every failure must be one of the system's own errors; a
// save that succeeds must leave complete files behind; and where the plot gives every name one
// position, of moderate size, the check must find every rebuilt station within rounding.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/Driver.h"
#include "check/ConversionCheck.h"
#include "containers/Errors.h"
#include "plot/PlotArray.h"
#include "survey/ProjectModel.h"

namespace {

using namespace brenlock;
namespace fs = std::filesystem;

class TSilentWindow : public IMainWindow {
 public:
  void SetTitle(const std::string&) override {}
  void SetFieldText(TDisplayField, const std::string&) override {}
  std::optional<std::string> AskOpenFileName(const TOpenRequest&) override { return std::nullopt; }
  std::optional<std::string> AskSaveFileName(const std::string&) override { return std::nullopt; }
  void ShowMessage(const std::string&) override {}
  void SetTree(const std::vector<TTreeNode>&) override {}
  void SelectTreeNode(int) override {}
  void AddRecentFile(const std::string&) override {}
  void ShowSurveyView(const TSurveyView&) override {}
};

const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "brenlock-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // Removed again when the fuzzer exits normally.
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(WorkFolder(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

bool EndsWithCtrlZ(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !bytes.empty() && bytes.back() == '\x1A';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = WorkFolder();
  const fs::path recon = folder / "Recon";
  std::error_code ignored;
  fs::remove_all(recon, ignored);
  const std::string plot = (folder / "cave.plt").string();
  {
    std::ofstream out(plot, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  TSilentWindow window;
  TMainDriver driver(window);
  try {
    driver.LoadAndConvert(plot);
  } catch (const EError&) {
    return 0;  // a bad number or a date outside the calendar: reported, nothing to save
  }
  std::string written;
  try {
    written = driver.SaveProjectTo((folder / "cave.mak").string());
  } catch (const EInOutError&) {
    return 0;  // a file the system cannot create (a name too long for it, for example)
  }
  if (!EndsWithCtrlZ(written)) __builtin_trap();
  const TProjectFile& project = driver.Project();
  for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    if (!EndsWithCtrlZ(file.Header.Folder + file.Header.FileName.Str())) __builtin_trap();
  }

  const TCheckResult check = CheckConversion(PlotModel(), project);
  if (check.OffCount > check.StationsRebuilt || CheckSummary(check).empty()) __builtin_trap();
  bool moderate = true;
  const TPlotArray& points = *PlotModel().PlotPoints;
  for (std::int32_t k = 0; k < points.Count() && moderate; ++k) {
    const T3DVector& p = points.At(k).Position;
    moderate = std::fabs(p.X) < 1e6 && std::fabs(p.Y) < 1e6 && std::fabs(p.Z) < 1e6;
  }
  if (moderate && check.DuplicateNames.empty() && check.OffCount > 0) __builtin_trap();
  return 0;
}
