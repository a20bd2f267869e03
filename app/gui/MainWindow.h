#pragma once
// The main window: the survey tree, the survey fields and the shot grid, the File and Help menus,
// over the window-independent load and save drivers.

#include "app/Driver.h"
#include "app/gui/ShotGrid.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>

#include <array>
#include <future>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QShowEvent;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace brenlock {

class TAboutBox;
class TCavePage;
class TCaveScene;
class TCheckDialog;
class TCHMHelper;
class TElidedLabel;
class TEditEx;
class TGauge;
class TReopenMenu;

/// Data of a survey tree node: the section (survey file) index, the survey index within the
/// section (-1 on a section node), and the image index of its icon.
inline constexpr int SectionIndexRole = Qt::UserRole;
inline constexpr int SurveyIndexRole = Qt::UserRole + 1;
inline constexpr int ImageIndexRole = Qt::UserRole + 2;

/// Turns a filter of the form "Description|patterns;patterns|Description|patterns" into the name
/// filters of a Qt file dialog ("Description (patterns patterns)"); "*.*" becomes "*".
QStringList DialogNameFilters(const std::string& filter);

/// Empties the cells of `grid` (all of them with `includeFixed`; otherwise every cell right of the
/// row-number column). With `includeFixed` the header texts are emptied too.
void ClearGrid(QTableWidget& grid, bool includeFixed);
/// Rows of the shot grid counted as the survey grid counts them: the header row included.
int GridRowCount(const QTableWidget& grid);
/// Text of the grid cell in column `col` and row `row`, row 0 being the header row.
QString GridCell(const QTableWidget& grid, int col, int row);

/// The window's own settings file, where it keeps its size, position and splitter between runs
/// (not the suite's shared files); empty: nothing is kept. The program sets it to
/// DefaultWindowSettingsFile() at start-up; tests to a file of their own.
extern QString WindowSettingsFile;
/// "brenlock/brenlock.ini" in the user's configuration folder ($XDG_CONFIG_HOME, default
/// ~/.config, on Linux).
QString DefaultWindowSettingsFile();

/// Above this many tree nodes the sections of a new file start collapsed, except the one that
/// holds the selection.
inline constexpr int CollapsedTreeNodes = 1000;

/// A message box of the window: `heading` (may be empty) above `text`, at least as wide as its
/// title needs. Not shown yet.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& heading, const QString& text);

class TForm1 : public QMainWindow, public IMainWindow {
  Q_OBJECT

