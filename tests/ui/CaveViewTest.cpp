#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>
#include <string>

#include "plot/PlotReader.h"
#include "tests/support/TempFolder.h"
#include "tests/view/ViewTestSupport.h"
#include "ui/CavePage.h"
#include "ui/CaveView.h"
#include "view/CaveFrame.h"

using namespace brenlock;

namespace {

using test::Point;
using test::Survey;

std::shared_ptr<const TCaveScene> SceneOf(const std::string& text) {
  TPlotModel model;
  TPlotReader(model, TPlotReaderHooks{}).ParsePlotText(text);
  return std::make_shared<TCaveScene>(model, "tiny.plt");
}

// Section MAIN: A, a leg east along the middle, and B, a leg rising to the north-east above it.
// Section FAR: two lone stations far out in the corners, so that A and B lie well inside the
// window, away from the texts and marks around its edges.
std::shared_ptr<const TCaveScene> TinyCave() {
  return SceneOf("SMAIN\n" + Survey("A", Point('M', 0, 0, 0, "A0") + Point('D', 100, 0, 0, "A1")) +
                 Survey("B", Point('M', 40, 30, 10, "B0") + Point('D', 60, 40, 40, "B1")) + "SFAR\n" +
                 Survey("C", Point('M', -150, -150, -150, "C0") + Point('M', 250, 190, 190, "C1")));
}

QRgb Rgb(TRgb c) {
  return qRgb(c.R, c.G, c.B);
}

QImage Grab(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint ScreenPoint(const TCaveView& view, const T3DVector& p) {
  const TPoint2 s = view.Viewport().ToScreen(p);
  return {static_cast<int>(std::floor(s.X)), static_cast<int>(std::floor(s.Y))};
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// A path in a temporary folder.
QString PathIn(const brenlock::test::TTempFolder& folder, const char* name) {
  return QString::fromStdString(folder / name);
}

// A page whose export asks nothing: the answers are set beforehand.
class TAnsweredPage : public TCavePage {
 public:
  std::optional<QString> Path;
  std::optional<QSize> Size;
  QString Error;

 protected:
  std::optional<QString> AskExportPath() override { return Path; }
  std::optional<QSize> AskPngSize(QSize) override { return Size; }
  void ShowExportError(const QString& message) override { Error = message; }
};

}  // namespace

Q_DECLARE_METATYPE(brenlock::TViewKind)

class CaveViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TCaveView> View;

 private slots:
  void init() {
    View = std::make_unique<TCaveView>();
    View->resize(400, 300);
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
    View->SetScene(TinyCave());
  }

  void cleanup() { View.reset(); }

  // The pixels of each leg lie where the projection puts its middle; the selected survey's are in
  // the highlight colour, the others' in the muted one, and the space between them stays empty.
  void legsWhereTheProjectionPutsThem_data() {
    QTest::addColumn<TViewKind>("kind");
    QTest::addColumn<int>("bearing");
    QTest::newRow("plan") << TViewKind::Plan << 0;
    QTest::newRow("plan turned") << TViewKind::Plan << 30;
    QTest::newRow("profile north") << TViewKind::Profile << 0;
    QTest::newRow("profile south-east") << TViewKind::Profile << 135;
  }
  void legsWhereTheProjectionPutsThem() {
    QFETCH(TViewKind, kind);
    QFETCH(int, bearing);
    View->SetViewKind(kind);
    View->SetBearing(bearing);
    View->FitAll();
    View->SetSelection(0, 1);  // B
    const QImage image = Grab(*View);
    const QPoint a = ScreenPoint(*View, {50, 0, 0});
    const QPoint b = ScreenPoint(*View, {50, 35, 25});
    QVERIFY(QRect(80, 70, 240, 160).contains(a));  // clear of the texts and marks
    QVERIFY(QRect(80, 70, 240, 160).contains(b));
    QCOMPARE(image.pixel(b), Rgb(HighlightColour));
    // A is one pixel wide and shares its ink between neighbours: its darkest pixel is near.
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, qRed(image.pixel(a + QPoint(dx, dy))));
    QVERIFY2(darkest < 200, qPrintable(QString::number(darkest)));
    QCOMPARE(qRed(image.pixel(a)) == qGreen(image.pixel(a)), false);  // the muted blue-grey, not grey text
    // Half-way between the legs, and far from both: nothing.
    const QPoint between((a.x() + b.x()) / 2 + 40, (a.y() + b.y()) / 2);
    QCOMPARE(image.pixel(between), Rgb(BackgroundColour));
  }

