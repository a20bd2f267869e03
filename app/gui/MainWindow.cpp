#include "app/gui/MainWindow.h"

#include "app/SuiteSettings.h"
#include "app/gui/AboutBox.h"
#include "app/gui/CheckDialog.h"
#include "app/gui/Pictures.h"
#include "app/gui/ShotGrid.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "ui/CavePage.h"
#include "ui/CaveView.h"
#include "ui/ChmHelper.h"
#include "ui/ElidedTips.h"
#include "ui/Gauges.h"
#include "ui/Reopen.h"
#include "ui/SpinButtons.h"
#include "view/CaveScene.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace brenlock {
namespace {

constexpr int GridColumns = 10;
constexpr int GridMinRowCount = 25;  // rows of the grid, its header row included

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A load shows its progress (and lets the window process its messages) at most this often, in ms.
constexpr qint64 ProgressInterval = 40;

// "1 shot", "2 shots".
QString Counted(qint64 count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// A length with one decimal, as the grid shows lengths: the user's decimal separator, " ft".
QString FeetText(double length) {
  return QString::number(length, 'f', 1).replace(QLatin1Char('.'), QLocale().decimalPoint()) +
         QStringLiteral(" ft");
}

// A message on one line, for the status bar.
QString OneLine(const std::string& text) {
  return Q(text)
      .replace(QLatin1String("\r\n"), QLatin1String(" "))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

QString WindowSettingsFile;

QString DefaultWindowSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/brenlock/brenlock.ini");
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& heading, const QString& text) {
  auto box =
      std::make_unique<QMessageBox>(icon, title, heading.isEmpty() ? text : heading, QMessageBox::Ok, parent);
  if (!heading.isEmpty()) box->setInformativeText(text);
  // The box sizes itself to its texts; a short text would leave too little room for the title
  // and the buttons of the window's frame. A spacer across the bottom keeps it wide enough.
  const int titleWidth = box->fontMetrics().horizontalAdvance(title);
  const int width = std::max(320, titleWidth + 200);
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  return box;
}

QStringList DialogNameFilters(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    const QString joined = patterns.join(QLatin1Char(' '));
    QString description = parts[i].trimmed();
    // A description that already shows its patterns in brackets keeps them.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) description.truncate(open);
    filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), joined);
  }
  return filters;
}

void ClearGrid(QTableWidget& grid, bool includeFixed) {
  const int firstColumn = includeFixed ? 0 : 1;
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int col = firstColumn; col < grid.columnCount(); ++col) {
      if (QTableWidgetItem* item = grid.item(row, col)) item->setText(QString());
    }
  }
  if (includeFixed) {
    for (int col = 0; col < grid.columnCount(); ++col) {
      if (QTableWidgetItem* header = grid.horizontalHeaderItem(col)) header->setText(QString());
    }
  }
}

int GridRowCount(const QTableWidget& grid) {
  return grid.rowCount() + 1;
}

QString GridCell(const QTableWidget& grid, int col, int row) {
  const QTableWidgetItem* item = row == 0 ? grid.horizontalHeaderItem(col) : grid.item(row - 1, col);
  return item ? item->text() : QString();
}

