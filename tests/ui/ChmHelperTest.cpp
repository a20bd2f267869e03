/*
 * Tests the help layer that turns WinHelp-style commands into HtmlHelp-style requests and the Qt
 * help window that serves them. Most tests inject TRecordingHtmlHelp in place of the real service
 * and then inspect the owner, file, command and data of each recorded request. TApplicationHelp is
 * a process-wide singleton holding the help file, the main window and the registered viewers, so
 * each test that sets the main window sets it back to null afterwards. The later tests use
 * TQtHtmlHelp and a real help collection built into BRENLOCK_HELP_BUILD_DIR.
 */
#include <QDesktopServices>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "ui/ChmHelper.h"
#include "ui/HelpWindow.h"

using namespace brenlock;

namespace {

// What the help service was asked.
struct TRequest {
  // The window the request was made for. It is null for the close-all sent on soft shutdown.
  QWidget* Owner;
  QString File;
  // One of the HH_ command codes.
  int Command;
  // A variant carrying either an integer, a string or an HH_AKLINK, depending on the command.
  THelpData Data;
};

class TRecordingHtmlHelp : public IHtmlHelp {
 public:
  std::vector<TRequest> Requests;
  void HtmlHelp(QWidget* owner, const QString& file, int command, const THelpData& data) override {
    Requests.push_back({owner, file, command, data});
  }
};

// A help manager with a fixed help file and owner.
class TFixedHelpManager : public IHelpManager {
 public:
  QString File;
  QWidget* Owner = nullptr;
  QString GetHelpFile() const override { return File; }
  QWidget* GetHandle() const override { return Owner; }
  // Release is ignored, so the manager keeps no state about viewers.
  void Release(int) override {}
};

QString CollectionFile() {
  // The macro and the literal join at compile time into one path string.
  return QStringLiteral(BRENLOCK_HELP_BUILD_DIR "/Brenlock.qhc");
}

// Records the addresses the program hands to the desktop (QDesktopServices) for its schemes.
class TDesktopRecorder : public QObject {
  Q_OBJECT

 public:
  // QDesktopServices calls the slot named "Open" on this object for every URL of a registered
  // scheme, instead of launching a real program.
  explicit TDesktopRecorder(const QStringList& schemes) : Schemes(schemes) {
    for (const QString& scheme : Schemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~TDesktopRecorder() override {
    // Unregistering in the destructor keeps later tests from calling into a deleted recorder.
    for (const QString& scheme : Schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url; }

 private:
  QStringList Schemes;
};

// The point of the viewport of `browser` where the page shows its link to `href`.
QPoint LinkPoint(const QTextBrowser& browser, const QString& href) {
  // This walks every block and every text fragment of the page until it finds a fragment whose
  // anchor points at href.
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() == href) {
        QTextCursor cursor(browser.document());
        // The +1 puts the cursor inside the link's text rather than on its first boundary, where
        // the position could belong to the preceding fragment.
        cursor.setPosition(fragment.position() + 1);
        return browser.cursorRect(cursor).center();
      }
    }
  }
  // (-1, -1) means no such link. Callers check x() before clicking.
  return {-1, -1};
}

QString PageOf(const THelpWindow& window) {
  const QUrl source = window.Browser().source();
  // The result is, for example, "troubleshooting.html#rename". Folders are dropped, so a page
  // compares by its name alone.
  return source.fileName() + (source.hasFragment() ? "#" + source.fragment() : QString());
}

}  // namespace

// Needed so that THelpData can be a QTest data column and a QTEST comparand.
Q_DECLARE_METATYPE(brenlock::THelpData)

class ChmHelperTest : public QObject {
  Q_OBJECT

