/*
 * The Cave page: a row of controls above a TCaveView, kept in step in both directions. Each
 * control calls one setter of the view; the view's ViewChanged signal runs FollowView, which
 * copies the view's state back into the controls with their signals blocked, so the echo never
 * calls a setter again. TBearingBox holds a step index, not degrees: value times TurnStep is the
 * bearing, shown through BearingText. ExportView asks for a path, then for a PNG's pixel size
 * through TExportSizeDialog, then calls the view's export; the asking and error methods are
 * virtual, so a subclass can replace them.
 */
#include "ui/CavePage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "ui/CaveView.h"
#include "view/ViewText.h"

namespace brenlock {
namespace {

// Directions in a full turn; with a TurnStep of 15 this is 24, so the box holds 0..23.
constexpr int Steps = 360 / TCaveView::TurnStep;
const QString PngFilter = QStringLiteral("PNG image (*.png)");
const QString SvgFilter = QStringLiteral("SVG drawing (*.svg)");

}  // namespace

// --- direction -----------------------------------------------------------------------------------

TBearingBox::TBearingBox(QWidget* parent) : QSpinBox(parent) {
  // Wrapping makes a step up from the last value come back to 0, and a step down from 0 go to the
  // last.
  setRange(0, Steps - 1);
  setWrapping(true);
  setAccelerated(false);
  setKeyboardTracking(false);  // a typed direction applies when it is complete
}

// Any integer is folded into 0..359 (negative ones too), then rounded to the nearest step by
// adding half a step before the integer division. The final % Steps turns a value that rounds up
// to 360 into 0. With a TurnStep of 15: -10 becomes 350, (350 + 7) / 15 = 23, so 345°; 355 gives
// (355 + 7) / 15 = 24, which wraps to 0.
void TBearingBox::SetBearing(int degrees) {
  const int step = (((degrees % 360) + 360) % 360 + TCaveView::TurnStep / 2) / TCaveView::TurnStep % Steps;
  setValue(step);
}

// The value is a step index, so the text shows the degrees it stands for.
QString TBearingBox::textFromValue(int value) const {
  return QString::fromStdString(BearingText(value * TCaveView::TurnStep));
}

// Only the first run of digits counts, so "045° NE" reads as 45, and any compass letters are
// ignored. Text with no digits, such as an empty box, keeps the current value. The rounding is the
// same as in SetBearing: (45 + 7) / 15 = 3 with a TurnStep of 15.
int TBearingBox::valueFromText(const QString& text) const {
  const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("\\d+")).match(text);
  if (!digits.hasMatch()) return value();
  const int degrees = digits.captured(0).toInt();
  return ((degrees % 360) + TCaveView::TurnStep / 2) / TCaveView::TurnStep % Steps;
}

// Text that leaves this pattern (more than three digits, letters without a degree sign, other
// characters) is Invalid, so the keystroke is refused. No state between Acceptable and Invalid is
// returned.
QValidator::State TBearingBox::validate(QString& text, int&) const {
  // Typed degrees ("45", "045°", "045° NE") are taken to the nearest step.
  return QRegularExpression(QStringLiteral("^\\s*\\d{0,3}\\s*(\u00B0\\s*[NESW]{0,3})?\\s*$"))
                 .match(text)
                 .hasMatch()
             ? QValidator::Acceptable
             : QValidator::Invalid;
}

// --- PNG size ------------------------------------------------------------------------------------