TForm1::TForm1(QString commandLineFile, QWidget* parent)
    : QMainWindow(parent), FDriver(*this), CommandLineFile(std::move(commandLineFile)) {
  setWindowTitle(QString::fromLatin1(ProgramTitle));
  setWindowIcon(brenlock::ProgramIcon());
  setAcceptDrops(true);
  CreateMenus();

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->addWidget(CreateLeftPane());
  Splitter1->addWidget(CreateRightPane());
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->setSizes({300, 740});
  setCentralWidget(Splitter1);
  resize(1040, 680);

  StatusLine = new QLabel(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setTextFormat(Qt::PlainText);
  StatusLine->setMinimumWidth(1);  // a long text is cut, it does not widen the window
  ReadProgress = new QProgressBar(this);
  ReadProgress->setRange(0, 100);
  ReadProgress->setMaximumWidth(160);
  ReadProgress->setMaximumHeight(fontMetrics().height());
  ReadProgress->setTextVisible(false);
  ReadProgress->hide();
  OpenFolderButton = new QPushButton(QStringLiteral("Open Folder"), this);
  OpenFolderButton->setObjectName(QStringLiteral("OpenFolderButton"));
  OpenFolderButton->setToolTip(QStringLiteral("Show the saved files in the file manager"));
  OpenFolderButton->hide();
  connect(OpenFolderButton, &QPushButton::clicked, this, [this] { OpenFolder(SavedFolder); });
  statusBar()->addWidget(StatusLine, 1);
  statusBar()->addWidget(ReadProgress);
  statusBar()->addWidget(OpenFolderButton);
  CheckLine = new TElidedLabel(this);
  CheckLine->setObjectName(QStringLiteral("CheckLine"));
  CheckLine->setTextFormat(Qt::PlainText);
  CheckLine->hide();
  CheckButton = new QPushButton(QStringLiteral("Check..."), this);
  CheckButton->setObjectName(QStringLiteral("CheckButton"));
  CheckButton->setToolTip(QStringLiteral("List the stations the check found off or at two positions"));
  CheckButton->hide();
  connect(CheckButton, &QPushButton::clicked, this, &TForm1::ShowCheckList);
  statusBar()->addPermanentWidget(CheckLine);
  statusBar()->addPermanentWidget(CheckButton);
  statusBar()->installEventFilter(this);  // FitCheckLine at each new layout of the bar
  FDriver.SetCheckLoads(true);
  RestoreWindowState();

  Fields = {FilenameDis, SurveyDis,  ShotDis,    SurFileDis,   SurDatumDis,
            SurZoneDis,  SurNameDis, SurDateDis, SurCommentDis};
  FormCreate();
}

TForm1::~TForm1() {
  FormDestroy();
}

void TForm1::CreateMenus() {
  File1 = menuBar()->addMenu(QStringLiteral("&File"));
  Open1 = File1->addAction(QStringLiteral("&Open..."), this, &TForm1::Open1Click);
  Open1->setShortcut(QKeySequence::Open);
  ReopenMnu = File1->addMenu(QStringLiteral("&Reopen"));
  File1->addSeparator();
  SaveAs1 = File1->addAction(QStringLiteral("&Save As..."), this, &TForm1::SaveAs1Click);
  // The platform's Save As keys first, then Ctrl+S: there is no plain Save.
  QList<QKeySequence> saveKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
  const QKeySequence ctrlS(QKeySequence::Save);
  if (!ctrlS.isEmpty() && !saveKeys.contains(ctrlS)) saveKeys << ctrlS;
  SaveAs1->setShortcuts(saveKeys);
  File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("E&xit"), this, &TForm1::Exit1Click);
  Exit1->setShortcut(QKeySequence::Quit);
  Exit1->setMenuRole(QAction::QuitRole);

  Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  Contents1 = Help1->addAction(QStringLiteral("&Contents"), this, &TForm1::Contents1Click);
  Contents1->setShortcut(QKeySequence::HelpContents);
  SearchforHelpOn1 =
      Help1->addAction(QStringLiteral("&Search for Help On..."), this, &TForm1::SearchforHelpOn1Click);
  Help1->addSeparator();
  AboutMnu = Help1->addAction(QStringLiteral("&About"), this, &TForm1::AboutMnuClick);
  AboutMnu->setMenuRole(QAction::AboutRole);

  FindAction = new QAction(this);
  FindAction->setShortcut(QKeySequence::Find);
  FindAction->setShortcutContext(Qt::WindowShortcut);
  connect(FindAction, &QAction::triggered, this, [this] {
    FindField->setFocus(Qt::ShortcutFocusReason);
    FindField->selectAll();
  });
  addAction(FindAction);
}

QLineEdit* TForm1::CreateField(QWidget* parent, bool rightAligned) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setAlignment(rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  return field;
}

TEditEx* TForm1::CreateSurveyField(QWidget* parent) {
  auto* field = new TEditEx(parent);
  field->setReadOnly(true);
  field->SetAlignment(TAlignment::taLeftJustify);
  return field;
}

QWidget* TForm1::CreateLeftPane() {
  auto* pane = new QWidget(this);
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(6, 6, 3, 6);

  auto* caption = new QLabel(QStringLiteral("Survey Tree"), pane);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption);

  FindField = new QLineEdit(pane);
  FindField->setObjectName(QStringLiteral("FindField"));
  FindField->setPlaceholderText(QStringLiteral("Find survey or station (Ctrl+F)"));
  FindField->setClearButtonEnabled(true);
  FindField->setToolTip(
      QStringLiteral("Selects the first survey whose name or one of whose stations holds "
                     "the text; Enter finds the next"));
  connect(FindField, &QLineEdit::textEdited, this, [this](const QString& text) { FindSurvey(text, true); });
  connect(FindField, &QLineEdit::returnPressed, this, [this] { FindSurvey(FindField->text(), false); });
  layout->addWidget(FindField);

  SurveyTree = new QTreeWidget(pane);
  SurveyTree->setObjectName(QStringLiteral("SurveyTree"));
  SurveyTree->setItemDelegate(new TElidedTipDelegate(SurveyTree));
  SurveyTree->setHeaderHidden(true);
  SurveyTree->setColumnCount(1);
  SurveyTree->setIconSize(QSize(TreeIconSize, TreeIconSize));
  SurveyTree->setUniformRowHeights(true);
  SurveyTree->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(SurveyTree, &QTreeWidget::itemClicked, this, &TForm1::SurveyTreeClick);
  // The display follows the selection however it changes: mouse, keyboard or the load.
  connect(SurveyTree, &QTreeWidget::currentItemChanged, this, &TForm1::ShowSelectedSurvey);
  layout->addWidget(SurveyTree, 1);

  auto* lines = new QGridLayout;
  lines->addWidget(new QLabel(QStringLiteral(" Plot File: "), pane), 0, 0);
  FilenameDis = CreateField(pane);
  lines->addWidget(FilenameDis, 0, 1, 1, 2);
  lines->addWidget(new QLabel(QStringLiteral(" Surveys/Shots: "), pane), 1, 0);
  SurveyDis = CreateField(pane, true);
  ShotDis = CreateField(pane, true);
  lines->addWidget(SurveyDis, 1, 1);
  lines->addWidget(ShotDis, 1, 2);
  lines->setColumnStretch(1, 1);
  lines->setColumnStretch(2, 1);
  layout->addLayout(lines);

  ConversionStatus = new QGroupBox(QStringLiteral("Conversion Status"), pane);
  auto* status = new QGridLayout(ConversionStatus);
  status->addWidget(new QLabel(QStringLiteral("File: "), ConversionStatus), 0, 0);
  ArcFileDis = CreateField(ConversionStatus);
  status->addWidget(ArcFileDis, 0, 1);
  status->addWidget(new QLabel(QStringLiteral("Status:"), ConversionStatus), 1, 0);
  StatusDis = CreateField(ConversionStatus);
  status->addWidget(StatusDis, 1, 1);
  ProgressGauge = new TGauge(ConversionStatus);
  ProgressGauge->setObjectName(QStringLiteral("ProgressGauge"));
  ProgressGauge->setFixedSize(193, 17);
  status->addWidget(ProgressGauge, 2, 0, 1, 2, Qt::AlignHCenter);
  layout->addWidget(ConversionStatus);
  return pane;
}

