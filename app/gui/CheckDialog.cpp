/*
 * Shows the result of a conversion check: a summary above a table with one row per station, giving
 * its section, survey, deviation, bound and status. SetCheck fills the table. Each row's station
 * cell keeps the section and survey indices under custom roles, so activating a row sends
 * StationChosen with those indices and the station name. The table keeps the order it is given
 * until a header is clicked; the chosen column and direction are applied again on each later
 * SetCheck. TElidedLabel is a one-line label that cuts long text with an ellipsis and keeps the
 * whole line in its tooltip.
 */
#include "app/gui/CheckDialog.h"

#include "check/CheckReport.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <tuple>

namespace brenlock {

namespace {

// Sorts by the number kept under Qt::UserRole, not by the text: "10.000" after "9.000". Rows
// without a number (a station no shot reaches) come first.
class TNumberItem : public QTableWidgetItem {
 public:
  TNumberItem(const QString& text, double value) : QTableWidgetItem(text) { setData(Qt::UserRole, value); }
  bool operator<(const QTableWidgetItem& other) const override {
    // Only the stored numbers are compared, so an empty text still has a place in the order.
    return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
  }
};

// Where a row's station is: its section and survey, on the station's cell.
constexpr int SectionRole = Qt::UserRole + 1;
// These roles are set on the station cell alone, so ChooseRow always reads them from the station
// column, whatever the sort order.
constexpr int SurveyRole = Qt::UserRole + 2;

QString StatusText(TCheckStatus status) {
  // The visible status text comes from the check report's own wording, so the dialog and the
  // report name a status alike.
  return QString::fromLatin1(CheckStatusText(status));
}

QString StatusTip(TCheckStatus status) {
  switch (status) {
    case TCheckStatus::Off:
      return QStringLiteral(
          "Rebuilt from the shots farther from its plotted position than their rounding allows");
    case TCheckStatus::Duplicate:
      return QStringLiteral(
          "The plot gives the name at a second position (the deviation is from that position); the "
          "first position is the one the shots start from");
    case TCheckStatus::Unreached:
      return QStringLiteral("No shot reaches the station");
  }
  // Reached only for a value outside the three named statuses, which gives an empty tooltip.
  return {};
}

}  // namespace

QString CheckLengthText(double feet) {
  // Three decimals with the user's decimal separator: 2.5 gives "2.500", or "2,500" in a comma
  // locale. The text is for display only; sorting uses the number.
  return QString::number(feet, 'f', 3).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// --- TElidedLabel --------------------------------------------------------------------------------

void TElidedLabel::SetLine(const QString& text) {
  setText(text);
  setToolTip(text);
}

QSize TElidedLabel::minimumSizeHint() const {
  // Room for "..." and a little of the text; the rest of the width is the layout's to give.
  return {fontMetrics().horizontalAdvance(QStringLiteral("Check: ...")), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setPen(palette().color(foregroundRole()));
  // The label paints its own text, so a long line is cut at the label's width with a trailing
  // ellipsis instead of widening the dialog; SetLine puts the full line in the tooltip.
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

// --- TCheckDialog --------------------------------------------------------------------------------

TCheckDialog::TCheckDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckDialog"));
  setWindowTitle(QStringLiteral("Conversion Check"));
  auto* layout = new QVBoxLayout(this);

  Summary = new QLabel(this);
  Summary->setObjectName(QStringLiteral("CheckSummary"));
  Summary->setTextFormat(Qt::PlainText);
  Summary->setWordWrap(true);
  Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(Summary);

  Stations = new QTableWidget(0, 6, this);
  Stations->setObjectName(QStringLiteral("CheckStations"));
  Stations->setHorizontalHeaderLabels({QStringLiteral("Station"), QStringLiteral("Section"),
                                       QStringLiteral("Survey"), QStringLiteral("Deviation (ft)"),
                                       QStringLiteral("Bound (ft)"), QStringLiteral("Status")});
  Stations->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Stations->setSelectionBehavior(QAbstractItemView::SelectRows);
  Stations->setSelectionMode(QAbstractItemView::SingleSelection);
  Stations->verticalHeader()->setVisible(false);
  Stations->horizontalHeader()->setStretchLastSection(true);
  // The check's order until a column's header is clicked; then that column's, both ways.
  QHeaderView* header = Stations->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  // Section -1 is no column, so no arrow is drawn and the first header click reports a real
  // column.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
    // Sorting happens only here and at the end of SetCheck; with sorting left disabled on the
    // table, inserting items cannot move rows that are still being filled.
    if (column >= 0) Stations->sortItems(column, order);
  });
  connect(Stations, &QTableWidget::activated, this,
          [this](const QModelIndex& index) { ChooseRow(index.row()); });
  layout->addWidget(Stations, 1);

  auto* hint = new QLabel(QStringLiteral("Double-click a station to show the survey that holds it."), this);
  layout->addWidget(hint);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Enter on a row shows its survey; it does not close the list.
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setAutoDefault(false);
  close->setDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(720, 420);
}

void TCheckDialog::SetCheck(const QString& summary, const std::vector<TCheckEntry>& entries) {
  Summary->setText(summary);
  // clearContents keeps the header labels and the sort indicator; setRowCount then gives exactly
  // one empty row per entry.
  Stations->clearContents();
  Stations->setRowCount(static_cast<int>(entries.size()));
  int row = 0;
  for (const TCheckEntry& entry : entries) {
    auto* station = new QTableWidgetItem(QString::fromStdString(entry.Station));
    station->setData(SectionRole, entry.SectionIndex);
    station->setData(SurveyRole, entry.SurveyIndex);
    Stations->setItem(row, StationColumn, station);
    Stations->setItem(row, SectionColumn, new QTableWidgetItem(QString::fromStdString(entry.Section)));
    Stations->setItem(row, SurveyColumn, new QTableWidgetItem(QString::fromStdString(entry.Survey)));
    const QString deviation = entry.Rebuilt ? CheckLengthText(entry.Deviation) : QString();
    const QString bound = entry.Rebuilt ? CheckLengthText(entry.Bound) : QString();
    for (auto [column, text, value] : {std::tuple{DeviationColumn, deviation, entry.Deviation},
                                       std::tuple{BoundColumn, bound, entry.Bound}}) {
      // A station no shot reaches gets -1 and an empty text in both columns, which puts it below
      // every real length.
      auto* item = new TNumberItem(text, entry.Rebuilt ? value : -1.0);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Stations->setItem(row, column, item);
    }
    auto* status = new QTableWidgetItem(StatusText(entry.Status));
    status->setToolTip(StatusTip(entry.Status));
    Stations->setItem(row, StatusColumn, status);
    ++row;
  }
  // Sorted as the user last asked.
  const QHeaderView* header = Stations->horizontalHeader();
  // Without this, the new rows would appear in the check's order while the header still showed the
  // old sort arrow.
  if (header->sortIndicatorSection() >= 0)
    Stations->sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
  Stations->resizeColumnsToContents();
}

void TCheckDialog::ChooseRow(int row) {
  const QTableWidgetItem* station = Stations->item(row, StationColumn);
  // A row without a station cell sends nothing.
  if (!station) return;
  // The indices pass through exactly as stored, so -1 still means no section or no survey to the
  // receiver.
  emit StationChosen(station->data(SectionRole).toInt(), station->data(SurveyRole).toInt(), station->text());
}

}  // namespace brenlock
