// Pictures of the components for a look by eye, taken only when asked:
//   BRENLOCK_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1280x800x24"
//   test_screenshot
#include <QFormLayout>
#include <QGroupBox>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

#include "ui/ChmHelper.h"
#include "ui/Gauges.h"
#include "ui/HelpWindow.h"
#include "ui/Reopen.h"
#include "ui/SpinButtons.h"

using namespace brenlock;

// Builds a window of the components, opens the reopen menu and the help viewer on its pages, and
// saves a grab of the whole screen after each step.
class ScreenshotTest : public QObject {
  Q_OBJECT

  QString Dir;

  void Save(const QString& name) {
    // grabWindow(0) grabs the entire screen, so the main window, the menu popup and the separate
    // help window all appear in one picture.
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen->grabWindow(0).save(Dir + "/" + name));
  }

 private slots:
  void initTestCase() {
    Dir = qEnvironmentVariable("BRENLOCK_SCREENSHOT_DIR");
    // Skipping in initTestCase skips every test of the class, so nothing is shown on screen unless
    // a directory is set.
    if (Dir.isEmpty()) QSKIP("BRENLOCK_SCREENSHOT_DIR not set");
  }

  void componentsAndHelp() {
    QWidget window;
    window.setWindowTitle("Brenlock components");
    window.move(20, 20);
    auto* layout = new QVBoxLayout(&window);
    auto* menuBar = new QMenuBar;
    QMenu* file = menuBar->addMenu("&File");
    QMenu* reopenMenu = file->addMenu("&Reopen");
    TReopenMenu reopen;
    reopen.SetMenuItem(reopenMenu);
    for (const char* path :
         {"/caves/Fisher Ridge.plt", "/caves/Big Bend.PLT", "/surveys/2024/Lost Creek.plt"})
      reopen.AddFile(path);
    layout->setMenuBar(menuBar);

    auto* status = new QGroupBox("Conversion Status");
    auto* statusLayout = new QFormLayout(status);
    // Left at its default state, this gauge shows the empty bar; the other two show a partly
    // filled bar and a pie.
    auto* gauge = new TGauge;
    gauge->setFixedSize(193, 17);
    statusLayout->addRow("Progress:", gauge);
    auto* busy = new TGauge;
    busy->setFixedSize(193, 17);
    busy->SetForeColor(QColor(0, 0, 160));
    busy->SetProgress(42);
    statusLayout->addRow("At 42:", busy);
    auto* pie = new TGauge;
    pie->setFixedSize(60, 60);
    pie->SetKind(TGaugeKind::gkPie);
    pie->SetForeColor(QColor(0, 120, 0));
    pie->SetProgress(70);
    statusLayout->addRow("Pie:", pie);
    layout->addWidget(status);

    auto* fields = new QGroupBox("Survey");
    auto* fieldLayout = new QFormLayout(fields);
    const std::pair<const char*, const char*> values[] = {
        {" Name:", "A1"}, {" Date:", "12/3/98"}, {" Comment:", "Entrance series to the Dome room"}};
    for (const auto& [label, text] : values) {
      auto* edit = new TEditEx;
      edit->setReadOnly(true);
      edit->setText(text);
      fieldLayout->addRow(label, edit);
    }
    auto* right = new TEditEx;
    right->SetAlignment(TAlignment::taRightJustify);
    right->setText("1234");
    fieldLayout->addRow(" Right-aligned:", right);
    layout->addWidget(fields);
    window.resize(420, 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The short waits give the window system time to finish drawing before the screen is grabbed.
    QTest::qWait(300);
    Save("components.png");

    reopenMenu->popup(window.mapToGlobal(QPoint(30, 40)));
    QTest::qWait(300);
    Save("reopen-menu.png");
    // Closing the popup keeps it out of the following help pictures.
    reopenMenu->hide();

    TApplicationHelp& application = TApplicationHelp::Instance();
    application.SetHelpFile(DefaultHelpFile());
    application.SetMainWindow(&window);
    auto service = std::make_shared<TQtHtmlHelp>();
    TCHMHelper helper(&window, service);
    application.HelpCommand(HELP_CONTENTS, std::intptr_t{0});
    application.HelpJump("saving.html");
    // The help window exists only after the help calls above have opened it through the service,
    // so it is checked before use.
    THelpWindow* help = service->Window();
    QVERIFY(help);
    help->move(460, 20);
    QTest::qWait(800);
    Save("help-contents.png");

    application.HelpKeyword("no such keyword");
    QTest::qWait(300);
    Save("help-index.png");

    QHelpSearchEngine* search = help->Engine().searchEngine();
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    search->reindexDocumentation();
    // Searching needs the index built first; the wait gives up after five seconds without failing
    // the test.
    indexed.wait(5000);
    search->queryWidget()->setSearchInput("backup");
    search->search("backup");
    QSignalSpy found(search, &QHelpSearchEngine::searchingFinished);
    found.wait(5000);
    // The search results are only visible once the search tab is the current one.
    help->findChild<QTabWidget*>()->setCurrentIndex(THelpWindow::tabSearch);
    QTest::qWait(300);
    Save("help-search.png");
  }
};

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
