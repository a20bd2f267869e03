#include "ui/Gauges.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace brenlock {

namespace {

// The drawing below follows the rectangle conventions of the gauge's original graphics interface:
// a rectangle (Left, Top, Right, Bottom) covers the pixels Left <= x < Right and Top <= y < Bottom,
// and an ellipse or pie fits inside its bounding rectangle taken the same way.

void FillGdiRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& color) {
  if (right > left && bottom > top) painter.fillRect(QRect(left, top, right - left, bottom - top), color);
}

QRect EllipseBox(int left, int top, int right, int bottom) {
  // A one-pixel outline of QRect(x, y, w, h) covers x .. x + w: one less than the box.
  return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}

// The angle, in degrees counter-clockwise from the positive x axis, of the ellipse point on the
// radial through (x, y), in the parametric form the painter takes for arcs.
double ArcAngle(int left, int top, int right, int bottom, int x, int y) {
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = std::max(0.5, (right - left) / 2.0), ry = std::max(0.5, (bottom - top) / 2.0);
  return std::atan2(-(y - cy) / ry, (x - cx) / rx) * 180.0 / std::numbers::pi;
}

// A pie of the ellipse in the box, running counter-clockwise from the radial through (x1, y1) to
// the radial through (x2, y2); the whole ellipse when both radials are the same.
void DrawGdiPie(QPainter& painter, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  const double start = ArcAngle(left, top, right, bottom, x1, y1);
  const double end = ArcAngle(left, top, right, bottom, x2, y2);
  double span = std::fmod(end - start, 360.0);
  if (span <= 0) span += 360.0;
  const int start16 = static_cast<int>(std::lround(start * 16));
  const int span16 = static_cast<int>(std::lround(span * 16));
  painter.drawPie(EllipseBox(left, top, right, bottom), start16, span16 == 0 ? 360 * 16 : span16);
}

int FillLength(int percent, int length) {
  return static_cast<int>(length * (percent * 0.01));
}

// Round to nearest, halves to even, as the gauge's coordinates always were.
int RoundEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// Combines `source` into `image` by exclusive-or.
void XorInto(QImage& image, const QImage& source) {
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(0, 0, source);
}

QString RangeMessage(std::int64_t low, std::int64_t high) {
  char text[80];
  std::snprintf(text, sizeof text, "Value must be between %lld and %lld", static_cast<long long>(low),
                static_cast<long long>(high));
  return QString::fromLatin1(text);
}

}  // namespace

void TBltBitmap::MakeLike(const QImage& other, const QColor& brush) {
  QImage image(other.size(), QImage::Format_RGB32);
  image.setDevicePixelRatio(other.devicePixelRatio());
  image.fill(brush);
  QImage::operator=(std::move(image));
}

TGauge::TGauge(QWidget* parent) : QWidget(parent), FColor(palette().color(QPalette::Window)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(100, 100);
}

void TGauge::Changed() {
  update();
}

void TGauge::SetKind(TGaugeKind value) {
  if (value == FKind) return;
  FKind = value;
  Changed();
}

void TGauge::SetShowText(bool value) {
  if (value == FShowText) return;
  FShowText = value;
  Changed();
}

void TGauge::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  Changed();
}

void TGauge::SetForeColor(const QColor& value) {
  if (value == FForeColor) return;
  FForeColor = value;
  Changed();
}

void TGauge::SetBackColor(const QColor& value) {
  if (value == FBackColor) return;
  FBackColor = value;
  Changed();
}

void TGauge::SetColor(const QColor& value) {
  OwnColor = true;
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TGauge::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange && !OwnColor) FColor = palette().color(QPalette::Window);
  QWidget::changeEvent(event);
}

void TGauge::SetMinValue(std::int32_t value) {
  if (value == FMinValue) return;
  if (value > FMaxValue && !FLoading) {
    throw EInvalidOperation(RangeMessage(-2147483647, std::int64_t{FMaxValue} - 1).toStdString());
  }
  FMinValue = value;
  if (FProgress < value) FProgress = value;
  Changed();
}

void TGauge::SetMaxValue(std::int32_t value) {
  if (value == FMaxValue) return;
  if (value < FMinValue && !FLoading) {
    throw EInvalidOperation(RangeMessage(std::int64_t{FMinValue} + 1, 2147483647).toStdString());
  }
  FMaxValue = value;
  if (FProgress > value) FProgress = value;
  Changed();
}

void TGauge::SetProgress(std::int32_t value) {
  // Outside a load MinValue <= MaxValue; a loaded pair in the wrong order clamps to MinValue.
  value = std::max(std::min(value, FMaxValue), FMinValue);
  if (value == FProgress) return;
  const int before = PercentDone();
  FProgress = value;
  if (PercentDone() != before) Changed();
}

int TGauge::PercentDone() const noexcept {
  const std::int64_t range = std::int64_t{FMaxValue} - FMinValue;
  if (range == 0) return 0;
  return static_cast<int>((std::int64_t{FProgress} - FMinValue) * 100 / range);
}