QWidget* TForm1::CreateRightPane() {
  PageControl1 = new QTabWidget(this);
  SurveysSheet = new QWidget(PageControl1);
  auto* layout = new QVBoxLayout(SurveysSheet);

  // The two blocks side by side: the file's values and the survey's.
  auto* blocks = new QHBoxLayout;
  layout->addLayout(blocks);

  auto* fileBox = new QGroupBox(QStringLiteral("Survey File"), SurveysSheet);
  auto* fileForm = new QFormLayout(fileBox);
  SurFileDis = CreateSurveyField(fileBox);
  SurDatumDis = CreateSurveyField(fileBox);
  SurZoneDis = CreateSurveyField(fileBox);
  fileForm->addRow(QStringLiteral(" Survey Filename:"), SurFileDis);
  fileForm->addRow(QStringLiteral(" Datum:"), SurDatumDis);
  fileForm->addRow(QStringLiteral(" Zone:"), SurZoneDis);
  blocks->addWidget(fileBox, 1);

  auto* surveyBox = new QGroupBox(QStringLiteral("Survey"), SurveysSheet);
  auto* surveyForm = new QFormLayout(surveyBox);
  SurNameDis = CreateSurveyField(surveyBox);
  SurDateDis = CreateSurveyField(surveyBox);
  SurCommentDis = CreateSurveyField(surveyBox);
  surveyForm->addRow(QStringLiteral(" Name:"), SurNameDis);
  surveyForm->addRow(QStringLiteral(" Date:"), SurDateDis);
  surveyForm->addRow(QStringLiteral(" Comment:"), SurCommentDis);
  blocks->addWidget(surveyBox, 1);

  ShotGrid = new TShotGrid(GridMinRowCount - 1, GridColumns, SurveysSheet);
  ShotGrid->setObjectName(QStringLiteral("ShotGrid"));
  ShotGrid->verticalHeader()->setVisible(false);  // the "#" column numbers the rows
  ShotGrid->verticalHeader()->setDefaultSectionSize(ShotGrid->fontMetrics().height() + 6);
  ShotGrid->horizontalHeader()->setHighlightSections(false);
  ShotGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  layout->addWidget(ShotGrid, 1);

  PageControl1->addTab(SurveysSheet, QStringLiteral("Surveys"));

  CaveSheet = new TCavePage(PageControl1);
  CaveSheet->setObjectName(QStringLiteral("CaveSheet"));
  CaveSheet->View->SetHint(QStringLiteral("Open a plot file to see its cave here."));
  PageControl1->addTab(CaveSheet, QStringLiteral("Cave"));
  connect(CaveSheet->View, &TCaveView::SurveyClicked, this, &TForm1::SelectSurveyNode);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    ShowCave();
    // The view's keys work at once.
    if (PageControl1->currentWidget() == CaveSheet) CaveSheet->View->setFocus();
  });
  return PageControl1;
}

void TForm1::FormCreate() {
  PageControl1->setCurrentWidget(SurveysSheet);
  CHMHelper1 = new TCHMHelper(this);
  TApplicationHelp::Instance().SetMainWindow(this);
  // The recent-files list is the suite's, shared with the other programs of the suite.
  ReopenMenu1 = new TReopenMenu(this);
  ReopenMenu1->SetINIFile(Q(HistoryIniPath));
  ReopenMenu1->SetINISection(QStringLiteral("History"));
  ReopenMenu1->SetMenuItem(ReopenMnu);
  connect(ReopenMenu1, &TReopenMenu::OnMenuClick, this, [this](TReopenMenu*, const QString& path) {
    // Load once the menu has closed: the load renumbers the very items of this menu.
    QTimer::singleShot(0, this, [this, path] { ReopenMenu1MenuClick(path); });
  });
  ReopenMenu1->LoadHistory();
  ShotGrid->setHorizontalHeaderLabels(
      {QStringLiteral("#"), QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Tape"),
       QStringLiteral("Comp."), QStringLiteral("Inc."), QStringLiteral("Left"), QStringLiteral("Right"),
       QStringLiteral("Up"), QStringLiteral("Down")});
  ShotGrid->FitColumns();
}

void TForm1::FormDestroy() {
  ReopenMenu1->SaveHistory();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Not every desktop activates a new window (focus-stealing prevention, no window manager): the
  // command-line file is then loaded once the window is on screen, as if it had been activated.
  if (FirstActivation) QTimer::singleShot(0, this, &TForm1::FormActivate);
}

