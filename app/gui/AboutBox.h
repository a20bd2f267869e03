#pragma once
// The about box: program name, what it does, version and year notice, a picture and OK.

#include <QDialog>

class QLabel;

namespace brenlock {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProgramIcon = nullptr;  // the 72 by 72 picture
  QLabel* ProductName = nullptr;  // "Brenlock"
  QLabel* Comments = nullptr;     // one line on what the program does
  QLabel* Version = nullptr;      // the suite's version text
  QLabel* Copyright = nullptr;    // the suite's year notice
};

}  // namespace brenlock
