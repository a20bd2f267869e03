#include "app/gui/AboutBox.h"

#include "app/gui/Pictures.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenlock {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));

  ProgramIcon = new QLabel(this);
  // The pixmap is drawn for the screen's device pixel ratio, so it stays sharp on dense displays,
  // while the label keeps the logical size.
  ProgramIcon->setPixmap(ProgramPixmap(AboutPictureSize, devicePixelRatioF()));
  ProgramIcon->setFixedSize(AboutPictureSize, AboutPictureSize);

  ProductName = new QLabel(QStringLiteral("Brenlock"), this);
  QFont nameFont = ProductName->font();
  // The name is bold at 1.6 times the label's default point size: a 9 pt default gives 14.4 pt.
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
  nameFont.setBold(true);
  ProductName->setFont(nameFont);
  Comments = new QLabel(
      QStringLiteral("Rebuilds the survey data of a cave from its plot file as a survey project."), this);
  Version = new QLabel(this);
  Copyright = new QLabel(this);

  auto* texts = new QVBoxLayout;
  texts->addWidget(ProductName);
  texts->addWidget(Comments);
  texts->addSpacing(8);
  texts->addWidget(Version);
  texts->addWidget(Copyright);
  texts->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(ProgramIcon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // SetFixedSize makes the dialog take its layout's size hint and stops the user resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace brenlock
