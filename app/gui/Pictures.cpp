/*
 * Draws the program's pictures in code rather than from bitmaps: the icons of the survey tree's
 * nodes and the program's own picture. Each design is drawn on a square grid of design units that
 * MapDesign stretches onto whatever rectangle is asked for. TPaintedIconEngine wraps a paint
 * function so that a QIcon calls it again for every size and pixel ratio, drawing the disabled
 * mode at 40% opacity. ProgramPixmap paints the program picture into a pixmap sized in device
 * pixels.
 */
#include "app/gui/Pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>
#include <utility>

namespace brenlock {
namespace {

using TPaintFunction = std::function<void(QPainter&, const QRectF&)>;

// An icon engine that draws on demand, so every size and pixel ratio gets a sharp image instead
// of a scaled bitmap.
class TPaintedIconEngine : public QIconEngine {
 public:
  // The paint function is kept so that clone can hand an equal copy to each copy of the icon.
  explicit TPaintedIconEngine(TPaintFunction paint) : Paint(std::move(paint)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Saving and restoring keeps the opacity and the design transform set below from leaking into
    // the caller's painter.
    painter->save();
    if (mode == QIcon::Disabled) painter->setOpacity(0.4);
    Paint(*painter, rect);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // Starting transparent keeps every part the design leaves unpainted see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  // `size` is already in device pixels.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap result = pixmap(size, mode, state);
    // The pixmap is drawn at the device-pixel size, then the ratio makes it show at its logical
    // size: 32 by 32 pixels at scale 2 shows as 16 by 16.
    result.setDevicePixelRatio(scale);
    return result;
  }

  QIconEngine* clone() const override { return new TPaintedIconEngine(Paint); }

