#include "app/Driver.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <string_view>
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

// Equal texts when ASCII letters are folded to one case; other bytes compare as they are.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) noexcept {
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&upper](char x, char y) { return upper(x) == upper(y); });
}

std::string Padded(int value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

}  // namespace

TMainDriver::TMainDriver(IMainWindow& window) : Window(window), FProject(std::make_unique<TProjectFile>()) {}

TMainDriver::~TMainDriver() = default;

void TMainDriver::LoadAndConvert(const std::string& fileName) try {
  // The plot file's folder becomes the folder the open dialog starts in. The process's working
  // directory is left alone: nothing below resolves a name against it.
  const fs::path folder = PathFromText(fileName).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    FCurrentFolder = TextFromPath(ec ? folder : absolute);
  }

  // The window and the project keep the file they show until nothing but memory can fail. The plot
  // model is the reader's working space, not part of what the window shows.
  std::vector<TTreeNode> nodes;
  try {
    // (A count and a character: for a string literal GCC 12 at -O3 reports an overlap that cannot
    // happen.)
    ReadSurveys.assign(1, '0');
    ReadPoints.assign(1, '0');
    Window.LoadStarted(fileName);
    TPlotReaderHooks hooks;
    hooks.ProcessMessages = [this] { Window.ProcessMessages(); };
    hooks.Position = [this](std::uint64_t done, std::uint64_t total) {
      Window.ShowReadPosition(done, total);
    };
    hooks.BusyBegin = [this] { Window.BeginBusy(); };
    hooks.BusyEnd = [this] { Window.EndBusy(); };
    hooks.Warning = [this](const std::string& message) { Window.ShowWarning(message); };
    TPlotReader(PlotModel(), hooks).LoadPlotFile(fileName, [this](std::int32_t surveys, std::int32_t points) {
      ShowReadProgress(surveys, points);
    });
    if (!PlotModel().HasPlotData) throw ENoPlotData(fileName);
    nodes = BuildSurveyTree();
    CheckPlotDates(PlotModel());
    // The conversion replaces the project in place, so that a load never holds two projects (for
    // a plot of a million draws, each is about 400 MB). Should memory run out here, the earlier
    // file is gone already: the window shows no file.
    try {
      ConvertPlotToProject(PlotModel(), *FProject);
    } catch (...) {
      CloseFile();
      throw;
    }
  } catch (...) {
    // The counts of the file still shown come back.
    Window.SetFieldText(TDisplayField::SurveyDis, LoadedSurveys);
    Window.SetFieldText(TDisplayField::ShotDis, LoadedPoints);
    throw;
  }

  LoadedFile = PlotModel().PlotFileName;
  FLoadCheck.reset();
  FLoadCheckFailure.clear();
  LoadedSurveys = ReadSurveys;
  LoadedPoints = ReadPoints;
  Window.SetFieldText(TDisplayField::SurveyDis, LoadedSurveys);
  Window.SetFieldText(TDisplayField::ShotDis, LoadedPoints);
  Window.SetTree(nodes);
  Window.SetFieldText(TDisplayField::FilenameDis, FileNameOnly(LoadedFile));
  Window.AddRecentFile(LoadedFile);
  Window.SetTitle(std::string(ProgramTitle) + " - " + FileNameOnly(LoadedFile));
  // Nothing of the earlier file stays in the survey fields, whatever the selection shows.
  Window.ClearSurveyView();
  // A plot without sections, or with one section and no survey, has no node at position 1; it was
  // read and converted all the same, so the load ends normally with what there is.
  Window.SelectTreeNode(FirstSelection(nodes.size()));
  // The plot model and the project match only now, before the next load reads into the model:
  // the check is made here and its result kept with the file.
  if (CheckLoads) CheckLoadedFile();
} catch (const std::bad_alloc&) {
  throw EError(OutOfMemoryText);
}

void TMainDriver::CheckLoadedFile() noexcept {
  Window.CheckStarted();
  try {
    FLoadCheck = std::make_unique<TCheckResult>(
        CheckConversion(PlotModel(), *FProject, [this](std::int64_t done, std::int64_t total) {
          Window.ShowCheckPosition(done, total);
          if (done < total) Window.ProcessMessages();
        }));
  } catch (const std::bad_alloc&) {
    FLoadCheckFailure = OutOfMemoryText;
  } catch (const std::exception& e) {
    FLoadCheckFailure = e.what();
  } catch (...) {
    FLoadCheckFailure = "Unknown error";
  }
  Window.ShowCheck();
}