void TForm1::FormActivate() {
  if (!FirstActivation) return;
  FirstActivation = false;
  if (CommandLineFile.isEmpty()) return;
  const QFileInfo file(CommandLineFile);
  // Recent files keep the full path, so the entry still opens from another working folder.
  if (file.isFile()) {
    LoadPlot(file.absoluteFilePath());
  } else {
    // The start stays silent: a notice in the status bar, no message box.
    ShowStatus(QStringLiteral("Could not find %1, named on the command line").arg(CommandLineFile));
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The load runs the message loop at its progress points; the window stays until it ends.
  if (Busy()) {
    event->ignore();
    return;
  }
  SaveWindowState();
  QMainWindow::closeEvent(event);
}

QString TForm1::DroppedPlotFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != QLatin1String("plt") && suffix != QLatin1String("plf")) return {};
  return path;
}

namespace {
// The local files of a drag.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}
}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Any local file is taken, so that one which is not a plot can be answered with a notice.
  if (!Busy() && !DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (Busy()) return;
  const QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  const QString path = DroppedPlotFile(event->mimeData());
  if (path.isEmpty()) {
    ShowStatus(files.size() > 1 ? QStringLiteral("Drop one plot file at a time")
                                : QStringLiteral("%1 is not a plot file (.plt or .plf)")
                                      .arg(QFileInfo(files.first()).fileName()));
    return;
  }
  // Load after the drop has finished, so the dragging program is not kept waiting.
  QTimer::singleShot(0, this, [this, path] {
    if (!Busy()) LoadPlot(path);
  });
}

template <typename TCommand>
std::optional<TForm1::TFailure> TForm1::TryCommand(TCommand&& command) {
  const int depth = BusyDepth;
  std::optional<TFailure> failure;
  // The file of the command: the plot file it reads (the line for malformed content), or the
  // project file it writes, by its full path since its folder is not the one chosen.
  const auto fileHeading = [this](const std::exception& error) {
    if (!SavingFile.isEmpty()) return QDir::toNativeSeparators(SavingFile).toStdString() + ":";
    if (LoadingFile.isEmpty()) return std::string();
    std::string heading = QFileInfo(LoadingFile).fileName().toStdString();
    if (const std::int32_t line = PlotErrorLine(error); line > 0) heading += ", line " + std::to_string(line);
    return heading + ":";
  };
  try {
    command();
  } catch (const std::exception& error) {
    failure = TFailure{fileHeading(error), error.what()};
  } catch (...) {
    failure = TFailure{std::string(), "Unknown error"};
  }
  // The busy state ends before the message shows, also when the load failed half-way.
  while (BusyDepth > depth) EndBusy();
  return failure;
}

template <typename TCommand>
bool TForm1::RunCommand(TCommand&& command) {
  const std::optional<TFailure> failure = TryCommand(std::forward<TCommand>(command));
  if (failure) ShowError(failure->Heading, failure->Message);
  return !failure;
}

bool TForm1::LoadPlot(const QString& fileName) {
  if (Busy()) return false;
  FinishSceneBuild();  // the reader refills the plot model first of all
  LoadingFile.clear();
  SavingFile.clear();
  const bool loaded = FinishLoad(TryCommand([this, &fileName] {
    BeginBusy();
    FDriver.LoadAndConvert(fileName.toStdString());
  }));
  ShowCave();
  return loaded;
}

void TForm1::Open1Click() {
  if (Busy()) return;
  FinishSceneBuild();  // the reader refills the plot model first of all
  LoadingFile.clear();
  SavingFile.clear();
  // The load starts busy as soon as the dialog has given a file (see AskOpenFileName).
  FinishLoad(TryCommand([this] { FDriver.OpenPlotFile(); }));
  ShowCave();
}

void TForm1::ShowCave() {
  if (!SceneBuild.valid() || Busy() || PageControl1->currentWidget() != CaveSheet) return;
  std::shared_ptr<const TCaveScene> scene;
  try {
    scene = SceneBuild.get();
  } catch (const std::exception&) {  // no memory for it: the tab says so, the window goes on
    CaveSheet->View->SetHint(QStringLiteral("There is not enough memory to draw this cave."));
    CaveSheet->View->SetScene(nullptr);
    return;
  }
  CaveSheet->View->SetHint(QStringLiteral("%1 holds no stations to draw.").arg(Q(scene->FileName())));
  CaveSheet->View->SetScene(std::move(scene));
  if (const QTreeWidgetItem* node = SurveyTree->currentItem())
    CaveSheet->View->SetSelection(node->data(0, SectionIndexRole).toInt(),
                                  node->data(0, SurveyIndexRole).toInt());
}

void TForm1::ForgetCave() {
  FinishSceneBuild();
  SceneBuild = {};
  CaveSheet->View->SetHint(QStringLiteral("Open a plot file to see its cave here."));
  CaveSheet->View->SetScene(nullptr);
}

void TForm1::FinishSceneBuild() {
  if (SceneBuild.valid()) SceneBuild.wait();
}

void TForm1::SelectSurveyNode(int section, int indexInSection) {
  QTreeWidgetItem* node = NodeOf(section, indexInSection);
  if (!node) return;
  SurveyTree->setCurrentItem(node);
  SurveyTree->scrollToItem(node);  // opens its section when the tree starts collapsed
}

bool TForm1::FinishLoad(const std::optional<TFailure>& failure) {
  const QString name = QFileInfo(LoadingFile).fileName();
  const bool loaded = !failure && !LoadingFile.isEmpty();
  LoadingFile.clear();
  PendingPercent = -1;
  if (loaded) {
    const TTotals totals = FDriver.Totals();
    ShowStatus(QStringLiteral("%1: %2, %3, %4")
                   .arg(name, Counted(totals.Sections, "section", "sections"),
                        Counted(totals.Surveys, "survey", "surveys"),
                        Counted(totals.Shots, "shot", "shots")));
  } else if (failure) {
    QString text = QStringLiteral("Could not load %1 %2").arg(Q(failure->Heading), OneLine(failure->Message));
    // A failed load leaves the file shown before as it was.
    if (const std::string& shown = FDriver.LoadedFileName(); !shown.empty())
      text += QStringLiteral("; still showing %1").arg(QFileInfo(Q(shown)).fileName());
    ShowStatus(text.simplified());
    ShowError(failure->Heading, failure->Message);
  }
  return loaded;
}

