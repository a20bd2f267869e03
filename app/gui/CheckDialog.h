#pragma once
// The check of a load in the window: the line at the right of the status bar that sums it up, and
// the dialog that lists the stations it found off or at two positions.

#include "app/Driver.h"

#include <QDialog>
#include <QLabel>
#include <QString>

#include <vector>

class QTableWidget;

namespace brenlock {

/// A one-line label that, when too narrow for its text, ends it with "..." instead of cutting it;
/// its tooltip holds the whole text.
class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  /// The text and the tooltip.
  void SetLine(const QString& text);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

/// The list of the stations a check found off or at two positions: one row each, sortable by any
/// column. Double-clicking a row (or Enter on it) asks for the survey that holds the station.
class TCheckDialog : public QDialog {
  Q_OBJECT

 public:
  enum TColumn { StationColumn, SectionColumn, SurveyColumn, DeviationColumn, BoundColumn, StatusColumn };

  explicit TCheckDialog(QWidget* parent = nullptr);

  /// Shows `summary` (the check's line) above `entries`, in their order until a column is sorted.
  void SetCheck(const QString& summary, const std::vector<TCheckEntry>& entries);

  QLabel* Summary = nullptr;
  QTableWidget* Stations = nullptr;

 signals:
  /// The station of a row, with the section and survey that hold it (-1: none).
  void StationChosen(int sectionIndex, int surveyIndex, const QString& station);

 private:
  void ChooseRow(int row);
};

/// A deviation or bound as the dialog shows it: three decimals, the user's decimal separator.
QString CheckLengthText(double feet);

}  // namespace brenlock
