/*
 * Shows the application's Qt help collection in one help window, with contents, index and
 * full-text search beside a page browser. TQtHtmlHelp turns each HTML help command into a call on
 * that window, and creates the window lazily for the collection named in the request. A request
 * for another collection replaces the window. THelpBrowser loads pages and their style sheets and
 * pictures from the help engine. It sends web links to the desktop. THelpWindow maps context
 * numbers to pages through a "contexts.txt" page in the collection, read on first use.
 */
#include "ui/HelpWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brenlock {

namespace {

constexpr auto DefaultPage = "index.html";

// The full-text search keeps its index beside the collection. An installed collection lies in a
// folder the user cannot write, so it is used from a copy in the user's cache folder.
QString WritableCollection(const QString& collection) {
  // A writable folder is used in place, with no copy.
  const QFileInfo info(collection);
  if (QFileInfo(info.absolutePath()).isWritable()) return collection;
  const QString cache =
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
  // When the cache folder cannot be made, the read-only original is used and the search index may
  // not be written.
  if (!QDir().mkpath(cache)) return collection;
  const QDir source = info.absoluteDir();
  // Every collection and compressed help file of the folder is copied, since the collection refers
  // to its documentation files beside it.
  for (const QString& name :
       source.entryList({QStringLiteral("*.qhc"), QStringLiteral("*.qch")}, QDir::Files)) {
    const QString from = source.filePath(name), to = cache + u'/' + name;
    const QFileInfo copy(to);
    // A copy of the same size that is not older than its source counts as current and is kept.
    if (copy.exists() && copy.size() == QFileInfo(from).size() &&
        copy.lastModified() >= QFileInfo(from).lastModified())
      continue;
    // QFile::copy does not overwrite, so a stale copy is removed first.
    QFile::remove(to);
    QFile::copy(from, to);
  }
  return cache + u'/' + info.fileName();
}

}  // namespace

// Candidates are tried in order: the program's folder, then the installed share folder, then the
// build folder if one is configured. When none exists the first candidate is returned, so the
// caller still gets a path.
QString DefaultHelpFile() {
  const QString name = QStringLiteral("Brenlock.qhc");
  const QString programDir = QCoreApplication::applicationDirPath();
  QStringList candidates = {programDir + u'/' + name,
                            programDir + QStringLiteral("/../share/brenlock/help/") + name};
#ifdef BRENLOCK_HELP_BUILD_DIR
  candidates << QStringLiteral(BRENLOCK_HELP_BUILD_DIR "/") + name;
#endif
  for (const QString& candidate : candidates)
    if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
  return candidates.first();
}

// --- THelpBrowser

THelpBrowser::THelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), Engine(engine) {
  // The browser's own link handling would give the desktop the collection's own qthelp:
  // addresses, which no web browser opens.
  setOpenLinks(false);
  // With links not opened by the browser itself, every click reaches FollowLink through
  // anchorClicked.
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

void THelpBrowser::FollowLink(const QUrl& link) {
  // Relative links are taken against the page now shown. Collection pages stay in the browser, web
  // addresses go to the desktop, and any other scheme is ignored.
  const QUrl url = link.isRelative() ? source().resolved(link) : link;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("qthelp"))
    setSource(url);
  else if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    QDesktopServices::openUrl(url);
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
  // Style sheets and pictures come with relative addresses within the collection.
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  // Collection files come from the engine's store rather than the file system.
  if (url.scheme() == QLatin1String("qthelp")) return Engine.fileData(url);
  return QTextBrowser::loadResource(type, name);
}

// --- THelpWindow