void TForm1::SaveAs1Click() {
  if (Busy()) return;
  LoadingFile.clear();
  SavingFile.clear();
  std::optional<std::string> written;
  const std::optional<TFailure> failure = TryCommand([this, &written] { written = FDriver.SaveAs(); });
  SavingFile.clear();
  if (failure) {
    ShowStatus(QStringLiteral("Could not save %1 %2")
                   .arg(Q(failure->Heading), OneLine(failure->Message))
                   .simplified());
    ShowError(failure->Heading, failure->Message);
    return;
  }
  if (!written) return;  // cancelled, or refused before anything was written
  // The project file and, beside it, one data file per section.
  const QString folder = QFileInfo(Q(*written)).absolutePath();
  ShowStatus(QStringLiteral("Saved %1 files to %2")
                 .arg(FDriver.Totals().Sections + 1)
                 .arg(QDir::toNativeSeparators(folder)));
  SavedFolder = folder;
  OpenFolderButton->show();
}

void TForm1::Exit1Click() {
  close();
}

void TForm1::Contents1Click() {
  TApplicationHelp::Instance().HelpCommand(HELP_CONTENTS, std::intptr_t{0});
}

// An empty keyword: the help file opens at its default page.
void TForm1::SearchforHelpOn1Click() {
  TApplicationHelp::Instance().HelpCommand(HELP_PARTIALKEY, QString());
}

void TForm1::AboutMnuClick() {
  ShowAbout();
}

void TForm1::ReopenMenu1MenuClick(const QString& path) {
  LoadPlot(path);
}

void TForm1::SurveyTreeClick() {
  ShowSelectedSurvey();
}

void TForm1::ShowSelectedSurvey() {
  const QTreeWidgetItem* node = SurveyTree->currentItem();
  if (!node) return;
  const std::int32_t fileIndex = node->data(0, SectionIndexRole).toInt();
  const std::int32_t surveyIndex = node->data(0, SurveyIndexRole).toInt();
  CaveSheet->View->SetSelection(fileIndex, surveyIndex);
  if (RunCommand([&] { ShowSurveyView(FDriver.ShowSurvey(fileIndex, surveyIndex)); })) ShowNodeStatus(*node);
}

void TForm1::ShowNodeStatus(const QTreeWidgetItem& node) {
  const int fileIndex = node.data(0, SectionIndexRole).toInt();
  const int surveyIndex = node.data(0, SurveyIndexRole).toInt();
  const TTotals totals = FDriver.NodeTotals(fileIndex, surveyIndex);
  if (totals.Sections == 0 && totals.Surveys == 0) return;  // not a node of the project
  const QString shots = Counted(totals.Shots, "shot", "shots");
  if (surveyIndex < 0) {
    ShowStatus(
        QStringLiteral("Section %1: %2, %3, %4")
            .arg(node.text(0), Counted(totals.Surveys, "survey", "surveys"), shots, FeetText(totals.Length)));
  } else {
    ShowStatus(QStringLiteral("Survey %1: %2, %3").arg(node.text(0), shots, FeetText(totals.Length)));
  }
}

QTreeWidgetItem* TForm1::NodeOf(int sectionIndex, int surveyIndex) const {
  // Section i is the tree's i-th top-level node, survey j of it the section's j-th child.
  QTreeWidgetItem* section = SurveyTree->topLevelItem(sectionIndex);
  if (!section || section->data(0, SectionIndexRole).toInt() != sectionIndex) return nullptr;
  if (surveyIndex < 0) return section;
  QTreeWidgetItem* survey = section->child(surveyIndex);
  if (!survey || survey->data(0, SurveyIndexRole).toInt() != surveyIndex) return nullptr;
  return survey;
}

