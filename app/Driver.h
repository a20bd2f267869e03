#pragma once
// The load and save drivers of the main window, independent of any window toolkit. What they need
// of a window is the small interface IMainWindow; the Qt window and the command line implement it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/ConversionCheck.h"
#include "containers/Errors.h"

namespace brenlock {

class TProjectFile;

/// The named display fields the driver writes.
enum class TDisplayField {
  FilenameDis,    // plot file name without folder
  SurveyDis,      // running survey count while reading
  ShotDis,        // running point count while reading
  SurFileDis,     // survey file name
  SurDatumDis,    // survey file datum
  SurZoneDis,     // survey file zone
  SurNameDis,     // survey name
  SurDateDis,     // survey date
  SurCommentDis,  // survey comment
};

/// One node of the survey tree, in display order.
struct TTreeNode {
  int Level = 1;                  // 1 section, 2 survey
  std::string Text;               // section or survey name
  int ImageIndex = -1;            // 0 section; 1, 2, 3 survey by its kind; -1 none
  std::int32_t SectionIndex = 0;  // index of the section (= survey file)
  std::int32_t SurveyIndex = -1;  // index of the survey within its section; -1 on a section node
};

/// The content of the survey fields and the shot grid for one selected node, as computed by the
/// core. The window only displays it.
struct TSurveyView {
  bool HasFile = false;    // the node's survey file exists: the three file fields are set
  bool HasSurvey = false;  // the node is a survey of that file: the survey fields and rows are set
  std::string FileName, Datum, Zone;
  std::string Name, Comment;
  int Year = 1900, Month = 1, Day = 1;  // survey date; the window shows it in its short date format
  std::string DateText;                 // the same date as text for the command line (yyyy-mm-dd)
  int RowCount = 25;                    // grid rows including the header row: max(shots + 1, 25)
  /// One entry per shot: "#", From, To, Tape, Comp., Inc., Left, Right, Up, Down (1 decimal with
  /// '.', lengths followed by " ft").
  std::vector<std::array<std::string, 10>> Rows;
};

/// The surveys, shots and shot length under a tree node, or of the whole project.
struct TTotals {
  std::int32_t Sections = 0;  // survey files
  std::int32_t Surveys = 0;
  std::int64_t Shots = 0;
  double Length = 0;  // the shots' lengths added up, in feet
};

/// A survey the find of the survey tree came to, and the first of its shots with a matching
/// station (-1 when its name matched).
struct TFoundSurvey {
  std::int32_t FileIndex = -1;
  std::int32_t SurveyIndex = -1;
  std::int32_t ShotIndex = -1;
};

/// A station that the check of a load lists for the window: off, or a name at two positions, with
/// the names of the section and survey where to look for it (see TCheckFinding).
struct TCheckEntry {
  std::string Station;
  TCheckStatus Status = TCheckStatus::Off;
  std::int32_t SectionIndex = -1;  // -1: none
  std::int32_t SurveyIndex = -1;   // -1: none (the section alone)
  std::string Section, Survey;     // their names; empty for none
  bool Rebuilt = false;            // a shot reaches the station: Deviation and Bound are set
  double Deviation = 0, Bound = 0;
};

/// What the plot-file dialog is asked with.
struct TOpenRequest {
  std::string Title;          // "Open Plot File"
  std::string Filter;         // "Quarvel Plot Files|*.plt;*.plf|All Files|*.*"
  std::string InitialFolder;  // folder of the last plot file, or the working folder
  std::string InitialName;    // "*.PLT;*.PLF"
};

/// Progress of a save: (message, position, total) as the survey data writer reports it; after
/// each data file it reports ("Done", 100, 100).
using TSaveProgress = std::function<void(const std::string& message, int position, int total)>;

/// The title of the window before a plot file is loaded; after a load, "Brenlock - " + file name.
inline constexpr const char* ProgramTitle = "Brenlock";

/// What the driver needs of a window.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetFieldText(TDisplayField field, const std::string& text) = 0;
  virtual std::optional<std::string> AskOpenFileName(const TOpenRequest& request) = 0;
  /// Asks for the project file to save; `initialName` is a full path proposal.
  virtual std::optional<std::string> AskSaveFileName(const std::string& initialName) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void SetTree(const std::vector<TTreeNode>& nodes) = 0;
  /// Selects the node at `position` in display order (or none with -1); the window then asks the
  /// driver for the node's view (ShowSurvey) as on any change of selection.
  virtual void SelectTreeNode(int position) = 0;
  virtual void AddRecentFile(const std::string& path) = 0;
  /// Shows the fields and grid of a survey view.
  virtual void ShowSurveyView(const TSurveyView& view) = 0;
  // Hooks of a long load: process pending window messages, and a busy cursor.
  virtual void ProcessMessages() {}
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
  /// The reader ran out of memory: warn that the file is only partly loaded.
  virtual void ShowWarning(const std::string& text) { ShowMessage(text); }
  /// Empties the six survey fields and the shot grid (a new file is shown, or none).
  virtual void ClearSurveyView() {}
  /// Save As is about to replace the existing project file `projectPath`: whether the user agrees.
  virtual bool ConfirmOverwrite(const std::string& /*projectPath*/) { return true; }
  /// A load of `fileName` (as the load was given it) begins; nothing is read yet.
  virtual void LoadStarted(const std::string& /*fileName*/) {}
  /// How far the reader has come: the bytes of the plot read so far and all of them; at each of the
  /// reader's progress points, before it lets the window process its messages.
  virtual void ShowReadPosition(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
  /// A save of the project file `projectPath` (and its data files beside it) begins.
  virtual void SaveStarted(const std::string& /*projectPath*/) {}
  // The check of a load (when the driver checks its loads): it begins once the new file is shown;
  // its progress comes at its progress points, each but the last followed by ProcessMessages;
  // ShowCheck tells that the check of the file shown is now what LoadCheck() gives: at the end
  // of the check, and when no file is shown any more.
  virtual void CheckStarted() {}
  virtual void ShowCheckPosition(std::int64_t /*done*/, std::int64_t /*total*/) {}
  virtual void ShowCheck() {}
};

/// A plot file that reads without error but holds no section, survey or point record: not a plot.
/// The message is "no plot data (no section, survey or point records)"; the programs show it after
/// the file's name.
class ENoPlotData : public EError {
 public:
  explicit ENoPlotData(std::string fileName)
      : EError("no plot data (no section, survey or point records)"), FileName(std::move(fileName)) {}
  std::string FileName;
};

/// The load and save drivers. Owns the one project for its lifetime.
class TMainDriver {
 public:
  explicit TMainDriver(IMainWindow& window);
  ~TMainDriver();

