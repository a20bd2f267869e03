// The window's whole load of a plot, timed inside the process: from the load command to the first
// survey painted (read, tree, conversion, fields and grid). Prints "WALL_SECONDS CPU_SECONDS".
// Usage: brenlock-windowload PLOTFILE
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; its recent-files list is a
// file of its own in the temporary folder, never the user's.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/SuiteSettings.h"
#include "app/gui/MainWindow.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brenlock-windowload PLOTFILE\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString history = QDir::temp().filePath(
      QStringLiteral("brenlock-windowload-%1.ini").arg(QCoreApplication::applicationPid()));
  brenlock::HistoryIniPath = history.toStdString();

  auto* window = new brenlock::TForm1;  // left to the end of the process, as the converter leaves its models
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return 1;

  const auto wall = std::chrono::steady_clock::now();
  const std::clock_t cpu = std::clock();
  const bool loaded = window->LoadPlot(QString::fromLocal8Bit(argv[1]));
  window->repaint();  // the first survey on the screen
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const double cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;

  std::printf("%.4f %.4f\n", wallSeconds, cpuSeconds);
  std::fflush(stdout);
  QFile::remove(history);
  // The models' millions of small lists are not freed one by one: the system takes the memory.
  std::quick_exit(loaded ? 0 : 1);
}
