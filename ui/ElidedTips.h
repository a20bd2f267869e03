#pragma once
// Tooltips for cut-off cells: an item delegate that, where a cell of a list, tree or table is too
// narrow for its text (shown with "..."), shows the whole text as the cell's tooltip. Cells that
// show their text in full, or that carry a tooltip of their own, are left as they are.

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace brenlock {

class TElidedTipDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  /// The whole text of the cell at `index` when `view` shows it cut off, else an empty text.
  QString TipFor(const QAbstractItemView& view, const QModelIndex& index) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace brenlock