  TProjectFile& Project() noexcept { return *FProject; }

  /// Reads the plot file, builds the tree, converts the plot into the project, shows the file and
  /// selects the first survey. Errors propagate with the system's message. A load is all or
  /// nothing: when it fails, the window and the project keep the file they held (the read counts
  /// are put back too), and a file without plot data fails with ENoPlotData. Only a conversion that
  /// runs out of memory, when the earlier project has made room for the new one, leaves the window
  /// at its start state, showing no file.
  void LoadAndConvert(const std::string& fileName);
  /// Asks for a plot file and loads it.
  void OpenPlotFile();
  /// Save As: "No PLT file loaded." before a load; otherwise asks for the project name and writes
  /// the project and its survey data files into the folder ProjectPathFor gives. An existing
  /// project file there is replaced only when the window confirms it. Returns the project file
  /// path written, or nothing when refused or cancelled.
  std::optional<std::string> SaveAs();
  /// Writes the project as ProjectPathFor(chosenPath) without asking; used by SaveAs and the command
  /// line. Returns the project file path written. Refuses, before anything is written, a project
  /// file name that is also the name of one of its data files (ASCII letter case ignored).
  std::string SaveProjectTo(const std::string& chosenPath);
  std::string SaveProjectTo(const std::string& chosenPath, const TSaveProgress& progress);
  /// The project file name Save As proposes: the plot file's path with the extension ".mak".
  std::string ProposedProjectName() const;
  /// The project file a save to `chosenPath` writes: in the sub-folder "Recon" of the chosen
  /// folder, or in the chosen folder itself when that is named "Recon" (in any letter case).
  static std::string ProjectPathFor(const std::string& chosenPath);
  /// The reader's progress: survey and point counts into SurveyDis and ShotDis.
  void ShowReadProgress(std::int32_t surveys, std::int32_t points);
  /// The view of a tree node: file index and survey index (-1 for a section node).
  TSurveyView ShowSurvey(std::int32_t fileIndex, std::int32_t surveyIndex) const;
  /// The tree's content from the plot model.
  static std::vector<TTreeNode> BuildSurveyTree();
  /// The node a load selects: position 1 (the first survey under the first section) when the
  /// tree has it, else the first node, else none (-1).
  static int FirstSelection(std::size_t nodeCount) noexcept;

