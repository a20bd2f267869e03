// The desktop program: prepares the suite settings, then runs the main window.
//
//   brenlock [PLOTFILE]
//   brenlock --screenshot PNGFILE [PLOTFILE] [SURVEY] [plan|profile[:BEARING]]
//     (developer option: a picture of the window; the last argument shows the "Cave" tab)
//   brenlock --help | --version

#include "app/SuiteSettings.h"
#include "app/WindowUsage.h"
#include "app/gui/MainWindow.h"
#include "ui/CavePage.h"
#include "ui/CaveView.h"
#include "ui/ChmHelper.h"
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <iostream>

namespace {

// Loads the plot, selects the named survey (or keeps the first), shows the cave in plan or profile
// when asked, and saves a picture of the window.
int TakeScreenshot(brenlock::TForm1& window, const QStringList& arguments) {
  const QString picture = arguments.value(0);
  const QString plot = arguments.value(1);
  const QString survey = arguments.value(2);
  const QString cave = arguments.value(3);
  window.show();
  QCoreApplication::processEvents();
  if (!plot.isEmpty() && !window.LoadPlot(plot)) return 1;
  if (!survey.isEmpty()) {
    for (QTreeWidgetItemIterator it(window.SurveyTree); *it; ++it) {
      if ((*it)->text(0) == survey) window.SurveyTree->setCurrentItem(*it);
    }
  }
  if (!cave.isEmpty()) {
    window.PageControl1->setCurrentWidget(window.CaveSheet);
    brenlock::TCaveView* view = window.CaveSheet->View;
    view->SetDirect(true);
    if (cave.startsWith(QLatin1String("profile"))) {
      view->SetViewKind(brenlock::TViewKind::Profile);
      view->SetBearing(cave.section(QLatin1Char(':'), 1).toInt());
      view->FitAll();
    }
  }
  QCoreApplication::processEvents();
  return window.grab().save(picture) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before the application starts, so that they need no display.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << brenlock::WindowUsage();
    return 0;
  }
  brenlock::InitSuiteSettings();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "Brenlock " << brenlock::VersionText << '\n' << brenlock::YearNotice << '\n';
    return 0;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brenlock"));
  QApplication::setDesktopFileName(QStringLiteral("brenlock"));
  brenlock::TApplicationHelp::Instance().SetHelpFile(brenlock::DefaultHelpFile());

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (arguments.value(0) == QLatin1String("--screenshot")) {
    brenlock::TForm1 window;
    return TakeScreenshot(window, arguments.mid(1));
  }

  // The window's size and place are kept in its own settings file (the pictures above use the
  // window as it comes).
  brenlock::WindowSettingsFile = brenlock::DefaultWindowSettingsFile();
  brenlock::TForm1 window(arguments.value(0));
  window.show();
  return QApplication::exec();
}
