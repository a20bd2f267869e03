/*
 * Checks the gauge widget through its public setters and by comparing pixels of the images it
 * renders. Most tests render off screen with RenderImage, optionally at a device pixel ratio, and
 * count exact colours in chosen rows or areas with CountColor, so expected counts follow directly
 * from the fill geometry. TCountingGauge counts the paint events the widget actually gets, which
 * lets a test tell a skipped repaint from a done one. The range tests rely on the setter order
 * shown: the bounds are set first, then the progress, because changing a bound can move the stored
 * progress.
 */
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "ui/Gauges.h"

using namespace brenlock;

namespace {

// Counts the paints the gauge actually receives.
class TCountingGauge : public TGauge {
 public:
  // Incremented before the base paint, so it counts every paint event delivered, including ones
  // the base class may draw nothing for.
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++Paints;
    TGauge::paintEvent(event);
  }
};

QRgb Rgb(const QColor& color) {
  return color.rgb();
}

// Bounds are inclusive on both sides, matching QRect's right() and bottom(), which are left +
// width - 1 and top + height - 1; a QRect(0, 8, 193, 1) therefore scans x 0..192 of row 8 only.
int CountColor(const QImage& image, QRgb color, QRect area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == color) ++count;
  return count;
}

}  // namespace

// Needed so TGaugeKind can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(brenlock::TGaugeKind)

class GaugesTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    TGauge gauge;
    QCOMPARE(gauge.Kind(), TGaugeKind::gkHorizontalBar);
    QVERIFY(gauge.ShowText());
    QCOMPARE(gauge.BorderStyle(), TBorderStyle::bsSingle);
    QCOMPARE(gauge.ForeColor(), QColor(Qt::black));
    QCOMPARE(gauge.BackColor(), QColor(Qt::white));
    QCOMPARE(gauge.MinValue(), 0);
    QCOMPARE(gauge.MaxValue(), 100);
    QCOMPARE(gauge.Progress(), 0);
    QCOMPARE(gauge.size(), QSize(100, 100));
  }

  void progressIsClamped_data() {
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("percent");
    // clang-format off
    QTest::newRow("inside")            << 0   << 100  << 42   << 42   << 42;
    QTest::newRow("above max")         << 0   << 100  << 150  << 100  << 100;
    QTest::newRow("below min")         << 0   << 100  << -5   << 0    << 0;
    QTest::newRow("truncates")         << 0   << 3    << 2    << 2    << 66;
    QTest::newRow("offset range")      << -50 << 50   << 0    << 0    << 50;
    QTest::newRow("empty range")       << 7   << 7    << 9    << 7    << 0;
    // The span here is about 2^32, so this row also shows that the percentage does not wrap when
    // the range is wider than int.
    QTest::newRow("whole int range")   << -2147483647 - 1 << 2147483647 << 2147483647 << 2147483647 << 100;
    // clang-format on
  }
  void progressIsClamped() {
    QFETCH(int, minValue);
    QFETCH(int, maxValue);
    QFETCH(int, value);
    TGauge gauge;
    gauge.SetMaxValue(maxValue);
    gauge.SetMinValue(minValue);
    gauge.SetProgress(value);
    QTEST(gauge.Progress(), "progress");
    QTEST(gauge.PercentDone(), "percent");
  }

  // Lowering the maximum below the progress pulls the progress down to it (80 to 60), and raising
  // the minimum above it pushes it up (10 to 30).
  void rangeMovesProgress() {
    TGauge gauge;
    gauge.SetProgress(80);
    gauge.SetMaxValue(60);
    QCOMPARE(gauge.Progress(), 60);
    gauge.SetProgress(10);
    gauge.SetMinValue(30);
    QCOMPARE(gauge.Progress(), 30);
  }

  void rangeFailures_data() {
    QTest::addColumn<bool>("setMin");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    // Going by the expected messages, with max 100 a minimum may be at most 99, and with min 0 a
    // maximum must be at least 1, so the two bounds can never be equal through these setters.
    QTest::newRow("min above max") << true << 200 << "Value must be between -2147483647 and 99";
    QTest::newRow("max below min") << false << -5 << "Value must be between 1 and 2147483647";
  }
  void rangeFailures() {
    QFETCH(bool, setMin);
    QFETCH(int, value);
    QFETCH(QString, message);
    TGauge gauge;
    gauge.SetProgress(40);
    try {
      if (setMin)
        gauge.SetMinValue(value);
      else
        gauge.SetMaxValue(value);
      QFAIL("no failure");
    } catch (const EInvalidOperation& e) {
      QCOMPARE(QString::fromStdString(e.what()), message);
    }
    // A rejected bound leaves both bounds and the progress exactly as before the call.
    QCOMPARE(gauge.MinValue(), 0);
    QCOMPARE(gauge.MaxValue(), 100);
    QCOMPARE(gauge.Progress(), 40);
  }

  // While loading, setting the minimum to 500 while the maximum is still 100 is accepted, although
  // outside loading that order throws as in rangeFailures; the pair is only consistent once both
  // are set.
  void loadingStoresAnyOrder() {
    TGauge gauge;
    gauge.SetLoading(true);
    gauge.SetMinValue(500);
    gauge.SetMaxValue(1000);
    gauge.SetLoading(false);
    QCOMPARE(gauge.MinValue(), 500);
    QCOMPARE(gauge.MaxValue(), 1000);
  }

  void repaintsOnlyWhenPercentChanges() {
    TCountingGauge gauge;
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    // With a range of 1000, progress 100 is 10 %, 105 is still 10 % after truncation and 110 is 11
    // %, so only the last call changes the shown percentage.
    gauge.SetMaxValue(1000);
    gauge.SetProgress(100);
    QCoreApplication::processEvents();
    const int paints = gauge.Paints;
    gauge.SetProgress(105);  // still 10 %
    QCoreApplication::processEvents();
    QCOMPARE(gauge.Progress(), 105);
    // processEvents has delivered any queued repaint, so an unchanged count means none was
    // requested even though the stored progress changed.
    QCOMPARE(gauge.Paints, paints);
    gauge.SetProgress(110);  // 11 %
    // QTRY_VERIFY waits because the repaint is queued, not done inside SetProgress.
    QTRY_VERIFY(gauge.Paints > paints);
  }

  // The expected counts match a fill ending, exclusively, at x = W * percent / 100: with the frame
  // 50 % gives 96, so x 1..95 is 95 pixels, and 100 % gives 192, which the frame cuts to x 1..191;
  // without it 50 % of 194 is 97, x 0..96.
  void horizontalBarFillLength_data() {
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("filled");
    // Width 193: with the frame the drawing spans x 1..191 and W = 192; without, x 0..192 and W = 194.
    // clang-format off
    QTest::newRow("frame 0%")    << true  << 0   << 0;
    QTest::newRow("frame 1%")    << true  << 1   << 0;    // fill to x = 1: nothing
    QTest::newRow("frame 50%")   << true  << 50  << 95;   // fill to x = 96
    QTest::newRow("frame 100%")  << true  << 100 << 191;
    QTest::newRow("none 50%")    << false << 50  << 97;
    QTest::newRow("none 100%")   << false << 100 << 193;
    // clang-format on
  }
  void horizontalBarFillLength() {
    QFETCH(bool, border);
    QFETCH(int, percent);
    TGauge gauge;
    gauge.resize(193, 17);
    gauge.SetShowText(false);
    gauge.SetForeColor(Qt::blue);
    gauge.SetBorderStyle(border ? TBorderStyle::bsSingle : TBorderStyle::bsNone);
    gauge.SetProgress(percent);
    const QImage image = gauge.RenderImage();
    // Row 8 is the middle of the 17-pixel height, clear of the top and bottom frame lines.
    QTEST(CountColor(image, Rgb(Qt::blue), QRect(0, 8, 193, 1)), "filled");
    if (border) {
      QCOMPARE(CountColor(image, Rgb(Qt::black), QRect(0, 0, 193, 1)), 193);  // the frame
      // The left and right frame columns stay black whatever the fill, so they are excluded from
      // the blue count.
      QCOMPARE(image.pixel(0, 8), Rgb(Qt::black));
      QCOMPARE(image.pixel(192, 8), Rgb(Qt::black));
    }
  }

  void verticalBarAtFull_data() {
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("firstFilledRow");
    // Without the frame H is one more than the height, so the fill stops one row short of the top.
    QTest::newRow("none") << false << 1;
    QTest::newRow("frame") << true << 1;
  }
  // At 100 % the fill reaches row 1 in both cases: with the frame row 0 is the frame line, without
  // it row 0 is left in the white back colour.
  void verticalBarAtFull() {
    QFETCH(bool, border);
    QFETCH(int, firstFilledRow);
    TGauge gauge;
    gauge.resize(20, 40);
    gauge.SetShowText(false);
    gauge.SetKind(TGaugeKind::gkVerticalBar);
    gauge.SetForeColor(Qt::red);
    gauge.SetBorderStyle(border ? TBorderStyle::bsSingle : TBorderStyle::bsNone);
    gauge.SetProgress(100);
    const QImage image = gauge.RenderImage();
    const int x = 10;
    const QRgb topRow = image.pixel(x, 0);
    QCOMPARE(topRow, border ? Rgb(Qt::black) : Rgb(Qt::white));
    QCOMPARE(image.pixel(x, firstFilledRow), Rgb(Qt::red));
    // Row 39 is the bottom frame line when the border is drawn, so the last filled row is then 38.
    QCOMPARE(image.pixel(x, border ? 38 : 39), Rgb(Qt::red));
  }

  void verticalBarGrowsUpward() {
    TGauge gauge;
    gauge.resize(20, 41);
    gauge.SetShowText(false);
    gauge.SetKind(TGaugeKind::gkVerticalBar);
    gauge.SetBorderStyle(TBorderStyle::bsNone);
    gauge.SetProgress(50);  // H = 42, fill 21 rows from y = 21 to 41
    const QImage image = gauge.RenderImage();
    // The fill would cover rows 21 to 41, but the image is only 41 rows high (0..40), so 20 of
    // them are visible; default fore colour is black.
    QCOMPARE(CountColor(image, Rgb(Qt::black), QRect(5, 0, 1, 41)), 20);
    QCOMPARE(image.pixel(5, 20), Rgb(Qt::white));
    QCOMPARE(image.pixel(5, 21), Rgb(Qt::black));
  }

  void dialsAtZeroAndHalf_data() {
    QTest::addColumn<TGaugeKind>("kind");
    QTest::newRow("pie") << TGaugeKind::gkPie;
    QTest::newRow("needle") << TGaugeKind::gkNeedle;
  }
  // Back colour fills the dial itself, fore colour draws its outline and the filled part, and
  // Color paints the area around the dial, so the three can be told apart by pixel.
  void dialsAtZeroAndHalf() {
    QFETCH(TGaugeKind, kind);
    TGauge gauge;
    gauge.resize(101, 101);
    gauge.SetShowText(false);
    gauge.SetKind(kind);
    gauge.SetForeColor(Qt::red);
    gauge.SetBackColor(Qt::yellow);
    gauge.SetColor(Qt::gray);
    // Inside the dial, well clear of its outline.
    const QRect inner = kind == TGaugeKind::gkPie ? QRect(30, 30, 41, 41) : QRect(25, 60, 51, 30);
    const QImage empty = gauge.RenderImage();
    QCOMPARE(CountColor(empty, Rgb(Qt::red), inner), 0);
    // At 0 % nothing inside the dial is filled: every pixel of the inner area must be the back
    // colour.
    QVERIFY(CountColor(empty, Rgb(Qt::yellow), inner) == inner.width() * inner.height());
    QVERIFY(CountColor(empty, Rgb(Qt::red), empty.rect()) > 0);  // the outline
    QCOMPARE(empty.pixel(1, 1), Rgb(Qt::gray));                  // outside the dial

    gauge.SetProgress(50);
    const QImage half = gauge.RenderImage();
    if (kind == TGaugeKind::gkPie) {
      // The sector starts at the top and grows clockwise: the right half is filled.
      QCOMPARE(half.pixel(70, 50), Rgb(Qt::red));
      QCOMPARE(half.pixel(30, 50), Rgb(Qt::yellow));
    } else {
      // The needle points straight up from the middle of the base.
      QCOMPARE(half.pixel(50, 70), Rgb(Qt::red));
      QCOMPARE(half.pixel(40, 70), Rgb(Qt::yellow));
    }
  }

  // Text over the bar must invert each pixel it covers, so it stays visible on both the filled and
  // the unfilled part; at 50 % it straddles the fill edge and both counters must rise.
  void textIsInvertedOverFilledAndUnfilled() {
    TGauge gauge;
    gauge.resize(193, 17);
    gauge.SetForeColor(Qt::blue);
    gauge.SetProgress(50);
    // Rendering the bare image inside the lambda keeps the ShowText switch next to the render it
    // affects.
    const QImage bare = [&] {
      gauge.SetShowText(false);
      return gauge.RenderImage();
    }();
    gauge.SetShowText(true);
    const QImage withText = gauge.RenderImage();
    int onFilled = 0, onUnfilled = 0;
    for (int y = 0; y < bare.height(); ++y) {
      for (int x = 0; x < bare.width(); ++x) {
        const QRgb before = bare.pixel(x, y), after = withText.pixel(x, y);
        if (before == after) continue;
        QVERIFY2(QRect(1, 1, 191, 15).contains(x, y), "text outside the drawing rectangle");
        // Only the RGB bits are compared, so the alpha byte of the pixel does not count.
        QCOMPARE(after & 0xFFFFFF, ~before & 0xFFFFFF);  // exact inversion
        if (before == Rgb(Qt::blue)) ++onFilled;
        if (before == Rgb(Qt::white)) ++onUnfilled;
      }
    }
    QVERIFY(onFilled > 0);
    QVERIFY(onUnfilled > 0);
  }

  void textIsDrawnAtTheScreensPixelRatio() {
    TGauge gauge;
    gauge.resize(193, 17);
    gauge.SetForeColor(Qt::blue);
    gauge.SetProgress(37);
    // Two image pixels a screen pixel: the shapes are the same, twice as large.
    const auto render = [&gauge](bool text, qreal ratio) {
      gauge.SetShowText(text);
      return gauge.RenderImage(ratio);
    };
    const QImage bare = render(false, 1.0);
    const QImage bare2 = render(false, 2.0);
    QCOMPARE(bare2.size(), QSize(386, 34));
    QCOMPARE(bare2.devicePixelRatio(), 2.0);
    // Nearest-neighbour doubling of the 1.0 image must equal the 2.0 render exactly, which shows
    // the shapes scale by whole pixels with no smoothing.
    QImage doubled = bare.scaled(bare2.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    doubled.setDevicePixelRatio(2.0);
    QCOMPARE(bare2, doubled);
    // The text is drawn at the finer resolution, not enlarged, and still inverts what it covers.
    const QImage text = render(true, 1.0);
    const QImage text2 = render(true, 2.0);
    QImage enlarged = text.scaled(text2.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    enlarged.setDevicePixelRatio(2.0);
    // If the text were drawn at 1.0 and enlarged, this image would match; a difference shows the
    // glyphs are drawn at the finer resolution.
    QVERIFY(text2 != enlarged);
    int inverted = 0;
    for (int y = 0; y < bare2.height(); ++y) {
      for (int x = 0; x < bare2.width(); ++x) {
        const QRgb before = bare2.pixel(x, y), after = text2.pixel(x, y);
        if (before == after) continue;
        QCOMPARE(after & 0xFFFFFF, ~before & 0xFFFFFF);
        ++inverted;
      }
    }
    QVERIFY(inverted > 0);
  }

  // Run by the test command once more on a screen of two pixels a unit (QT_SCALE_FACTOR=2).
  void paintedAtTheScreensPixelRatio() {
    TGauge gauge;
    gauge.resize(193, 17);
    gauge.SetProgress(37);
    // On a screen of one pixel a unit the widget grab would be 193x17 and could not be compared
    // with a 2.0 render.
    if (gauge.devicePixelRatioF() < 2.0) QSKIP("a screen of one pixel a unit");
    // The grab is converted to RGB32 so its pixel format matches what RenderImage returns and
    // QCOMPARE compares pixels only.
    const QImage painted = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(painted.size(), QSize(386, 34));
    QCOMPARE(painted, gauge.RenderImage(2.0));
  }

  void bitmapMakeLike() {
    QImage other(7, 3, QImage::Format_ARGB32);
    TBltBitmap bitmap;
    other.setDevicePixelRatio(2.0);
    bitmap.MakeLike(other, Qt::green);
    // The bitmap takes the other image's size and pixel ratio and is filled entirely with the
    // given colour: 7 * 3 = 21 green pixels.
    QCOMPARE(bitmap.size(), QSize(7, 3));
    QCOMPARE(bitmap.devicePixelRatio(), 2.0);
    QCOMPARE(CountColor(bitmap, Rgb(Qt::green), bitmap.rect()), 21);
  }

  void placeholderSizeShowsEmptyBar() {
    TGauge gauge;
    gauge.resize(193, 17);
    const QImage image = gauge.RenderImage();
    QCOMPARE(image.size(), QSize(193, 17));
    gauge.SetShowText(false);
    const QImage bare = gauge.RenderImage();
    // A default gauge at this size draws the frame and a white interior of 191 by 15, that is 2865
    // pixels, with no fill at 0 %.
    QCOMPARE(CountColor(bare, Rgb(Qt::white), QRect(1, 1, 191, 15)), 191 * 15);
    QVERIFY(image != bare);  // "0%" is written
  }

  // Writes a sheet of every form at several percentages for a look by eye:
  // BRENLOCK_GAUGE_PNG=sheet.png test_gauges renderSheet
  void renderSheet() {
    const QString out = qEnvironmentVariable("BRENLOCK_GAUGE_PNG");
    if (out.isEmpty()) QSKIP("BRENLOCK_GAUGE_PNG not set");
    const int percents[] = {0, 7, 42, 50, 99, 100};
    const TGaugeKind kinds[] = {TGaugeKind::gkText, TGaugeKind::gkHorizontalBar, TGaugeKind::gkVerticalBar,
                                TGaugeKind::gkPie, TGaugeKind::gkNeedle};
    // Six columns 110 pixels apart and five rows 70 apart, with 10 pixels of margin and 40 spare
    // at the bottom for the extra placeholder gauge drawn below the rows.
    QImage sheet(6 * 110 + 10, 5 * 70 + 40, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    int row = 0;
    for (TGaugeKind kind : kinds) {
      int column = 0;
      for (int percent : percents) {
        TGauge gauge;
        // The vertical bar is drawn 30 wide so it keeps an upright shape; the other forms are 100
        // by 60.
        gauge.resize(kind == TGaugeKind::gkVerticalBar ? 30 : 100, 60);
        gauge.SetKind(kind);
        gauge.SetForeColor(QColor(0, 0, 160));
        gauge.SetColor(QColor(200, 200, 200));
        gauge.SetProgress(percent);
        painter.drawImage(10 + column * 110, 10 + row * 70, gauge.RenderImage());
        ++column;
      }
      ++row;
    }
    TGauge placeholder;
    placeholder.resize(193, 17);
    placeholder.SetProgress(37);
    painter.drawImage(10, 10 + 5 * 70, placeholder.RenderImage());
    painter.end();
    QVERIFY(sheet.save(out));
  }
};

// Creates the application object the widget tests need and runs every private slot in turn.
QTEST_MAIN(GaugesTest)
#include "GaugesTest.moc"
