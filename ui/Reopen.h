#pragma once
// The recent-files menu: a most-recently-used list of file paths shown as numbered items of a
// submenu ("&1 CAVE.plt", the full path as tooltip), reporting a click with the item's path, and
// stored between runs in a section of an INI settings file ("Count", then "Path0", "Path1", ...).

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QAction;

namespace brenlock {

class TReopenMenu : public QObject {
  Q_OBJECT

 public:
  explicit TReopenMenu(QObject* owner = nullptr);

  /// Most entries kept after AddFile (default 5).
  std::int32_t Limit() const noexcept { return FLimit; }
  void SetLimit(std::int32_t value) { FLimit = value; }
  /// Full name of the settings file.
  const QString& INIFile() const noexcept { return FINIFile; }
  void SetINIFile(const QString& value) { FINIFile = value; }
  /// Section of the settings file that holds the list.
  const QString& INISection() const noexcept { return FINISection; }
  void SetINISection(const QString& value) { FINISection = value; }
  /// The submenu whose items show the list (not owned). When it is destroyed every operation
  /// does nothing.
  QMenu* MenuItem() const { return FMenuItem.data(); }
  void SetMenuItem(QMenu* value);
  /// Captions carry a running number with its accelerator (default true).
  bool NumberItems() const noexcept { return FNumberItems; }
  void SetNumberItems(bool value) { FNumberItems = value; }
  /// Adding a path already listed (letter case ignored) first removes the old entry (default true).
  bool NoDuplicates() const noexcept { return FNoDuplicates; }
  void SetNoDuplicates(bool value) { FNoDuplicates = value; }
  /// Captions show the full path instead of the file name (default false).
  bool ShowPath() const noexcept { return FShowPath; }
  void SetShowPath(bool value) { FShowPath = value; }
  /// A settings file that cannot be read or written is reported in a message box (default false).
  bool ShowErrors() const noexcept { return FShowErrors; }
  void SetShowErrors(bool value) { FShowErrors = value; }
  /// A clicked path moves to the top of the list (default false).
  bool UpdateOnClick() const noexcept { return FUpdateOnClick; }
  void SetUpdateOnClick(bool value) { FUpdateOnClick = value; }

  /// The listed paths, most recent first, in the order of the submenu's items.
  const QStringList& Paths() const noexcept { return FPaths; }

  /// Puts `path` at the top of the list, then trims the list to Limit.
  void AddFile(const QString& path);
  /// Replaces the list with the one stored in the settings file (not trimmed to Limit).
  void LoadHistory();
  /// Replaces the stored list with this one.
  void SaveHistory();
  /// Position of the first entry equal to `path` without regard to letter case, or -1.
  int IndexOfPath(const QString& path) const;

  /// The text shown when the settings file cannot be read or written.
  QString AccessErrorText() const;

 signals:
  /// A listed item was chosen.
  void OnMenuClick(brenlock::TReopenMenu* Sender, const QString& Path);

 protected:
  /// Shows a warning with an OK button.
  virtual void ShowWarning(const QString& text);

 private:
  QString PathOf(QAction* item) const;
  QString ItemName(const QString& path) const;
  void DeleteEntry(int index);
  void ClearEntries();
  void AddEntry(const QString& path, bool atTop);
  void TrimToLimit();
  void Renumber();
  void ItemClick(QAction* item);
  void ReportAccessError();

  std::int32_t FLimit = 5;
  QString FINIFile;
  QString FINISection;
  QPointer<QMenu> FMenuItem;
  bool FNumberItems = true;
  bool FNoDuplicates = true;
  bool FShowPath = false;
  bool FShowErrors = false;
  bool FUpdateOnClick = false;
  QStringList FPaths;
};

}  // namespace brenlock
