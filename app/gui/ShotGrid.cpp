#include "app/gui/ShotGrid.h"

#include "ui/ElidedTips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace brenlock {

namespace {

constexpr int RowNumberColumn = 0;
constexpr int FromColumn = 1;
constexpr int ToColumn = 2;
constexpr int FirstValueColumn = 3;

// The flag of the sizing the grid does itself, for the time of one call.
class TSizing {
 public:
  explicit TSizing(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
  ~TSizing() { Flag = Before; }
  TSizing(const TSizing&) = delete;
  TSizing& operator=(const TSizing&) = delete;

 private:
  bool& Flag;
  bool Before;
};

}  // namespace

TShotGrid::TShotGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  setItemDelegate(new TElidedTipDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(24);
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (!FSizing) FUserSized = true;
  });

  // The same commands on the grid's context menu.
  auto* copy = new QAction(QStringLiteral("Copy"), this);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &TShotGrid::CopySelectedRows);
  auto* all = new QAction(QStringLiteral("Select All"), this);
  all->setShortcut(QKeySequence::SelectAll);
  all->setShortcutContext(Qt::WidgetShortcut);
  connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
  addActions({copy, all});
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

QString TShotGrid::SelectedRowsText() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows())
    if (index.row() < FShotRows) rows.push_back(index.row());
  if (rows.empty()) return {};
  std::sort(rows.begin(), rows.end());
  QStringList lines;
  QStringList cells;
  for (int col = 0; col < columnCount(); ++col) {
    const QTableWidgetItem* item = horizontalHeaderItem(col);
    cells << (item ? item->text() : QString());
  }
  lines << cells.join(QLatin1Char('\t'));
  for (const int row : rows) {
    cells.clear();
    for (int col = 0; col < columnCount(); ++col) {
      const QTableWidgetItem* cell = item(row, col);
      cells << (cell ? cell->text() : QString());
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TShotGrid::CopySelectedRows() {
  const QString text = SelectedRowsText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

int TShotGrid::StationColumnWidth(const QString& text) const {
  // The margins the style keeps around a cell's text, and a little air.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(text) + 2 * margin + 6;
}

int TShotGrid::ContentWidth(int col) const {
  const QTableWidgetItem* header = horizontalHeaderItem(col);
  // The header's text with the room its frame and a sort mark would take.
  int width = header ? horizontalHeader()->fontMetrics().horizontalAdvance(header->text()) + 16 : 0;
  // Row numbers stand in every row, shots only in the first ShotRows.
  const int rows = col == RowNumberColumn ? rowCount() : std::min(FShotRows, rowCount());
  for (int row = 0; row < rows; ++row)
    if (const QTableWidgetItem* cell = item(row, col))
      width = std::max(width, StationColumnWidth(cell->text()));
  // An empty grid gets room for a name and a length.
  const QString sample = col == RowNumberColumn   ? QStringLiteral("99")
                         : col < FirstValueColumn ? QStringLiteral("XXXXXX")
                                                  : QStringLiteral("99.9 ft");
  return std::max(width, StationColumnWidth(sample));
}

void TShotGrid::FitColumns() {
  const TSizing sizing(FSizing);
  FBaseWidths.clear();
  for (int col = 0; col < columnCount(); ++col) FBaseWidths.push_back(ContentWidth(col));
  if (FUserSized) {
    // The user's widths stay, except the station columns, which follow the names shown.
    for (const int col : {FromColumn, ToColumn})
      if (col < columnCount()) setColumnWidth(col, FBaseWidths[static_cast<std::size_t>(col)]);
    return;
  }
  SpreadColumns();
}

void TShotGrid::SpreadColumns() {
  const TSizing sizing(FSizing);
  if (static_cast<int>(FBaseWidths.size()) != columnCount()) {
    FBaseWidths.clear();
    for (int col = 0; col < columnCount(); ++col) FBaseWidths.push_back(ContentWidth(col));
  }
  int used = 0;
  for (const int width : FBaseWidths) used += width;
  const int values = columnCount() - FirstValueColumn;
  // What the viewport has beyond the contents goes to the value columns, evenly.
  const int extra = values > 0 ? std::max(viewport()->width() - used, 0) : 0;
  for (int col = 0; col < columnCount(); ++col) {
    int width = FBaseWidths[static_cast<std::size_t>(col)];
    if (col >= FirstValueColumn) {
      const int i = col - FirstValueColumn;
      // The pixels that do not share evenly go to the last columns.
      width += extra / values + (i >= values - extra % values ? 1 : 0);
    }
    setColumnWidth(col, width);
  }
}

void TShotGrid::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelectedRows();
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void TShotGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  if (!FUserSized) SpreadColumns();
}

}  // namespace brenlock
