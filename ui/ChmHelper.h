#pragma once
// Help for the application: the numbered help commands of the application are translated into
// commands of the HTML help service (the command table below), a help viewer serves keyword,
// topic, context and contents requests for the application's HTML help file, and the old WinHelp
// viewer is told to take only ".hlp" files.
//
// The HTML help service is a seam (IHtmlHelp): the program's own service shows the Qt help
// collection in a help window (ui/HelpWindow.h); tests record what it is asked instead.

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QWidget;

namespace brenlock {

// Help commands of the application.
inline constexpr int HELP_CONTEXT = 1;
inline constexpr int HELP_QUIT = 2;
inline constexpr int HELP_CONTENTS = 3;
inline constexpr int HELP_CONTEXTPOPUP = 8;
inline constexpr int HELP_FINDER = 11;
inline constexpr int HELP_KEY = 257;
inline constexpr int HELP_PARTIALKEY = 261;

// Commands of the HTML help service.
inline constexpr int HH_DISPLAY_TOPIC = 0;
inline constexpr int HH_DISPLAY_TOC = 1;
inline constexpr int HH_DISPLAY_INDEX = 2;
inline constexpr int HH_KEYWORD_LOOKUP = 13;
inline constexpr int HH_HELP_CONTEXT = 15;
inline constexpr int HH_CLOSE_ALL = 18;

/// A keyword look-up request. A null string stands for an absent text.
struct HH_AKLINK {
  int cbStruct = sizeof(HH_AKLINK);
  bool fReserved = false;
  QString pszKeywords;  // one or more keywords, separated by ';'
  QString pszUrl;
  QString pszMsgText;
  QString pszMsgTitle;
  QString pszWindow;
  bool fIndexOnFail = false;  // open the index at the keyword when none is found

  friend bool operator==(const HH_AKLINK&, const HH_AKLINK&) = default;
};

/// The data of a help request: a number (context number, or 0), a text (keyword), or a look-up.
using THelpData = std::variant<std::intptr_t, QString, HH_AKLINK>;

/// The HTML help service.
class IHtmlHelp {
 public:
  virtual ~IHtmlHelp() = default;
  /// One request: owner window (or none), help file ("FILE" or "FILE::/page.html"), command, data.
  virtual void HtmlHelp(QWidget* owner, const QString& file, int command, const THelpData& data) = 0;
};

/// A help file of the HTML help service: a Qt help collection (".qhc", letters in any case).
bool IsHtmlHelpFile(const QString& fileName);
/// A help file of the old WinHelp service (".hlp", letters in any case).
bool IsWinHelpFile(const QString& fileName);

// The application's help system, its viewers and the WinHelp viewer's tester.

class IHelpManager {
 public:
  virtual ~IHelpManager() = default;
  /// The application's current help file.
  virtual QString GetHelpFile() const = 0;
  /// The window that owns help windows.
  virtual QWidget* GetHandle() const = 0;
  /// Forgets the viewer with this number.
  virtual void Release(int viewerNumber) = 0;
};

class ICustomHelpViewer {
 public:
  virtual ~ICustomHelpViewer() = default;
  virtual QString GetViewerName() const = 0;
  virtual int UnderstandsKeyword(const QString& keyword) const = 0;
  virtual QStringList GetHelpStrings(const QString& keyword) const = 0;
  virtual bool CanShowTableOfContents() const = 0;
  virtual void ShowTableOfContents() = 0;
  virtual void ShowHelp(const QString& keyword) = 0;
  virtual void NotifyID(int viewerNumber) = 0;
  virtual void SoftShutDown() = 0;
  virtual void ShutDown() = 0;
};

class IExtendedHelpViewer {
 public:
  virtual ~IExtendedHelpViewer() = default;
  virtual bool UnderstandsTopic(const QString& topic) const = 0;
  virtual void DisplayTopic(const QString& topic) = 0;
  virtual bool UnderstandsContext(int contextNumber, const QString& helpFile) const = 0;
  virtual void DisplayHelpByContext(int contextNumber, const QString& helpFile) = 0;
};

/// Decides which files the WinHelp viewer may show.
class IWinHelpTester {
 public:
  virtual ~IWinHelpTester() = default;
  virtual bool CanShowALink(const QString& link, const QString& fileName) const = 0;
  virtual bool CanShowTopic(const QString& topic, const QString& fileName) const = 0;
  virtual bool CanShowContext(int context, const QString& fileName) const = 0;
  virtual QStringList GetHelpStrings(const QString& link) const = 0;
  virtual QString GetHelpPath() const = 0;
  virtual QString GetDefaultHelpFile() const = 0;
};

/// The application's help system: its help file, the window that owns help windows, the hook that
/// serves numbered help commands, the registered viewers and the WinHelp viewer's tester.
class TApplicationHelp final : public IHelpManager {
 public:
  /// A help command and its data; the hook sets `callHelp` false when nothing more is to be done,
  /// and returns whether the command succeeded.
  using THelpHook = std::function<bool(int command, const THelpData& data, bool& callHelp)>;