 private:
  TPaintFunction Paint;
};

// Maps a design drawn on a `design` by `design` grid onto `rect`.
void MapDesign(QPainter& painter, const QRectF& rect, qreal design) {
  // With a design grid of 10 and a rectangle 40 wide, the scale is 4, so design point (5, 5) lands
  // at the rectangle's centre.
  painter.translate(rect.topLeft());
  painter.scale(rect.width() / design, rect.height() / design);
}

QPen Pen(const QColor& colour, qreal width) {
  QPen pen(colour, width);
  // Round joins and caps keep the corners of polylines and the ends of lines from showing sharp
  // points.
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

void PaintSection(QPainter& p) {
  // A folder: the section becomes one survey data file of the project.
  const QColor outline(0x8a, 0x62, 0x14), body(0xf0, 0xc0, 0x4c), tab(0xe0, 0xa8, 0x30);
  QPainterPath back;
  back.moveTo(1.5, 3.0);
  back.lineTo(5.0, 3.0);
  back.lineTo(6.5, 4.5);
  back.lineTo(12.5, 4.5);
  back.lineTo(12.5, 11.5);
  back.lineTo(1.5, 11.5);
  back.closeSubpath();
  p.setPen(Pen(outline, 1.0));
  p.setBrush(tab);
  // The back, with the tab, is filled first; the body rectangle then covers its lower part, so
  // only the tab and a strip above the body stay visible.
  p.drawPath(back);
  p.setBrush(body);
  p.drawRect(QRectF(1.5, 6.0, 11.0, 5.5));
}

void PaintSurvey(QPainter& p) {
  // A survey traverse: stations joined by shots.
  const QColor line(0x1f, 0x4e, 0x99);
  const QPolygonF stations{{2.0, 11.5}, {5.0, 6.5}, {9.0, 8.5}, {12.0, 2.5}};
  p.setPen(Pen(line, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(stations);
  p.setPen(Pen(line, 1.0));
  // The stations are drawn after the polyline and filled white, so they cover the shot line's
  // joints and ends.
  p.setBrush(Qt::white);
  for (const QPointF& station : stations) p.drawEllipse(station, 1.4, 1.4);
}

void PaintValueCard(QPainter& p, qreal right) {
  // A card of values: a header line and two rows.
  const QColor outline(0x2e, 0x6b, 0x32), fill(0xe6, 0xf4, 0xe6);
  p.setPen(Pen(outline, 1.0));
  p.setBrush(fill);
  // `right` is the card's right edge in design units, and its lines stop 2 units short of it; 9.5
  // leaves room for the range arrow at x 12.
  p.drawRoundedRect(QRectF(1.5, 1.5, right - 1.5, 11.0), 1.2, 1.2);
  p.setPen(Pen(outline, 1.5));
  p.drawLine(QPointF(3.5, 4.5), QPointF(right - 2.0, 4.5));
  p.setPen(Pen(outline, 1.0));
  p.drawLine(QPointF(3.5, 7.5), QPointF(right - 2.0, 7.5));
  p.drawLine(QPointF(3.5, 10.0), QPointF(right - 2.0, 10.0));
}

void PaintValueGroup(QPainter& p) {
  PaintValueCard(p, 12.5);
}

void PaintValueGroupRange(QPainter& p) {
  PaintValueCard(p, 9.5);
  // A double arrow beside the card: the group carries a range.
  const QColor range(0xc2, 0x4e, 0x12);
  p.setPen(Pen(range, 1.2));
  p.drawLine(QPointF(12.0, 2.0), QPointF(12.0, 12.0));
  p.drawLine(QPointF(10.5, 3.5), QPointF(12.0, 2.0));
  p.drawLine(QPointF(13.5, 3.5), QPointF(12.0, 2.0));
  p.drawLine(QPointF(10.5, 10.5), QPointF(12.0, 12.0));
  p.drawLine(QPointF(13.5, 10.5), QPointF(12.0, 12.0));
}

}  // namespace

void PaintTreeImage(QPainter& painter, const QRectF& rect, int index) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  MapDesign(painter, rect, TreeIconSize);
  // An index outside the four images draws nothing, leaving a blank icon.
  switch (index) {
    case tiSection:
      PaintSection(painter);
      break;
    case tiSurvey:
      PaintSurvey(painter);
      break;
    case tiValueGroup:
      PaintValueGroup(painter);
      break;
    case tiValueGroupRange:
      PaintValueGroupRange(painter);
      break;
    default:
      break;
  }
  painter.restore();
}

void PaintProgramPicture(QPainter& painter, const QRectF& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  MapDesign(painter, rect, AboutPictureSize);

  // Rock.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x4a, 0x3c, 0x31));
  painter.drawRoundedRect(QRectF(2, 2, 68, 68), 12, 12);

  // The passage, a winding gallery from lower left to upper right.
  QPainterPath passage;
  passage.moveTo(8, 58);
  passage.cubicTo(10, 44, 20, 46, 26, 40);
  passage.cubicTo(32, 34, 30, 22, 42, 18);
  passage.cubicTo(52, 15, 56, 8, 64, 10);
  passage.lineTo(66, 22);
  passage.cubicTo(58, 22, 56, 30, 48, 33);
  passage.cubicTo(40, 36, 42, 48, 32, 54);
  passage.cubicTo(24, 59, 20, 64, 12, 66);
  passage.closeSubpath();
  painter.setBrush(QColor(0xe8, 0xd9, 0xbd));
  painter.setPen(QPen(QColor(0x2a, 0x20, 0x18), 1.5));
  painter.drawPath(passage);

  // The survey line through it, with its stations.
  const QPolygonF stations{{11, 61}, {24, 49}, {35, 35}, {46, 25}, {62, 16}};
  painter.setPen(Pen(QColor(0xc6, 0x28, 0x28), 2.2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(stations);
  painter.setPen(Pen(QColor(0xc6, 0x28, 0x28), 1.6));
  painter.setBrush(Qt::white);
  for (const QPointF& station : stations) painter.drawEllipse(station, 2.6, 2.6);
  painter.restore();
}

QIcon TreeIcon(int index) {
  return QIcon(new TPaintedIconEngine(
      [index](QPainter& painter, const QRectF& rect) { PaintTreeImage(painter, rect, index); }));
}

QIcon ProgramIcon() {
  return QIcon(new TPaintedIconEngine(PaintProgramPicture));
}

QPixmap ProgramPixmap(int logicalSize, qreal devicePixelRatio) {
  // A logical size of 64 at ratio 1.5 gives a pixmap of 96 by 96 pixels.
  const int pixels = qRound(logicalSize * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  pixmap.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the ratio is set and the pixmap returned.
    QPainter painter(&pixmap);
    PaintProgramPicture(painter, QRectF(0, 0, pixels, pixels));
  }
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

}  // namespace brenlock
