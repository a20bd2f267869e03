#include "app/Driver.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "app/SuiteSettings.h"
#include "containers/Errors.h"
#include "containers/FilePaths.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"
#include "survey/SurveyDate.h"
#include "writers/FileLibrary.h"
#include "writers/NumberFormat.h"
#include "writers/ProjectWriter.h"

namespace brenlock {

namespace {

namespace fs = std::filesystem;

std::string FileNameOnly(const std::string& path) {
  return TextFromPath(PathFromText(path).filename());
}

// Fixed notation with one decimal, rounded half away from zero, '.' as separator.
std::string Tenths(double value) {
  std::string text;
  AppendNumber(text, value, 0, 1);
  return text;
}

std::string Feet(double value) {
  return Tenths(value) + " ft";
}

// Running out of memory in a load (outside the reader, which warns and keeps what it read) or a save
// ends the command with this message rather than the library's "std::bad_alloc".
constexpr const char* OutOfMemoryText = "Out of memory";

std::string Padded(int value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

}  // namespace

TMainDriver::TMainDriver(IMainWindow& window)
    : Window(window), ProjectFile(std::make_unique<TProjectFile>()) {}

TMainDriver::~TMainDriver() = default;

void TMainDriver::LoadAndConvert(const std::string& fileName) try {
  // The plot file's folder becomes the folder the open dialog starts in. The process's working
  // directory is left alone: nothing below resolves a name against it.
  const fs::path folder = PathFromText(fileName).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    Folder = TextFromPath(ec ? folder : absolute);
  }

  TPlotReaderHooks hooks;
  hooks.ProcessMessages = [this] { Window.ProcessMessages(); };
  hooks.BusyBegin = [this] { Window.BeginBusy(); };
  hooks.BusyEnd = [this] { Window.EndBusy(); };
  hooks.Warning = [this](const std::string& message) { Window.ShowWarning(message); };
  TPlotReader(PlotModel(), hooks).LoadPlotFile(fileName, [this](std::int32_t surveys, std::int32_t points) {
    ShowReadProgress(surveys, points);
  });

  const std::vector<TTreeNode> nodes = BuildSurveyTree();
  Window.SetTree(nodes);
  ConvertPlotToProject(*ProjectFile);