 public:
  /// `commandLineFile` is the first command-line argument, loaded at the first activation when it
  /// names an existing file.
  explicit TForm1(QString commandLineFile = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  TMainDriver& Driver() noexcept { return FDriver; }

  // IMainWindow
  void SetTitle(const std::string& title) override;
  void SetFieldText(TDisplayField field, const std::string& text) override;
  std::optional<std::string> AskOpenFileName(const TOpenRequest& request) override;
  std::optional<std::string> AskSaveFileName(const std::string& initialName) override;
  void ShowMessage(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  void SetTree(const std::vector<TTreeNode>& nodes) override;
  void SelectTreeNode(int position) override;
  void AddRecentFile(const std::string& path) override;
  void ShowSurveyView(const TSurveyView& view) override;
  void ProcessMessages() override;
  void BeginBusy() override;
  void EndBusy() override;
  void ClearSurveyView() override;
  bool ConfirmOverwrite(const std::string& projectPath) override;

  void LoadStarted(const std::string& fileName) override;
  void ShowReadPosition(std::uint64_t done, std::uint64_t total) override;
  void SaveStarted(const std::string& projectPath) override;
  void CheckStarted() override;
  void ShowCheckPosition(std::int64_t done, std::int64_t total) override;
  void ShowCheck() override;

  /// A failed command: the file it concerned (and the line of the plot file, for malformed
  /// content) as `heading`, above the system's own message `text`, in an error box.
  virtual void ShowError(const std::string& heading, const std::string& text);
  /// Opens a folder in the desktop's file manager (after a save).
  virtual void OpenFolder(const QString& folder);

  // The status bar at the foot of the window: one line of text, the progress bar of a load, and
  // after a save a button that opens the folder saved to. Other parts of the window may put
  // their own widgets at its right end.
  /// Shows `text` as the status line (the progress bar and the folder button go).
  void ShowStatus(const QString& text);
  QString StatusText() const;
  /// Puts `widget` at the right end of the status bar for good.
  void AddStatusWidget(QWidget* widget);
  // The check of the file shown, kept with it: its line at the right of the status bar and, when
  // it found stations off or at two positions, the "Check..." button that lists them.
  /// Opens (or brings up) the list of the stations the check found.
  void ShowCheckList();
  /// Selects the survey (or with `surveyIndex` -1 the section) that holds `station` and makes its
  /// first shot with the station the grid's current row. Returns whether the node was found.
  bool SelectStation(int sectionIndex, int surveyIndex, const QString& station);

  /// The dialogs behind AskOpenFileName and AskSaveFileName, configured but not shown.
  std::unique_ptr<QFileDialog> MakeOpenDialog(const TOpenRequest& request);
  std::unique_ptr<QFileDialog> MakeSaveDialog(const std::string& initialName);

  /// Loads a plot file as a command: busy cursor and commands disabled while it runs, a failure
  /// shown in a message box. Returns whether the load ended without error.
  bool LoadPlot(const QString& fileName);
  /// True while a load runs.
  bool Busy() const noexcept { return BusyDepth > 0; }
  /// The text of the display field.
  QString FieldText(TDisplayField field) const;
  /// Selects the first survey, in tree order behind the selected node, whose name or one of whose
  /// stations holds `text`; with `fromTop` the first in the whole tree. A match by station also
  /// makes the first shot with it the grid's current row. Returns whether one was found.
  bool FindSurvey(const QString& text, bool fromTop);

  // Components, by their design names.
  QTreeWidget* SurveyTree = nullptr;
  QLineEdit* FilenameDis = nullptr;
  QLineEdit* SurveyDis = nullptr;
  QLineEdit* ShotDis = nullptr;
  QGroupBox* ConversionStatus = nullptr;
  QLineEdit* ArcFileDis = nullptr;
  QLineEdit* StatusDis = nullptr;
  TGauge* ProgressGauge = nullptr;  // stays at 0: no command drives it
  QSplitter* Splitter1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* SurveysSheet = nullptr;
  TEditEx* SurFileDis = nullptr;
  TEditEx* SurDatumDis = nullptr;
  TEditEx* SurZoneDis = nullptr;
  TEditEx* SurNameDis = nullptr;
  TEditEx* SurDateDis = nullptr;
  TEditEx* SurCommentDis = nullptr;
  TShotGrid* ShotGrid = nullptr;
  TCavePage* CaveSheet = nullptr;  // the tab "Cave": the plot drawn in plan or profile
  QLineEdit* FindField = nullptr;  // above the tree: find a survey by its name or a station
  QLabel* StatusLine = nullptr;
  QProgressBar* ReadProgress = nullptr;
  QPushButton* OpenFolderButton = nullptr;
  TElidedLabel* CheckLine = nullptr;
  QPushButton* CheckButton = nullptr;
  TCheckDialog* CheckList = nullptr;  // made at its first opening

  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QMenu* ReopenMnu = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* SearchforHelpOn1 = nullptr;
  QAction* AboutMnu = nullptr;
  QAction* FindAction = nullptr;  // Ctrl+F: to the find field (not a menu item)
  TReopenMenu* ReopenMenu1 = nullptr;
  TCHMHelper* CHMHelper1 = nullptr;

 public slots:
  void Open1Click();
  void SaveAs1Click();
  void Exit1Click();
  void Contents1Click();
  void SearchforHelpOn1Click();
  void AboutMnuClick();
  void ReopenMenu1MenuClick(const QString& path);
  void SurveyTreeClick();
  /// Runs at every activation; the first one (or the first showing, when the desktop activates
  /// nothing) loads the command-line file.
  void FormActivate();
  /// Shows the survey or section of the selected tree node.
  void ShowSelectedSurvey();
  void ShowAbout();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void CreateMenus();
  QWidget* CreateLeftPane();
  QWidget* CreateRightPane();
  QLineEdit* CreateField(QWidget* parent, bool rightAligned = false);
  TEditEx* CreateSurveyField(QWidget* parent);
  void SetCommandsEnabled(bool enabled);
  /// A failed command's file heading ("cave.plt, line 149:") and its own message.
  struct TFailure {
    std::string Heading;
    std::string Message;
  };
  /// Runs a command; a failure ends it and the busy state. Returns the failure, if any.
  template <typename TCommand>
  std::optional<TFailure> TryCommand(TCommand&& command);
  /// TryCommand, a failure shown in an error box. Returns whether it ended without failure.
  template <typename TCommand>
  bool RunCommand(TCommand&& command);
  /// After a load command: the status line and, on failure, the error box. Returns whether a load
  /// ran and succeeded.
  bool FinishLoad(const std::optional<TFailure>& failure);
  /// The status line of a selected node: its surveys, shots and their length.
  void ShowNodeStatus(const QTreeWidgetItem& node);
  /// The tree node of a survey (or of a section with `surveyIndex` -1), or null.
  QTreeWidgetItem* NodeOf(int sectionIndex, int surveyIndex) const;
  /// Gives the check's line the width of the status bar that the status line's text leaves.
  void FitCheckLine();
  /// Shows the counts and read position waiting since the last time messages were processed.
  void ShowPendingProgress();
  void RestoreWindowState();
  void SaveWindowState() const;
  /// The plot file of a drag, or an empty text when the drag carries none.
  static QString DroppedPlotFile(const QMimeData* data);
  /// Draws the file loaded last in the "Cave" tab, once the tab is shown and no load is running.
  void ShowCave();
  /// The window shows no file: neither does the "Cave" tab.
  void ForgetCave();
  /// Waits until the scene of the file loaded last no longer reads the plot model, which the next
  /// load refills.
  void FinishSceneBuild();
  /// Selects the tree node of a survey clicked in the cave.
  void SelectSurveyNode(int section, int indexInSection);

  TMainDriver FDriver;
  QString CommandLineFile;
  bool FirstActivation = true;
  int BusyDepth = 0;
  // The drawing of the file loaded last, made from the plot model on a thread of its own while the
  // window goes on; taken by the "Cave" tab when it is shown.
  std::future<std::shared_ptr<const TCaveScene>> SceneBuild;
  // The command under way: the plot file a load reads, or the project file a save writes.
  QString LoadingFile;
  QString SavingFile;
  // A load's progress is shown at most every ProgressInterval ms; until then it waits here.
  QElapsedTimer ProgressClock;
  QString PendingSurveys, PendingShots;
  int PendingPercent = -1;
  bool Checking = false;  // the progress is the check's, not the read's
  QString SavedFolder;
  std::unique_ptr<TAboutBox> AboutBox;
  std::array<QLineEdit*, 9> Fields{};
};

}  // namespace brenlock
