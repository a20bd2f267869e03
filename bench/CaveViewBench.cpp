// brenlock-caveview-bench: how long the cave view takes to draw itself again after a pan or a zoom
// (and after a change of selection) on a large plot, at 1280 x 800. Each measured step changes the
// view and repaints the window: the legs are drawn again in full, on the window's thread, then the
// selection, the texts and marks over them.
//
//   brenlock-caveview-bench [PLOTFILE] [Qt Test options]
//
// Without a plot file it uses bench/out/plot-1000000.plt, made with brenlock-plotgen --seed 1
// when missing. Large caves are drawn in strips, one per core: besides Qt Test's wall times it
// prints the wall time and the processor time (all threads) of each step; a busy machine stretches
// the processor time less.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <ctime>
#include <memory>

#include "plot/PlotReader.h"
#include "ui/CaveView.h"
#include "view/CaveDrawing.h"

using namespace brenlock;

namespace {

QString PlotFile;

double Milliseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

enum class TStep { Pan, Zoom, Select };

}  // namespace

Q_DECLARE_METATYPE(TStep)

class CaveViewBench : public QObject {
  Q_OBJECT

  std::shared_ptr<const TCaveScene> Scene;
  std::unique_ptr<TCaveView> View;

 private slots:
  void initTestCase() {
    if (!QFileInfo::exists(PlotFile)) {
      QDir().mkpath(QFileInfo(PlotFile).path());
      const int made = QProcess::execute(QStringLiteral(BRENLOCK_PLOTGEN),
                                         {"--seed", "1", "--draws", "1000000", "-o", PlotFile});
      QCOMPARE(made, 0);
    }
    TPlotModel model;
    TPlotReader(model, TPlotReaderHooks{}).LoadPlotFile(PlotFile.toStdString());
    Scene = std::make_shared<TCaveScene>(model, QFileInfo(PlotFile).fileName().toStdString());
    qInfo("%s: %d legs, %d surveys, %zu chunks, scene %.1f MB, %d strips", qPrintable(PlotFile),
          Scene->LegCount(), static_cast<int>(Scene->Surveys().size()), Scene->Chunks().size(),
          static_cast<double>(Scene->Bytes()) / 1e6, StripsFor(*Scene));
    View = std::make_unique<TCaveView>();
    View->SetDirect(true);  // every picture on this thread, so that repaint() measures all of it
    View->resize(1280, 800);
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
  }

  void cleanupTestCase() { View.reset(); }

  void redraw_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<TStep>("step");
    for (const auto& [kind, name] :
         {std::pair{TViewKind::Plan, "plan"}, std::pair{TViewKind::Profile, "profile"}})
      for (const double zoom : {1.0, 2.0, 4.0, 16.0})
        for (const auto& [step, stepName] : {std::pair{TStep::Pan, "pan"}, std::pair{TStep::Zoom, "zoom"},
                                             std::pair{TStep::Select, "select"}})
          QTest::addRow("%s, zoom %gx, %s", name, zoom, stepName) << static_cast<int>(kind) << zoom << step;
  }

  void redraw() {
    QFETCH(int, kind);
    QFETCH(double, zoom);
    QFETCH(TStep, step);
    View->SetScene(Scene);
    View->SetViewKind(static_cast<TViewKind>(kind));
    View->SetBearing(kind == static_cast<int>(TViewKind::Profile) ? 30 : 0);
    View->FitAll();
    View->ZoomBy(zoom);
    View->SetSelection(1, 0);
    View->repaint();

    int n = 0;
    double cpu = 0;
    double wall = 0;
    QBENCHMARK {
      // Back and forth, so that every step draws the same amount.
      const bool odd = (n++ % 2) != 0;
      const double start = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
      const double startWall = Milliseconds(CLOCK_MONOTONIC);
      switch (step) {
        case TStep::Pan:
          View->SetScaleAndCentre(View->Viewport().Scale(),
                                  View->Viewport().ScreenToWorld({odd ? 600.0 : 680.0, odd ? 380.0 : 420.0}));
          break;
        case TStep::Zoom:
          View->ZoomBy(odd ? 1 / 1.25 : 1.25);
          break;
        case TStep::Select:
          View->SetSelection(odd ? 1 : 2, 0);
          break;
      }
      View->repaint();
      cpu += Milliseconds(CLOCK_PROCESS_CPUTIME_ID) - start;
      wall += Milliseconds(CLOCK_MONOTONIC) - startWall;
    }
    qInfo("wall %.2f ms, processor %.2f ms a step (%d steps)", wall / n, cpu / n, n);
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QStringList arguments = QApplication::arguments();
  PlotFile = QStringLiteral(BRENLOCK_SOURCE_DIR "/bench/out/plot-1000000.plt");
  if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) PlotFile = arguments.takeAt(1);
  CaveViewBench bench;
  return QTest::qExec(&bench, arguments);
}

#include "CaveViewBench.moc"