bool TForm1::FindSurvey(const QString& text, bool fromTop) {
  int fileIndex = -1, surveyIndex = -1;
  if (const QTreeWidgetItem* node = SurveyTree->currentItem(); node && !fromTop) {
    fileIndex = node->data(0, SectionIndexRole).toInt();
    surveyIndex = node->data(0, SurveyIndexRole).toInt();
  }
  if (text.isEmpty()) return false;
  const std::optional<TFoundSurvey> found = FDriver.FindSurvey(text.toStdString(), fileIndex, surveyIndex);
  QTreeWidgetItem* node = found ? NodeOf(found->FileIndex, found->SurveyIndex) : nullptr;
  if (!node) {
    ShowStatus(QStringLiteral("No survey or station holds \"%1\"").arg(text));
    return false;
  }
  if (node == SurveyTree->currentItem())
    ShowSelectedSurvey();  // found again: shown from its first row
  else
    SurveyTree->setCurrentItem(node);
  SurveyTree->scrollToItem(node);
  if (found->ShotIndex >= 0) {
    ShotGrid->setCurrentCell(found->ShotIndex, 1,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ShotGrid->scrollTo(ShotGrid->model()->index(found->ShotIndex, 1));
  }
  return true;
}

void TForm1::ShowAbout() {
  const bool created = !AboutBox;
  if (created) AboutBox = std::make_unique<TAboutBox>(this);
  AboutBox->Version->setText(Q(VersionText));
  AboutBox->Copyright->setText(Q(YearNotice));
  AboutBox->exec();
  if (created) AboutBox.reset();
}

void TForm1::SetCommandsEnabled(bool enabled) {
  for (QAction* command :
       {Open1, ReopenMnu->menuAction(), SaveAs1, Exit1, Contents1, SearchforHelpOn1, AboutMnu})
    command->setEnabled(enabled);
  CheckButton->setEnabled(enabled);
}

// --- IMainWindow -------------------------------------------------------------------------------

void TForm1::SetTitle(const std::string& title) {
  setWindowTitle(Q(title));
}

namespace {
// A long text shows its beginning, not its end.
void ShowText(QLineEdit* field, const std::string& text) {
  field->setText(Q(text));
  field->setCursorPosition(0);
}
}  // namespace

void TForm1::SetFieldText(TDisplayField field, const std::string& text) {
  // While a load runs, its counts wait to be shown with the next processing of messages: setting
  // and painting them at every progress point would cost a large load a quarter of its time.
  if (Busy() && field == TDisplayField::SurveyDis) {
    PendingSurveys = Q(text);
    return;
  }
  if (Busy() && field == TDisplayField::ShotDis) {
    PendingShots = Q(text);
    return;
  }
  ShowText(Fields.at(static_cast<std::size_t>(field)), text);
}

void TForm1::ShowPendingProgress() {
  if (!PendingSurveys.isNull()) ShowText(SurveyDis, PendingSurveys.toStdString());
  if (!PendingShots.isNull()) ShowText(ShotDis, PendingShots.toStdString());
  PendingSurveys = PendingShots = QString();
  if (PendingPercent >= 0 && !LoadingFile.isEmpty()) {
    StatusLine->setText(QStringLiteral("%1 %2: %3 %")
                            .arg(Checking ? QStringLiteral("Checking") : QStringLiteral("Reading"),
                                 QFileInfo(LoadingFile).fileName())
                            .arg(PendingPercent));
    ReadProgress->setValue(PendingPercent);
  }
}

QString TForm1::FieldText(TDisplayField field) const {
  return Fields.at(static_cast<std::size_t>(field))->text();
}

std::unique_ptr<QFileDialog> TForm1::MakeOpenDialog(const TOpenRequest& request) {
  auto dialog = std::make_unique<QFileDialog>(this, Q(request.Title), Q(request.InitialFolder));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters(DialogNameFilters(request.Filter));
  return dialog;
}

std::unique_ptr<QFileDialog> TForm1::MakeSaveDialog(const std::string& initialName) {
  const QFileInfo proposal(Q(initialName));
  auto dialog = std::make_unique<QFileDialog>(this, QStringLiteral("Save As"), proposal.absolutePath());
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(DialogNameFilters("Project File (*.mak)|*.mak|All Files|*.*"));
  dialog->setDefaultSuffix(QStringLiteral("mak"));
  // The file a save replaces is the project file in "Recon", not the name chosen here: the driver
  // asks about that one (ConfirmOverwrite).
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->selectFile(proposal.fileName());
  return dialog;
}

std::optional<std::string> TForm1::AskOpenFileName(const TOpenRequest& request) {
  std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(request);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  BeginBusy();  // the load follows at once
  return QDir::toNativeSeparators(dialog->selectedFiles().first()).toStdString();
}

std::optional<std::string> TForm1::AskSaveFileName(const std::string& initialName) {
  std::unique_ptr<QFileDialog> dialog = MakeSaveDialog(initialName);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog->selectedFiles().first()).toStdString();
}

void TForm1::ShowMessage(const std::string& text) {
  MakeMessageBox(this, QMessageBox::Information, QString::fromLatin1(ProgramTitle), QString(), Q(text))
      ->exec();
}

void TForm1::ShowWarning(const std::string& text) {
  MakeMessageBox(this, QMessageBox::Warning, QString::fromLatin1(ProgramTitle), QString(), Q(text))->exec();
}

void TForm1::ShowError(const std::string& heading, const std::string& text) {
  MakeMessageBox(this, QMessageBox::Critical, QString::fromLatin1(ProgramTitle), Q(heading), Q(text))->exec();
}

void TForm1::OpenFolder(const QString& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TForm1::ShowStatus(const QString& text) {
  StatusLine->setText(text);
  StatusLine->setToolTip(text);
  ReadProgress->hide();
  OpenFolderButton->hide();
}

QString TForm1::StatusText() const {
  return StatusLine->text();
}

void TForm1::AddStatusWidget(QWidget* widget) {
  statusBar()->addPermanentWidget(widget);
}

void TForm1::LoadStarted(const std::string& fileName) {
  LoadingFile = Q(fileName);
  ShowStatus(QStringLiteral("Reading %1: 0 %").arg(QFileInfo(LoadingFile).fileName()));
  ReadProgress->setValue(0);
  ReadProgress->show();
  PendingPercent = -1;
  Checking = false;
  ProgressClock.invalidate();  // the first progress point shows at once
}

void TForm1::ShowReadPosition(std::uint64_t done, std::uint64_t total) {
  PendingPercent = total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
}

void TForm1::SaveStarted(const std::string& projectPath) {
  SavingFile = Q(projectPath);
}

void TForm1::CheckStarted() {
  Checking = true;
  PendingPercent = 0;
  ShowPendingProgress();
  ReadProgress->show();
}

void TForm1::ShowCheckPosition(std::int64_t done, std::int64_t total) {
  PendingPercent =
      total <= 0 ? 100 : static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * 100 / total);
}

