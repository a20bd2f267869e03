// The main window over the real drivers: load fixture plots, select nodes, save, and check what
// the window shows. Dialogs and message boxes are replaced through the window's own operations.

#include "app/SuiteSettings.h"
#include "app/gui/AboutBox.h"
#include "app/gui/CheckDialog.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Pictures.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "tests/support/TempFolder.h"
#include "ui/CavePage.h"
#include "ui/CaveView.h"
#include "ui/ChmHelper.h"
#include "ui/ElidedTips.h"
#include "ui/Gauges.h"
#include "ui/Reopen.h"
#include "ui/SpinButtons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace brenlock;

namespace {

// Folder of the fixture plots, set at build time. Fixtures are copied out of it before use, so no
// save ever writes beside them.
const QString DataDir = QStringLiteral(BRENLOCK_TEST_DATA);

// The window with its dialogs and message boxes replaced by recorders.
class TTestForm : public TForm1 {
 public:
  using TForm1::TForm1;

  // The text of each information, warning and error box the window tried to show, in the order
  // shown; no real box appears.
  std::vector<std::string> Messages, Warnings, Errors;
  // What the replaced file dialogs return. An empty optional acts as Cancel.
  std::optional<std::string> OpenAnswer, SaveAnswer;
  // Each open request and each name proposed to the save dialog, so tests can check titles,
  // filters, starting folders and proposals.
  std::vector<TOpenRequest> OpenRequests;
  std::vector<std::string> SaveProposals;
  // Counts SetTree calls, which happen once per load that got as far as the tree; a failed read
  // leaves the count unchanged.
  int TreeBuilds = 0;
  // The state of the window while a load was under way (seen when the tree is filled).
  bool CommandsEnabledDuringLoad = true;
  bool BusyCursorDuringLoad = false;

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void ShowWarning(const std::string& text) override { Warnings.push_back(text); }
  // An error as its box shows it: the file's heading, if any, on the line above the message.
  void ShowError(const std::string& heading, const std::string& text) override {
    Errors.push_back(heading.empty() ? text : heading + "\n" + text);
  }
  // Records the request and answers with OpenAnswer without showing any dialog.
  std::optional<std::string> AskOpenFileName(const TOpenRequest& request) override {
    OpenRequests.push_back(request);
    return OpenAnswer;
  }
  // Records the proposed name and answers with SaveAnswer; the tests expect the proposal to be the
  // plot's path with .mak.
  std::optional<std::string> AskSaveFileName(const std::string& initialName) override {
    SaveProposals.push_back(initialName);
    return SaveAnswer;
  }
  // The overwrite question is answered yes, unless the window's own box is to be asked.
  bool ConfirmOverwrite(const std::string& projectPath) override {
    // Each path asked about is kept, so a test can see that only a save onto an existing project
    // file asks, and about which file.
    Overwrites.push_back(projectPath);
    // With RealOverwriteQuestion set, the window's own message box shows and the test must answer
    // it from a timer.
    return RealOverwriteQuestion ? TForm1::ConfirmOverwrite(projectPath) : true;
  }
  std::vector<std::string> Overwrites;
  bool RealOverwriteQuestion = false;
  std::vector<QString> OpenedFolders;
  // Records the folder instead of opening a file browser.
  void OpenFolder(const QString& folder) override { OpenedFolders.push_back(folder); }
  // The status line and the progress bar each time the window processed its messages in a load.
  QStringList StatusDuringLoad;
  std::vector<int> ProgressDuringLoad;
  // After the window's own processing, records the status line and the progress value, or -1 while
  // the bar is hidden. Both lists grow together, so entry i of one belongs with entry i of the
  // other.
  void ProcessMessages() override {
    TForm1::ProcessMessages();
    StatusDuringLoad << StatusText();
    ProgressDuringLoad.push_back(ReadProgress->isVisibleTo(this) ? ReadProgress->value() : -1);
  }
  // SetTree is called from inside the load, so the commands and cursor seen here are those of a
  // load still under way.
  void SetTree(const std::vector<TTreeNode>& nodes) override {
    ++TreeBuilds;
    // True if any one of the five commands is still usable; a load is expected to disable them
    // all.
    CommandsEnabledDuringLoad = Open1->isEnabled() || SaveAs1->isEnabled() || Exit1->isEnabled() ||
                                AboutMnu->isEnabled() || ReopenMnu->menuAction()->isEnabled();
    // The override cursor on top must exist and be the wait cursor at this moment.
    BusyCursorDuringLoad = QApplication::overrideCursor() != nullptr &&
                           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    // The real tree is still built, so tests see the loaded nodes.
    TForm1::SetTree(nodes);
  }
};

// Returns the node at a zero-based position in the tree's depth-first order, each section followed
// by its surveys, or null past the last node.
QTreeWidgetItem* NodeAt(QTreeWidget* tree, int position) {
  int index = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index)
    if (index == position) return *it;
  return nullptr;
}

// Returns the first node in the same order whose text matches exactly, or null if none.
QTreeWidgetItem* NodeNamed(QTreeWidget* tree, const QString& text) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

// A date in the default locale's short format, as the survey date field shows it, so expected
// dates follow the machine's locale.
QString ShortDate(int year, int month, int day) {
  return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
}

