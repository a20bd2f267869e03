#include "ui/Reopen.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "settings/IniFile.h"

namespace brenlock {

namespace {

// The file-name part of a path: the text after the last folder separator or drive colon.
QString FileNamePart(const QString& path) {
  const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u':'), path.lastIndexOf(u'/')});
  return path.mid(cut + 1);
}

// A file name may hold '&', which a menu caption would take for an accelerator.
QString Literal(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

TReopenMenu::TReopenMenu(QObject* owner) : QObject(owner) {}

void TReopenMenu::SetMenuItem(QMenu* value) {
  if (value == FMenuItem) return;
  FMenuItem = value;
  FPaths.clear();
  if (value) {
    value->setToolTipsVisible(true);
    // The items die with the menu; the list must not outlive them.
    connect(value, &QObject::destroyed, this, [this] { FPaths.clear(); });
  }
}

QString TReopenMenu::ItemName(const QString& path) const {
  return Literal(FShowPath ? path : FileNamePart(path));
}

QString TReopenMenu::PathOf(QAction* item) const {
  const qsizetype index = FMenuItem ? FMenuItem->actions().indexOf(item) : -1;
  return index >= 0 && index < FPaths.size() ? FPaths.at(index) : QString();
}

int TReopenMenu::IndexOfPath(const QString& path) const {
  for (qsizetype i = 0; i < FPaths.size(); ++i)
    if (FPaths.at(i).compare(path, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void TReopenMenu::DeleteEntry(int index) {
  FPaths.removeAt(index);
  QAction* item = FMenuItem->actions().at(index);
  FMenuItem->removeAction(item);
  // Later: the item may be the one whose click is being handled right now.
  item->deleteLater();
}

void TReopenMenu::ClearEntries() {
  for (QAction* item : FMenuItem->actions()) {
    FMenuItem->removeAction(item);
    item->deleteLater();
  }
  FPaths.clear();
}

void TReopenMenu::AddEntry(const QString& path, bool atTop) {
  if (FNoDuplicates) {
    const int index = IndexOfPath(path);
    if (index >= 0) DeleteEntry(index);
  }
  auto* item = new QAction(ItemName(path), FMenuItem);
  item->setToolTip(path);
  connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
  const QList<QAction*> items = FMenuItem->actions();
  if (atTop && !items.isEmpty()) {
    FMenuItem->insertAction(items.first(), item);
    FPaths.prepend(path);
  } else {
    FMenuItem->addAction(item);
    if (atTop)
      FPaths.prepend(path);
    else
      FPaths.append(path);
  }
  if (FNumberItems) Renumber();
}

void TReopenMenu::TrimToLimit() {
  // A negative limit counts as 0: the list is emptied.
  const qsizetype limit = std::max<std::int32_t>(FLimit, 0);
  while (FPaths.size() > limit) DeleteEntry(static_cast<int>(FPaths.size() - 1));
}

void TReopenMenu::Renumber() {
  const QList<QAction*> items = FMenuItem->actions();
  for (qsizetype i = 0; i < items.size() && i < FPaths.size(); ++i)
    items.at(i)->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(ItemName(FPaths.at(i))));
}

void TReopenMenu::ItemClick(QAction* item) {
  const QString path = PathOf(item);
  emit OnMenuClick(this, path);
  if (FUpdateOnClick) AddFile(path);
}

void TReopenMenu::AddFile(const QString& path) {
  if (!FMenuItem) return;
  AddEntry(path, true);
  TrimToLimit();
}

void TReopenMenu::LoadHistory() {
  if (!FMenuItem) return;
  ClearEntries();
  try {
    // The section is read once. The list ends at "Count" or at the first "Path" key missing, so
    // that it never holds more entries than the file has keys; a "Count" that is no number, or a
    // negative one, is 0.
    const TIniSection section = TIniFile(FINIFile.toStdString()).ReadSection(FINISection.toStdString());
    const std::int32_t count = section.Integer("Count", 0);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::optional<std::string> path = section.String("Path" + std::to_string(k));
      if (!path) break;
      AddEntry(QString::fromStdString(*path), false);
    }
  } catch (const std::exception&) {
    ReportAccessError();
  }
}

void TReopenMenu::SaveHistory() {
  if (!FMenuItem || FINIFile.isEmpty()) return;
  try {
    // The whole section in one write of the file, in place of the stored one.
    const QList<QAction*> items = FMenuItem->actions();
    TIniEntries entries;
    entries.reserve(static_cast<std::size_t>(items.size()) + 1);
    entries.emplace_back("Count", std::to_string(items.size()));
    for (qsizetype k = 0; k < items.size(); ++k)
      entries.emplace_back("Path" + std::to_string(k), PathOf(items.at(k)).toStdString());
    TIniFile(FINIFile.toStdString()).WriteSection(FINISection.toStdString(), entries);
  } catch (const std::exception&) {
    ReportAccessError();
  }
}

QString TReopenMenu::AccessErrorText() const {
  return QStringLiteral("Unable to access: ") + FINIFile +
         QStringLiteral("\r\nYou may not permission to access the Windows folder");
}

void TReopenMenu::ReportAccessError() {
  if (FShowErrors) ShowWarning(AccessErrorText());
}

void TReopenMenu::ShowWarning(const QString& text) {
  auto* owner = qobject_cast<QWidget*>(parent());
  QMessageBox::warning(owner, QStringLiteral("Warning"), text, QMessageBox::Ok);
}

}  // namespace brenlock