  // Selecting a section highlights every survey of it; selecting keeps zoom and centre.
  void selectionKeepsTheView() {
    View->ZoomBy(2);
    const TViewport before = View->Viewport();
    View->SetSelection(0, -1);
    QCOMPARE(View->Selection(), (TViewSelection{0, 2}));
    View->SetSelection(0, 0);
    QCOMPARE(View->Selection(), (TViewSelection{0, 1}));
    View->SetSelection(5, 0);
    QVERIFY(View->Selection().Empty());
    QCOMPARE(View->Viewport().Scale(), before.Scale());
    QCOMPARE(View->Viewport().Centre().X, before.Centre().X);
    QCOMPARE(View->Viewport().Centre().Y, before.Centre().Y);
  }

  void wheelZoomsAboutTheCursor() {
    const QPoint cursor(310, 90);
    const T3DVector under = View->Viewport().ScreenToWorld({310, 90});
    const double scale = View->Viewport().Scale();
    QWheelEvent wheel(QPointF(cursor), View->mapToGlobal(QPointF(cursor)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View.get(), &wheel);
    QVERIFY(View->Viewport().Scale() > scale * 1.4);
    const TPoint2 after = View->Viewport().ToScreen(under);
    QVERIFY(std::abs(after.X - 310) < 1e-6 && std::abs(after.Y - 90) < 1e-6);
  }

  void dragPans() {
    const TPoint2 before = View->Viewport().ToScreen({0, 0, 0});
    SendMouse(*View, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*View, QEvent::MouseMove, {230, 160}, Qt::NoButton, Qt::LeftButton);
    SendMouse(*View, QEvent::MouseMove, {250, 140}, Qt::NoButton, Qt::LeftButton);
    SendMouse(*View, QEvent::MouseButtonRelease, {250, 140}, Qt::LeftButton, Qt::NoButton);
    const TPoint2 after = View->Viewport().ToScreen({0, 0, 0});
    QCOMPARE(after.X - before.X, 50.0);
    QCOMPARE(after.Y - before.Y, -10.0);
  }

  void keysAndDoubleClick() {
    QSignalSpy changed(View.get(), &TCaveView::ViewChanged);
    const double fitted = View->Viewport().Scale();
    QTest::keyClick(View.get(), Qt::Key_Plus);
    QCOMPARE(View->Viewport().Scale(), fitted * 1.25);
    QTest::keyClick(View.get(), Qt::Key_Minus);
    QTest::keyClick(View.get(), Qt::Key_Minus);
    QVERIFY(std::abs(View->Viewport().Scale() - fitted / 1.25) < 1e-12);
    QTest::keyClick(View.get(), Qt::Key_Home);
    QCOMPARE(View->Viewport().Scale(), fitted);

    QTest::keyClick(View.get(), Qt::Key_E);
    QCOMPARE(View->ViewKind(), TViewKind::Profile);
    QTest::keyClick(View.get(), Qt::Key_Left);
    QCOMPARE(View->Bearing(), 345);
    QTest::keyClick(View.get(), Qt::Key_BracketRight);
    QTest::keyClick(View.get(), Qt::Key_Right);
    QCOMPARE(View->Bearing(), 15);
    QTest::keyClick(View.get(), Qt::Key_P);
    QCOMPARE(View->ViewKind(), TViewKind::Plan);
    QCOMPARE(changed.count(), 5);

    // F fits the selection: survey A, 100 ft wide, fills the window less its margins.
    View->SetSelection(0, 0);
    View->SetBearing(0);
    QTest::keyClick(View.get(), Qt::Key_F);
    QCOMPARE(View->Viewport().Scale(), (400 - 60) / 100.0);
    QTest::mouseDClick(View.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(View->Viewport().Scale(), fitted);
  }

  // A click on a leg names its survey's tree node; a click on nothing names none.
  void clickSelectsTheSurveyOfALeg() {
    QSignalSpy clicked(View.get(), &TCaveView::SurveyClicked);
    const QPoint onB = ScreenPoint(*View, {50, 35, 25}) + QPoint(0, 2);
    QTest::mouseClick(View.get(), Qt::LeftButton, Qt::NoModifier, onB);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 0);
    QCOMPARE(clicked.at(0).at(1).toInt(), 1);
    QTest::mouseClick(View.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    QCOMPARE(clicked.count(), 1);
  }

  void hoverNamesTheStation() {
    const QPoint nearB1 = ScreenPoint(*View, {60, 40, 40}) + QPoint(3, -2);
    SendMouse(*View, QEvent::MouseMove, nearB1, Qt::NoButton, Qt::NoButton);
    QCOMPARE(View->TipText(),
             QStringLiteral("Station B1\nSurvey B, section MAIN\nEast 60 ft, north 40 ft, up 40 ft"));
    SendMouse(*View, QEvent::MouseMove, QPoint(200, 60), Qt::NoButton, Qt::NoButton);
    QVERIFY(View->TipText().isEmpty());
  }

  // No cave, or a plot without points: the hint alone, no lines of the cave shown before.
  void emptyOrNoCaveShowsTheHint() {
    View->SetSelection(0, 1);
    View->SetHint(QStringLiteral("Nothing to draw."));
    for (const auto& scene : {std::shared_ptr<const TCaveScene>(), SceneOf("")}) {
      View->SetScene(scene);
      QVERIFY(!View->HasCave());
      QVERIFY(View->Selection().Empty());
      const QImage image = Grab(*View);
      int ink = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          QVERIFY(p != Rgb(HighlightColour) && p != Rgb(MutedColour));
          ink += p != Rgb(BackgroundColour);
        }
      QVERIFY(ink > 20);  // the hint
    }
  }

  // The drawing holds one path per stroke group, in its colour.
  void svgHoldsOnePathPerStrokeGroup_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("selection") << static_cast<int>(TColourMode::Selection);
    QTest::newRow("depth") << static_cast<int>(TColourMode::Depth);
    QTest::newRow("section") << static_cast<int>(TColourMode::Section);
  }
  void svgHoldsOnePathPerStrokeGroup() {
    QFETCH(int, mode);
    View->SetColourMode(static_cast<TColourMode>(mode));
    View->SetSelection(0, 0);
    TFrameOptions options;
    options.Mode = static_cast<TColourMode>(mode);
    options.Selection = View->Selection();
    const TCaveFrame frame = BuildFrame(*View->Scene(), View->Viewport(), options);
    QVERIFY(frame.Groups.size() >= 2);

    const brenlock::test::TTempFolder dir;
    const QString path = PathIn(dir, "cave.svg");
    QVERIFY(View->ExportSvg(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList strokes;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QLatin1String("path")) {
        // The pen is set on the group around the path.
        strokes << xml.attributes().value(QLatin1String("d")).toString().left(1);
      }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(strokes.size(), static_cast<int>(frame.Groups.size()));
    file.seek(0);
    const QString text = QString::fromUtf8(file.readAll());
    for (const TStrokeGroup& group : frame.Groups)
      QVERIFY(text.contains(QColor(Rgb(group.Style.Colour())).name(), Qt::CaseInsensitive));
  }

  void pngExportAtTheChosenSize() {
    const brenlock::test::TTempFolder dir;
    const QString path = PathIn(dir, "cave.png");
    View->SetSelection(0, 1);
    QVERIFY(View->ExportPng(path, QSize(800, 700)));
    const QImage image(path);
    QCOMPARE(image.size(), QSize(800, 700));
    // The same view, twice as large: B's middle is where it was, times two, plus the extra height.
    const TPoint2 b = View->Viewport().ToScreen({50, 35, 25});
    const QPoint at(static_cast<int>(b.X * 2), static_cast<int>(b.Y * 2 + 50));
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32).pixel(at), Rgb(HighlightColour));
  }

  void exportFailuresSayWhy() {
    const brenlock::test::TTempFolder dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    QString error;
    // A folder where the file should be, and a folder that does not exist.
    QVERIFY(!View->ExportPng(folder, QSize(100, 100), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Could not write ") + folder), qPrintable(error));
    const QString missing = PathIn(dir, "no/such/folder/cave.svg");
    QVERIFY(!View->ExportSvg(missing, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Could not write ") + missing), qPrintable(error));
    QVERIFY(!QFile::exists(missing));
  }

  // A cave too large to draw at once is drawn on the renderer's thread; the picture arrives.
  void largeCaveIsDrawnAside() {
    std::string points = Point('M', 0, 0, 0, "P0");
    for (int i = 1; i <= TCaveView::DirectLegs + 10; ++i)
      points += Point('D', (i % 2) * 100.0, i * 0.01, 0, "P" + std::to_string(i));
    View->SetScene(SceneOf(Survey("BIG", points)));
    View->SetSelection(0, 0);
    View->repaint();
    QTRY_VERIFY(!View->Drawing());
    const QImage image = Grab(*View);
    QCOMPARE(image.pixel(200, 150), Rgb(HighlightColour));
    // Deleting the view while a picture is being drawn waits for it to end.
    View->ZoomBy(1.5);
    View->repaint();
    View.reset();
  }

  void pageControlsFollowTheView() {
    TCavePage page;
    page.View->SetScene(TinyCave());
    page.View->SetViewKind(TViewKind::Profile);
    page.View->SetBearing(45);
    QVERIFY(page.ProfileButton->isChecked());
    QCOMPARE(page.DirectionBox->text(), QStringLiteral("045\u00B0 NE"));
    page.DirectionBox->stepDown();
    page.DirectionBox->stepDown();
    page.DirectionBox->stepDown();
    page.DirectionBox->stepDown();
    QCOMPARE(page.View->Bearing(), 345);  // wraps round
    page.ColourBox->setCurrentIndex(1);
    QCOMPARE(page.View->ColourMode(), TColourMode::Depth);
    page.PlanButton->click();
    QCOMPARE(page.View->ViewKind(), TViewKind::Plan);
    // Typed degrees go to the nearest step.
    page.DirectionBox->selectAll();
    QTest::keyClicks(page.DirectionBox, QStringLiteral("100"));
    QTest::keyClick(page.DirectionBox, Qt::Key_Enter);
    QCOMPARE(page.View->Bearing(), 105);
  }

  void pageExportsWhatItIsAskedFor() {
    TAnsweredPage page;
    page.resize(500, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.View->SetScene(TinyCave());
    const brenlock::test::TTempFolder dir;
    page.Path = PathIn(dir, "view.png");
    page.Size = QSize(321, 123);
    page.ExportButton->click();
    QCOMPARE(QImage(*page.Path).size(), QSize(321, 123));
    page.Path = PathIn(dir, "view.SVG");
    page.ExportView();
    QVERIFY(QFile::exists(*page.Path));
    QVERIFY(page.Error.isEmpty());
    page.Path = PathIn(dir, "missing/view.png");
    page.ExportView();
    QVERIFY(page.Error.contains(QStringLiteral("missing/view.png")));
  }

  void exportSizeKeepsProportions() {
    TExportSizeDialog dialog(QSize(400, 300));
    dialog.WidthBox->setValue(800);
    QCOMPARE(dialog.Size(), QSize(800, 600));
    dialog.KeepProportions->setChecked(false);
    dialog.HeightBox->setValue(100);
    QCOMPARE(dialog.Size(), QSize(800, 100));
  }
};

QTEST_MAIN(CaveViewTest)
#include "CaveViewTest.moc"