  /// The surveys, shots and shot length of the whole project.
  TTotals Totals() const;
  /// The same for a tree node: a survey file and every survey in it (`surveyIndex` -1), or one
  /// survey. Indices out of range give nothing.
  TTotals NodeTotals(std::int32_t fileIndex, std::int32_t surveyIndex) const;
  /// The first survey, in tree order after the node (`fileIndex`, `surveyIndex`), whose name or one
  /// of whose stations holds `text` (ASCII letters in any case); the search wraps round and ends
  /// with that node itself. Start with (-1, -1) to search from the first survey. Nothing when no
  /// survey matches or `text` is empty.
  std::optional<TFoundSurvey> FindSurvey(std::string_view text, std::int32_t fileIndex,
                                         std::int32_t surveyIndex) const;
  /// Whether each load ends with the check of its conversion, once the new file is shown (the
  /// window's loads; the converter checks what it has written, after its save). Off at first.
  void SetCheckLoads(bool check) noexcept { CheckLoads = check; }
  /// The check of the file shown, made at its load and kept with it (a failed load keeps it as it
  /// keeps the file); null while no file is shown, when loads are not checked, or when the check
  /// could not be made, which LoadCheckFailure() then tells ("Out of memory"). A check that fails
  /// never fails the load.
  const TCheckResult* LoadCheck() const noexcept { return FLoadCheck.get(); }
  const std::string& LoadCheckFailure() const noexcept { return FLoadCheckFailure; }
  /// The off and duplicate stations of LoadCheck(), in its order, with the names of their
  /// sections and surveys; empty without a check.
  std::vector<TCheckEntry> CheckEntries() const;
  /// The first shot of the survey whose from or to station is `station` (the whole name), or -1.
  std::int32_t FirstShotWith(std::int32_t fileIndex, std::int32_t surveyIndex,
                             std::string_view station) const;

  /// The plot file shown, as its load was given it; empty while none is.
  const std::string& LoadedFileName() const noexcept { return LoadedFile; }

  /// The folder of the last plot file loaded (where the open dialog starts); empty before.
  const std::string& CurrentFolder() const noexcept { return FCurrentFolder; }

 private:
  /// Puts the window and the project back to the start state: no file loaded.
  void CloseFile();
  /// Raises the error of a project file named as one of its data files.
  void CheckProjectName(const std::string& chosenPath) const;
  /// Checks the conversion of the file just loaded; never raises.
  void CheckLoadedFile() noexcept;

  IMainWindow& Window;
  std::unique_ptr<TProjectFile> FProject;
  std::string FCurrentFolder;
  // The plot file the window shows and Save As writes, as the load was given it; empty while none.
  std::string LoadedFile;
  // The read counts shown for the loaded file, and the last ones the running load reported.
  std::string LoadedSurveys, LoadedPoints;
  std::string ReadSurveys, ReadPoints;
  bool CheckLoads = false;
  std::unique_ptr<TCheckResult> FLoadCheck;
  std::string FLoadCheckFailure;
};

}  // namespace brenlock
