/*
 * Routes the application's help requests to registered help viewers and turns WinHelp-style
 * commands into calls on an HTML help service. TApplicationHelp is a process-wide singleton that
 * numbers each viewer it registers and gives each keyword, topic, context or contents request to
 * the first viewer, in registration order, that claims it. THTMLHelpViewer claims requests only
 * while the help file ends in qhc; TWinHelpMakeBehave claims hlp files. TCHMHelper registers its
 * viewer and installs the OnHelp hook, and undoes both when destroyed.
 */
#include "ui/ChmHelper.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "ui/HelpWindow.h"

namespace brenlock {

namespace {

// Case is ignored, so "Help.QHC" matches "qhc"; a name with no dot has an empty suffix and matches
// neither kind.
bool HasSuffix(const QString& fileName, QLatin1String suffix) {
  return QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsHtmlHelpFile(const QString& fileName) {
  return HasSuffix(fileName, QLatin1String("qhc"));
}

bool IsWinHelpFile(const QString& fileName) {
  return HasSuffix(fileName, QLatin1String("hlp"));
}

// --- TApplicationHelp

TApplicationHelp& TApplicationHelp::Instance() {
  static TApplicationHelp help;
  return help;
}

// The slot clears MainWindow only while it still holds this window, so destroying a window that
// has since been replaced leaves the newer one in place.
void TApplicationHelp::SetMainWindow(QWidget* window) {
  MainWindow = window;
  if (window) {
    QObject::connect(window, &QObject::destroyed, [this, window] {
      if (MainWindow == window) MainWindow = nullptr;
    });
  }
}

QWidget* TApplicationHelp::GetHandle() const {
  // Prefers the top-level window of the focused widget, so help opens over the active dialog;
  // otherwise falls back to the main window, which may be null.
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return MainWindow;
}

// Numbers come from a pre-increment and are not reused after Release. The viewer learns its number
// before it is stored, and `manager` is pointed at this object so the viewer can later release
// itself by that number.
int TApplicationHelp::RegisterViewer(std::shared_ptr<ICustomHelpViewer> viewer, IHelpManager*& manager) {
  const int number = ++NextNumber;
  viewer->NotifyID(number);
  Viewers.emplace_back(number, std::move(viewer));
  manager = this;
  return number;
}

void TApplicationHelp::Release(int viewerNumber) {
  std::erase_if(Viewers, [viewerNumber](const auto& entry) { return entry.first == viewerNumber; });
}

// With no hook the command counts as unhandled; otherwise the hook's result is returned, and the
// callHelp it sets is not read here.
bool TApplicationHelp::HelpCommand(int command, const THelpData& data) {
  if (!OnHelp) return false;
  bool callHelp = true;
  return OnHelp(command, data, callHelp);
}

// Only the first viewer with a positive answer shows the keyword; later viewers are not asked.
bool TApplicationHelp::HelpKeyword(const QString& keyword) {
  for (const auto& [number, viewer] : Viewers) {
    if (viewer->UnderstandsKeyword(keyword) > 0) {
      viewer->ShowHelp(keyword);
      return true;
    }
  }
  return false;
}

bool TApplicationHelp::HelpJump(const QString& topic) {
  for (const auto& [number, viewer] : Viewers) {
    // Viewers without the extended interface are skipped rather than ending the search.
    auto* extended = dynamic_cast<IExtendedHelpViewer*>(viewer.get());
    if (extended && extended->UnderstandsTopic(topic)) {
      extended->DisplayTopic(topic);
      return true;
    }
  }
  return false;
}

bool TApplicationHelp::HelpContext(int contextNumber) {
  for (const auto& [number, viewer] : Viewers) {
    auto* extended = dynamic_cast<IExtendedHelpViewer*>(viewer.get());
    if (extended && extended->UnderstandsContext(contextNumber, HelpFile)) {
      extended->DisplayHelpByContext(contextNumber, HelpFile);
      return true;
    }
  }
  return false;
}

bool TApplicationHelp::ShowTableOfContents() {
  for (const auto& [number, viewer] : Viewers) {
    if (viewer->CanShowTableOfContents()) {
      viewer->ShowTableOfContents();
      return true;
    }
  }
  return false;
}

// --- THTMLHelpViewer

int THTMLHelpViewer::UnderstandsKeyword(const QString&) const {
  return IsHtmlHelpFile(HelpFile()) ? 1 : 0;
}

QStringList THTMLHelpViewer::GetHelpStrings(const QString& keyword) const {
  return IsHtmlHelpFile(HelpFile()) ? QStringList{keyword} : QStringList{};
}

bool THTMLHelpViewer::CanShowTableOfContents() const {
  return IsHtmlHelpFile(HelpFile());
}

void THTMLHelpViewer::ShowTableOfContents() {
  Service->HtmlHelp(Owner(), HelpFile(), HH_DISPLAY_TOC, std::intptr_t{0});
}

void THTMLHelpViewer::ShowHelp(const QString& keyword) {
  HH_AKLINK link;
  link.pszKeywords = keyword;
  link.fIndexOnFail = true;
  Service->HtmlHelp(Owner(), HelpFile(), HH_KEYWORD_LOOKUP, link);
}

void THTMLHelpViewer::SoftShutDown() {
  Service->HtmlHelp(nullptr, QString(), HH_CLOSE_ALL, std::intptr_t{0});
}

void THTMLHelpViewer::ShutDown() {
  SoftShutDown();
  // With the manager cleared, the helper's destructor does not call Release for this viewer.
  HelpManager = nullptr;
}

bool THTMLHelpViewer::UnderstandsTopic(const QString&) const {
  return IsHtmlHelpFile(HelpFile());
}

void THTMLHelpViewer::DisplayTopic(const QString& topic) {
  QString file = HelpFile();
  if (!topic.isEmpty())
    file += topic.startsWith(u'/') ? QStringLiteral("::") + topic : QStringLiteral("::/") + topic;
  Service->HtmlHelp(Owner(), file, HH_DISPLAY_TOPIC, std::intptr_t{0});
}

bool THTMLHelpViewer::UnderstandsContext(int, const QString&) const {
  return IsHtmlHelpFile(HelpFile());
}

void THTMLHelpViewer::DisplayHelpByContext(int contextNumber, const QString& helpFile) {
  Service->HtmlHelp(Owner(), helpFile, HH_HELP_CONTEXT, std::intptr_t{contextNumber});
}

// --- TWinHelpMakeBehave

bool TWinHelpMakeBehave::CanShowALink(const QString&, const QString& fileName) const {
  return IsWinHelpFile(fileName);
}

bool TWinHelpMakeBehave::CanShowTopic(const QString&, const QString& fileName) const {
  return IsWinHelpFile(fileName);
}

bool TWinHelpMakeBehave::CanShowContext(int, const QString& fileName) const {
  return IsWinHelpFile(fileName);
}

// --- TCHMHelper

TCHMHelper::TCHMHelper(QObject* owner, std::shared_ptr<IHtmlHelp> service)
    : QObject(owner), FService(std::move(service)) {
  // A null service is replaced by the Qt-based one before the viewer is built, so the viewer
  // receives a non-null service.
  if (!FService) FService = std::make_shared<TQtHtmlHelp>();
  FViewer = std::make_shared<THTMLHelpViewer>(FService);
  TApplicationHelp& application = TApplicationHelp::Instance();
  application.WinHelpTester = std::make_shared<TWinHelpMakeBehave>();
  application.RegisterViewer(FViewer, FViewer->HelpManager);
  // The hook captures this, so it has to be cleared before the helper is gone; the destructor does
  // that first.
  application.OnHelp = [this](int command, const THelpData& data, bool& callHelp) {
    return HelpHook(command, data, callHelp);
  };
  // Closing the window that owns the helper closes the help windows.
  if (auto* window = qobject_cast<QWidget*>(owner)) window->installEventFilter(this);
}

TCHMHelper::~TCHMHelper() {
  TApplicationHelp& application = TApplicationHelp::Instance();
  application.OnHelp = nullptr;
  if (FViewer) {
    FViewer->SoftShutDown();
    if (FViewer->HelpManager) FViewer->HelpManager->Release(FViewer->ViewerID);
  }
}

bool TCHMHelper::eventFilter(QObject* watched, QEvent* event) {
  // Only a non-spontaneous Hide of the owning window closes the help windows; a spontaneous hide,
  // such as one sent by the window system, leaves them open.
  if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent() && FViewer)
    FViewer->SoftShutDown();
  return QObject::eventFilter(watched, event);
}

bool TCHMHelper::HelpHook(int command, const THelpData& data, bool& callHelp) {
  QWidget* focus = QApplication::focusWidget();
  // The focused widget itself is the owner, not its window; the application's handle is used only
  // when nothing has focus.
  QWidget* owner = focus ? focus : TApplicationHelp::Instance().GetHandle();
  const QString file = TApplicationHelp::Instance().GetHelpFile();
  const THelpData none = std::intptr_t{0};
  switch (command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
      FService->HtmlHelp(owner, file, HH_HELP_CONTEXT, data);
      break;
    case HELP_QUIT:
      FService->HtmlHelp(owner, file, HH_CLOSE_ALL, none);
      break;
    case HELP_CONTENTS:
      FService->HtmlHelp(owner, file, HH_DISPLAY_TOC, none);
      break;
    case HELP_FINDER:
      FService->HtmlHelp(owner, file, HH_DISPLAY_TOPIC, data);
      break;
    case HELP_KEY:
      FService->HtmlHelp(owner, file, HH_DISPLAY_INDEX, data);
      break;
    default:
      FService->HtmlHelp(owner, file, HH_DISPLAY_TOPIC, none);
      break;
  }
  // Every command is reported as handled: callHelp is cleared and true returned. A command not
  // listed above shows the default topic.
  callHelp = false;
  return true;
}

}  // namespace brenlock