std::vector<TCheckEntry> TMainDriver::CheckEntries() const {
  std::vector<TCheckEntry> entries;
  if (!FLoadCheck) return entries;
  const TCaveFileArray& files = FProject->Files;
  for (const TCheckFinding& f : FLoadCheck->Findings) {
    if (f.Status == TCheckStatus::Unreached) continue;
    TCheckEntry entry;
    entry.Station = f.Station;
    entry.Status = f.Status;
    if (f.SectionIndex >= 0 && f.SectionIndex < files.Count()) {
      const TCaveFile& file = files.GetCaveFile(f.SectionIndex);
      entry.SectionIndex = f.SectionIndex;
      entry.Section = file.Header.Comment.Str();
      if (f.SurveyIndex >= 0 && f.SurveyIndex < file.Surveys.Count()) {
        entry.SurveyIndex = f.SurveyIndex;
        entry.Survey = file.Surveys.GetSurvey(f.SurveyIndex).Header.SurveyName.Str();
      }
    }
    entry.Rebuilt = f.Rebuilt;
    entry.Deviation = f.Deviation;
    entry.Bound = f.Bound;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::int32_t TMainDriver::FirstShotWith(std::int32_t fileIndex, std::int32_t surveyIndex,
                                        std::string_view station) const {
  const TCaveFileArray& files = FProject->Files;
  if (fileIndex < 0 || fileIndex >= files.Count()) return -1;
  const TCaveFile& file = files.GetCaveFile(fileIndex);
  if (surveyIndex < 0 || surveyIndex >= file.Surveys.Count()) return -1;
  const TShotArray& shots = file.Surveys.GetSurvey(surveyIndex).Shots;
  for (std::int32_t i = 0; i < shots.Count(); ++i)
    if (shots.At(i).FromStation.View() == station || shots.At(i).ToStation.View() == station) return i;
  return -1;
}

void TMainDriver::CloseFile() {
  FProject->Clear();
  FLoadCheck.reset();
  FLoadCheckFailure.clear();
  Window.ShowCheck();
  LoadedFile.clear();
  LoadedSurveys.clear();
  LoadedPoints.clear();
  Window.SetTree({});
  Window.ClearSurveyView();
  Window.SetFieldText(TDisplayField::FilenameDis, std::string());
  Window.SetFieldText(TDisplayField::SurveyDis, std::string());
  Window.SetFieldText(TDisplayField::ShotDis, std::string());
  Window.SetTitle(ProgramTitle);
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
  request.InitialFolder = FCurrentFolder;
  if (request.InitialFolder.empty()) {
    std::error_code ec;
    request.InitialFolder = TextFromPath(fs::current_path(ec));
  }
  if (const auto chosen = Window.AskOpenFileName(request)) LoadAndConvert(*chosen);
}

std::string TMainDriver::ProposedProjectName() const {
  return ChangeFileExt(LoadedFile, ".mak");
}

std::string TMainDriver::ProjectPathFor(const std::string& chosenPath) {
  const fs::path chosen = PathFromText(chosenPath);
  const fs::path folder = chosen.parent_path();
  // The name of the chosen folder; a bare name is in the working folder.
  std::error_code ec;
  fs::path named = folder.empty() ? fs::current_path(ec) : fs::absolute(folder, ec);
  named = named.lexically_normal();
  if (!named.has_filename()) named = named.parent_path();
  if (SameTextIgnoringCase(TextFromPath(named.filename()), "Recon"))
    return TextFromPath((folder.empty() ? fs::path(".") : folder) / chosen.filename());
  return TextFromPath(folder / "Recon" / chosen.filename());
}

void TMainDriver::CheckProjectName(const std::string& chosenPath) const {
  const std::string name = TextFromPath(PathFromText(chosenPath).filename());
  const TCaveFileArray& files = FProject->Files;
  for (std::int32_t i = 0; i < files.Count(); ++i) {
    const TCaveFile& file = files.GetCaveFile(i);
    if (SameTextIgnoringCase(file.Header.FileName.View(), name))
      throw EError("The project file " + name + " would be overwritten by the data file of section " +
                   file.Header.Comment.Str() + "; choose another name.");
  }
}

std::optional<std::string> TMainDriver::SaveAs() {
  if (LoadedFile.empty()) {
    Window.ShowMessage("No PLT file loaded.");
    return std::nullopt;
  }
  const auto chosen = Window.AskSaveFileName(ProposedProjectName());
  if (!chosen) return std::nullopt;
  // The file replaced is the project file in its folder, not the one the dialog showed.
  const std::string projectPath = ProjectPathFor(*chosen);
  Window.SaveStarted(projectPath);
  CheckProjectName(*chosen);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(PathFromText(projectPath), ec)) && !Window.ConfirmOverwrite(projectPath))
    return std::nullopt;
  return SaveProjectTo(*chosen);
}

std::string TMainDriver::SaveProjectTo(const std::string& chosenPath) {
  return SaveProjectTo(chosenPath, {});
}