TExportSizeDialog::TExportSizeDialog(QSize size, QWidget* parent)
    : QDialog(parent), Aspect(size.height() > 0 ? static_cast<double>(size.width()) / size.height() : 1) {
  // Aspect, taken from the starting size as width / height, is 1 when the height is 0, so the
  // division cannot fail.
  setWindowTitle(QStringLiteral("Picture size"));
  auto* form = new QFormLayout(this);
  WidthBox = new QSpinBox(this);
  HeightBox = new QSpinBox(this);
  for (QSpinBox* box : {WidthBox, HeightBox}) {
    // QSpinBox clamps set values to this range, so near 16 or 16384 a partner value can no longer
    // follow the proportion.
    box->setRange(16, 16384);
    box->setSuffix(QStringLiteral(" px"));
  }
  // The starting values are set before the connections below exist, so they do not recompute each
  // other.
  WidthBox->setValue(size.width());
  HeightBox->setValue(size.height());
  KeepProportions = new QCheckBox(QStringLiteral("Keep proportions"), this);
  KeepProportions->setChecked(true);
  form->addRow(QStringLiteral("Width:"), WidthBox);
  form->addRow(QStringLiteral("Height:"), HeightBox);
  form->addRow(QString(), KeepProportions);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The blocker keeps HeightBox's valueChanged from calling back into the other lambda, which
  // would recompute the width from the rounded height and make it drift. With Aspect 1.5, a width
  // of 301 gives a height of lround(200.67) = 201.
  connect(WidthBox, &QSpinBox::valueChanged, this, [this](int width) {
    if (!KeepProportions->isChecked()) return;
    const QSignalBlocker blocker(HeightBox);
    HeightBox->setValue(static_cast<int>(std::lround(width / Aspect)));
  });
  connect(HeightBox, &QSpinBox::valueChanged, this, [this](int height) {
    if (!KeepProportions->isChecked()) return;
    const QSignalBlocker blocker(WidthBox);
    WidthBox->setValue(static_cast<int>(std::lround(height * Aspect)));
  });
}

QSize TExportSizeDialog::Size() const {
  return {WidthBox->value(), HeightBox->value()};
}

// --- the page ------------------------------------------------------------------------------------

TCavePage::TCavePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);

  PlanButton = new QToolButton(this);
  PlanButton->setText(QStringLiteral("Plan"));
  PlanButton->setToolTip(QStringLiteral("Plan: seen from above (P)"));
  ProfileButton = new QToolButton(this);
  ProfileButton->setText(QStringLiteral("Profile"));
  ProfileButton->setToolTip(
      QStringLiteral("Profile: seen from the side, looking in the direction set beside (E)"));
  // A QButtonGroup is exclusive by default, so exactly one of Plan and Profile stays checked.
  auto* kind = new QButtonGroup(this);
  for (QToolButton* button : {PlanButton, ProfileButton}) {
    button->setCheckable(true);
    button->setAutoRaise(true);
    kind->addButton(button);
    row->addWidget(button);
  }
  PlanButton->setChecked(true);

  auto* directionLabel = new QLabel(QStringLiteral("Direction:"), this);
  DirectionBox = new TBearingBox(this);
  DirectionBox->setToolTip(QStringLiteral(
      "In plan, the direction pointing up; in profile, the direction looked in (Left, Right)"));
  directionLabel->setBuddy(DirectionBox);
  row->addSpacing(8);
  row->addWidget(directionLabel);
  row->addWidget(DirectionBox);

  auto* colourLabel = new QLabel(QStringLiteral("Colour:"), this);
  ColourBox = new QComboBox(this);
  ColourBox->addItems({QStringLiteral("Selection"), QStringLiteral("Depth"), QStringLiteral("Section")});
  ColourBox->setToolTip(
      QStringLiteral("The selection in red and the rest in grey, or every leg by its depth or its section"));
  colourLabel->setBuddy(ColourBox);
  row->addSpacing(8);
  row->addWidget(colourLabel);
  row->addWidget(ColourBox);
  row->addStretch(1);

  FitButton = new QPushButton(QStringLiteral("Fit"), this);
  FitButton->setToolTip(QStringLiteral("Fit the whole cave into the view (Home, or double-click)"));
  ShowSelectionButton = new QPushButton(QStringLiteral("Show selection"), this);
  ShowSelectionButton->setToolTip(QStringLiteral("Fit the selected section or survey into the view (F)"));
  ExportButton = new QPushButton(QStringLiteral("Export view..."), this);
  ExportButton->setToolTip(QStringLiteral("Save the view as a PNG picture or an SVG drawing"));
  for (QPushButton* button : {FitButton, ShowSelectionButton, ExportButton}) {
    button->setAutoDefault(false);
    row->addWidget(button);
  }

  View = new TCaveView(this);
  View->setObjectName(QStringLiteral("CaveView"));
  layout->addWidget(View, 1);
  // Focus given to the page goes on to the view, which handles the keyboard shortcuts named in the
  // tooltips.
  setFocusProxy(View);

  connect(PlanButton, &QToolButton::clicked, View, [this] { View->SetViewKind(TViewKind::Plan); });
  connect(ProfileButton, &QToolButton::clicked, View, [this] { View->SetViewKind(TViewKind::Profile); });
  // The box's value is a step, so Bearing() turns it into degrees for the view.
  connect(DirectionBox, &QSpinBox::valueChanged, View, [this] { View->SetBearing(DirectionBox->Bearing()); });
  // The cast relies on the item order Selection, Depth, Section matching the order of the
  // TColourMode values.
  connect(ColourBox, &QComboBox::currentIndexChanged, View,
          [this](int index) { View->SetColourMode(static_cast<TColourMode>(index)); });
  connect(FitButton, &QPushButton::clicked, View, &TCaveView::FitAll);
  connect(ShowSelectionButton, &QPushButton::clicked, View, &TCaveView::ShowSelection);
  connect(ExportButton, &QPushButton::clicked, this, &TCavePage::ExportView);
  // The view reports every change of kind, direction or colouring; the call below syncs the
  // controls once with the view's starting state.
  connect(View, &TCaveView::ViewChanged, this, &TCavePage::FollowView);
  FollowView();
}

