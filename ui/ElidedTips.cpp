#include "ui/ElidedTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace brenlock {

QString TElidedTipDelegate::TipFor(const QAbstractItemView& view, const QModelIndex& index) const {
  if (!index.isValid()) return {};
  // The cell as the view paints it.
  QStyleOptionViewItem option;
  option.initFrom(view.viewport());
  option.font = view.font();
  option.fontMetrics = view.fontMetrics();
  option.rect = view.visualRect(index);
  option.decorationSize = view.iconSize();
  option.widget = &view;
  initStyleOption(&option, index);
  if (option.text.isEmpty()) return {};
  const QStyle* style = view.style() ? view.style() : QApplication::style();
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
  // The style keeps this margin on either side of the text within its rectangle, and cuts off
  // what does not fit between them.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, &view) + 1;
  const int room = textRect.width() - 2 * margin;
  if (option.fontMetrics.horizontalAdvance(option.text) <= room) return {};
  return option.text;
}

bool TElidedTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip || index.data(Qt::ToolTipRole).isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString tip = TipFor(*view, index);
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return false;
  }
  QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
  return true;
}

}  // namespace brenlock