 private slots:
  void commandTable_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<THelpData>("data");
    QTest::addColumn<int>("htmlCommand");
    QTest::addColumn<THelpData>("htmlData");
    // The data expected for commands whose argument the translation discards.
    const THelpData zero = std::intptr_t{0};
    // clang-format off
    QTest::newRow("HELP_CONTEXT")      << HELP_CONTEXT      << THelpData(std::intptr_t{42}) << HH_HELP_CONTEXT  << THelpData(std::intptr_t{42});
    // Quitting closes all help windows and drops the caller's data (7 here).
    QTest::newRow("HELP_QUIT")         << HELP_QUIT         << THelpData(std::intptr_t{7})  << HH_CLOSE_ALL     << zero;
    QTest::newRow("HELP_CONTENTS")     << HELP_CONTENTS     << zero                         << HH_DISPLAY_TOC   << zero;
    QTest::newRow("HELP_CONTEXTPOPUP") << HELP_CONTEXTPOPUP << THelpData(std::intptr_t{9})  << HH_HELP_CONTEXT  << THelpData(std::intptr_t{9});
    QTest::newRow("HELP_FINDER")       << HELP_FINDER       << THelpData(std::intptr_t{5})  << HH_DISPLAY_TOPIC << THelpData(std::intptr_t{5});
    QTest::newRow("HELP_KEY")          << HELP_KEY          << THelpData(QString("Recon"))  << HH_DISPLAY_INDEX << THelpData(QString("Recon"));
    // An empty partial keyword opens the default topic.
    QTest::newRow("HELP_PARTIALKEY")   << HELP_PARTIALKEY   << THelpData(QString())         << HH_DISPLAY_TOPIC << zero;
    // Any command not in the table falls back to showing the default topic.
    QTest::newRow("unknown")           << 9999              << THelpData(std::intptr_t{3})  << HH_DISPLAY_TOPIC << zero;
    // clang-format on
  }
  void commandTable() {
    QFETCH(int, command);
    QFETCH(THelpData, data);
    QWidget mainWindow;
    auto recorder = std::make_shared<TRecordingHtmlHelp>();
    // The helper registers with the application help singleton, so both paths below reach the same
    // recorder.
    TCHMHelper helper(&mainWindow, recorder);
    TApplicationHelp& application = TApplicationHelp::Instance();
    application.SetHelpFile("/opt/brenlock/Brenlock.qhc");
    application.SetMainWindow(&mainWindow);

    bool callHelp = true;
    // HelpHook reports the command as handled and clears callHelp, so the framework does not also
    // run its own help.
    QVERIFY(helper.HelpHook(command, data, callHelp));
    QVERIFY(!callHelp);
    QVERIFY(application.HelpCommand(command, data));  // the same through the application
    // One request comes from the hook and one from the application. Both are checked against the
    // same expected row.
    QCOMPARE(recorder->Requests.size(), 2u);
    for (const TRequest& request : recorder->Requests) {
      QCOMPARE(request.Owner, &mainWindow);
      QCOMPARE(request.File, QString("/opt/brenlock/Brenlock.qhc"));
      QTEST(request.Command, "htmlCommand");
      QTEST(request.Data, "htmlData");
    }
    // Resetting the singleton's main window keeps a dangling pointer from outliving this stack
    // widget.
    application.SetMainWindow(nullptr);
  }

  void viewerOperations() {
    auto recorder = std::make_shared<TRecordingHtmlHelp>();
    THTMLHelpViewer viewer(recorder);
    TFixedHelpManager manager;
    QWidget owner;
    manager.File = "/help/BRENLOCK.QHC";
    manager.Owner = &owner;
    viewer.HelpManager = &manager;

    // The viewer accepts any keyword as one help string while the manager's file is a help
    // collection.
    QCOMPARE(viewer.GetViewerName(), QString("HTMLHelp Viewer"));
    QCOMPARE(viewer.UnderstandsKeyword("Recon"), 1);
    QCOMPARE(viewer.GetHelpStrings("Recon"), QStringList({"Recon"}));
    QVERIFY(viewer.CanShowTableOfContents());
    QVERIFY(viewer.UnderstandsTopic("saving.html"));
    // The context file named here is not consulted. The check uses the manager's help file.
    QVERIFY(viewer.UnderstandsContext(4, "other.hlp"));  // decided by the application's help file

    viewer.ShowTableOfContents();
    viewer.ShowHelp("backup");
    // Displaying by context uses the file passed in, not the manager's.
    viewer.DisplayHelpByContext(4, "/elsewhere/Other.qhc");
    // SoftShutDown closes every help window without an owner or file, as request 3 shows.
    viewer.SoftShutDown();
    QCOMPARE(recorder->Requests.size(), 4u);

    const TRequest& toc = recorder->Requests[0];
    QCOMPARE(toc.Owner, &owner);
    QCOMPARE(toc.File, manager.File);
    QCOMPARE(toc.Command, HH_DISPLAY_TOC);
    QCOMPARE(toc.Data, THelpData(std::intptr_t{0}));

    const TRequest& lookup = recorder->Requests[1];
    QCOMPARE(lookup.Command, HH_KEYWORD_LOOKUP);
    // Keyword help travels as an HH_AKLINK inside the data variant.
    const auto* link = std::get_if<HH_AKLINK>(&lookup.Data);
    QVERIFY(link);
    // cbStruct holds the structure's own size, as HtmlHelp structures require.
    QCOMPARE(link->cbStruct, int(sizeof(HH_AKLINK)));
    QVERIFY(!link->fReserved);
    QCOMPARE(link->pszKeywords, QString("backup"));
    QVERIFY(link->pszUrl.isNull() && link->pszMsgText.isNull() && link->pszMsgTitle.isNull() &&
            link->pszWindow.isNull());
    // fIndexOnFail makes an unknown keyword open the index instead of failing.
    QVERIFY(link->fIndexOnFail);

    const TRequest& context = recorder->Requests[2];
    QCOMPARE(context.File, QString("/elsewhere/Other.qhc"));
    QCOMPARE(context.Command, HH_HELP_CONTEXT);
    QCOMPARE(context.Data, THelpData(std::intptr_t{4}));

    const TRequest& close = recorder->Requests[3];
    QVERIFY(close.Owner == nullptr);
    QVERIFY(close.File.isEmpty());
    QCOMPARE(close.Command, HH_CLOSE_ALL);

    // Full shutdown also closes everything and detaches the manager. Once detached, the viewer
    // understands no topic.
    viewer.ShutDown();
    QCOMPARE(recorder->Requests.back().Command, HH_CLOSE_ALL);
    QVERIFY(viewer.HelpManager == nullptr);
    QVERIFY(!viewer.UnderstandsTopic("saving.html"));
  }

  void viewerLeavesOtherFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("winHelp");
    // The extension match ignores case and must be at the very end: ".qhc.bak" and a bare name are
    // not claimed.
    QTest::newRow("collection") << "/h/Brenlock.qhc" << true << false;
    QTest::newRow("upper case") << "/h/BRENLOCK.QHC" << true << false;
    QTest::newRow("mixed case") << "C:\\Help\\Brenlock.QhC" << true << false;
    QTest::newRow("winhelp") << "/h/OLD.HLP" << false << true;
    QTest::newRow("winhelp lower") << "/h/old.hlp" << false << true;
    QTest::newRow("qhc inside name") << "/h/Brenlock.qhc.bak" << false << false;
    QTest::newRow("no extension") << "/h/Brenlock" << false << false;
  }
  void viewerLeavesOtherFiles() {
    QFETCH(QString, file);
    QFETCH(bool, html);
    QFETCH(bool, winHelp);
    auto recorder = std::make_shared<TRecordingHtmlHelp>();
    THTMLHelpViewer viewer(recorder);
    TFixedHelpManager manager;
    manager.File = file;
    viewer.HelpManager = &manager;
    QCOMPARE(viewer.UnderstandsKeyword("x"), html ? 1 : 0);
    QCOMPARE(viewer.GetHelpStrings("x").size(), html ? 1 : 0);
    QCOMPARE(viewer.CanShowTableOfContents(), html);
    QCOMPARE(viewer.UnderstandsTopic("x"), html);

    // For the same files, the WinHelp tester claims only .hlp names and reports no help strings,
    // path or default file.
    TWinHelpMakeBehave tester;
    QCOMPARE(tester.CanShowALink("x", file), winHelp);
    QCOMPARE(tester.CanShowTopic("x", file), winHelp);
    QCOMPARE(tester.CanShowContext(1, file), winHelp);
    QVERIFY(tester.GetHelpStrings("x").isEmpty());
    QVERIFY(tester.GetHelpPath().isEmpty());
    QVERIFY(tester.GetDefaultHelpFile().isEmpty());
  }

  void displayTopic_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("file");
    // The topic is joined to the file with "::/". A leading slash is not doubled, and an empty
    // topic leaves the bare file.
    QTest::newRow("without slash") << "saving.html"
                                   << "/h/Brenlock.qhc::/saving.html";
    QTest::newRow("with slash") << "/saving.html"
                                << "/h/Brenlock.qhc::/saving.html";
    QTest::newRow("empty") << ""
                           << "/h/Brenlock.qhc";
  }
  void displayTopic() {
    QFETCH(QString, topic);
    auto recorder = std::make_shared<TRecordingHtmlHelp>();
    THTMLHelpViewer viewer(recorder);
    TFixedHelpManager manager;
    manager.File = "/h/Brenlock.qhc";
    viewer.HelpManager = &manager;
    viewer.DisplayTopic(topic);
    QCOMPARE(recorder->Requests.size(), 1u);
    QTEST(recorder->Requests[0].File, "file");
    QCOMPARE(recorder->Requests[0].Command, HH_DISPLAY_TOPIC);
  }

  void helperRegistersAndReleases() {
    TApplicationHelp& application = TApplicationHelp::Instance();
    application.SetHelpFile("/h/Brenlock.qhc");
    const std::size_t before = application.ViewerCount();
    auto recorder = std::make_shared<TRecordingHtmlHelp>();
    {
      TCHMHelper helper(nullptr, recorder);
      // Constructing a helper adds exactly one viewer to the application, and destroying it
      // removes that viewer again.
      QCOMPARE(application.ViewerCount(), before + 1);
      QVERIFY(helper.Viewer()->HelpManager == &application);
      // A positive ViewerID shows the application assigned the viewer an ID when it was
      // registered.
      QVERIFY(helper.Viewer()->ViewerID > 0);
      // The helper also installs a TWinHelpMakeBehave as the application's WinHelp tester.
      QVERIFY(dynamic_cast<TWinHelpMakeBehave*>(application.WinHelpTester.get()));

      // The framework's own requests reach the viewer.
      QVERIFY(application.HelpJump("opening.html"));
      QVERIFY(application.HelpKeyword("Reopen"));
      QVERIFY(application.HelpContext(2));
      QVERIFY(application.ShowTableOfContents());
      QCOMPARE(recorder->Requests.size(), 4u);
      QCOMPARE(recorder->Requests[0].File, QString("/h/Brenlock.qhc::/opening.html"));
      QCOMPARE(recorder->Requests[1].Command, HH_KEYWORD_LOOKUP);
      QCOMPARE(recorder->Requests[2].Command, HH_HELP_CONTEXT);
      QCOMPARE(recorder->Requests[3].Command, HH_DISPLAY_TOC);
    }
    // Leaving the scope destroyed the helper. It unregistered and closed every help window on the
    // way out.
    QCOMPARE(application.ViewerCount(), before);
    QCOMPARE(recorder->Requests.back().Command, HH_CLOSE_ALL);
    // With the hook gone, the application has nothing to handle the command and reports false.
    QVERIFY(!application.HelpCommand(HELP_CONTENTS, std::intptr_t{0}));  // the hook is gone
  }

  void closingTheOwnerClosesHelp() {
    auto recorder = std::make_shared<TRecordingHtmlHelp>();
    QWidget mainWindow;
    TCHMHelper helper(&mainWindow, recorder);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // Showing the window may already have produced requests. Clearing them leaves only those
    // caused by the close.
    recorder->Requests.clear();
    mainWindow.close();
    QCOMPARE(recorder->Requests.size(), 1u);
    QCOMPARE(recorder->Requests[0].Command, HH_CLOSE_ALL);
  }

  void collectionListsPages() {
    QVERIFY2(QFileInfo::exists(CollectionFile()), qPrintable(CollectionFile()));
    QHelpEngine engine(CollectionFile());
    QVERIFY(engine.setupData());
    QHelpContentModel* model = engine.contentModel();
    // The contents are built in the background. Wait for contentsCreated, up to 10 seconds, only
    // if they are not ready yet.
    if (model->rowCount() == 0) {
      QSignalSpy created(model, &QHelpContentModel::contentsCreated);
      QVERIFY(created.wait(10000));
    }
    // One top entry whose children are the chapters checked below.
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(root.data().toString(), QString("Brenlock"));
    QStringList titles;
    for (int row = 0; row < model->rowCount(root); ++row)
      titles << model->index(row, 0, root).data().toString();
    QCOMPARE(titles, QStringList({"Opening a plot", "The survey tree and the shot grid", "The cave view",
                                  "Saving the survey project", "The output files",
                                  "The command-line converter", "Troubleshooting"}));
    const QString ns = engine.registeredDocumentations().value(0);
    for (const char* page : {"index.html", "opening.html", "tree.html", "cave.html", "saving.html",
                             "formats.html", "commandline.html", "troubleshooting.html", "brenlock.css"}) {
      const QByteArray bytes = engine.fileData(QUrl(QString("qthelp://%1/doc/%2").arg(ns, page)));
      QVERIFY2(!bytes.isEmpty(), page);
    }
    // Each keyword must be in the index, since keyword help and the index tab rely on it.
    QVERIFY(!engine.documentsForKeyword("Recon").isEmpty());
    QVERIFY(!engine.documentsForKeyword("Cannot Rename File").isEmpty());
    QVERIFY(!engine.documentsForKeyword("Export view").isEmpty());
  }

  void helpWindowServesCommands() {
    QWidget mainWindow;
    TApplicationHelp& application = TApplicationHelp::Instance();
    application.SetHelpFile(CollectionFile());
    application.SetMainWindow(&mainWindow);
    auto service = std::make_shared<TQtHtmlHelp>();
    TCHMHelper helper(&mainWindow, service);
    mainWindow.show();

    // Help, Search for Help On: the default page.
    QVERIFY(application.HelpCommand(HELP_PARTIALKEY, QString()));
    // After serving the first command, the service owns a window parented to the application's
    // main window.
    THelpWindow* window = service->Window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), &mainWindow);
    QCOMPARE(PageOf(*window), QString("index.html"));
    // The stylesheet must load through the browser's resource lookup, or pages lose their styling.
    QVERIFY(window->Browser().toPlainText().contains("rebuilds cave-survey data"));
    QVERIFY(window->Browser()
                .loadResource(QTextDocument::StyleSheetResource, QUrl("brenlock.css"))
                .toByteArray()
                .contains("font-family"));

    // Help, Contents.
    QVERIFY(application.HelpCommand(HELP_CONTENTS, std::intptr_t{0}));
    QCOMPARE(window->CurrentTab(), int(THelpWindow::tabContents));

    // A topic with and without its leading slash.
    QVERIFY(application.HelpJump("commandline.html"));
    QCOMPARE(PageOf(*window), QString("commandline.html"));
    QVERIFY(application.HelpJump("/saving.html"));
    QCOMPARE(PageOf(*window), QString("saving.html"));
    QVERIFY(window->Browser().toPlainText().contains("Recon"));

    // Keyword look-up, and the index when the keyword is unknown.
    QVERIFY(application.HelpKeyword("Cannot Rename File"));
    // A known keyword lands on its anchor within the page.
    QCOMPARE(PageOf(*window), QString("troubleshooting.html#rename"));
    // An unknown keyword opens the index tab with the keyword as the filter, instead of failing.
    QVERIFY(application.HelpKeyword("stalactite"));
    QCOMPARE(window->CurrentTab(), int(THelpWindow::tabIndex));
    QCOMPARE(window->IndexFilter(), QString("stalactite"));

    // Context numbers.
    QVERIFY(application.HelpCommand(HELP_CONTEXT, std::intptr_t{4}));
    QCOMPARE(PageOf(*window), QString("saving.html"));
    // An unknown context number falls back to the default page.
    QVERIFY(application.HelpCommand(HELP_CONTEXT, std::intptr_t{999}));
    QCOMPARE(PageOf(*window), QString("index.html"));

    // Help on a keyword opens the index there.
    QVERIFY(application.HelpCommand(HELP_KEY, QString("backup")));
    QCOMPARE(window->CurrentTab(), int(THelpWindow::tabIndex));
    QCOMPARE(window->IndexFilter(), QString("backup"));

    // Closing the main window closes the help window.
    mainWindow.close();
    // The help window follows its owner's close.
    QVERIFY(!window->isVisible());
    application.SetMainWindow(nullptr);
  }

  void linksOfPagesOpenInTheHelpWindow() {
    // Catching these schemes makes any hand-off to the desktop visible in Opened instead of
    // opening a real program.
    TDesktopRecorder desktop({"qthelp", "http", "https", "file", "mailto"});
    THelpWindow window(CollectionFile());
    window.resize(900, 600);
    window.ShowDefaultPage();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    THelpBrowser& browser = window.Browser();

    // A click on a link to another page of the help opens it here, and Back returns.
    const QPoint link = LinkPoint(browser, "saving.html");
    // Guards against LinkPoint's (-1, -1) when the default page has no such link.
    QVERIFY(link.x() >= 0);
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, link);
    QCOMPARE(PageOf(window), QString("saving.html"));
    QVERIFY(browser.toPlainText().contains("Recon"));
    browser.backward();
    QCOMPARE(PageOf(window), QString("index.html"));
    // A place on another page, and on the same page.
    browser.FollowLink(QUrl("saving.html#backups"));
    QCOMPARE(PageOf(window), QString("saving.html#backups"));
    // A bare fragment resolves against the current page.
    browser.FollowLink(QUrl("#recon"));
    QCOMPARE(PageOf(window), QString("saving.html#recon"));
    // Links within the help never reach the desktop.
    QVERIFY(desktop.Opened.isEmpty());

    // Web links go to the desktop's browser; other schemes nowhere.
    browser.FollowLink(QUrl("https://example.org/caves"));
    browser.FollowLink(QUrl("http://example.org/"));
    // Only http and https are handed to the desktop. file and mailto links are dropped, and the
    // help page stays as it was.
    browser.FollowLink(QUrl("file:///etc/passwd"));
    browser.FollowLink(QUrl("mailto:someone@example.org"));
    QCOMPARE(desktop.Opened, (QList<QUrl>{QUrl("https://example.org/caves"), QUrl("http://example.org/")}));
    QCOMPARE(PageOf(window), QString("saving.html#recon"));
  }

  void oneClickOnAContentsEntryOpensItsPage() {
    THelpWindow window(CollectionFile());
    window.resize(900, 600);
    window.ShowContents();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHelpContentWidget* contents = window.Engine().contentWidget();
    QHelpContentModel* model = window.Engine().contentModel();
    // QTRY_VERIFY waits because the contents model fills in after the window is shown.
    QTRY_VERIFY(model->rowCount() > 0);
    // Expanding makes the chapter rows visible, so visualRect gives a point that can be clicked.
    contents->expandAll();
    QModelIndex saving;
    const QModelIndex top = model->index(0, 0);
    for (int row = 0; row < model->rowCount(top); ++row)
      if (model->contentItemAt(model->index(row, 0, top))->title() == "Saving the survey project")
        saving = model->index(row, 0, top);
    QVERIFY(saving.isValid());
    // A single click, not a double click, must open the page.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualRect(saving).center());
    QCOMPARE(PageOf(window), QString("saving.html"));
  }

  void missingHelpFileShowsNothing() {
    auto service = std::make_shared<TQtHtmlHelp>();
    // A help file that does not exist produces no window at all.
    service->HtmlHelp(nullptr, "/nowhere/Brenlock.qhc", HH_DISPLAY_TOC, std::intptr_t{0});
    QVERIFY(service->Window() == nullptr);
  }

  // The help file the program looks for by default must be present in the build.
  void defaultHelpFileIsFound() { QVERIFY(QFileInfo::exists(DefaultHelpFile())); }
};

QTEST_MAIN(ChmHelperTest)
#include "ChmHelperTest.moc"