THelpWindow::THelpWindow(const QString& collectionFile, QWidget* owner) : QWidget(owner, Qt::Window) {
  setWindowTitle(QStringLiteral("Brenlock Help"));
  resize(900, 600);

  // setupData must run before the namespace is read and before the content, index and search
  // widgets are taken from the engine.
  FEngine = new QHelpEngine(WritableCollection(collectionFile), this);
  FEngine->setupData();
  const QStringList namespaces = FEngine->registeredDocumentations();
  // Only the first registered documentation is used to build page addresses; with none, the
  // namespace is empty.
  Namespace = namespaces.isEmpty() ? QString() : namespaces.first();

  FBrowser = new THelpBrowser(*FEngine);
  Tabs = new QTabWidget;
  // The order these tabs are added in is the order of the indexes CurrentTab reports.
  Tabs->addTab(CreateContentsTab(), QStringLiteral("Contents"));
  Tabs->addTab(CreateIndexTab(), QStringLiteral("Index"));
  Tabs->addTab(CreateSearchTab(), QStringLiteral("Search"));

  auto* splitter = new QSplitter;
  splitter->addWidget(Tabs);
  splitter->addWidget(FBrowser);
  // The browser (index 1) takes the extra width when the window grows.
  splitter->setStretchFactor(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
}

QWidget* THelpWindow::CreateContentsTab() {
  QHelpContentWidget* contents = FEngine->contentWidget();
  connect(contents, &QHelpContentWidget::linkActivated, this, &THelpWindow::ShowPage);
  // One click on an entry opens its page, as a double click does.
  connect(contents, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (const QHelpContentItem* item = FEngine->contentModel()->contentItemAt(index)) {
      if (item->url().isValid()) ShowPage(item->url());
    }
  });
  // The content model is filled after setup, so the tree is expanded once its contents exist.
  connect(FEngine->contentModel(), &QHelpContentModel::contentsCreated, contents, &QTreeView::expandAll);
  return contents;
}

QWidget* THelpWindow::CreateIndexTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  FIndexFilter = new QLineEdit;
  FIndexFilter->setPlaceholderText(QStringLiteral("Type a keyword"));
  QHelpIndexWidget* index = FEngine->indexWidget();
  layout->addWidget(FIndexFilter);
  layout->addWidget(index);
  // Typing narrows the index to matching keywords, and Return opens the current entry.
  connect(FIndexFilter, &QLineEdit::textChanged, index,
          [index](const QString& text) { index->filterIndices(text); });
  connect(FIndexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& document, const QString&) { ShowPage(document.url); });
  connect(index, &QHelpIndexWidget::documentsActivated, this,
          [this](const QList<QHelpLink>& documents, const QString&) {
            // A keyword with several documents opens the first of them.
            if (!documents.isEmpty()) ShowPage(documents.first().url);
          });
  return page;
}

QWidget* THelpWindow::CreateSearchTab() {
  QHelpSearchEngine* search = FEngine->searchEngine();
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(search->queryWidget());
  layout->addWidget(search->resultWidget());
  connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
          [search] { search->search(search->queryWidget()->searchInput()); });
  connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &THelpWindow::ShowPage);
  // Starts building the full-text index, which is written beside the collection in use.
  search->scheduleIndexDocumentation();
  return page;
}

int THelpWindow::CurrentTab() const {
  return Tabs->currentIndex();
}

QString THelpWindow::IndexFilter() const {
  return FIndexFilter->text();
}

QUrl THelpWindow::PageUrl(const QString& page) const {
  QString path = page;
  while (path.startsWith(u'/')) path.remove(0, 1);
  return QUrl(QStringLiteral("qthelp://%1/doc/%2").arg(Namespace, path));
}

void THelpWindow::Present() {
  show();
  raise();
  activateWindow();
}

void THelpWindow::ShowPage(const QUrl& url) {
  FBrowser->setSource(url);
  Present();
}

void THelpWindow::ShowDefaultPage() {
  ShowPage(PageUrl(QLatin1String(DefaultPage)));
}

void THelpWindow::ShowContents() {
  Tabs->setCurrentIndex(tabContents);
  // The default page is loaded only when nothing is shown yet; a page already open stays.
  if (FBrowser->source().isEmpty()) FBrowser->setSource(PageUrl(QLatin1String(DefaultPage)));
  Present();
}

void THelpWindow::ShowIndex(const QString& keyword) {
  Tabs->setCurrentIndex(tabIndex);
  // Setting the text also filters the index through the textChanged connection.
  FIndexFilter->setText(keyword);
  if (FBrowser->source().isEmpty()) FBrowser->setSource(PageUrl(QLatin1String(DefaultPage)));
  Present();
  FIndexFilter->setFocus();
}

bool THelpWindow::ShowKeyword(const QString& keywords) {
  // Keywords are tried in order. For "Open; Save", "Save" is looked up only if "Open" has no
  // documents, and the first document of the first match is shown.
  for (const QString& keyword : keywords.split(u';', Qt::SkipEmptyParts)) {
    const QList<QHelpLink> documents = FEngine->documentsForKeyword(keyword.trimmed());
    if (!documents.isEmpty()) {
      ShowPage(documents.first().url);
      return true;
    }
  }
  return false;
}

