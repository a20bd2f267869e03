#pragma once
// The shot grid: a table of ten columns under a header row ("#", "From", "To", ...), whose first
// column numbers the rows. Besides showing what the window puts in it, it sizes its columns (the
// station columns to their names, the others sharing the width left until the user drags one),
// shows a cut-off cell's text as a tooltip, and copies the selected rows as tab-separated text
// with the header row (Ctrl+C; Ctrl+A selects every row).

#include <QString>
#include <QTableWidget>

#include <vector>

namespace brenlock {

class TShotGrid : public QTableWidget {
  Q_OBJECT

 public:
  TShotGrid(int rows, int columns, QWidget* parent = nullptr);

  /// The rows at the top that hold a shot of the survey shown; only they are copied.
  int ShotRows() const noexcept { return FShotRows; }
  void SetShotRows(int rows) { FShotRows = rows; }

  /// The selected shot rows, top to bottom, as lines of tab-separated cell texts below the header
  /// line; empty when no shot row is selected.
  QString SelectedRowsText() const;
  /// Puts SelectedRowsText on the clipboard (when there is something to copy).
  void CopySelectedRows();

  /// Sizes every column to the widest of its header and cell texts, and spreads the width left
  /// over the value columns; once the user has sized a column, only the station columns follow
  /// the names shown.
  void FitColumns();
  /// Whether the user has dragged a column's width.
  bool UserSizedColumns() const noexcept { return FUserSized; }
  /// The width the station columns need for `text` (a name of up to 20 characters).
  int StationColumnWidth(const QString& text) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SpreadColumns();
  int ContentWidth(int col) const;

  int FShotRows = 0;
  std::vector<int> FBaseWidths;  // the columns' content widths, before the spare width is spread
  bool FUserSized = false;
  bool FSizing = false;  // the grid sizes its columns itself: not the user's doing
};

}  // namespace brenlock
