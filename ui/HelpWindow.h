#pragma once
// The program's help window over the Qt help collection that serves as Brenlock's help file: a
// table of contents, an index and a full-text search beside the page shown. TQtHtmlHelp is the
// HTML help service of ui/ChmHelper.h built on it.

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <map>

#include "ui/ChmHelper.h"

class QHelpEngine;
class QLineEdit;
class QTabWidget;

namespace brenlock {

/// The help collection: beside the program, in the installed share folder, or in the build tree.
QString DefaultHelpFile();

/// Shows pages of the help collection, loading them (and their style sheets) from it. A link to
/// another page of the collection opens here; a web link (http, https) opens in the desktop's
/// browser; any other link is not followed.
class THelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  THelpBrowser(QHelpEngine& engine, QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;
  /// Follows a link of the page shown (relative to it, or absolute).
  void FollowLink(const QUrl& link);

 private:
  QHelpEngine& Engine;
};

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  enum TTab { tabContents, tabIndex, tabSearch };

  /// Opens the collection; `owner` keeps the window above it.
  explicit THelpWindow(const QString& collectionFile, QWidget* owner = nullptr);

  QHelpEngine& Engine() const { return *FEngine; }
  THelpBrowser& Browser() const { return *FBrowser; }
  int CurrentTab() const;
  QString IndexFilter() const;

  /// The address of a page of the collection ("saving.html" or "/saving.html#recon").
  QUrl PageUrl(const QString& page) const;
  void ShowPage(const QUrl& url);
  void ShowDefaultPage();
  void ShowContents();
  void ShowIndex(const QString& keyword);
  /// Shows the page of the first keyword (';'-separated) the index knows; false when none.
  bool ShowKeyword(const QString& keywords);
  /// The page of a help context number, from the collection's "contexts.txt"; empty when unknown.
  QString ContextPage(int contextNumber);

 private:
  // The tabs beside the page, each with its connections.
  QWidget* CreateContentsTab();
  QWidget* CreateIndexTab();
  QWidget* CreateSearchTab();
  void Present();

  QHelpEngine* FEngine;
  THelpBrowser* FBrowser;
  QTabWidget* Tabs;
  QLineEdit* FIndexFilter;
  QString Namespace;
  std::map<int, QString> Contexts;
  bool ContextsRead = false;
};

/// The HTML help service on the help window: one window per collection, created on first use.
class TQtHtmlHelp final : public IHtmlHelp {
 public:
  TQtHtmlHelp() = default;
  ~TQtHtmlHelp() override;
  void HtmlHelp(QWidget* owner, const QString& file, int command, const THelpData& data) override;
  /// The help window, while it exists.
  THelpWindow* Window() const { return FWindow.data(); }

 private:
  THelpWindow* WindowFor(QWidget* owner, const QString& collection);
  QPointer<THelpWindow> FWindow;
  QString Collection;
};

}  // namespace brenlock