QString THelpWindow::ContextPage(int contextNumber) {
  if (!ContextsRead) {
    // Set before reading, so a missing or empty file is not read again on later calls.
    ContextsRead = true;
    const QString text = QString::fromUtf8(FEngine->fileData(PageUrl(QStringLiteral("contexts.txt"))));
    for (const QString& line : text.split(u'\n')) {
      const QString entry = line.trimmed();
      if (entry.isEmpty() || entry.startsWith(u'#')) continue;
      const qsizetype equals = entry.indexOf(u'=');
      bool ok = false;
      const int number = entry.left(equals).trimmed().toInt(&ok);
      // Lines read "number = page". A line without "=" or with nothing before it is skipped, as is
      // a non-numeric number. A repeated number keeps its last page, so "12 = start.html" maps 12
      // to "start.html".
      if (equals > 0 && ok) Contexts[number] = entry.mid(equals + 1).trimmed();
    }
  }
  const auto found = Contexts.find(contextNumber);
  return found == Contexts.end() ? QString() : found->second;
}

// --- TQtHtmlHelp

TQtHtmlHelp::~TQtHtmlHelp() {
  // The window is deleted here as well as with its owner; the guarded pointer is null if the owner
  // already deleted it.
  delete FWindow.data();
}

THelpWindow* TQtHtmlHelp::WindowFor(QWidget* owner, const QString& collection) {
  const QString file = QFileInfo(collection).absoluteFilePath();
  // A request for another collection replaces the window, so one window serves one collection at a
  // time.
  if (FWindow && file != Collection) delete FWindow.data();
  if (!FWindow) {
    // The window stays above the main window and does not keep the program running after it.
    FWindow = new THelpWindow(file, owner ? owner->window() : nullptr);
    Collection = file;
  }
  return FWindow;
}

void TQtHtmlHelp::HtmlHelp(QWidget* owner, const QString& file, int command, const THelpData& data) {
  if (command == HH_CLOSE_ALL) {
    // Closing hides the window but keeps it, so a later request reopens it with its state.
    if (FWindow) FWindow->close();
    return;
  }
  // "FILE::/page.html": the collection, then the page within it.
  const qsizetype split = file.indexOf(QStringLiteral("::"));
  // "Brenlock.qhc::/intro.html" gives collection "Brenlock.qhc" and topic "/intro.html"; without
  // "::" the topic is empty.
  const QString collection = split < 0 ? file : file.left(split);
  const QString topic = split < 0 ? QString() : file.mid(split + 2);
  if (collection.isEmpty() || !QFileInfo::exists(collection))
    return;  // nothing to show, as with a missing file
  // The window is made for any command that passes the file check, even one the switch below
  // ignores.
  THelpWindow* window = WindowFor(owner, collection);

  switch (command) {
    case HH_DISPLAY_TOPIC:
      if (topic.isEmpty() || topic == QLatin1String("/"))
        window->ShowDefaultPage();
      else
        window->ShowPage(window->PageUrl(topic));
      break;
    case HH_DISPLAY_TOC:
      window->ShowContents();
      break;
    case HH_DISPLAY_INDEX: {
      const QString* keyword = std::get_if<QString>(&data);
      window->ShowIndex(keyword ? *keyword : QString());
      break;
    }
    case HH_KEYWORD_LOOKUP:
      if (const HH_AKLINK* link = std::get_if<HH_AKLINK>(&data)) {
        if (!window->ShowKeyword(link->pszKeywords) && link->fIndexOnFail)
          window->ShowIndex(link->pszKeywords.section(u';', 0, 0));
      }
      break;
    case HH_HELP_CONTEXT: {
      const std::intptr_t* number = std::get_if<std::intptr_t>(&data);
      // Without a number, or with a number that has no page, the default page is shown.
      const QString page = number ? window->ContextPage(static_cast<int>(*number)) : QString();
      if (page.isEmpty())
        window->ShowDefaultPage();
      else
        window->ShowPage(window->PageUrl(page));
      break;
    }
    default:
      break;
  }
}

}  // namespace brenlock
