#pragma once
// The "Cave" page of the main window: the cave view under a row of its commands (plan or profile,
// the direction, the colouring, fit, "Show selection" and "Export view...").

#include <QDialog>
#include <QSize>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

namespace brenlock {

class TCaveView;

/// The direction in steps of 15 degrees, shown as "045° NE"; turning past 345 comes back to 0.
class TBearingBox : public QSpinBox {
  Q_OBJECT

 public:
  explicit TBearingBox(QWidget* parent = nullptr);
  int Bearing() const { return value() * 15; }
  void SetBearing(int degrees);

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
};

/// Asks for the pixel size of an exported picture.
class TExportSizeDialog : public QDialog {
  Q_OBJECT

 public:
  /// Starts at `size`; with "Keep proportions" on, width and height keep its shape.
  explicit TExportSizeDialog(QSize size, QWidget* parent = nullptr);
  QSize Size() const;

  QSpinBox* WidthBox = nullptr;
  QSpinBox* HeightBox = nullptr;
  QCheckBox* KeepProportions = nullptr;

 private:
  double Aspect;
};

class TCavePage : public QWidget {
  Q_OBJECT

 public:
  explicit TCavePage(QWidget* parent = nullptr);

  TCaveView* View = nullptr;
  QToolButton* PlanButton = nullptr;
  QToolButton* ProfileButton = nullptr;
  TBearingBox* DirectionBox = nullptr;
  QComboBox* ColourBox = nullptr;
  QPushButton* FitButton = nullptr;
  QPushButton* ShowSelectionButton = nullptr;
  QPushButton* ExportButton = nullptr;

 public slots:
  /// "Export view...": asks for a PNG or SVG file (and a PNG's pixel size) and writes the view.
  void ExportView();

 protected:
  /// The file to export to, or nothing when cancelled.
  virtual std::optional<QString> AskExportPath();
  /// The pixel size of a PNG, or nothing when cancelled.
  virtual std::optional<QSize> AskPngSize(QSize proposal);
  virtual void ShowExportError(const QString& message);

 private:
  void FollowView();
};

}  // namespace brenlock