void TCavePage::FollowView() {
  // Without these blockers, setting the direction or the colour would emit valueChanged or
  // currentIndexChanged and call the view's setters again.
  const QSignalBlocker a(PlanButton), b(ProfileButton), c(DirectionBox), d(ColourBox);
  PlanButton->setChecked(View->ViewKind() == TViewKind::Plan);
  ProfileButton->setChecked(View->ViewKind() == TViewKind::Profile);
  // The comparison is in degrees, and the box is reset only when it differs from the view.
  if (DirectionBox->Bearing() != View->Bearing()) DirectionBox->SetBearing(View->Bearing());
  ColourBox->setCurrentIndex(static_cast<int>(View->ColourMode()));
  // Export stays enabled without a cave, because the view can still write a picture of its hint
  // text.
  const bool cave = View->HasCave();
  for (QWidget* w : {static_cast<QWidget*>(FitButton), static_cast<QWidget*>(ShowSelectionButton)})
    w->setEnabled(cave);
}

std::optional<QString> TCavePage::AskExportPath() {
  // completeBaseName drops only the last suffix of the scene's file name; without a scene the name
  // offered is "cave".
  const QString base = View->Scene()
                           ? QFileInfo(QString::fromStdString(View->Scene()->FileName())).completeBaseName()
                           : QStringLiteral("cave");
  QFileDialog dialog(this, QStringLiteral("Export view"), QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({PngFilter, SvgFilter});
  // The default suffix follows the chosen filter, so a name typed without an extension gets ".svg"
  // under the SVG filter. ExportView decides between SVG and PNG by that suffix alone.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter == SvgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
  });
  dialog.selectFile(base + QStringLiteral(".png"));
  // A cancelled dialog, or one that returns no file, gives nullopt and nothing is exported.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QSize> TCavePage::AskPngSize(QSize proposal) {
  TExportSizeDialog dialog(proposal, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Size();
}

void TCavePage::ShowExportError(const QString& message) {
  QMessageBox::warning(this, QStringLiteral("Export view"), message, QMessageBox::Ok);
}

void TCavePage::ExportView() {
  const std::optional<QString> path = AskExportPath();
  if (!path) return;
  QString error;
  bool written = false;
  // Only a ".svg" ending, in any case, writes a drawing; every other name is written as a PNG.
  if (path->endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    written = View->ExportSvg(*path, &error);
  } else {
    // The size offered is the view's size in device pixels: a 800 × 600 view at ratio 1.5 proposes
    // 1200 × 900.
    const double ratio = View->devicePixelRatioF();
    const std::optional<QSize> size =
        AskPngSize(QSize(static_cast<int>(std::lround(View->width() * ratio)),
                         static_cast<int>(std::lround(View->height() * ratio))));
    // Cancelling the size dialog abandons the export after the path was chosen, and no file is
    // written.
    if (!size) return;
    written = View->ExportPng(*path, *size, &error);
  }
  // The view fills `error` with the reason, which is then shown in a warning box.
  if (!written) ShowExportError(error);
}

}  // namespace brenlock