TGauge::TArea TGauge::DrawingArea() const {
  TArea area{0, 0, width(), height()};
  if (FBorderStyle == TBorderStyle::bsSingle) {
    ++area.Left;
    ++area.Top;
    --area.Right;
    --area.Bottom;
  }
  return area;
}

void TGauge::PaintText(QPainter& painter, const TArea& area) const {
  FillGdiRect(painter, area.Left, area.Top, area.Right, area.Bottom, FBackColor);
}

void TGauge::PaintBar(QPainter& painter, const TArea& area, int percent) const {
  FillGdiRect(painter, area.Left, area.Top, area.Right, area.Bottom, FBackColor);
  const int w = area.Right - area.Left + 1, h = area.Bottom - area.Top + 1;
  if (FKind == TGaugeKind::gkHorizontalBar) {
    const int fill = std::min(FillLength(percent, w), w);
    if (fill > 0) FillGdiRect(painter, area.Left, area.Top, fill, h, FForeColor);
  } else {
    int fill = FillLength(percent, h);
    if (fill >= h) fill = h - 1;
    if (fill > 0) FillGdiRect(painter, area.Left, h - fill, w, h, FForeColor);
  }
}

void TGauge::PaintPie(QPainter& painter, const TArea& area, int percent) const {
  int w = area.Right - area.Left, h = area.Bottom - area.Top;
  if (FBorderStyle == TBorderStyle::bsSingle) ++w, ++h;
  FillGdiRect(painter, area.Left, area.Top, area.Right, area.Bottom, FColor);
  painter.setBrush(FBackColor);
  painter.drawEllipse(EllipseBox(area.Left, area.Top, w, h));
  if (percent > 0) {
    const double a = std::numbers::pi * (percent / 50.0 + 0.5);
    const int cx = w / 2, cy = h / 2;
    painter.setBrush(FForeColor);
    DrawGdiPie(painter, area.Left, area.Top, w, h, RoundEven(cx * (1 - std::cos(a))),
               RoundEven(cy * (1 - std::sin(a))), cx, 0);
  }
}

void TGauge::PaintNeedle(QPainter& painter, const TArea& area, int percent) const {
  const int x = area.Left, y = area.Top, bottom = area.Bottom;
  int w = area.Right - area.Left, h = area.Bottom - area.Top;
  if (FBorderStyle == TBorderStyle::bsSingle) ++w, ++h;
  FillGdiRect(painter, area.Left, area.Top, area.Right, area.Bottom, FColor);
  painter.setBrush(FBackColor);
  DrawGdiPie(painter, x, y, w, 2 * h - 1, x + w, bottom - 1, x, bottom - 1);
  painter.drawLine(x, bottom, x + w, bottom);
  if (percent > 0) {
    const double a = std::numbers::pi * percent / 100.0;
    const int m = width() / 2;
    painter.drawLine(m, bottom - 1, RoundEven(m * (1 - std::cos(a))),
                     RoundEven((bottom - 1) * (1 - std::sin(a))));
  }
}

void TGauge::PaintPercent(QImage& image, const TArea& area, int percent) const {
  const QString text = QStringLiteral("%1%").arg(percent);
  // Plain (not smoothed) glyphs, so that the exclusive-or inverts exactly what lies beneath.
  QFont textFont = font();
  textFont.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(textFont);
  const int x = (area.Right - area.Left + 1 - metrics.horizontalAdvance(text)) / 2;
  const int y = (area.Bottom - area.Top + 1 - metrics.height()) / 2;

  TBltBitmap textImage;
  textImage.MakeLike(image, Qt::black);
  {
    QPainter painter(&textImage);
    painter.setFont(textFont);
    painter.setPen(Qt::white);
    painter.setClipRect(
        QRect(area.Left, area.Top, std::max(0, area.Right - area.Left), std::max(0, area.Bottom - area.Top)));
    painter.drawText(x, y + metrics.ascent(), text);
  }
  XorInto(image, textImage);
}

QImage TGauge::RenderImage(qreal devicePixelRatio) const {
  // Drawn in the widget's own units on an image of the screen's pixels: the painter scales.
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  if (image.isNull()) return image;

  const TArea area = DrawingArea();
  const int percent = PercentDone();
  TBltBitmap overlay;
  overlay.MakeLike(image, Qt::black);
  {
    QPainter painter(&overlay);
    painter.setPen(QPen(FForeColor, 1));
    switch (FKind) {
      case TGaugeKind::gkText:
        PaintText(painter, area);
        break;
      case TGaugeKind::gkHorizontalBar:
      case TGaugeKind::gkVerticalBar:
        PaintBar(painter, area, percent);
        break;
      case TGaugeKind::gkPie:
        PaintPie(painter, area, percent);
        break;
      case TGaugeKind::gkNeedle:
        PaintNeedle(painter, area, percent);
        break;
    }
  }
  XorInto(image, overlay);
  if (FShowText) PaintPercent(image, area, percent);
  return image;
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, RenderImage(devicePixelRatioF()));
}

}  // namespace brenlock