  static TApplicationHelp& Instance();

  void SetHelpFile(const QString& fileName) { HelpFile = fileName; }
  QString GetHelpFile() const override { return HelpFile; }
  void SetMainWindow(QWidget* window);
  /// The window of the control that has the input focus, else the main window.
  QWidget* GetHandle() const override;

  /// Registers a viewer: gives it its number (NotifyID) and hands back this help manager.
  int RegisterViewer(std::shared_ptr<ICustomHelpViewer> viewer, IHelpManager*& manager);
  void Release(int viewerNumber) override;
  std::size_t ViewerCount() const noexcept { return Viewers.size(); }

  std::shared_ptr<IWinHelpTester> WinHelpTester;
  THelpHook OnHelp;

  /// Sends a numbered help command through the hook; false when no hook serves it.
  bool HelpCommand(int command, const THelpData& data);
  /// Requests served by the first registered viewer that takes them; false when none does.
  bool HelpKeyword(const QString& keyword);
  bool HelpJump(const QString& topic);
  bool HelpContext(int contextNumber);
  bool ShowTableOfContents();

 private:
  TApplicationHelp() = default;
  QString HelpFile;
  QWidget* MainWindow = nullptr;
  int NextNumber = 0;
  std::vector<std::pair<int, std::shared_ptr<ICustomHelpViewer>>> Viewers;
};

/// The viewer of HTML help files.
class THTMLHelpViewer final : public ICustomHelpViewer, public IExtendedHelpViewer {
 public:
  explicit THTMLHelpViewer(std::shared_ptr<IHtmlHelp> service) : Service(std::move(service)) {}

  QString GetViewerName() const override { return QStringLiteral("HTMLHelp Viewer"); }
  int UnderstandsKeyword(const QString& keyword) const override;
  QStringList GetHelpStrings(const QString& keyword) const override;
  bool CanShowTableOfContents() const override;
  void ShowTableOfContents() override;
  void ShowHelp(const QString& keyword) override;
  void NotifyID(int viewerNumber) override { ViewerID = viewerNumber; }
  void SoftShutDown() override;
  void ShutDown() override;

  bool UnderstandsTopic(const QString& topic) const override;
  /// Opens "FILE::/topic"; a topic with or without its leading "/" opens the same page.
  void DisplayTopic(const QString& topic) override;
  bool UnderstandsContext(int contextNumber, const QString& helpFile) const override;
  void DisplayHelpByContext(int contextNumber, const QString& helpFile) override;

  int ViewerID = 0;
  IHelpManager* HelpManager = nullptr;

 private:
  QString HelpFile() const { return HelpManager ? HelpManager->GetHelpFile() : QString(); }
  QWidget* Owner() const { return HelpManager ? HelpManager->GetHandle() : nullptr; }
  std::shared_ptr<IHtmlHelp> Service;
};

/// The WinHelp viewer's tester: only ".hlp" files are the WinHelp viewer's.
class TWinHelpMakeBehave final : public IWinHelpTester {
 public:
  bool CanShowALink(const QString& link, const QString& fileName) const override;
  bool CanShowTopic(const QString& topic, const QString& fileName) const override;
  bool CanShowContext(int context, const QString& fileName) const override;
  QStringList GetHelpStrings(const QString&) const override { return {}; }
  QString GetHelpPath() const override { return {}; }
  QString GetDefaultHelpFile() const override { return {}; }
};

/// Sends every help request of the application to the HTML help service. Owned by the main
/// window; the help windows close when that window closes or the helper is destroyed.
class TCHMHelper : public QObject {
  Q_OBJECT

 public:
  /// With no `service`, help is shown by the program's own help window.
  explicit TCHMHelper(QObject* owner = nullptr, std::shared_ptr<IHtmlHelp> service = nullptr);
  ~TCHMHelper() override;

  const std::shared_ptr<THTMLHelpViewer>& Viewer() const noexcept { return FViewer; }
  IHtmlHelp& Service() const noexcept { return *FService; }

  /// The help-command hook: one numbered help command as a command of the HTML help service.
  bool HelpHook(int command, const THelpData& data, bool& callHelp);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::shared_ptr<IHtmlHelp> FService;
  std::shared_ptr<THTMLHelpViewer> FViewer;
};

}  // namespace brenlock