// True when the image has at least one pixel that is not fully transparent.
bool HasInk(const QImage& image) {
  // Every pixel is read, so an icon drawn entirely transparent fails.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

// Double-clicks a cell as the mouse does: a click, then the second press (the double-click) and
// its release.
void DoubleClick(QTableWidget* table, const QTableWidgetItem* item) {
  // The cell's centre in viewport coordinates, where the mouse events must be sent.
  const QPoint at = table->visualItemRect(item).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  // The release closes the second press, so no button is left down for later events.
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

// A Qt Test class: each private slot is one test, run between init and cleanup. A slot ending in
// _data supplies the rows for the slot of the same name.
class TMainWindowTest : public QObject {
  Q_OBJECT

 private:
  // A fresh temporary folder for each test, made in init and removed in cleanup.
  std::unique_ptr<brenlock::test::TTempFolder> Temp;
  // The working folder before the test. It is put back in cleanup, because some tests change it to
  // resolve relative names.
  QString OriginalFolder;

  QString TempPath() const { return QString::fromStdString(Temp->Path().string()); }

  // A copy of a fixture in the test's own folder, so saves never write into the sources.
  QString Fixture(const QString& name, const QString& folder = {}) {
    // An empty folder means the test's own folder.
    const QString target = QDir(folder.isEmpty() ? TempPath() : folder).filePath(name);
    // An earlier copy is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    // A missing fixture stops the whole run at once.
    if (!QFile::copy(DataDir + QLatin1Char('/') + name, target)) qFatal("cannot copy fixture");
    return target;
  }

 private slots:
  void init() {
    OriginalFolder = QDir::currentPath();
    Temp = std::make_unique<brenlock::test::TTempFolder>();
    // The recent-files list is read from and saved to this test's folder, so tests neither see nor
    // change each other's history.
    HistoryIniPath = QDir(TempPath()).filePath(QStringLiteral("Zeraru32.ini")).toStdString();
    PlotModel().PlotLoaded = false;  // each test starts as the program starts: nothing read yet
    WindowSettingsFile.clear();      // no test keeps the window's size unless it asks to
  }
  void cleanup() {
    // Restored before the folder is removed, so the process is not left standing in a deleted
    // folder.
    QDir::setCurrent(OriginalFolder);
    Temp.reset();
  }

  void startsEmpty() {
    TTestForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock"));
    QCOMPARE(form.SurveyTree->topLevelItemCount(), 0);
    // Before any file the grid has 25 rows: the header row and 24 numbered ones.
    QCOMPARE(GridRowCount(*form.ShotGrid), 25);
    QCOMPARE(form.ShotGrid->columnCount(), 10);
    const QStringList header{"#", "From", "To", "Tape", "Comp.", "Inc.", "Left", "Right", "Up", "Down"};
    // GridCell takes the column, then the row, and counts the header as row 0.
    for (int col = 0; col < 10; ++col) QCOMPARE(GridCell(*form.ShotGrid, col, 0), header[col]);
    QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("Surveys"));
    QCOMPARE(form.ConversionStatus->title(), QStringLiteral("Conversion Status"));
    QVERIFY(form.ArcFileDis->text().isEmpty());
    QVERIFY(form.StatusDis->text().isEmpty());
    QCOMPARE(form.ProgressGauge->Progress(), 0);
    QCOMPARE(form.ProgressGauge->size(), QSize(193, 17));
  }

  void menus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    // One row per command: its object name, its text with '&' before the mnemonic, and its
    // shortcut. An empty QKeySequence means no shortcut.
    QTest::newRow("open") << "Open1"
                          << "&Open..." << QKeySequence(QKeySequence::Open);
    // The platform's Save As keys first; where it has none, Ctrl+S.
    QTest::newRow("save as")
        << "SaveAs1"
        << "&Save As..."
        << QKeySequence::keyBindings(QKeySequence::SaveAs).value(0, QKeySequence(Qt::CTRL | Qt::Key_S));
    QTest::newRow("exit") << "Exit1"
                          << "E&xit" << QKeySequence(QKeySequence::Quit);
    QTest::newRow("contents") << "Contents1"
                              << "&Contents" << QKeySequence(QKeySequence::HelpContents);
    QTest::newRow("search") << "SearchforHelpOn1"
                            << "&Search for Help On..." << QKeySequence();
    QTest::newRow("about") << "AboutMnu"
                           << "&About" << QKeySequence();
  }
  void menus() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    TTestForm form;
    // Maps each row's name to its action; at() throws for a name not in the map.
    const std::map<QString, QAction*> actions{{"Open1", form.Open1},
                                              {"SaveAs1", form.SaveAs1},
                                              {"Exit1", form.Exit1},
                                              {"Contents1", form.Contents1},
                                              {"SearchforHelpOn1", form.SearchforHelpOn1},
                                              {"AboutMnu", form.AboutMnu}};
    QAction* action = actions.at(name);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
  }

  void menuOrder() {
    TTestForm form;
    QStringList file;
    // Separators are written as "-", so their places in the menu are checked too.
    for (QAction* action : form.File1->actions()) file << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(file, (QStringList{"&Open...", "&Reopen", "-", "&Save As...", "-", "E&xit"}));
    QStringList help;
    for (QAction* action : form.Help1->actions()) help << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(help, (QStringList{"&Contents", "&Search for Help On...", "-", "&About"}));
    QCOMPARE(form.File1->title(), QStringLiteral("&File"));
    QCOMPARE(form.Help1->title(), QStringLiteral("&Help"));
  }

  void loadShowsFileAndTitle() {
    TTestForm form;
    // LoadPlot returns false when the load fails, so each test asserts the load before checking
    // the window.
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - mixed.plt"));
    QCOMPARE(form.FilenameDis->text(), QStringLiteral("mixed.plt"));
    // The reader's last report: 5 surveys, 43 points.
    QCOMPARE(form.SurveyDis->text(), QStringLiteral("5"));
    // The Shots field counts points: 43 here, where the status line later reports 38 shots.
    QCOMPARE(form.ShotDis->text(), QStringLiteral("43"));
    QVERIFY(form.Errors.empty());
    // The load selects the first survey under the first section.
    QCOMPARE(form.SurveyTree->currentItem(), NodeAt(form.SurveyTree, 1));
    // Position 0 is the section MAIN, so position 1, the survey A1, is what the load selects.
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("A1"));
    // Column 1 of row 1 is the From station of A1's first shot.
    QCOMPARE(GridCell(*form.ShotGrid, 1, 1), QStringLiteral("A0"));
  }

  void treeTextsIconsAndOrder() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    struct TExpected {
      const char* Text;
      // Level is 1 for a section and 2 for a survey. Survey is -1 on sections. Image is the index
      // of one of the four tree icons.
      int Level, Image, Section, Survey;
    };
    const TExpected expected[] = {{"MAIN", 1, 0, 0, -1},  {"A1", 2, 1, 0, 0},    {"LONG", 2, 1, 0, 1},
                                  {"VALUES", 2, 2, 0, 2}, {"RANGE", 2, 3, 0, 3}, {"SIDE", 1, 0, 1, -1},
                                  {"C1", 2, 1, 1, 0}};
    int position = 0;
    // Walks the whole tree, so both the order of the nodes and their number are checked.
    for (QTreeWidgetItemIterator it(form.SurveyTree); *it; ++it, ++position) {
      QVERIFY2(position < 7, "more nodes than expected");
      const TExpected& e = expected[position];
      QTreeWidgetItem* node = *it;
      QCOMPARE(node->text(0), QString::fromLatin1(e.Text));
      // A node with a parent is a survey.
      QCOMPARE(node->parent() ? 2 : 1, e.Level);
      // The icon index is kept in a data role. The icon itself is only checked to be set.
      QCOMPARE(node->data(0, ImageIndexRole).toInt(), e.Image);
      QVERIFY(!node->icon(0).isNull());
      QCOMPARE(node->data(0, SectionIndexRole).toInt(), e.Section);
      QCOMPARE(node->data(0, SurveyIndexRole).toInt(), e.Survey);
    }
    // Exactly seven nodes, so no extra node can sit beyond the ones checked.
    QCOMPARE(position, 7);
  }

  void selectingSurveyFillsFieldsAndGrid_data() {
    QTest::addColumn<QString>("survey");
    QTest::addColumn<QStringList>("fields");  // file, datum, zone, name, date, comment ("*": any)
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");
    const QStringList mainFile{"MAIN.dat", "NAD27", "0"};
    // Row 1 is A1's first shot. Lengths carry " ft" and one decimal; compass and inclination have
    // one decimal and no unit.
    QTest::newRow("first shot") << "A1" << mainFile + QStringList{"A1", ShortDate(1995, 3, 15), " first trip"}
                                << 25 << 1 << QStringList{"1",   "A0",     "A1",     "10.0 ft", "0.0",
                                                          "0.0", "1.0 ft", "4.0 ft", "2.0 ft",  "3.0 ft"};
    // The values of row 2 are shown rounded to a tenth, e.g. 12.3 ft in the Right column.
    QTest::newRow("rounding to a tenth")
        << "A1" << mainFile + QStringList{"A1", ShortDate(1995, 3, 15), " first trip"} << 25 << 2
        << QStringList{"2", "A1", "A2", "10.0 ft", "90.0", "0.0", "1.3 ft", "12.3 ft", "2.5 ft", "0.0 ft"};
    // A shot straight down shows -90.0 in the inclination column.
    QTest::newRow("vertical down") << "A1"
                                   << mainFile + QStringList{"A1", ShortDate(1995, 3, 15), " first trip"}
                                   << 25 << 3 << QStringList{"3",     "A2",     "A3",     "5.0 ft", "90.0",
                                                             "-90.0", "0.0 ft", "0.0 ft", "0.0 ft", "0.0 ft"};
    // Right after the load, the rows past A1's three shots are blank, row number included.
    QTest::newRow("after the last shot")
        << "A1" << mainFile + QStringList{"A1", ShortDate(1995, 3, 15), " first trip"} << 25 << 4
        << QStringList{"", "", "", "", "", "", "", "", "", ""};
    // Thirty shots need 31 rows, so the grid grows past its starting 25; row 30 holds the last
    // shot.
    QTest::newRow("thirty shots") << "LONG"
                                  << mainFile + QStringList{"LONG", ShortDate(2001, 6, 1), " thirty shots"}
                                  << 31 << 30 << QStringList{"30",  "B29",    "B30",    "10.0 ft", "0.0",
                                                             "0.0", "1.0 ft", "1.0 ft", "1.0 ft",  "1.0 ft"};
    // No shots: the data cells are empty, the row number of the survey shown before stays.
    QTest::newRow("value group") << "RANGE" << mainFile + QStringList{"RANGE", "*", "*"} << 25 << 1
                                 << QStringList{"1", "", "", "", "", "", "", "", "", ""};
    // The second section's own file and date. Row 5 is C1's fifth shot.
    QTest::newRow("second section")
        << "C1" << QStringList{"SIDE.dat", "NAD27", "0", "C1", ShortDate(1999, 12, 31), " side passage"} << 25
        << 5 << QStringList{"5", "C4", "C5", "5.0 ft", "90.0", "0.0", "2.0 ft", "2.0 ft", "2.0 ft", "2.0 ft"};
  }
  void selectingSurveyFillsFieldsAndGrid() {
    QFETCH(QString, survey);
    QFETCH(QStringList, fields);
    QFETCH(int, rowCount);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    // Changing the current node alone makes the window fill the fields and the grid.
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, survey));
    const QLineEdit* shown[] = {form.SurFileDis, form.SurDatumDis, form.SurZoneDis,
                                form.SurNameDis, form.SurDateDis,  form.SurCommentDis};
    for (int i = 0; i < 6; ++i)
      if (fields[i] != QLatin1String("*")) QCOMPARE(shown[i]->text(), fields[i]);
    QCOMPARE(GridRowCount(*form.ShotGrid), rowCount);
    for (int col = 0; col < 10; ++col) QCOMPARE(GridCell(*form.ShotGrid, col, row), cells[col]);
  }

  void gridAndDateFollowTheUserLocale() {
    const QLocale user;
    // The default locale is switched before the window is made, so the window formats with German
    // separators and date order.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TTestForm form;
    // Every result is captured before the default is put back, and checked only after. A failed
    // check returns early, so checking first could leave the German locale set for the later
    // tests.
    const bool loaded = form.LoadPlot(Fixture("mixed.plt"));
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "A1"));
    const QStringList row{GridCell(*form.ShotGrid, 3, 2), GridCell(*form.ShotGrid, 4, 2),
                          GridCell(*form.ShotGrid, 7, 2), GridCell(*form.ShotGrid, 5, 3)};
    const QString date = form.SurDateDis->text();
    QLocale::setDefault(user);
    QVERIFY(loaded);
    // German uses a decimal comma in lengths and angles alike.
    QCOMPARE(row, (QStringList{"10,0 ft", "90,0", "12,3 ft", "-90,0"}));
    // The German short date: day, month and two-digit year with dots.
    QCOMPARE(date, QStringLiteral("15.03.95"));
  }

  void shorterSurveyLeavesRowNumbers() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "LONG"));
    // LONG's 30 shots need 31 rows.
    QCOMPARE(GridRowCount(*form.ShotGrid), 31);
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "C1"));
    // Back to 25 rows for C1's five shots.
    QCOMPARE(GridRowCount(*form.ShotGrid), 25);
    QCOMPARE(GridCell(*form.ShotGrid, 2, 5), QStringLiteral("C5"));
    for (int row = 6; row < 25; ++row) {
      // Rows 6 to 24 keep their row numbers; only the data columns are cleared.
      QCOMPARE(GridCell(*form.ShotGrid, 0, row), QString::number(row));
      for (int col = 1; col < 10; ++col) QVERIFY(GridCell(*form.ShotGrid, col, row).isEmpty());
    }
  }

  void sectionClearsGridAndKeepsSurveyFields() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "A1"));
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "SIDE"));
    // Selecting a section sets the file field to that section's file.
    QCOMPARE(form.SurFileDis->text(), QStringLiteral("SIDE.dat"));
    // The survey fields still show A1, the survey shown before.
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("A1"));
    QCOMPARE(form.SurCommentDis->text(), QStringLiteral(" first trip"));
    // Column 0 holds the row numbers; only the data cells are cleared.
    QCOMPARE(GridCell(*form.ShotGrid, 0, 1), QStringLiteral("1"));  // the fixed column stays
    for (int row = 1; row < 25; ++row)
      for (int col = 1; col < 10; ++col) QVERIFY(GridCell(*form.ShotGrid, col, row).isEmpty());
  }

  void keyboardSelectionFollows() {
    TTestForm form;
    // The window is shown and exposed so the tree can take key focus.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    form.SurveyTree->setFocus();
    // Down from A1, which the load selected, to LONG. The change of current item alone refills the
    // fields and grid.
    QTest::keyClick(form.SurveyTree, Qt::Key_Down);
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("LONG"));
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("LONG"));
    QCOMPARE(GridRowCount(*form.ShotGrid), 31);
  }

  void reloadReplacesEverything() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    QVERIFY(form.LoadPlot(Fixture("second.PLT")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - second.PLT"));
    // The second plot has one section, so nothing of the first plot's tree stays.
    QCOMPARE(form.SurveyTree->topLevelItemCount(), 1);
    QCOMPARE(form.SurFileDis->text(), QStringLiteral("OTHER.dat"));
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("Z9"));
    // Column 4 is the compass.
    QCOMPARE(GridCell(*form.ShotGrid, 4, 1), QStringLiteral("270.0"));
    // The new survey has no shot in row 2, so nothing of mixed.plt's row 2 stays.
    QVERIFY(GridCell(*form.ShotGrid, 1, 2).isEmpty());
  }

  void loadIsBusyAndDisablesCommands() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    // One tree build for the one load.
    QCOMPARE(form.TreeBuilds, 1);
    // Recorded inside SetTree: the commands were off while the load ran.
    QVERIFY(!form.CommandsEnabledDuringLoad);
    QVERIFY(form.BusyCursorDuringLoad);
    // Once the load has ended, the busy state is over, the commands are back and no override
    // cursor is left.
    QVERIFY(!form.Busy());
    QVERIFY(form.Open1->isEnabled());
    QVERIFY(form.ReopenMnu->menuAction()->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void failedLoadShowsMessageAndKeepsWindow() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    QVERIFY(!form.LoadPlot(Fixture("broken.plt")));
    QCOMPARE(form.Errors.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(form.Errors[0]).contains("Invalid numeric input"),
             form.Errors[0].c_str());
    // The reader failed: tree, title and fields keep the previous file.
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - mixed.plt"));
    // Still the two sections of mixed.plt.
    QCOMPARE(form.SurveyTree->topLevelItemCount(), 2);
    QVERIFY(form.Open1->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // Everything the window shows of a file, as text: title, fields, counters, tree, grid and the
  // recent files.
  static QStringList Shown(const TTestForm& form) {
    // Collects everything the user sees of a file: the title, each field, each node with "*" on
    // the current one, each grid row joined by '|', and the full path of each recent file. Two
    // equal lists mean nothing visible changed.
    QStringList shown{form.windowTitle()};
    // An initializer list needs one element type, so the survey field widgets are cast to
    // QLineEdit.
    for (const QLineEdit* field :
         {form.FilenameDis, form.SurveyDis, form.ShotDis, static_cast<QLineEdit*>(form.SurFileDis),
          static_cast<QLineEdit*>(form.SurDatumDis), static_cast<QLineEdit*>(form.SurZoneDis),
          static_cast<QLineEdit*>(form.SurNameDis), static_cast<QLineEdit*>(form.SurDateDis),
          static_cast<QLineEdit*>(form.SurCommentDis)})
      shown << field->text();
    for (QTreeWidgetItemIterator it(form.SurveyTree); *it; ++it)
      shown << QStringLiteral("node %1%2")
                   .arg((*it)->text(0), *it == form.SurveyTree->currentItem() ? "*" : "");
    for (int row = 0; row < GridRowCount(*form.ShotGrid); ++row) {
      QStringList cells;
      for (int col = 0; col < 10; ++col) cells << GridCell(*form.ShotGrid, col, row);
      shown << cells.join(QLatin1Char('|'));
    }
    // A recent file's tooltip holds its full path; its text holds only the name.
    for (const QAction* item : form.ReopenMnu->actions()) shown << item->toolTip();
    return shown;
  }

  void failedLoadKeepsThePreviousFileInFull_data() {
    QTest::addColumn<QByteArray>("bytes");  // "<missing>": no file
    QTest::addColumn<QString>("message");   // after "PATH: " when it names the file
    // No message given: for this row only the error count and the unchanged window are checked.
    QTest::newRow("bad number") << QByteArray("SMAIN\r\nN A1 C Dome room\r\n") << QString();
    QTest::newRow("missing file") << QByteArray("<missing>") << QString();
    QTest::newRow("empty file") << QByteArray() << "no plot data (no section, survey or point records)";
    // The length is given because the bytes include zeros, which would otherwise end the array
    // early.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << "no plot data (no section, survey or point records)";
    // The first survey is sound; the second carries the year 12006, so the read fails after a good
    // survey has been taken, and still nothing of it may show.
    QTest::newRow("survey year 12006")
        << QByteArray(
               "SLATE\r\nN OK D 1 1 2000\r\nX 0 0 0 0 0 0\r\nN A D 1 1 12006\r\nM 0 0 0 SA1\r\n"
               "D 1 0 0 SA2\r\nX 0 0 0 0 0 0\r\n")
        << QString();
  }
  void failedLoadKeepsThePreviousFileInFull() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    // LONG is selected so the state kept includes a selection other than the load's own and a
    // 31-row grid.
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "LONG"));
    const QStringList before = Shown(form);
    const QString bad = QDir(TempPath()).filePath("bad.plt");
    // With "<missing>" no file is written, so the load meets a path that does not exist.
    if (bytes != "<missing>") {
      QFile file(bad);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    // Written after the snapshot, so only the failed load can have changed what the window shows.
    QVERIFY(!form.LoadPlot(bad));
    QCOMPARE(form.Errors.size(), std::size_t(1));
    // Rows with a message expect the file name with a colon on the first line and the message on
    // the second.
    if (!message.isEmpty()) QCOMPARE(QString::fromStdString(form.Errors[0]), "bad.plt:\n" + message);
    QCOMPARE(Shown(form), before);
    // Still one tree build: the failed read never reached SetTree.
    QCOMPARE(form.TreeBuilds, 1);

    // Save As proposes and writes the file shown.
    const QString chosen = QDir(TempPath()).filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    form.SaveAnswer = QDir(chosen).filePath("cave.mak").toStdString();
    // Save As must use the file the window still shows, not the one that failed.
    form.SaveAs1->trigger();
    // The save adds no error.
    QCOMPARE(form.Errors.size(), std::size_t(1));
    // The proposal is the shown plot's folder and name with .mak.
    QCOMPARE(QString::fromStdString(form.SaveProposals.at(0)), QDir(TempPath()).filePath("mixed.mak"));
    QStringList written = QDir(chosen + "/Recon").entryList(QDir::Files);
    // Sorted without regard to case, because the data files are upper case and the project is
    // lower case.
    written.sort(Qt::CaseInsensitive);
    // The project and one data file for each section of mixed.plt, all inside Recon under the
    // chosen folder.
    QCOMPARE(written, (QStringList{"cave.mak", "MAIN.dat", "SIDE.dat"}));
  }

  void failedFirstLoadLeavesTheStartState() {
    TTestForm form;
    const QStringList before = Shown(form);
    const QString bad = QDir(TempPath()).filePath("empty.plt");
    // Opened for writing and closed at once, which leaves an empty file.
    QFile(bad).open(QIODevice::WriteOnly);
    QVERIFY(!form.LoadPlot(bad));
    QCOMPARE(form.Errors,
             std::vector<std::string>{"empty.plt:\nno plot data (no section, survey or point records)"});
    QCOMPARE(Shown(form), before);
    // With no file shown, Save As refuses with a message and asks for no name.
    form.SaveAs1->trigger();
    QCOMPARE(form.Messages, std::vector<std::string>{"No PLT file loaded."});
    QVERIFY(form.SaveProposals.empty());
  }

  void newLoadClearsTheSurveyFields() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "LONG"));
    QCOMPARE(GridRowCount(*form.ShotGrid), 31);
    // Position 1 of this file is a section: its file fields show, no survey does.
    const QString plot = QDir(TempPath()).filePath("sections.plt");
    QFile file(plot);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // FIRST holds nothing and SECOND holds survey X, so the node at position 1 is the section
    // SECOND.
    file.write("SFIRST\r\nSSECOND\r\nN X D 1 1 2000\r\nX 0 0 0 0 0 0\r\n");
    file.close();
    // Loaded while LONG is shown with its 31 rows.
    QVERIFY(form.LoadPlot(plot));
    QCOMPARE(form.SurveyTree->currentItem(), NodeNamed(form.SurveyTree, "SECOND"));
    QCOMPARE(form.SurFileDis->text(), QStringLiteral("SECOND.dat"));
    // LONG's survey fields are cleared here, not kept as they are when a section is selected
    // within one file.
    for (const QLineEdit* field : {form.SurNameDis, form.SurDateDis, form.SurCommentDis})
      QVERIFY2(field->text().isEmpty(), qPrintable(field->text()));
    // The grid shrinks back to 25 rows.
    QCOMPARE(GridRowCount(*form.ShotGrid), 25);
    // Every row below the header is blank, row numbers included.
    for (int row = 1; row < 25; ++row)
      for (int col = 0; col < 10; ++col) QVERIFY(GridCell(*form.ShotGrid, col, row).isEmpty());
  }

  void missingFileShowsMessage() {
    TTestForm form;
    QVERIFY(!form.LoadPlot(QDir(TempPath()).filePath("absent.plt")));
    QCOMPARE(form.Errors.size(), std::size_t(1));
    // The title stays plain, with no file name added.
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock"));
  }

  void sectionWithoutSurveysLoads() {
    // One node only: the load selects it and ends without an error.
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("nosurvey.plt")));
    QVERIFY(form.Errors.empty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - nosurvey.plt"));
    QCOMPARE(form.FilenameDis->text(), QStringLiteral("nosurvey.plt"));
    // The only node, the section at position 0, is the one selected.
    QCOMPARE(form.SurveyTree->currentItem(), NodeAt(form.SurveyTree, 0));
    QCOMPARE(form.SurFileDis->text(), QStringLiteral("EMPTY.dat"));
  }

  void saveAsBeforeLoadRefuses() {
    TTestForm form;
    form.SaveAnswer = QDir(TempPath()).filePath("out.mak").toStdString();
    form.SaveAs1->trigger();
    QCOMPARE(form.Messages, std::vector<std::string>{"No PLT file loaded."});
    // No dialog was asked for.
    QVERIFY(form.SaveProposals.empty());
    QVERIFY(form.Errors.empty());
    // Nothing was written: no Recon folder.
    QVERIFY(!QDir(TempPath()).exists("Recon"));
  }

  void saveAsWritesIntoRecon() {
    TTestForm form;
    const QString plot = Fixture("mixed.plt");
    QVERIFY(form.LoadPlot(plot));
    const QString chosen = QDir(TempPath()).filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    form.SaveAnswer = QDir(chosen).filePath("cave.mak").toStdString();
    form.SaveAs1->trigger();
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors[0].c_str());
    QCOMPARE(form.SaveProposals.size(), std::size_t(1));
    // The proposal is the plot's own name with .mak in its folder, not the answer the dialog will
    // give.
    QCOMPARE(QString::fromStdString(form.SaveProposals[0]), QDir(TempPath()).filePath("mixed.mak"));
    // The project and the data files it names by their bare names, side by side.
    QVERIFY(QFile::exists(QDir(chosen).filePath("Recon/cave.mak")));
    QVERIFY(QFile::exists(QDir(chosen).filePath("Recon/MAIN.dat")));
    QVERIFY(QFile::exists(QDir(chosen).filePath("Recon/SIDE.dat")));
    // A second save into the existing Recon folder works too, once the user agrees to replace
    // the project file there.
    QVERIFY(form.Overwrites.empty());
    // The same answer again, but now Recon already holds cave.mak.
    form.SaveAs1->trigger();
    QVERIFY(form.Errors.empty());
    // One question, about the project inside Recon, not about the name chosen beside it.
    QCOMPARE(form.Overwrites,
             std::vector<std::string>{QDir(chosen).filePath("Recon/cave.mak").toStdString()});
  }

  void saveAsAsksAboutTheProjectFileItReplaces() {
    TTestForm form;
    // The window's own overwrite box is used and answered from a timer.
    form.RealOverwriteQuestion = true;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    const QString chosen = QDir(TempPath()).filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    // A file already stands at the chosen name itself. The question must be about Recon/cave.mak,
    // not about this file.
    QFile(QDir(chosen).filePath("cave.mak")).open(QIODevice::WriteOnly);  // the name chosen exists
    form.SaveAnswer = QDir(chosen).filePath("cave.mak").toStdString();
    // Answers the question with `button`, keeping its text; no question leaves the text empty.
    auto answer = [&form](QMessageBox::StandardButton button) {
      // Shared, so the timer's lambda can fill it from inside the box's event loop.
      auto asked = std::make_shared<QString>();
      // A zero timer fires once an event loop runs, which here is the modal box's loop while
      // trigger() waits on it.
      QTimer::singleShot(0, [asked, button] {
        // No modal box means no question was asked, so the text stays empty.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          *asked = box->text();
          box->button(button)->click();
        }
      });
      form.SaveAs1->trigger();
      // Runs the timer here when no box was shown, so it cannot fire into the next save.
      QCoreApplication::processEvents();  // the answer of a question not asked is not kept for the next
      return *asked;
    };
    const QString project = QDir::toNativeSeparators(QDir(chosen).filePath("Recon/cave.mak"));
    // First save: Recon holds no project yet, so nothing is asked and the file is written.
    QCOMPARE(answer(QMessageBox::No), QString());  // nothing in Recon yet
    QVERIFY(QFile::exists(project));
    // Answering No leaves the save undone. The question names the project file with native
    // separators, and no first backup generation appears.
    QCOMPARE(answer(QMessageBox::No), project + " already exists.\nDo you want to replace it?");
    QVERIFY(!QFile::exists(project + "bk1"));
    // Answering Yes moves the old project to the first backup generation and writes the new one.
    QCOMPARE(answer(QMessageBox::Yes), project + " already exists.\nDo you want to replace it?");
    QVERIFY(QFile::exists(project + "bk1"));
    // Chosen inside that Recon folder: the same file, asked about and replaced there.
    form.SaveAnswer = project.toStdString();
    // Choosing the project file inside Recon writes into that same folder, not into a nested
    // Recon.
    QCOMPARE(answer(QMessageBox::Yes), project + " already exists.\nDo you want to replace it?");
    // A second backup generation now exists.
    QVERIFY(QFile::exists(project + "bk2"));
    QVERIFY(!QDir(chosen).exists("Recon/Recon"));
    QVERIFY(form.Errors.empty());
  }

  void saveAsFailureIsShown() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    // "Recon" cannot be made: a file of that name is in the way.
    const QString chosen = QDir(TempPath()).filePath("blocked");
    QVERIFY(QDir().mkpath(chosen));
    // A plain file named Recon stands where the folder must be made.
    QFile blocker(QDir(chosen).filePath("Recon"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    form.SaveAnswer = QDir(chosen).filePath("cave.mak").toStdString();
    form.SaveAs1->trigger();
    // One error box for the failed save.
    QCOMPARE(form.Errors.size(), std::size_t(1));
    // The command is usable again after the failure.
    QVERIFY(form.SaveAs1->isEnabled());
  }

  void openAsksThenLoads() {
    TTestForm form;
    form.OpenAnswer = Fixture("second.PLT").toStdString();
    form.Open1->trigger();
    QCOMPARE(form.OpenRequests.size(), std::size_t(1));
    // The request carries the dialog's title.
    QCOMPARE(form.OpenRequests[0].Title, std::string("Open Plot File"));
    // The filter text pairs a description with its patterns, separated by '|', with ';' between
    // patterns.
    QCOMPARE(form.OpenRequests[0].Filter, std::string("Quarvel Plot Files|*.plt;*.plf|All Files|*.*"));
    // The first dialog starts in the working folder.
    QCOMPARE(QString::fromStdString(form.OpenRequests[0].InitialFolder), QDir::currentPath());
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - second.PLT"));
    // The next dialog starts in the folder of that plot; cancelling changes nothing.
    form.OpenAnswer.reset();
    // OpenAnswer is now empty, so this dialog acts as cancelled.
    form.Open1->trigger();
    // Canonical paths, so two spellings of the same folder compare equal.
    QCOMPARE(QDir(QString::fromStdString(form.OpenRequests[1].InitialFolder)).canonicalPath(),
             QDir(TempPath()).canonicalPath());
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - second.PLT"));
    QVERIFY(form.Errors.empty());
  }

  // --- the cave ---------------------------------------------------------------------------------

  // Section MAIN: A, a leg 100 ft east from the origin; B, a leg north 50 ft off it. Section SIDE:
  // C, a leg east beyond them.
  QString CavePlot() {
    // Written fresh into the test's folder, with CR LF line ends like the other plots in these
    // tests.
    const QString path = QDir(TempPath()).filePath(QStringLiteral("cave.plt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the plot");
    // Three surveys of two stations each: three legs for the view.
    file.write(
        "SMAIN\r\nN A D 1 2 2000\r\nM 0 0 0 SA0\r\nD 0 100 0 SA1\r\nX 0 0 0 100 0 0\r\n"
        "N B D 1 2 2000\r\nM 50 0 0 SB0\r\nD 100 0 0 SB1\r\nX 50 100 0 0 0 0\r\n"
        "SSIDE\r\nN C D 1 2 2000\r\nM 100 100 0 SC0\r\nD 100 200 0 SC1\r\nX 100 100 100 200 0 0\r\n");
    return path;
  }

  // Where a plot point lands in the view's widget, rounded to whole pixels for a mouse event.
  static QPoint OnScreen(const TCaveView& view, const T3DVector& p) {
    const TPoint2 s = view.Viewport().ToScreen(p);
    return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
  }

  // The "Cave" tab beside "Surveys" draws the plot loaded; the tree's selection is highlighted in
  // it, and a click on a leg selects that leg's survey in the tree, which the Surveys tab shows.
  void caveFollowsTheTreeAndTheTreeTheCave() {
    TTestForm form;
    // A fixed size, so the cave has room to be drawn and clicked.
    form.resize(1000, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(CavePlot()));
    // A load leaves the Surveys tab in front.
    QCOMPARE(form.PageControl1->currentWidget(), form.SurveysSheet);
    QCOMPARE(form.PageControl1->tabText(1), QStringLiteral("Cave"));
    // The window is made active so that switching to the Cave tab can give the view focus.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.PageControl1->setCurrentWidget(form.CaveSheet);
    QCoreApplication::processEvents();
    TCaveView* view = form.CaveSheet->View;
    QVERIFY(view->hasFocus());  // its keys work at once
    QVERIFY(view->HasCave());
    QCOMPARE(view->Scene()->FileName(), std::string("cave.plt"));
    QCOMPARE(view->Scene()->LegCount(), 3);
    // From the values in this test, a selection reads as a first leg and the one past the last: A
    // is leg 0, B leg 1, and SIDE's one survey leg 2.
    QCOMPARE(view->Selection(), (TViewSelection{0, 1}));  // A, selected by the load

    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, QStringLiteral("SIDE")));
    QCOMPARE(view->Selection(), (TViewSelection{2, 3}));
    // Selecting from the tree highlights the legs without changing the zoom.
    const double scale = view->Viewport().Scale();
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, QStringLiteral("B")));
    QCOMPARE(view->Selection(), (TViewSelection{1, 2}));
    QCOMPARE(view->Viewport().Scale(), scale);

    // A point halfway along C's leg, as the view draws it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, OnScreen(*view, {150, 100, 0}));  // on C
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("C"));
    QCOMPARE(view->Selection(), (TViewSelection{2, 3}));
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("C"));
    QCOMPARE(form.SurFileDis->text(), QStringLiteral("SIDE.dat"));
    // The grid now shows C's shot from C0 to C1.
    QCOMPARE(GridCell(*form.ShotGrid, 1, 1), QStringLiteral("C0"));
    QCOMPARE(GridCell(*form.ShotGrid, 2, 1), QStringLiteral("C1"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, OnScreen(*view, {50, 0, 0}));  // on A
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("A"));
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("A"));
  }

  // The "Cave" tab draws the file the window shows. A failed load keeps that file, and its drawing,
  // even when the drawing was made beside the load and the failed read has refilled the plot since;
  // a window that shows no file draws none; a plot with nothing to draw says so.
  void caveShowsTheFileTheWindowShows() {
    TTestForm form;
    form.PageControl1->setCurrentWidget(form.CaveSheet);
    TCaveView* view = form.CaveSheet->View;
    // Before any load the view has nothing to draw and shows its hint.
    QVERIFY(!view->HasCave());
    QCOMPARE(view->Hint(), QStringLiteral("Open a plot file to see its cave here."));
    // A failed first load draws nothing.
    QVERIFY(!form.LoadPlot(Fixture("broken.plt")));
    QVERIFY(!view->HasCave());

    QVERIFY(form.LoadPlot(CavePlot()));
    QVERIFY(view->HasCave());
    // A failed load after a good one keeps the good file's drawing.
    QVERIFY(!form.LoadPlot(Fixture("broken.plt")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - cave.plt"));
    QVERIFY(view->HasCave());
    QCOMPARE(view->Scene()->FileName(), std::string("cave.plt"));
    QCOMPARE(view->Scene()->LegCount(), 3);

    form.PageControl1->setCurrentWidget(form.SurveysSheet);
    QVERIFY(form.LoadPlot(Fixture("second.PLT")));
    const QString empty = QDir(TempPath()).filePath(QStringLiteral("empty.plt"));
    QFile(empty).open(QIODevice::WriteOnly);
    QVERIFY(!form.LoadPlot(empty));  // no plot data
    form.OpenAnswer = Fixture("broken.plt").toStdString();
    form.Open1->trigger();
    // Four error boxes so far: broken.plt twice, the empty file, and broken.plt once more through
    // the Open command.
    QCOMPARE(form.Errors.size(), std::size_t(4));
    // The Cave tab comes to the front only after those failures.
    form.PageControl1->setCurrentWidget(form.CaveSheet);
    QVERIFY(view->HasCave());
    QCOMPARE(view->Scene()->FileName(), std::string("second.PLT"));
    // Its point count matches a separate read of second.PLT, so the drawing is of the file shown,
    // not of one that failed.
    QCOMPARE(view->Scene()->PointCount(), PointsOf(Fixture("second.PLT")));

    QVERIFY(form.LoadPlot(Fixture("nosurvey.plt")));
    QVERIFY(!view->HasCave());
    // A load that succeeds with nothing to draw gives a hint naming the file.
    QCOMPARE(view->Hint(), QStringLiteral("nosurvey.plt holds no stations to draw."));

    QVERIFY(form.LoadPlot(CavePlot()));
    QVERIFY(view->HasCave());
    form.SetTree({});  // what the driver does when a load leaves the window showing no file
    QVERIFY(!view->HasCave());
    QCOMPARE(view->Hint(), QStringLiteral("Open a plot file to see its cave here."));
  }

  // Counts the points of a plot read into a fresh model of its own, apart from the window.
  static std::int32_t PointsOf(const QString& plot) {
    TPlotModel model;
    TPlotReader(model, TPlotReaderHooks{}).LoadPlotFile(plot.toStdString());
    return model.PlotPoints->Count();
  }

  // --- recent files -------------------------------------------------------------------------

  void sixOpensKeepFive() {
    TTestForm form;
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
      const QString path = QDir(TempPath()).filePath(QStringLiteral("cave%1.plt").arg(i));
      // Six copies of one plot under different names, so each load adds a new recent entry.
      QVERIFY(QFile::copy(DataDir + "/second.PLT", path));
      QVERIFY(form.LoadPlot(path));
      // Most recent first, as the menu lists them.
      paths.prepend(path);
    }
    const QList<QAction*> items = form.ReopenMnu->actions();
    // Only five are kept: cave1.plt, the oldest, has dropped off.
    QCOMPARE(items.size(), 5);
    for (int i = 0; i < 5; ++i) {
      // Item i reads "&", then i + 1, then the file name: the first is "&1 cave6.plt", the last
      // "&5 cave2.plt".
      QCOMPARE(items[i]->text(), QStringLiteral("&%1 cave%2.plt").arg(i + 1).arg(6 - i));
      QCOMPARE(items[i]->toolTip(), paths[i]);
    }
  }

  void sameFileByCaseMovesToTop() {
    TTestForm form;
    const QString first = Fixture("mixed.plt");
    QVERIFY(form.LoadPlot(first));
    QVERIFY(form.LoadPlot(Fixture("second.PLT")));
    // Cuts "mixed.plt", 9 characters, off the path and appends it in upper case: the same folder
    // and name, differing only in case.
    form.AddRecentFile(first.left(first.size() - 9).toStdString() + "MIXED.PLT");
    const QList<QAction*> items = form.ReopenMnu->actions();
    // Still two items: the path counts as the same file, which moves to the top instead of being
    // added.
    QCOMPARE(items.size(), 2);
    // The entry takes the spelling just given.
    QCOMPARE(items[0]->text(), QStringLiteral("&1 MIXED.PLT"));
    QCOMPARE(items[1]->text(), QStringLiteral("&2 second.PLT"));
  }

  void storedListShownWholeThenTrimmed() {
    // Count=8 is more than five; Path9 lies beyond Count; the [Other] section must survive the
    // save.
    QStringList lines{"[Other]", "Keep=1", "[History]", "Count=8"};
    // Path0 to Path7 name old0.plt to old7.plt.
    for (int i = 0; i < 8; ++i) lines << QStringLiteral("Path%1=/caves/old%1.plt").arg(i);
    lines << "Path9=/caves/stale.plt";
    QFile ini(QString::fromStdString(HistoryIniPath));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // CR LF line ends, in Latin-1.
    ini.write(lines.join("\r\n").toLatin1() + "\r\n");
    ini.close();
    {
      TTestForm form;
      // All eight stored entries show at start, none trimmed.
      QCOMPARE(form.ReopenMnu->actions().size(), 8);
      QCOMPARE(form.ReopenMnu->actions()[7]->text(), QStringLiteral("&8 old7.plt"));
      QVERIFY(form.LoadPlot(Fixture("second.PLT")));
      // The first load trims the list to five: the new file and old0 to old3.
      QCOMPARE(form.ReopenMnu->actions().size(), 5);
    }
    // Saved when the window goes: exactly Count and Path0..Path4, most recent first.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(ini.readAll());
    const qsizetype start = text.indexOf("[History]");
    QVERIFY(start >= 0);
    // From [History] to the end, split on LF or CR LF, with blank lines dropped.
    QStringList history = text.mid(start).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // Drops the [History] line itself.
    history.removeFirst();
    while (!history.isEmpty() && history.last().startsWith('[')) history.removeLast();
    QStringList expected{"Count=5", "Path0=" + QDir(TempPath()).filePath("second.PLT")};
    // Path1 to Path4 hold old0 to old3: the old list moved down one place behind the new file, and
    // Path5 onwards are gone.
    for (int i = 0; i < 4; ++i) expected << QStringLiteral("Path%1=/caves/old%2.plt").arg(i + 1).arg(i);
    QCOMPARE(history, expected);
    // The other section's key is kept.
    QVERIFY(text.contains("Keep=1"));
  }

  void reopenItemLoadsItsFile() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    QVERIFY(form.LoadPlot(Fixture("second.PLT")));
    // Item 1 is mixed.plt, opened before second.PLT.
    form.ReopenMnu->actions()[1]->trigger();
    // Waited for, because the item's load can run after trigger returns.
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Brenlock - mixed.plt"));
    // The reopened file moves to the top.
    QCOMPARE(form.ReopenMnu->actions()[0]->text(), QStringLiteral("&1 mixed.plt"));
    QVERIFY(form.Errors.empty());
  }

  void firstActivationLoadsOnce() {
    // A plot named at construction, as on a command line, is not loaded then.
    TTestForm form(Fixture("mixed.plt"));
    QCOMPARE(form.TreeBuilds, 0);
    // The first activation loads it.
    form.FormActivate();
    QCOMPARE(form.TreeBuilds, 1);
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock - mixed.plt"));
    // Later activations do not load it again.
    form.FormActivate();
    QCOMPARE(form.TreeBuilds, 1);
  }

  void activationOfTheShownWindowLoads() {
    TTestForm form(Fixture("mixed.plt"));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Showing and activating the window loads the plot through the event loop.
    QTRY_COMPARE(form.TreeBuilds, 1);
    // A further activation after that does not load again.
    form.FormActivate();
    QCOMPARE(form.TreeBuilds, 1);
  }

  void shownWindowLoadsWithoutActivation() {
    // A relative argument, as a shell passes it; the recent-files entry gets the full path.
    const QString plot = Fixture("mixed.plt");
    // The relative name resolves against this working folder; cleanup puts the old one back.
    QDir::setCurrent(TempPath());
    TTestForm form(QStringLiteral("mixed.plt"));
    form.show();
    // Shown but never activated, the window still loads the plot.
    QTRY_COMPARE(form.TreeBuilds, 1);
    // The recent entry keeps the absolute path.
    QCOMPARE(form.ReopenMnu->actions().first()->toolTip(), plot);
    form.FormActivate();
    QCOMPARE(form.TreeBuilds, 1);
  }

  void missingCommandLineFileIsIgnored() {
    TTestForm form(QDir(TempPath()).filePath("absent.plt"));
    // Activation tries the named file, which does not exist.
    form.FormActivate();
    // No load reached the tree.
    QCOMPARE(form.TreeBuilds, 0);
    QVERIFY(form.Errors.empty());
    // No box of any kind is shown.
    QVERIFY(form.Messages.empty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Brenlock"));
    // No box, one line in the status bar.
    QCOMPARE(form.StatusText(),
             "Could not find " + QDir(TempPath()).filePath("absent.plt") + ", named on the command line");
  }

  void droppedPlotFileLoads_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("notice");  // empty: the plot loads
    QTest::newRow("plot") << QStringList{"second.PLT"} << QString();
    QTest::newRow("other file") << QStringList{"notes.txt"} << "notes.txt is not a plot file (.plt or .plf)";
    // A folder is refused like any other file that is not a plot.
    QTest::newRow("a folder") << QStringList{"folder.plt.d"}
                              << "folder.plt.d is not a plot file (.plt or .plf)";
    // Two plots in one drop are refused with a notice of their own.
    QTest::newRow("two plots") << QStringList{"second.PLT", "mixed.plt"} << "Drop one plot file at a time";
  }
  void droppedPlotFileLoads() {
    QFETCH(QStringList, names);
    QFETCH(QString, notice);
    TTestForm form;
    QList<QUrl> urls;
    for (const QString& name : names) {
      QString path = QDir(TempPath()).filePath(name);
      // The name decides what is made: ".d" a folder, ".txt" an empty file, anything else a copy
      // of the fixture.
      if (name.endsWith(".d"))
        QVERIFY(QDir().mkpath(path));
      else if (name.endsWith(".txt"))
        QFile(path).open(QIODevice::WriteOnly);
      else
        path = Fixture(name);
      urls << QUrl::fromLocalFile(path);
    }
    QMimeData data;
    data.setUrls(urls);
    // Sent straight to the window, with no real drag behind it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());  // any local file: one that is no plot gets its notice on the drop
    // The drop carries the same data.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    if (notice.isEmpty()) {
      // The load of a dropped plot can run later, so the title is waited for.
      QTRY_COMPARE(form.windowTitle(), QStringLiteral("Brenlock - second.PLT"));
    } else {
      // A short wait gives any late load the chance to happen before the checks that nothing
      // loaded.
      QTest::qWait(20);
      QCOMPARE(form.TreeBuilds, 0);
      QCOMPARE(form.StatusText(), notice);
      QVERIFY(form.Errors.empty() && form.Messages.empty());
    }
    // A drag of something other than files is not taken.
    QMimeData text;
    // Text alone, with no URLs.
    text.setText("plot");
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &other);
    QVERIFY(!other.isAccepted());
  }

  void nodesKeepIndicesBeyondSixteenBits() {
    TTestForm form;
    // Each node gives level, text, image, section and survey, in the order of
    // treeTextsIconsAndOrder. The section index 70000 and the survey index 40000 do not fit in
    // sixteen bits.
    form.SetTree({{1, "BIG", 0, 70000, -1}, {2, "FAR", 1, 70000, 40000}});
    QTreeWidgetItem* far = NodeNamed(form.SurveyTree, "FAR");
    QCOMPARE(far->data(0, SectionIndexRole).toInt(), 70000);
    QCOMPARE(far->data(0, SurveyIndexRole).toInt(), 40000);
    // No such file in the project: the display ends early and nothing fails.
    form.SurveyTree->setCurrentItem(far);
    // No error box, although the project has no such section.
    QVERIFY(form.Errors.empty());
  }

  void clearGrid_data() {
    QTest::addColumn<bool>("includeFixed");
    QTest::newRow("data cells only") << false;
    QTest::newRow("every cell") << true;
  }
  void clearGrid() {
    QFETCH(bool, includeFixed);
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    // Column 0 and row 0 are the fixed cells; includeFixed decides whether they are cleared too.
    ClearGrid(*form.ShotGrid, includeFixed);
    QCOMPARE(GridCell(*form.ShotGrid, 0, 1), includeFixed ? QString() : QStringLiteral("1"));
    QCOMPARE(GridCell(*form.ShotGrid, 0, 0), includeFixed ? QString() : QStringLiteral("#"));
    // Data cells are cleared either way.
    QVERIFY(GridCell(*form.ShotGrid, 1, 1).isEmpty());
    QVERIFY(GridCell(*form.ShotGrid, 9, 3).isEmpty());
  }

  void dialogFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Each description and pattern pair becomes "description (patterns)", with spaces between the
    // patterns and "*.*" written as "*".
    QTest::newRow("plot") << "Quarvel Plot Files|*.plt;*.plf|All Files|*.*"
                          << QStringList{"Quarvel Plot Files (*.plt *.plf)", "All Files (*)"};
    // A description that already names its patterns is not given them a second time.
    QTest::newRow("patterns in the text")
        << "Project File (*.mak)|*.mak|All Files|*.*" << QStringList{"Project File (*.mak)", "All Files (*)"};
  }
  void dialogFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(DialogNameFilters(filter.toStdString()), expected);
  }

  void openDialogIsConfigured() {
    TTestForm form;
    TOpenRequest request{"Open Plot File", "Quarvel Plot Files|*.plt;*.plf|All Files|*.*",
                         TempPath().toStdString(), "*.PLT;*.PLF"};
    auto dialog = form.MakeOpenDialog(request);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Plot File"));
    // Only Qt's own dialog is a QFileDialog widget that a test, as in dialogsReturnTheChosenFile,
    // can find and drive.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // Only an existing file can be chosen.
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    // The filter converted as DialogNameFilters converts it.
    QCOMPARE(dialog->nameFilters().first(), QStringLiteral("Quarvel Plot Files (*.plt *.plf)"));
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(TempPath()).canonicalPath());
  }

  void saveDialogIsConfigured() {
    TTestForm form;
    auto dialog = form.MakeSaveDialog(QDir(TempPath()).filePath("cave.mak").toStdString());
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // The driver asks about the project file really replaced, not the dialog about the name chosen.
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // A name typed without an extension gets .mak.
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("mak"));
    QCOMPARE(dialog->nameFilters(), (QStringList{"Project File (*.mak)", "All Files (*)"}));
    // The dialog starts in the folder of the proposed name.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(TempPath()).canonicalPath());
  }

  void dialogsReturnTheChosenFile_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The name typed into the dialog, and the file name expected back.
    QTest::newRow("save adds the extension") << true << "cave"
                                             << "cave.mak";
    QTest::newRow("save keeps a given one") << true << "cave.MAK"
                                            << "cave.MAK";
    QTest::newRow("open") << false << "second.PLT"
                          << "second.PLT";
  }
  void dialogsReturnTheChosenFile() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Puts second.PLT in the folder, so the open dialog has an existing file to accept.
    Fixture("second.PLT");
    TForm1 form;  // the window's own dialogs, driven as a user would
    // Fires once the modal dialog's own event loop runs, then chooses the typed name and accepts.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->selectFile(typed);
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    });
    const std::string folder = TempPath().toStdString();
    // The save dialog is given a proposal in the test folder; the open dialog starts there through
    // its request.
    const std::optional<std::string> chosen =
        save ? form.AskSaveFileName(folder + "/mixed.mak")
             : form.AskOpenFileName(
                   {"Open Plot File", "Quarvel Plot Files|*.plt;*.plf|All Files|*.*", folder, "*.PLT;*.PLF"});
    form.EndBusy();  // the open dialog starts the busy state of the load that follows it
    QVERIFY(chosen.has_value());
    QCOMPARE(QFileInfo(QString::fromStdString(*chosen)).fileName(), expected);
    QCOMPARE(QFileInfo(QString::fromStdString(*chosen)).absoluteDir().canonicalPath(),
             QDir(TempPath()).canonicalPath());
  }

  void treeIconsAreDistinctAndSharp() {
    std::vector<QImage> images;
    for (int index = 0; index < 4; ++index) {
      // Each of the four icons is drawn at a device pixel ratio of 2.
      const QPixmap pixmap = TreeIcon(index).pixmap(QSize(TreeIconSize, TreeIconSize), 2.0);
      // 14 by 14 logical pixels.
      QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(14, 14));
      QCOMPARE(pixmap.size(), QSize(28, 28));  // drawn at the screen's scale, not stretched
      images.push_back(pixmap.toImage());
      QVERIFY(HasInk(images.back()));
    }
    // Every pair differs, so no two kinds of node share an icon.
    for (std::size_t a = 0; a < images.size(); ++a)
      for (std::size_t b = a + 1; b < images.size(); ++b) QVERIFY(images[a] != images[b]);
  }

  void helpCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("command");
    QTest::addColumn<QVariant>("data");
    // Contents sends HELP_CONTENTS with the integer 0; Search sends HELP_PARTIALKEY with an empty
    // string.
    QTest::newRow("contents") << "Contents1" << HELP_CONTENTS << QVariant(0);
    QTest::newRow("search") << "SearchforHelpOn1" << HELP_PARTIALKEY << QVariant(QString());
  }
  void helpCommands() {
    QFETCH(QString, item);
    QFETCH(int, command);
    QFETCH(QVariant, data);
    TTestForm form;
    std::vector<std::pair<int, THelpData>> sent;
    // Records each help command the menu sends, with its data; callHelp is set false.
    TApplicationHelp::Instance().OnHelp = [&sent](int helpCommand, const THelpData& helpData,
                                                  bool& callHelp) {
      sent.emplace_back(helpCommand, helpData);
      callHelp = false;
      return true;
    };
    (item == "Contents1" ? form.Contents1 : form.SearchforHelpOn1)->trigger();
    QCOMPARE(sent.size(), std::size_t(1));
    QCOMPARE(sent[0].first, command);
    // The row's QVariant type says which alternative of THelpData to expect.
    if (data.typeId() == QMetaType::Int) {
      QCOMPARE(std::get<std::intptr_t>(sent[0].second), std::intptr_t{0});
    } else {
      QVERIFY(std::get<QString>(sent[0].second).isEmpty());
    }
  }

  void aboutBox() {
    // Set by hand, so the box's texts are known without a build.
    VersionText = "Version 5.26.12.12.1";
    YearNotice = "Copyright 2026";
    TTestForm form;
    QString version, notice, name;
    QSize picture;
    // Reads the modal About box once it shows, then closes it so trigger can return.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
      if (!box) return;
      version = box->Version->text();
      notice = box->Copyright->text();
      name = box->ProductName->text();
      picture = box->ProgramIcon->size();
      box->accept();
    });
    form.AboutMnu->trigger();
    QCOMPARE(name, QStringLiteral("Brenlock"));
    QCOMPARE(version, QStringLiteral("Version 5.26.12.12.1"));
    QCOMPARE(notice, QStringLiteral("Copyright 2026"));
    QCOMPARE(picture, QSize(72, 72));
    QVERIFY(!form.findChild<TAboutBox*>());  // made for this showing only
  }

  // --- keyboard ------------------------------------------------------------------------------

  void saveAsAnswersCtrlSAndThePlatformKeys() {
    TTestForm form;
    const QList<QKeySequence> keys = form.SaveAs1->shortcuts();
    // Every Save As binding the platform has is among the shortcuts.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::SaveAs))
      QVERIFY(keys.contains(key));
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // Ctrl+S on the shown window reaches Save As, which with no file refuses with its message.
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.Messages, std::vector<std::string>{"No PLT file loaded."});
  }

  // --- status bar and error boxes --------------------------------------------------------------

  void statusAfterLoadSelectionSaveAndFailures() {
    TTestForm form;
    QVERIFY(form.StatusText().isEmpty());
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    // The load's totals in the status line.
    QCOMPARE(form.StatusText(), QStringLiteral("mixed.plt: 2 sections, 5 surveys, 38 shots"));
    // The progress bar is hidden once the load ends.
    QVERIFY(!form.ReadProgress->isVisibleTo(&form));

    // Selecting a node shows its totals, lengths in feet with one decimal.
    const std::pair<const char*, const char*> nodes[] = {
        {"LONG", "Survey LONG: 30 shots, 300.0 ft"},
        {"A1", "Survey A1: 3 shots, 25.0 ft"},
        {"VALUES", "Survey VALUES: 0 shots, 0.0 ft"},
        {"MAIN", "Section MAIN: 4 surveys, 33 shots, 325.0 ft"},
        {"SIDE", "Section SIDE: 1 survey, 5 shots, 25.0 ft"},
    };
    // A section adds up its surveys: MAIN's four give 30 + 3 + 0 + 0 = 33 shots and 300 + 25 + 0 +
    // 0 = 325.0 ft. One survey is written in the singular.
    for (const auto& [node, status] : nodes) {
      form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, node));
      QCOMPARE(form.StatusText(), QString::fromLatin1(status));
    }

    // A save names its files and offers to open their folder.
    const QString chosen = QDir(TempPath()).filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    form.SaveAnswer = QDir(chosen).filePath("cave.mak").toStdString();
    form.SaveAs1->trigger();
    // The status shows the folder with the platform's separators.
    const QString recon = QDir::toNativeSeparators(QDir(chosen).filePath("Recon"));
    QCOMPARE(form.StatusText(), "Saved 3 files to " + recon);
    // A save shows a button that opens the folder.
    QVERIFY(form.OpenFolderButton->isVisibleTo(&form));
    form.OpenFolderButton->click();
    // The button opens Recon itself, given with Qt's '/' separators.
    QCOMPARE(form.OpenedFolders, std::vector<QString>{QDir(chosen).filePath("Recon")});
    // Cancelled: the status stays.
    form.SaveAnswer.reset();
    // A cancelled dialog.
    form.SaveAs1->trigger();
    QCOMPARE(form.StatusText(), "Saved 3 files to " + recon);

    // A failed load names the file and its line, and the file still shown.
    QVERIFY(!form.LoadPlot(Fixture("broken.plt")));
    // A failed read names the file and its line and, while another file is still shown, adds that
    // file's name.
    QCOMPARE(
        form.StatusText(),
        QStringLiteral("Could not load broken.plt, line 2: Invalid numeric input; still showing mixed.plt"));
    // A failed load hides the open-folder button.
    QVERIFY(!form.OpenFolderButton->isVisibleTo(&form));
    // A missing file gives "File not found" and no line number.
    QVERIFY(!form.LoadPlot(QDir(TempPath()).filePath("absent.plt")));
    QCOMPARE(form.StatusText(),
             QStringLiteral("Could not load absent.plt: File not found; still showing mixed.plt"));

    // A failed save names the project file it was writing.
    const QString blocked = QDir(TempPath()).filePath("blocked");
    // A folder at the project file's own path makes the save fail there.
    QVERIFY(QDir().mkpath(blocked + "/Recon/cave.mak"));  // a folder where the project file goes
    form.SaveAnswer = QDir(blocked).filePath("cave.mak").toStdString();
    form.SaveAs1->trigger();
    const QString project = QDir::toNativeSeparators(QDir(blocked).filePath("Recon/cave.mak"));
    // The reason after the colon comes from the system, so only the start is compared.
    QVERIFY2(form.StatusText().startsWith("Could not save " + project + ": "), qPrintable(form.StatusText()));
    QVERIFY(!form.OpenFolderButton->isVisibleTo(&form));
    // The error box's first line names the project file with a colon.
    QCOMPARE(QString::fromStdString(form.Errors.back()).section('\n', 0, 0), project + ":");
  }

  void failedFirstLoadSaysNoFileIsShown() {
    TTestForm form;
    QVERIFY(!form.LoadPlot(QDir(TempPath()).filePath("absent.plt")));
    // No file is shown, so there is no "still showing" part.
    QCOMPARE(form.StatusText(), QStringLiteral("Could not load absent.plt: File not found"));
  }

  void errorsNameTheFileAndTheLine_data() {
    QTest::addColumn<QByteArray>("bytes");  // "<missing>": no file
    QTest::addColumn<QString>("error");
    // Lines are counted from 1: the bad number is on the third line.
    QTest::newRow("bad number") << QByteArray("SMAIN\r\nN A D 1 1 2000\r\nM 0 x 0 SA\r\n")
                                << "bad.plt, line 3:\nInvalid numeric input";
    // A value with two decimal points is reported with the value quoted.
    QTest::newRow("bad value") << QByteArray("SMAIN\r\nF V R 1 9\r\nL 0 0 0 SV P 0 0 0 0 V 1.2.3\r\n")
                               << "bad.plt, line 3:\n'1.2.3' is not a valid floating point value";
    QTest::newRow("missing file") << QByteArray("<missing>") << "bad.plt:\nFile not found";
    // A file with no record the reader knows.
    QTest::newRow("no plot data") << QByteArray("hello\r\n")
                                  << "bad.plt:\nno plot data (no section, survey or point records)";
  }
  void errorsNameTheFileAndTheLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    TTestForm form;
    const QString bad = QDir(TempPath()).filePath("bad.plt");
    if (bytes != "<missing>") {
      QFile file(bad);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    QVERIFY(!form.LoadPlot(bad));
    QCOMPARE(form.Errors.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(form.Errors[0]), error);
  }

  void errorBoxShowsTheFileAboveTheMessage() {
    TForm1 form;  // the window's own box
    QString text, informative, title;
    int width = 0;
    // Reads the error box while it is modal, then accepts it so LoadPlot can return.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      text = box->text();
      informative = box->informativeText();
      title = box->windowTitle();
      width = box->width();
      box->accept();
    });
    form.LoadPlot(Fixture("broken.plt"));
    QCOMPARE(title, QStringLiteral("Brenlock"));
    // The file and line make up the box's main text; the reader's message is the informative text.
    QCOMPARE(text, QStringLiteral("broken.plt, line 2:"));
    QCOMPARE(informative, QStringLiteral("Invalid numeric input"));
    // The box is at least 150 pixels wider than its title in the window's font.
    QVERIFY(width >= form.fontMetrics().horizontalAdvance(title) + 150);
  }

  void messageBoxesAreWideEnoughForTheirTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("program") << "Brenlock";
    QTest::newRow("long") << "Brenlock - a plot file with a rather long name of its own.plt";
  }
  void messageBoxesAreWideEnoughForTheirTitle() {
    QFETCH(QString, title);
    // With an empty heading, the message becomes the box's main text.
    auto box = MakeMessageBox(nullptr, QMessageBox::Critical, title, QString(), "File not found");
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(title) + 150,
             qPrintable(QString::number(box->width())));
    QCOMPARE(box->text(), QStringLiteral("File not found"));
  }

  void loadShowsHowFarItHasRead() {
    // 1000 points: progress points at every 200th.
    const QString plot = QDir(TempPath()).filePath("cave.plt");
    // The M line is station 0 and the D lines stations 1 to 999: 1000 points in one survey.
    QFile file(plot);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SMAIN\r\nN A D 1 1 2000\r\nM 0 0 0 SA0\r\n");
    for (int i = 1; i < 1000; ++i) file.write(QStringLiteral("D %1 0 0 SA%1\r\n").arg(i).toLatin1());
    file.write("X 0 0 0 0 0 0\r\n");
    file.close();
    TTestForm form;
    form.show();
    // Shown, so the progress bar can be visible during the load.
    QVERIFY(form.LoadPlot(plot));
    // The first progress point shows at once; later ones at most every 40 ms, so how many show
    // depends on the machine's speed.
    QVERIFY(!form.StatusDuringLoad.isEmpty());
    const QRegularExpression reading("^Reading cave\\.plt: (\\d+) %$");
    int before = -1;
    // Each recorded status must read "Reading cave.plt: N %", never fall back, never pass 100, and
    // match the bar's value at that moment.
    for (int i = 0; i < form.StatusDuringLoad.size(); ++i) {
      const QRegularExpressionMatch match = reading.match(form.StatusDuringLoad[i]);
      QVERIFY2(match.hasMatch(), qPrintable(form.StatusDuringLoad[i]));
      const int percent = match.captured(1).toInt();
      QVERIFY(percent >= before && percent <= 100);
      QCOMPARE(form.ProgressDuringLoad[static_cast<std::size_t>(i)], percent);
      before = percent;
    }
    // The first point is the 200th of 1000 lines: about a fifth of the file.
    const int first = reading.match(form.StatusDuringLoad[0]).captured(1).toInt();
    // 15 to 25 % is allowed around the 20 % of the 200th line, because the lines differ in length,
    // e.g. "D 1 0 0 SA1" against "D 999 0 0 SA999".
    QVERIFY2(first >= 15 && first <= 25, qPrintable(form.StatusDuringLoad[0]));
    // 999 shots, one fewer than the 1000 points read.
    QCOMPARE(form.StatusText(), QStringLiteral("cave.plt: 1 section, 1 survey, 999 shots"));
    QVERIFY(!form.ReadProgress->isVisibleTo(&form));
    // The counts show the end of the read.
    QCOMPARE(form.SurveyDis->text(), QStringLiteral("1"));
    QCOMPARE(form.ShotDis->text(), QStringLiteral("1000"));
  }

  // --- shot grid -----------------------------------------------------------------------------

  // A plot of one survey whose stations have long names.
  QString LongNamesPlot() {
    const QString plot = QDir(TempPath()).filePath("long.plt");
    QFile file(plot);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the plot");
    // LONGNAMES has station names of up to 20 characters; SHORT has one-letter ones.
    file.write(
        "SMAIN\r\nN LONGNAMES D 1 1 2000\r\nM 0 0 0 SLOWER.LEVEL.Q3\r\nD 10 0 0 SLOWER.LEVEL.Q4.NORTH\r\n"
        "D 20 0 0 SLOWER.LEVEL.Q5.NORTH\r\nX 0 0 0 0 0 0\r\nN SHORT D 1 1 2000\r\nM 0 0 0 SA\r\n"
        "D 1 0 0 SB\r\nX 0 0 0 0 0 0\r\n");
    return plot;
  }

  void stationColumnsFitTheirNames() {
    TTestForm form;
    form.resize(1000, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(LongNamesPlot()));
    TShotGrid& grid = *form.ShotGrid;
    // The grid's delegate gives the tooltips for text cut off in a cell.
    const auto* tips = qobject_cast<TElidedTipDelegate*>(grid.itemDelegate());
    QVERIFY(tips);
    const QString longest = QStringLiteral("LOWER.LEVEL.Q5.NORTH");  // 20 characters
    // The To station of row 2 is the longest name.
    QCOMPARE(GridCell(grid, 2, 2), longest);
    const int needed = grid.fontMetrics().horizontalAdvance(longest);
    for (const int col : {1, 2}) {
      // Both station columns are wider than the longest name, so no cell in them needs a tip.
      QVERIFY2(grid.columnWidth(col) > needed, qPrintable(QString::number(grid.columnWidth(col))));
      for (int row = 0; row < 2; ++row) QVERIFY(tips->TipFor(grid, grid.model()->index(row, col)).isEmpty());
    }
    // Every column can be dragged; a cut-off name shows whole as its tooltip.
    for (int col = 0; col < 10; ++col)
      QCOMPARE(grid.horizontalHeader()->sectionResizeMode(col), QHeaderView::Interactive);
    // No column has been sized by hand yet.
    QVERIFY(!grid.UserSizedColumns());
    // A third of the width the name needs, which cuts it off.
    grid.horizontalHeader()->resizeSection(2, needed / 3);
    // A drag of the header counts as sizing by hand.
    QVERIFY(grid.UserSizedColumns());
    // The whole name becomes the cell's tip.
    QCOMPARE(tips->TipFor(grid, grid.model()->index(1, 2)), longest);
    QVERIFY(tips->TipFor(grid, grid.model()->index(0, 0)).isEmpty());  // "1" fits
    // The next survey sizes the station columns to its own names.
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "SHORT"));
    // Even after a hand-sized column, the next survey sizes the station columns to its own short
    // names, but never narrower than the header "To".
    QVERIFY(grid.columnWidth(2) < needed);
    QVERIFY(grid.columnWidth(2) >= grid.fontMetrics().horizontalAdvance("To"));
  }

  void longTreeNamesShowAsTooltips() {
    TTestForm form;
    // A survey named with 200 'W's, far wider than the tree in an 800-pixel window.
    form.SetTree({{1, "SECTION", 0, 0, -1}, {2, QString(200, 'W').toStdString(), 1, 0, 0}});
    form.resize(800, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* tips = qobject_cast<TElidedTipDelegate*>(form.SurveyTree->itemDelegate());
    QVERIFY(tips);
    QTreeWidgetItem* node = NodeAt(form.SurveyTree, 1);
    // The cut-off node's tip is its whole name; the short section name gets no tip.
    QCOMPARE(tips->TipFor(*form.SurveyTree, form.SurveyTree->indexFromItem(node)), QString(200, 'W'));
    QVERIFY(
        tips->TipFor(*form.SurveyTree, form.SurveyTree->indexFromItem(NodeAt(form.SurveyTree, 0))).isEmpty());
  }

  void copySelectedRowsWithTheHeader() {
    TTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    TShotGrid& grid = *form.ShotGrid;
    const QString header = "#\tFrom\tTo\tTape\tComp.\tInc.\tLeft\tRight\tUp\tDown\n";
    // Cells are separated by tabs and each row ends with a newline.
    const QString row1 = "1\tA0\tA1\t10.0 ft\t0.0\t0.0\t1.0 ft\t4.0 ft\t2.0 ft\t3.0 ft\n";
    const QString row3 = "3\tA2\tA3\t5.0 ft\t90.0\t-90.0\t0.0 ft\t0.0 ft\t0.0 ft\t0.0 ft\n";
    const QString row2 = "2\tA1\tA2\t10.0 ft\t90.0\t0.0\t1.3 ft\t12.3 ft\t2.5 ft\t0.0 ft\n";
    // A known clipboard text, to see that a copy with nothing selected leaves it alone.
    QApplication::clipboard()->setText("before");
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing copied
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    // Rows 3 and 1, chosen in that order, copy top to bottom.
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 3 of the grid was chosen first and row 1 second.
    grid.selectionModel()->select(grid.model()->index(0, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Rows come out in grid order after the header, whatever order they were chosen in.
    QCOMPARE(QApplication::clipboard()->text(), header + row1 + row3);
    // With the mouse: a click on row 1, a shift-click on row 2 (the row numbers cannot be
    // selected themselves, the rows still copy whole).
    const auto click = [&grid](int row, Qt::KeyboardModifiers keys) {
      // Clicks in column 4 of the row; selection takes whole rows.
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys,
                        grid.visualRect(grid.model()->index(row, 4)).center());
    };
    click(0, {});
    click(1, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), header + row1 + row2);
    // Ctrl+A: every shot, not the empty rows below them.
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    // Select all takes only the rows that hold shots.
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), header + row1 + row2 + row3);
    // The rows of a longer survey shown before do not come along.
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "LONG"));
    // LONG filled 30 rows before C1 is shown.
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "C1"));
    grid.selectAll();
    // C1's five shots plus the header make six lines.
    QCOMPARE(grid.SelectedRowsText().count('\n'), 6);
  }

  void anotherSurveyStartsAtItsFirstRow() {
    TTestForm form;
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "LONG"));
    TShotGrid& grid = *form.ShotGrid;
    // setCurrentCell takes the row, then the column, and its rows do not count the header, unlike
    // GridCell.
    grid.setCurrentCell(27, 2);
    QCOMPARE(grid.currentRow(), 27);
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "C1"));
    // Back to row 0, with no row selected.
    QCOMPARE(grid.currentRow(), 0);
    QVERIFY(grid.selectionModel()->selectedRows().isEmpty());
  }

  // Pictures of the window for a look by eye, taken only when asked:
  //   BRENLOCK_SCREENSHOT_DIR=/tmp/shots xvfb-run -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb
  //   test_app_gui windowPictures
  void windowPictures() {
    // The folder for the pictures comes from the environment; without it the test is skipped.
    const QString dir = qEnvironmentVariable("BRENLOCK_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("BRENLOCK_SCREENSHOT_DIR not set");
    TTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(LongNamesPlot()));
    // Waits for layout and painting before grabbing.
    QTest::qWait(200);
    QVERIFY(form.grab().save(dir + "/window-long-names.png"));
    const QString chosen = QDir(TempPath()).filePath("caves");
    QVERIFY(QDir().mkpath(chosen));
    form.SaveAnswer = QDir(chosen).filePath("long.mak").toStdString();
    form.SaveAs1->trigger();
    QTest::qWait(200);
    QVERIFY(form.grab().save(dir + "/window-after-save.png"));
    form.ShotGrid->horizontalHeader()->resizeSection(2, 60);
    const QRect cell = form.ShotGrid->visualRect(form.ShotGrid->model()->index(1, 2));
    // A tooltip event at a cut-off cell, with both the local and the global position.
    QHelpEvent tip(QEvent::ToolTip, cell.center(), form.ShotGrid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(form.ShotGrid->viewport(), &tip);
    QTest::qWait(300);
    // The tooltip is a window of its own, so the whole screen is grabbed.
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/window-tooltip.png"));
    auto box = MakeMessageBox(&form, QMessageBox::Critical, "Brenlock",
                              "cave.plt, line 149:", "Invalid numeric input");
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY(box->grab().save(dir + "/error-box.png"));
  }

  // --- remembered window -----------------------------------------------------------------------

  void windowSizePositionAndSplitterAreRemembered() {
    // A settings path whose folders do not exist yet.
    WindowSettingsFile = QDir(TempPath()).filePath("config/brenlock/brenlock.ini");
    QList<int> sizes;
    QSize size;
    {
      TTestForm form;
      form.resize(900, 520);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // Set while the window is shown, so the splitter takes the sizes.
      form.Splitter1->setSizes({410, 480});
      sizes = form.Splitter1->sizes();
      size = form.size();
      // Closing the window saves its state.
      QVERIFY(form.close());
    }
    QVERIFY(QFile::exists(WindowSettingsFile));  // made with its folders
    {
      TTestForm form;
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // The new window comes back at the saved size, with the saved splitter sizes.
      QCOMPARE(form.size(), size);
      QCOMPARE(form.Splitter1->sizes(), sizes);
    }
    // The suite's shared settings are not where it goes.
    QVERIFY(
        !QFile(QString::fromStdString(HistoryIniPath)).exists() ||
        !QString::fromLatin1(QFile(QString::fromStdString(HistoryIniPath)).readAll()).contains("Geometry"));
    // Without a settings file nothing is kept.
    WindowSettingsFile.clear();
    TTestForm plain;
    // With no settings file the window opens at its default of 1040 by 680.
    QCOMPARE(plain.size(), QSize(1040, 680));
  }

  void brokenOrUnwritableWindowSettingsAreIgnored() {
    // Garbage where the window's state should be: the window as it comes.
    WindowSettingsFile = QDir(TempPath()).filePath("brenlock.ini");
    // The file holds a geometry that is not valid state and a splitter value that is a single
    // number.
    QFile file(WindowSettingsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Window]\nGeometry=@ByteArray(not a geometry)\nSplitter=12\n");
    file.close();
    {
      TTestForm form;
      QCOMPARE(form.size(), QSize(1040, 680));
      // The splitter still has its two panes, the first one with some width.
      QCOMPARE(form.Splitter1->sizes().size(), 2);
      QVERIFY(form.Splitter1->sizes().at(0) > 0);
    }
    // A folder where the file should be: closing the window still works, and writes nothing.
    WindowSettingsFile = QDir(TempPath()).filePath("folder.ini");
    // mkpath makes a folder at the settings file's path.
    QVERIFY(QDir().mkpath(WindowSettingsFile));
    TTestForm form;
    form.show();
    QVERIFY(form.close());
    // The close wrote nothing there: it is still a folder.
    QVERIFY(QFileInfo(WindowSettingsFile).isDir());
  }

  // --- large trees and the find field ----------------------------------------------------------

  void largeTreesStartWithSectionsCollapsed() {
    TTestForm form;
    std::vector<TTreeNode> nodes;
    // 100 sections of 10 surveys each: 1100 nodes.
    for (int s = 0; s < 100; ++s) {
      nodes.push_back({1, "S" + std::to_string(s), 0, s, -1});
      for (int j = 0; j < 10; ++j)
        nodes.push_back({2, "S" + std::to_string(s) + "_" + std::to_string(j), 1, s, j});
    }
    // More nodes than the threshold at which sections start collapsed.
    QVERIFY(static_cast<int>(nodes.size()) > CollapsedTreeNodes);
    form.SetTree(nodes);
    // Selecting node 1, a survey in the first section, opens that section only.
    form.SelectTreeNode(1);
    QVERIFY(form.SurveyTree->topLevelItem(0)->isExpanded());
    for (int s = 1; s < 100; ++s) QVERIFY(!form.SurveyTree->topLevelItem(s)->isExpanded());
    // A small tree opens every section.
    nodes.resize(static_cast<std::size_t>(CollapsedTreeNodes));
    // Cut to exactly CollapsedTreeNodes nodes: at that count every section is open, so only a
    // larger tree collapses.
    form.SetTree(nodes);
    for (int s = 0; s < form.SurveyTree->topLevelItemCount(); ++s)
      QVERIFY(form.SurveyTree->topLevelItem(s)->isExpanded());
  }

  void findFieldSelectsSurveysByNameOrStation() {
    TTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(Fixture("mixed.plt")));
    form.SurveyTree->setFocus();
    // Ctrl+F moves the focus to the find field.
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.FindField);

    // Typing selects the first match in the tree; a station match makes its shot the current row.
    QTest::keyClicks(form.FindField, "lo");
    // The match ignores case: "lo" finds LONG.
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("LONG"));
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("LONG"));
    form.FindField->clear();
    // "c3" matches the station C3, in survey C1.
    QTest::keyClicks(form.FindField, "c3");
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("C1"));
    QCOMPARE(form.ShotGrid->currentRow(), 2);               // C2 to C3
    QCOMPARE(form.FindField, QApplication::focusWidget());  // typing goes on in the field
    // Enter: the next match, round to the top.
    form.FindField->clear();
    // "a" matches A1, VALUES and RANGE in tree order. MAIN also contains an 'a' but is a section,
    // and only surveys are selected.
    QTest::keyClicks(form.FindField, "a");
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("A1"));
    QTest::keyClick(form.FindField, Qt::Key_Return);
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("VALUES"));
    QTest::keyClick(form.FindField, Qt::Key_Return);
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("RANGE"));
    QTest::keyClick(form.FindField, Qt::Key_Return);
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("A1"));
    // Nothing found: the selection stays, the status says so.
    QTest::keyClicks(form.FindField, "zz");
    // The new keys are added to the "a" still in the field, so the search is for "azz".
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("A1"));
    QCOMPARE(form.StatusText(), QStringLiteral("No survey or station holds \"azz\""));
  }

  // --- the check of a load ---------------------------------------------------------------------

  void checkLineFollowsTheLoadStatus() {
    TTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Before any load neither the check line nor its button shows.
    QVERIFY(!form.CheckLine->isVisibleTo(&form));
    QVERIFY(!form.CheckButton->isVisibleTo(&form));
    // The sample: the load's totals on the left, the check's line, as the converter prints it, at
    // the right; nothing off, so nothing to list (stations in no shot are not listed).
    QVERIFY(QFile::copy(QStringLiteral(BRENLOCK_SOURCE_DIR "/samples/cave.plt"),
                        QDir(TempPath()).filePath("cave.plt")));
    // The sample plot from the sources, copied in so nothing is written beside it.
    QVERIFY(form.LoadPlot(QDir(TempPath()).filePath("cave.plt")));
    QCOMPARE(form.StatusText(), QStringLiteral("cave.plt: 3 sections, 19 surveys, 250 shots"));
    const QString line = QStringLiteral(
        "Check: 247 stations rebuilt from the shots; worst 0.027 ft, mean 0.012 ft; all within rounding; 15 "
        "plot stations in no shot");
    // The tooltip repeats the whole line, for when it is cut off.
    QCOMPARE(form.CheckLine->text(), line);
    QCOMPARE(form.CheckLine->toolTip(), line);
    QVERIFY(form.CheckLine->isVisibleTo(&form));
    // Nothing is off, so there is no button.
    QVERIFY(!form.CheckButton->isVisibleTo(&form));
    // Both stay readable: the check's line is beside the load's status, never over it.
    QCoreApplication::processEvents();  // the status bar laid out anew
    const QRect status = form.StatusLine->geometry(), check = form.CheckLine->geometry();
    // The load's status ends to the left of where the check's line starts.
    QVERIFY(status.right() < check.left());
    QVERIFY2(status.width() >= form.StatusLine->fontMetrics().horizontalAdvance(form.StatusText()),
             qPrintable(QString::number(status.width())));
    // In a narrower window the check's line gives way first: it ends in "...", the whole line in
    // its tooltip.
    form.resize(720, form.height());
    // A narrower window, and another widget added to the status bar.
    form.AddStatusWidget(new QLabel(QStringLiteral("A widget of another part"), &form));
    QCoreApplication::processEvents();
    QVERIFY2(form.StatusLine->width() >= form.StatusLine->fontMetrics().horizontalAdvance(form.StatusText()),
             qPrintable(QString::number(form.StatusLine->width())));
    // The check's line is now narrower than its text, but still over 100 pixels wide.
    QVERIFY(form.CheckLine->width() < form.CheckLine->fontMetrics().horizontalAdvance(line));
    QVERIFY(form.CheckLine->width() > 100);
    QVERIFY(form.StatusLine->geometry().right() < form.CheckLine->geometry().left());
    // Selecting another node changes the status, not the check.
    form.SurveyTree->setCurrentItem(form.SurveyTree->topLevelItem(1));
    // Top-level item 1 is a section.
    QVERIFY(form.StatusText().startsWith(QStringLiteral("Section ")));
    QCOMPARE(form.CheckLine->text(), line);
  }

  void checkButtonListsStationsAndSelectsTheirSurvey() {
    TTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.LoadPlot(Fixture("twice.plt")));
    QCOMPARE(form.StatusText(), QStringLiteral("twice.plt: 2 sections, 3 surveys, 6 shots"));
    // twice.plt has two stations off and one name found at two positions, which the line names.
    const QString line = QStringLiteral(
        "Check: 7 stations rebuilt from the shots; worst 70.711 ft at B2, mean 20.203 ft; 2 off; 1 name at "
        "two "
        "positions: A1");
    QCOMPARE(form.CheckLine->text(), line);
    QVERIFY(form.CheckButton->isVisibleTo(&form));
    QCOMPARE(form.CheckButton->text(), QStringLiteral("Check..."));
    // The menus are as they were.
    QCOMPARE(form.menuBar()->actions().size(), 2);

    // A click opens the list of stations.
    QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    // The window keeps the dialog as CheckList.
    TCheckDialog* dialog = form.CheckList;
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->Summary->text(), line);
    QTableWidget* table = dialog->Stations;
    const QStringList header{"Station", "Section", "Survey", "Deviation (ft)", "Bound (ft)", "Status"};
    for (int col = 0; col < header.size(); ++col)
      QCOMPARE(table->horizontalHeaderItem(col)->text(), header[col]);
    auto rows = [table] {
      QStringList texts;
      for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < table->columnCount(); ++col) cells << table->item(row, col)->text();
        texts << cells.join(QLatin1Char('|'));
      }
      return texts.join(QLatin1Char('\n'));
    };
    // A1 at its second position, 50 ft east and north of the first, which the shots start from; B2
    // and B3 rebuilt from that first position. Bounds: one or two 10 ft shots of the written
    // rounding; A1 starts its group.
    const QString d = QLocale().decimalPoint();
    // Rows in the order the check found them.
    const QString inCheckOrder = QStringList{"A1|SIDE|B|70.711|0.000|duplicate", "B2|SIDE|B|70.711|0.007|off",
                                             "B3|SIDE|B|70.711|0.013|off"}
                                     .join(QLatin1Char('\n'))
                                     .replace(QLatin1Char('.'), d);
    QCOMPARE(rows(), inCheckOrder);
    // Sorted by a column's header, both ways; numbers as numbers.
    QTest::mouseClick(
        table->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(table->horizontalHeader()->sectionViewportPosition(TCheckDialog::StationColumn) + 5, 5));
    // A first click on the Station header sorts upwards: A1 first.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("A1"));
    // A second click sorts downwards: B3 first and A1 last.
    QTest::mouseClick(
        table->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(table->horizontalHeader()->sectionViewportPosition(TCheckDialog::StationColumn) + 5, 5));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("B3"));
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("A1"));

    // Double-clicking a row selects the survey that holds its station, the first shot with it the
    // grid's current row.
    auto doubleClick = [table](const QString& station) {
      const QList<QTableWidgetItem*> found = table->findItems(station, Qt::MatchExactly);
      QVERIFY(!found.isEmpty());
      DoubleClick(table, found.first());
    };
    // The load selected A.
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("A"));
    doubleClick("B3");
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(form.SurNameDis->text(), QStringLiteral("B"));
    // The To station of GridCell row 3 is B3.
    QCOMPARE(GridCell(*form.ShotGrid, 2, 3), QStringLiteral("B3"));
    // GridCell counts the header as row 0 and the table's own rows do not, so GridCell row 3 is
    // the widget's row 2.
    QCOMPARE(form.ShotGrid->currentRow(), 2);
    QVERIFY(form.ShotGrid->selectionModel()->isRowSelected(2, {}));
    doubleClick("A1");  // the same survey: its grid starts again, at the shot from A1
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(form.ShotGrid->currentRow(), 1);
    QVERIFY(dialog->isVisible());  // the list stays open for the next station
    // Enter on a selected row does the same, and leaves the list open.
    form.SurveyTree->setCurrentItem(NodeNamed(form.SurveyTree, "C"));
    table->setFocus();
    // Enter on the current row acts as a double-click does.
    table->setCurrentItem(table->findItems("B3", Qt::MatchExactly).first());
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(form.ShotGrid->currentRow(), 2);
    QVERIFY(dialog->isVisible());
  }

  void failedLoadsKeepTheCheckOfTheFileShown_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("failing");  // a fixture, or a file that does not exist
    QTest::addColumn<bool>("listed");
    QTest::newRow("stations off, broken") << "twice.plt"
                                          << "broken.plt" << true;
    QTest::newRow("stations off, missing") << "twice.plt"
                                           << "absent.plt" << true;
    QTest::newRow("nothing off, broken") << "mixed.plt"
                                         << "broken.plt" << false;
    QTest::newRow("nothing off, missing") << "mixed.plt"
                                          << "absent.plt" << false;
  }
  void failedLoadsKeepTheCheckOfTheFileShown() {
    QFETCH(QString, shown);
    QFETCH(QString, failing);
    QFETCH(bool, listed);
    TTestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A good file before, with its list open: the next file's check replaces it.
    QVERIFY(form.LoadPlot(Fixture(shown == "twice.plt" ? "mixed.plt" : "twice.plt")));
    // The file loaded first carries the other check, so the check of the file shown replaces one
    // already there, with its list open.
    form.CheckButton->click();
    QVERIFY(form.CheckList->isVisible());
    QVERIFY(form.LoadPlot(Fixture(shown)));
    const QString line = form.CheckLine->text();
    QVERIFY(line.startsWith(QStringLiteral("Check: ")));
    QCOMPARE(form.CheckButton->isVisibleTo(&form), listed);
    QCOMPARE(form.CheckList->isVisible(), listed);  // an open list follows the file, or goes
    const int rows = form.CheckList->Stations->rowCount();
    // twice.plt lists three stations.
    if (listed) QCOMPARE(rows, 3);

    // absent.plt is never made, so its load fails with "File not found".
    const QString bad = failing == "absent.plt" ? QDir(TempPath()).filePath(failing) : Fixture(failing);
    QVERIFY(!form.LoadPlot(bad));
    QVERIFY(form.StatusText().endsWith(QStringLiteral("; still showing ") + shown));
    // The failed load keeps the shown file's check line, its button and its list.
    QCOMPARE(form.CheckLine->text(), line);
    QVERIFY(form.CheckLine->isVisibleTo(&form));
    QCOMPARE(form.CheckButton->isVisibleTo(&form), listed);
    QVERIFY(form.CheckButton->isEnabled());
    // A file with nothing off has no list to follow.
    if (!listed) return;
    QVERIFY(form.CheckList->isVisible());
    QCOMPARE(form.CheckList->Stations->rowCount(), rows);
    // The list still leads into the file shown.
    DoubleClick(form.CheckList->Stations, form.CheckList->Stations->item(1, 0));
    // Row 1 of the list, in check order, is B2: the window selects survey B and the first shot
    // with B2.
    QCOMPARE(form.SurveyTree->currentItem()->text(0), QStringLiteral("B"));
    QCOMPARE(form.ShotGrid->currentRow(), 1);
  }
};

// Creates the QApplication the widgets need and runs every test slot.
QTEST_MAIN(TMainWindowTest)
#include "MainWindowTest.moc"