void TForm1::ShowCheck() {
  Checking = false;
  QString line;
  bool listed = false;
  if (const TCheckResult* check = FDriver.LoadCheck()) {
    line = Q(CheckSummary(*check));
    listed = check->OffCount > 0 || !check->DuplicateNames.empty();
  } else if (!FDriver.LoadCheckFailure().empty()) {
    line = QStringLiteral("Check not made: %1").arg(OneLine(FDriver.LoadCheckFailure()));
  }
  CheckLine->SetLine(line);
  CheckLine->setVisible(!line.isEmpty());
  CheckButton->setVisible(listed);
  FitCheckLine();
  // An open list follows the file shown.
  if (CheckList && CheckList->isVisible()) {
    if (listed)
      CheckList->SetCheck(line, FDriver.CheckEntries());
    else
      CheckList->hide();
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == statusBar() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
    FitCheckLine();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FitCheckLine() {
  // The status line says what just happened and keeps its whole text while it can; the check's
  // line takes the rest, ending in "..." when that is too little, but never less than a third of
  // the bar. (The bar's layout would take the room from the status line, which stretches.)
  if (!CheckLine->isVisibleTo(this)) return;
  QStatusBar* bar = statusBar();
  int room = bar->contentsRect().width() - StatusLine->sizeHint().width();
  // Less what the bar's other widgets take (the progress bar, the buttons, widgets added at its
  // right end, the size grip), the spacing between them and a little margin.
  int items = 2;
  for (const QWidget* widget : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (widget == StatusLine || widget == CheckLine || !widget->isVisibleTo(bar)) continue;
    room -= widget->sizeHint().width();
    ++items;
  }
  const int spacing =
      std::max(bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, bar), 6);
  room -= items * spacing + 4;
  CheckLine->setMaximumWidth(std::max({room, bar->width() / 3, CheckLine->minimumSizeHint().width()}));
}

void TForm1::ShowCheckList() {
  if (Busy() || !FDriver.LoadCheck()) return;
  if (!CheckList) {
    CheckList = new TCheckDialog(this);
    connect(CheckList, &TCheckDialog::StationChosen, this,
            [this](int sectionIndex, int surveyIndex, const QString& station) {
              SelectStation(sectionIndex, surveyIndex, station);
            });
  }
  CheckList->SetCheck(CheckLine->text(), FDriver.CheckEntries());
  CheckList->show();
  CheckList->raise();
  CheckList->activateWindow();
}

bool TForm1::SelectStation(int sectionIndex, int surveyIndex, const QString& station) {
  if (Busy()) return false;
  QTreeWidgetItem* node = NodeOf(sectionIndex, surveyIndex);
  if (!node) return false;
  if (node == SurveyTree->currentItem())
    ShowSelectedSurvey();  // shown again from its first row
  else
    SurveyTree->setCurrentItem(node);
  SurveyTree->scrollToItem(node);
  const std::int32_t shot = FDriver.FirstShotWith(sectionIndex, surveyIndex, station.toStdString());
  if (shot >= 0) {
    ShotGrid->setCurrentCell(shot, 1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ShotGrid->scrollTo(ShotGrid->model()->index(shot, 1));
  }
  return true;
}

void TForm1::RestoreWindowState() {
  if (WindowSettingsFile.isEmpty()) return;
  QSettings settings(WindowSettingsFile, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("Window"));
  restoreGeometry(settings.value(QStringLiteral("Geometry")).toByteArray());
  Splitter1->restoreState(settings.value(QStringLiteral("Splitter")).toByteArray());
}

void TForm1::SaveWindowState() const {
  if (WindowSettingsFile.isEmpty()) return;
  QSettings settings(WindowSettingsFile, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("Window"));
  settings.setValue(QStringLiteral("Geometry"), saveGeometry());
  settings.setValue(QStringLiteral("Splitter"), Splitter1->saveState());
}

void TForm1::SetTree(const std::vector<TTreeNode>& nodes) {
  const QSignalBlocker blocker(SurveyTree);
  SurveyTree->clear();
  // The nodes are made apart from the tree and handed to it in one go: a tree of many thousand
  // nodes fills much faster so than node by node.
  QList<QTreeWidgetItem*> sections;
  QTreeWidgetItem* section = nullptr;
  for (const TTreeNode& node : nodes) {
    QTreeWidgetItem* item = new QTreeWidgetItem;
    if (node.Level <= 1 || !section) {
      sections << item;
      section = item;
    } else {
      section->addChild(item);
    }
    item->setText(0, Q(node.Text));
    if (node.ImageIndex >= 0 && node.ImageIndex < TreeImageCount) {
      // The selected icon is the normal one: a QIcon has no separate image for selection.
      item->setIcon(0, TreeIcon(node.ImageIndex));
      item->setData(0, ImageIndexRole, node.ImageIndex);
    }
    // Both indices in full: a node addresses any section and any survey.
    item->setData(0, SectionIndexRole, static_cast<int>(node.SectionIndex));
    item->setData(0, SurveyIndexRole, static_cast<int>(node.SurveyIndex));
  }
  SurveyTree->addTopLevelItems(sections);
  // A large tree starts with its sections collapsed; the selection opens its own.
  if (static_cast<int>(nodes.size()) <= CollapsedTreeNodes) SurveyTree->expandAll();
  // An empty tree: the window shows no file. Otherwise the plot model holds the file just loaded,
  // which the "Cave" tab draws from a copy made now, beside the window.
  if (nodes.empty()) {
    ForgetCave();
    return;
  }
  FinishSceneBuild();
  const TPlotModel& model = PlotModel();
  const std::string name = QFileInfo(Q(model.PlotFileName)).fileName().toStdString();
  auto build = [&model, name] { return std::make_shared<const TCaveScene>(model, name); };
  try {
    SceneBuild = std::async(std::launch::async, build);
  } catch (const std::system_error&) {  // no thread to be had: made when the tab is shown
    SceneBuild = std::async(std::launch::deferred, build);
  }
}

void TForm1::SelectTreeNode(int position) {
  QTreeWidgetItem* target = nullptr;
  if (position >= 0) {
    int index = 0;
    for (QTreeWidgetItemIterator it(SurveyTree); *it; ++it, ++index) {
      if (index == position) {
        target = *it;
        break;
      }
    }
    if (!target) throw std::out_of_range("Invalid index");
  }
  {
    const QSignalBlocker blocker(SurveyTree);
    SurveyTree->setCurrentItem(target);
  }
  if (target) {
    if (QTreeWidgetItem* parent = target->parent()) parent->setExpanded(true);
    SurveyTree->scrollToItem(target);
    ShowSelectedSurvey();
  } else {
    CaveSheet->View->SetSelection(-1, -1);
    ShowSurveyView(TSurveyView{});  // nothing to show: no shots of an earlier file stay in the grid
  }
}

void TForm1::AddRecentFile(const std::string& path) {
  ReopenMenu1->AddFile(Q(path));
}

void TForm1::ShowSurveyView(const TSurveyView& view) {
  ClearGrid(*ShotGrid, false);
  // Another survey starts at its first row, nothing selected.
  ShotGrid->SetShotRows(0);
  ShotGrid->clearSelection();
  ShotGrid->selectionModel()->setCurrentIndex(ShotGrid->model()->index(0, 1), QItemSelectionModel::NoUpdate);
  ShotGrid->scrollToTop();
  if (!view.HasFile) return;
  ShowText(SurFileDis, view.FileName);
  ShowText(SurDatumDis, view.Datum);
  ShowText(SurZoneDis, view.Zone);
  if (!view.HasSurvey) return;
  ShowText(SurNameDis, view.Name);
  ShowText(SurCommentDis, view.Comment);
  const QDate date(view.Year, view.Month, view.Day);
  SurDateDis->setText(date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : Q(view.DateText));
  SurDateDis->setCursorPosition(0);

  ShotGrid->setRowCount(std::max(view.RowCount, GridMinRowCount) - 1);
  const QString decimalPoint = QLocale().decimalPoint();
  for (std::size_t i = 0; i < view.Rows.size(); ++i) {
    for (int col = 0; col < GridColumns; ++col) {
      const int row = static_cast<int>(i);
      QTableWidgetItem* item = ShotGrid->item(row, col);
      if (!item) {
        item = new QTableWidgetItem;
        // Numbers line up on the right; the row numbers look like the header they belong to.
        item->setTextAlignment(col == 1 || col == 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                                    : Qt::AlignRight | Qt::AlignVCenter);
        if (col == 0) {
          item->setFlags(Qt::ItemIsEnabled);
          item->setBackground(ShotGrid->palette().button());
        }
        ShotGrid->setItem(row, col, item);
      }
      QString text = Q(view.Rows[i][static_cast<std::size_t>(col)]);
      // The numbers come with '.'; the grid shows them with the user's decimal separator.
      if (col >= 3) text.replace(QLatin1Char('.'), decimalPoint);
      item->setText(text);
    }
  }
  ShotGrid->SetShotRows(static_cast<int>(view.Rows.size()));
  ShotGrid->FitColumns();
}

void TForm1::ClearSurveyView() {
  for (QLineEdit* field : {SurFileDis, SurDatumDis, SurZoneDis, SurNameDis, SurDateDis, SurCommentDis})
    field->clear();
  // The grid as at the start: its header row above empty cells, the row numbers included.
  ShotGrid->setRowCount(0);
  ShotGrid->setRowCount(GridMinRowCount - 1);
  ShotGrid->SetShotRows(0);
}

bool TForm1::ConfirmOverwrite(const std::string& projectPath) {
  const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                           .arg(QDir::toNativeSeparators(Q(projectPath)));
  return QMessageBox::question(this, QStringLiteral("Save As"), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::ProcessMessages() {
  // Every 40 ms is often enough for a window that follows the mouse and repaints; processing
  // messages at each of a large load's progress points would cost it more than a tenth of its time.
  if (ProgressClock.isValid() && ProgressClock.elapsed() < ProgressInterval) return;
  ShowPendingProgress();
  QCoreApplication::processEvents();
  ProgressClock.start();
}

void TForm1::BeginBusy() {
  if (BusyDepth++ == 0) {
    FinishSceneBuild();  // a load is under way: the reader refills the plot model
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetCommandsEnabled(false);
  }
}

void TForm1::EndBusy() {
  if (BusyDepth == 0) return;
  if (--BusyDepth == 0) {
    ShowPendingProgress();
    QApplication::restoreOverrideCursor();
    SetCommandsEnabled(true);
  }
}

}  // namespace brenlock