std::string TMainDriver::SaveProjectTo(const std::string& chosenPath, const TSaveProgress& progress) try {
  CheckProjectName(chosenPath);
  // Not const: returned by moving, since nothing may fail once the files are written.
  std::string projectPath = ProjectPathFor(chosenPath);
  const fs::path folder = PathFromText(projectPath).parent_path();
  const std::string folderText = TextFromPath(folder);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directory(folder, ec);
    if (ec) throw EInOutError("Cannot create folder \"" + folderText + "\": " + ec.message());
  }

  // The survey data files go beside the project file that names them by their bare names.
  WriteDataFiles = true;
  ProjectFeetPerMetre = FeetPerMetre;
  WriteProject(projectPath, folderText + static_cast<char>(fs::path::preferred_separator), *FProject,
               progress);
  return projectPath;
} catch (const std::bad_alloc&) {
  throw EError(OutOfMemoryText);
}

void TMainDriver::ShowReadProgress(std::int32_t surveys, std::int32_t points) {
  ReadSurveys = std::to_string(surveys);
  ReadPoints = std::to_string(points);
  Window.SetFieldText(TDisplayField::SurveyDis, ReadSurveys);
  Window.SetFieldText(TDisplayField::ShotDis, ReadPoints);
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

namespace {

void AddSurvey(TTotals& totals, const TSurvey& survey) {
  ++totals.Surveys;
  const std::int32_t shots = survey.Shots.Count();
  totals.Shots += shots;
  for (std::int32_t i = 0; i < shots; ++i) totals.Length += survey.Shots.At(i).Length;
}

void AddFile(TTotals& totals, const TCaveFile& file) {
  ++totals.Sections;
  for (std::int32_t i = 0; i < file.Surveys.Count(); ++i) AddSurvey(totals, file.Surveys.GetSurvey(i));
}

// Whether `text` holds `part`, ASCII letters compared in one case.
bool HoldsIgnoringCase(std::string_view text, std::string_view part) noexcept {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (SameTextIgnoringCase(text.substr(at, part.size()), part)) return true;
  return false;
}

}  // namespace

TTotals TMainDriver::Totals() const {
  TTotals totals;
  const TCaveFileArray& files = FProject->Files;
  for (std::int32_t i = 0; i < files.Count(); ++i) AddFile(totals, files.GetCaveFile(i));
  return totals;
}

TTotals TMainDriver::NodeTotals(std::int32_t fileIndex, std::int32_t surveyIndex) const {
  TTotals totals;
  const TCaveFileArray& files = FProject->Files;
  if (fileIndex < 0 || fileIndex >= files.Count()) return totals;
  const TCaveFile& file = files.GetCaveFile(fileIndex);
  if (surveyIndex < 0) {
    AddFile(totals, file);
  } else if (surveyIndex < file.Surveys.Count()) {
    AddSurvey(totals, file.Surveys.GetSurvey(surveyIndex));
  }
  return totals;
}

std::optional<TFoundSurvey> TMainDriver::FindSurvey(std::string_view text, std::int32_t fileIndex,
                                                    std::int32_t surveyIndex) const {
  if (text.empty()) return std::nullopt;
  const TCaveFileArray& files = FProject->Files;
  std::int64_t count = 0;
  for (std::int32_t f = 0; f < files.Count(); ++f) count += files.GetCaveFile(f).Surveys.Count();
  // Behind a survey node its next survey; on a section node the section's first survey.
  std::int32_t file = 0, index = 0;
  if (fileIndex >= 0 && fileIndex < files.Count()) {
    file = fileIndex;
    index = surveyIndex < 0 ? 0 : surveyIndex + 1;
  }
  for (std::int64_t step = 0; step < count;) {
    const TCaveFile& caveFile = files.GetCaveFile(file);
    if (index >= caveFile.Surveys.Count()) {
      file = (file + 1) % files.Count();
      index = 0;
      continue;
    }
    const TSurvey& survey = caveFile.Surveys.GetSurvey(index);
    if (HoldsIgnoringCase(survey.Header.SurveyName.View(), text)) return TFoundSurvey{file, index, -1};
    for (std::int32_t i = 0; i < survey.Shots.Count(); ++i) {
      const TShot& shot = survey.Shots.At(i);
      if (HoldsIgnoringCase(shot.FromStation.View(), text) || HoldsIgnoringCase(shot.ToStation.View(), text))
        return TFoundSurvey{file, index, i};
    }
    ++step;
    ++index;
  }
  return std::nullopt;
}

TSurveyView TMainDriver::ShowSurvey(std::int32_t fileIndex, std::int32_t surveyIndex) const {
  TSurveyView view;
  const TCaveFileArray& files = FProject->Files;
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
