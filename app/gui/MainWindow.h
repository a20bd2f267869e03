#pragma once
// The main window: the survey tree, the survey fields and the shot grid, the File and Help menus,
// over the window-independent load and save drivers.

#include "app/Driver.h"

#include <QMainWindow>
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
class TCHMHelper;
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

  /// A failed command: its message in an error box.
  virtual void ShowError(const std::string& text);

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
  QTableWidget* ShotGrid = nullptr;
  TCavePage* CaveSheet = nullptr;  // the tab "Cave": the plot drawn in plan or profile

  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QMenu* ReopenMnu = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* SearchforHelpOn1 = nullptr;
  QAction* AboutMnu = nullptr;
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

 private:
  void FormCreate();
  void FormDestroy();
  void CreateMenus();
  QWidget* CreateLeftPane();
  QWidget* CreateRightPane();
  QLineEdit* CreateField(QWidget* parent, bool rightAligned = false);
  TEditEx* CreateSurveyField(QWidget* parent);
  void SetCommandsEnabled(bool enabled);
  /// Runs a command; a failure ends it and its message is shown once the busy state has ended.
  /// Returns whether it ended without failure.
  template <typename TCommand>
  bool RunCommand(TCommand&& command);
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
  std::unique_ptr<TAboutBox> AboutBox;
  std::array<QLineEdit*, 9> Fields{};
};

}  // namespace brenlock