  const std::string& plotFileName = PlotModel().PlotFileName;
  Window.SetFieldText(TDisplayField::FilenameDis, FileNameOnly(plotFileName));
  Window.AddRecentFile(plotFileName);
  Window.SetTitle(std::string(ProgramTitle) + " - " + FileNameOnly(plotFileName));
  // A plot without sections, or with one section and no survey, has no node at position 1; it was
  // read and converted all the same, so the load ends normally with what there is.
  Window.SelectTreeNode(FirstSelection(nodes.size()));
} catch (const std::bad_alloc&) {
  throw EError(OutOfMemoryText);
}

int TMainDriver::FirstSelection(std::size_t nodeCount) noexcept {
  if (nodeCount >= 2) return 1;
  return nodeCount == 1 ? 0 : -1;
}

void TMainDriver::OpenPlotFile() {
  TOpenRequest request;
  request.Title = "Open Plot File";
  request.Filter = "Quarvel Plot Files|*.plt;*.plf|All Files|*.*";
  request.InitialName = "*.PLT;*.PLF";
  request.InitialFolder = Folder;
  if (request.InitialFolder.empty()) {
    std::error_code ec;
    request.InitialFolder = TextFromPath(fs::current_path(ec));
  }
  if (const auto chosen = Window.AskOpenFileName(request)) LoadAndConvert(*chosen);
}

std::string TMainDriver::ProposedProjectName() {
  return ChangeFileExt(PlotModel().PlotFileName, ".mak");
}

std::optional<std::string> TMainDriver::SaveAs() {
  if (!PlotModel().PlotLoaded) {
    Window.ShowMessage("No PLT file loaded.");
    return std::nullopt;
  }
  const auto chosen = Window.AskSaveFileName(ProposedProjectName());
  if (!chosen) return std::nullopt;
  return SaveProjectTo(*chosen);
}

std::string TMainDriver::SaveProjectTo(const std::string& chosenPath) {
  return SaveProjectTo(chosenPath, {});
}

std::string TMainDriver::SaveProjectTo(const std::string& chosenPath, const TSaveProgress& progress) try {
  const fs::path chosen = PathFromText(chosenPath);
  const fs::path recon = chosen.parent_path() / "Recon";
  const std::string reconText = TextFromPath(recon);
  std::error_code ec;
  if (!fs::is_directory(recon, ec)) {
    fs::create_directory(recon, ec);
    if (ec) throw EInOutError("Cannot create folder \"" + reconText + "\": " + ec.message());
  }
  // Not const: returned by moving, since nothing may fail once the files are written.
  std::string projectPath = TextFromPath(recon / chosen.filename());

  // The survey data files go beside the project file that names them by their bare names.
  WriteDataFiles = true;
  ProjectFeetPerMetre = FeetPerMetre;
  WriteProject(projectPath, reconText + static_cast<char>(fs::path::preferred_separator), *ProjectFile,
               progress);
  return projectPath;
} catch (const std::bad_alloc&) {
  throw EError(OutOfMemoryText);
}

void TMainDriver::ShowReadProgress(std::int32_t surveys, std::int32_t points) {
  Window.SetFieldText(TDisplayField::SurveyDis, std::to_string(surveys));
  Window.SetFieldText(TDisplayField::ShotDis, std::to_string(points));
}

std::vector<TTreeNode> TMainDriver::BuildSurveyTree() {
  const TPlotModel& model = PlotModel();
  std::vector<TTreeNode> nodes;
  for (std::int32_t s = 0; s < model.Sections->Count(); ++s) {
    TTreeNode section;
    section.Level = 1;
    section.Text = model.Sections->At(s).Name.Str();
    section.ImageIndex = 0;
    section.SectionIndex = s;
    section.SurveyIndex = -1;
    nodes.push_back(std::move(section));

    std::int32_t first = 0, last = -1;
    model.GetSectionSurveys(s, first, last);
    for (std::int32_t p = first; p <= last; ++p) {
      const TPlotSurvey& survey = model.PlotSurveys->At(p);
      TTreeNode node;
      node.Level = 2;
      node.Text = survey.Name.Str();
      node.ImageIndex = survey.Kind <= 2 ? survey.Kind + 1 : -1;
      node.SectionIndex = s;
      node.SurveyIndex = p - first;
      nodes.push_back(std::move(node));
    }
  }
  return nodes;
}

TSurveyView TMainDriver::ShowSurvey(std::int32_t fileIndex, std::int32_t surveyIndex) const {
  TSurveyView view;
  const TCaveFileArray& files = ProjectFile->Files;
  if (fileIndex < 0 || fileIndex >= files.Count()) return view;
  const TCaveFile& file = files.GetCaveFile(fileIndex);
  view.HasFile = true;
  view.FileName = file.Header.FileName.Str();
  view.Datum = file.Header.Datum;
  view.Zone = std::to_string(file.Header.UtmZone);

  if (surveyIndex < 0 || surveyIndex >= file.Surveys.Count()) return view;
  const TSurvey& survey = file.Surveys.GetSurvey(surveyIndex);
  view.HasSurvey = true;
  view.Name = survey.Header.SurveyName.Str();
  view.Comment = survey.Header.Comment.Str();
  DecodeDate(survey.Header.SurveyDate, view.Year, view.Month, view.Day);
  view.DateText = Padded(view.Year, 4) + "-" + Padded(view.Month, 2) + "-" + Padded(view.Day, 2);

  const std::int32_t shots = survey.Shots.Count();
  view.RowCount = std::max(shots + 1, 25);
  view.Rows.reserve(static_cast<std::size_t>(shots));
  for (std::int32_t i = 0; i < shots; ++i) {
    const TShot& shot = survey.Shots.At(i);
    view.Rows.push_back({std::to_string(i + 1), shot.FromStation.Str(), shot.ToStation.Str(),
                         Feet(shot.Length), Tenths(shot.Bearing), Tenths(shot.Inclination), Feet(shot.Left),
                         Feet(shot.Right), Feet(shot.Up), Feet(shot.Down)});
  }
  return view;
}

}  // namespace brenlock
