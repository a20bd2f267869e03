/*
 * A widget that shows a cave scene and lets the user pan, zoom, turn and pick surveys. View holds
 * the viewport in logical pixels; each paint turns it into device pixels, and UpdateBase makes the
 * base picture, drawn at once for small caves or when Direct is set, otherwise requested from a
 * TCaveRenderer whose pictures return by a queued call to Accept and are matched by serial.
 * Composed adds the selection over a copy of the base, and while a new base is pending the old one
 * is shown moved and scaled. The overlay is painted on top each time. The Fitted flag makes
 * resizes and view changes refit the whole cave. PNG export reuses the raster drawing; SVG export
 * writes the legs as paths.
 */
#include "ui/CaveView.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStyleHints>
#include <QSvgGenerator>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/CaveRenderer.h"
#include "view/HitTest.h"
#include "view/ViewText.h"

namespace brenlock {
namespace {

constexpr double FitMargin = 30;     // pixels around a fitted cave
constexpr double StationRadius = 6;  // pixels within which hovering finds a station
constexpr double LegRadius = 5;      // pixels within which a click finds a leg
constexpr double WheelStep = 1.2;    // zoom of one notch of the wheel
constexpr double KeyZoom = 1.25;     // zoom of + and -
constexpr int OverlayMargin = 10;
const QColor TextColour(40, 40, 40);
const QColor PanelColour(255, 255, 255, 210);

QColor ColourOf(TRgb c) {
  return QColor(c.R, c.G, c.B);
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Exact comparison of every field: any change of scale or centre, however small, makes the base
// picture out of date.
bool SameViewport(const TViewport& a, const TViewport& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Scale() == b.Scale() &&
         a.Centre().X == b.Centre().X && a.Centre().Y == b.Centre().Y && a.Centre().Z == b.Centre().Z &&
         a.Projection() == b.Projection();
}

// Text with a light panel behind it, so that it reads over the legs; returns its rectangle.
QRectF DrawLabel(QPainter& painter, const QPointF& topLeft, const QString& text, bool bold = false) {
  // Boldness is set on every call, so one bold label does not carry over into the next text drawn.
  QFont font = painter.font();
  font.setBold(bold);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text) + 8, metrics.height() + 4));
  painter.fillRect(box, PanelColour);
  painter.setPen(TextColour);
  painter.drawText(box, Qt::AlignCenter, text);
  return box;
}

void DrawArrow(QPainter& painter, const QPointF& centre, const QPointF& direction, double length,
               const QString& label) {
  // `direction` is taken as a unit vector; the shaft is `length` long, centred on `centre`, and
  // the head reaches 8 px back and 5 px to each side.
  const QPointF tip = centre + direction * (length / 2);
  const QPointF tail = centre - direction * (length / 2);
  const QPointF across(-direction.y(), direction.x());
  painter.setPen(QPen(TextColour, 2));
  painter.drawLine(tail, tip);
  // An open head: drawn as a polyline, a drawing's paths are the legs alone.
  const QPointF head[] = {tip - direction * 8 + across * 5, tip, tip - direction * 8 - across * 5};
  painter.setPen(QPen(TextColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(head, 3);
  if (label.isEmpty()) return;
  painter.setPen(TextColour);
  // The label sits centred 10 px beyond the tip.
  const QPointF at = tip + direction * 10;
  painter.drawText(QRectF(at.x() - 10, at.y() - 10, 20, 20), Qt::AlignCenter, label);
}

void DrawScaleBar(QPainter& painter, const TViewport& viewport) {
  // The bar gets at most 200 px, and at most a third of the width: a 450 px wide view allows 150
  // px.
  const double maxPixels = std::min(200.0, viewport.Width() / 3.0);
  const double feet = ScaleBarFeet(viewport.Scale(), maxPixels);
  if (feet <= 0) return;
  // Scale is pixels per foot, so a 50 ft bar at 2 px per foot is 100 px long.
  const double pixels = feet * viewport.Scale();
  const QString text = Q(FormatFeet(feet));
  const QFontMetricsF metrics(painter.font());
  const double x = OverlayMargin + 4;
  const double y = viewport.Height() - OverlayMargin - 6;
  // The panel is as wide as the longer of the bar and its text.
  painter.fillRect(QRectF(OverlayMargin, y - metrics.height() - 10,
                          std::max(pixels, metrics.horizontalAdvance(text)) + 8, metrics.height() + 16),
                   PanelColour);
  painter.setPen(QPen(TextColour, 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(x, y), QPointF(x + pixels, y));
  painter.setPen(QPen(TextColour, 1.5, Qt::SolidLine, Qt::FlatCap));
  for (const double at : {0.0, 0.5, 1.0}) {
    // Ticks stand 6 px high at both ends and 3 px at the middle.
    const double h = at == 0.5 ? 3 : 6;
    painter.drawLine(QPointF(x + pixels * at, y - h), QPointF(x + pixels * at, y));
  }
  painter.setPen(TextColour);
  painter.drawText(QPointF(x, y - 8), text);
}

void DrawDepthLegend(QPainter& painter, const TCaveScene& scene, const QPointF& topRight) {
  const QFontMetricsF metrics(painter.font());
  const QString title = QStringLiteral("Depth");
  const QString high = Q(FormatFeet(scene.DepthMax(), 1));
  const QString low = Q(FormatFeet(scene.DepthMin(), 1));
  const double textWidth = std::max(
      {metrics.horizontalAdvance(title), metrics.horizontalAdvance(high), metrics.horizontalAdvance(low)});
  const double barHeight = 120;
  const QRectF panel(topRight.x() - textWidth - 32, topRight.y(), textWidth + 32,
                     barHeight + metrics.height() * 2 + 12);
  painter.fillRect(panel, PanelColour);
  painter.setPen(TextColour);
  painter.drawText(QPointF(panel.left() + 4, panel.top() + metrics.ascent() + 2), title);
  const QRectF bar(panel.left() + 6, panel.top() + metrics.height() + 8, 12, barHeight);
  QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
  // Nine stops run from DepthColour(1) at the top, labelled DepthMax, down to DepthColour(0) at
  // the bottom, labelled DepthMin.
  for (int i = 0; i <= 8; ++i) gradient.setColorAt(i / 8.0, ColourOf(DepthColour(1 - i / 8.0)));
  painter.fillRect(bar, gradient);
  painter.drawText(QPointF(bar.right() + 6, bar.top() + metrics.ascent() - 2), high);
  painter.drawText(QPointF(bar.right() + 6, bar.bottom()), low);
}

void DrawSectionLegend(QPainter& painter, const TCaveScene& scene, const QPointF& topRight) {
  const QFontMetricsF metrics(painter.font());
  const auto& sections = scene.Sections();
  // At most SectionColourCount sections are listed; the rest are counted in one extra line.
  const std::size_t shown = std::min<std::size_t>(sections.size(), SectionColourCount);
  QStringList lines;
  for (std::size_t i = 0; i < shown; ++i) lines << Q(sections[i].Name);
  QString more;
  if (sections.size() > shown)
    more = QStringLiteral("and %1 more, colours repeat").arg(sections.size() - shown);
  double width = metrics.horizontalAdvance(more);
  // The 22 px leave room for the colour swatch and the gap before the name.
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line) + 22);
  const double lineHeight = metrics.height() + 2;
  const double rows = static_cast<double>(lines.size()) + (more.isEmpty() ? 0 : 1);
  const QRectF panel(topRight.x() - width - 10, topRight.y(), width + 10, rows * lineHeight + 6);
  painter.fillRect(panel, PanelColour);
  double y = panel.top() + 3;
  for (int i = 0; i < lines.size(); ++i, y += lineHeight) {
    painter.fillRect(QRectF(panel.left() + 5, y + lineHeight / 2 - 2, 14, 4), ColourOf(SectionColour(i)));
    painter.setPen(TextColour);
    painter.drawText(QPointF(panel.left() + 25, y + metrics.ascent()), lines[i]);
  }
  if (!more.isEmpty()) painter.drawText(QPointF(panel.left() + 5, y + metrics.ascent()), more);
}

}  // namespace

void DrawCaveOverlay(QPainter& painter, const TCaveOverlay& overlay) {
  if (!overlay.Scene) return;
  // Saving and restoring keeps the pens, brushes, fonts and hints set here from reaching the
  // caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const TViewport& v = overlay.Viewport;
  const TProjection& projection = v.Projection();

  // Top left: the file and the direction.
  const QRectF name =
      DrawLabel(painter, QPointF(OverlayMargin, OverlayMargin), Q(overlay.Scene->FileName()), true);
  DrawLabel(painter, QPointF(OverlayMargin, name.bottom() + 2), Q(DirectionText(projection)));

  // Top right: north in plan; in profile, the direction looked in, seen from above with north up.
  const QPointF centre(v.Width() - OverlayMargin - 24, OverlayMargin + 30);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PanelColour);
  painter.drawEllipse(centre, 26, 26);
  painter.setBrush(Qt::NoBrush);
  const double radians = projection.Bearing() * 3.14159265358979323846 / 180;
  if (projection.Kind() == TViewKind::Plan) {
    // The projected north vector points the arrow in plan; its Y is negated because screen y grows
    // downwards.
    const TPoint2 north = projection.Project({0, 1, 0});
    DrawArrow(painter, centre, QPointF(north.X, -north.Y), 30, QStringLiteral("N"));
  } else {
    painter.setPen(QPen(TextColour, 1));
    painter.drawEllipse(centre, 16, 16);
    painter.drawText(QRectF(centre.x() - 10, centre.y() - 30, 20, 14), Qt::AlignCenter, QStringLiteral("N"));
    // The arrow shows the bearing with north up: 0° points up, 90° points right (sin 1, -cos 0).
    DrawArrow(painter, centre, QPointF(std::sin(radians), -std::cos(radians)), 26, QString());
  }

  // Right, below: the legend of the colouring.
  const QPointF legend(v.Width() - OverlayMargin, OverlayMargin + 64);
  // A legend is drawn only when there is something in it: legs for depth, sections for section
  // colours.
  if (overlay.Mode == TColourMode::Depth && overlay.Scene->LegCount() > 0)
    DrawDepthLegend(painter, *overlay.Scene, legend);
  else if (overlay.Mode == TColourMode::Section && !overlay.Scene->Sections().empty())
    DrawSectionLegend(painter, *overlay.Scene, legend);

  DrawScaleBar(painter, v);
  painter.restore();
}

// --- the view ------------------------------------------------------------------------------------

TCaveView::TCaveView(QWidget* parent) : QWidget(parent) {
  // Mouse tracking lets hovering show station tips with no button held; the opaque paint flag is
  // sound because every path of paintEvent covers the whole widget.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
  // Before the widget is shown its size may be 0, so at least 1 × 1 is used.
  View.SetSize(std::max(width(), 1), std::max(height(), 1));
  Renderer = std::make_unique<TCaveRenderer>([this](TCavePicture picture) {
    // Back on the window's thread; dropped if the view is gone by then.
    QMetaObject::invokeMethod(
        this, [this, picture = std::move(picture)]() mutable { Accept(std::move(picture)); },
        Qt::QueuedConnection);
  });
}

TCaveView::~TCaveView() {
  Renderer.reset();  // the thread ends before anything it may call back into
}

void TCaveView::SetScene(std::shared_ptr<const TCaveScene> scene) {
  FScene = std::move(scene);
  FSelection = {};
  Base = {};
  ComposedImage = {};
  ComposedSerial = 0;
  // Requested 0 never matches a picture's serial, since Serial is incremented before use, so a
  // picture still being drawn for the old scene is dropped by Accept.
  Requested = 0;
  TipPoint = -1;
  // A new scene serial makes any base picture of the old scene out of date.
  ++SceneSerial;
  View.SetSize(width(), height());
  FitAll();
  emit ViewChanged();
  update();
}

void TCaveView::SetHint(const QString& hint) {
  if (FHint == hint) return;
  FHint = hint;
  update();
}

void TCaveView::SetSelection(int section, int indexInSection) {
  // Without a scene the selection is empty; an unchanged selection skips the repaint.
  const TViewSelection selection = FScene ? SelectionOf(*FScene, section, indexInSection) : TViewSelection{};
  if (selection == FSelection) return;
  FSelection = selection;
  update();
}

void TCaveView::SetViewKind(TViewKind kind) {
  if (kind == ViewKind()) return;
  View.SetProjection(TProjection::Make(kind, Bearing()));
  // Only a view that was last fitted to the whole cave is refitted; after a pan or zoom the scale
  // and centre are kept.
  if (Fitted) FitAll();
  Changed();
}

void TCaveView::SetBearing(int degrees) {
  const TProjection projection = TProjection::Make(ViewKind(), degrees);
  // Returning early on an unchanged projection keeps repeated calls from emitting ViewChanged
  // again.
  if (projection == View.Projection()) return;
  View.SetProjection(projection);
  if (Fitted) FitAll();
  Changed();
}

void TCaveView::Turn(int steps) {
  SetBearing(Bearing() + steps * TurnStep);
}

void TCaveView::SetColourMode(TColourMode mode) {
  if (mode == Mode) return;
  Mode = mode;
  Changed();
}

void TCaveView::SetScaleAndCentre(double pixelsPerFoot, const T3DVector& centre) {
  View.SetScale(pixelsPerFoot);
  View.SetCentre(centre);
  // Set from outside, so no ViewChanged is emitted, and resizes no longer refit.
  Fitted = false;
  update();
}

void TCaveView::Changed() {
  // The page's FollowView runs on this signal and copies the new state into its controls.
  emit ViewChanged();
  update();
}

void TCaveView::FitAll() {
  if (HasCave()) View.FitPlaneRect(SceneBounds(*FScene, View.Projection()), FitMargin);
  // Fitted is set even without a cave, so a resize after a scene arrives still refits.
  Fitted = true;
  update();
}

void TCaveView::ShowSelection() {
  if (!HasCave() || FSelection.Empty()) return;
  View.FitPlaneRect(SurveyBounds(*FScene, View.Projection(), FSelection.First, FSelection.End), FitMargin);
  // Not counted as fitted, so a resize keeps this framing instead of refitting the whole cave.
  Fitted = false;
  update();
}

void TCaveView::ZoomBy(double factor) {
  View.ZoomAbout(factor, {View.Width() / 2.0, View.Height() / 2.0});
  Fitted = false;
  update();
}

TViewport TCaveView::DeviceViewport() const {
  // The scale grows with the ratio, so a foot still covers the same logical distance: 800 × 600 at
  // 1.25 gives 1000 × 750, and a scale of 2 becomes 2.5.
  const double ratio = devicePixelRatioF();
  TViewport device = View;
  device.SetSize(static_cast<int>(std::lround(View.Width() * ratio)),
                 static_cast<int>(std::lround(View.Height() * ratio)));
  device.SetScale(View.Scale() * ratio);
  return device;
}

TFrameOptions TCaveView::Options() const {
  TFrameOptions options;
  options.Mode = Mode;
  options.Selection = FSelection;
  return options;
}

bool TCaveView::BaseIsCurrent(const TViewport& device) const {
  // The selection is not part of the test: it is drawn over the base in Composed, so selecting
  // never needs a new base.
  return !Base.Image.isNull() && Base.SceneSerial == SceneSerial && Base.Mode == Mode &&
         SameViewport(Base.Viewport, device);
}

void TCaveView::UpdateBase(const TViewport& device) {
  if (BaseIsCurrent(device)) return;
  TFrameOptions options = Options();
  // The base is always drawn without the selection.
  options.Selection = {};
  // Small caves are drawn at once, on this thread, inside the paint.
  if (Direct || FScene->LegCount() <= DirectLegs) {
    // The last picture's memory serves again: this one replaces it.
    QImage image = std::move(Base.Image);
    Base = {};
    // On failure Base stays empty and the background is painted instead.
    if (DrawCave(image, *FScene, device, options, DirectFrames))
      Base = {std::move(image), device, SceneSerial, Mode, ++Serial};
    // Clearing Requested drops any picture the renderer still delivers.
    Requested = 0;
    return;
  }
  // An identical request still outstanding is not sent again, which would restart its drawing on
  // each paint.
  if (Requested != 0 && RequestedSceneSerial == SceneSerial && RequestedMode == Mode &&
      SameViewport(RequestedViewport, device))
    return;  // already being drawn
  // Direct and requested pictures share one counter, so each base has its own serial for Composed
  // to compare.
  Requested = ++Serial;
  RequestedViewport = device;
  RequestedSceneSerial = SceneSerial;
  RequestedMode = Mode;
  Renderer->Request({FScene, device, options, Requested});
}

void TCaveView::Accept(TCavePicture picture) {
  if (picture.Serial != Requested) return;  // a newer picture is on its way
  // The scene serial and mode recorded for the request belong to this picture, because its serial
  // equals Requested.
  Base = {std::move(picture.Image), picture.Viewport, RequestedSceneSerial, RequestedMode, picture.Serial};
  update();
}

const QImage& TCaveView::Composed() {
  if (FSelection.Empty()) return Base.Image;
  // The highlighted copy is reused while neither the base nor the selection has changed.
  if (ComposedSerial == Base.Serial && ComposedSelection == FSelection) return ComposedImage;
  // A copy of the base picture in memory of its own, kept from the last time when it fits.
  if (ComposedImage.size() != Base.Image.size() || ComposedImage.format() != Base.Image.format() ||
      !ComposedImage.isDetached())
    ComposedImage = QImage(Base.Image.size(), Base.Image.format());
  // Without memory for the copy, the base is shown without highlighting.
  if (ComposedImage.isNull()) return Base.Image;
  std::memcpy(ComposedImage.bits(), Base.Image.constBits(),
              static_cast<std::size_t>(Base.Image.sizeInBytes()));
  TFrameOptions options = Options();
  // The base's own mode keeps the highlight matching the legs under it while a new base is still
  // pending.
  options.Mode = Base.Mode;
  DrawSelection(ComposedImage, *FScene, Base.Viewport, options);
  ComposedSerial = Base.Serial;
  ComposedSelection = FSelection;
  return ComposedImage;
}

void TCaveView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!HasCave()) {
    painter.fillRect(rect(), ColourOf(BackgroundColour));
    painter.setPen(QColor(110, 110, 110));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FHint);
    return;
  }
  const TViewport device = DeviceViewport();
  UpdateBase(device);
  bool drawn = false;  // the picture covers the whole window
  // A picture of another scene is never shown.
  if (!Base.Image.isNull() && Base.SceneSerial == SceneSerial) {
    const QImage& image = Composed();
    const double ratio = devicePixelRatioF();
    if (BaseIsCurrent(device)) {
      // The image is in device pixels and the rectangle in logical ones, so on a high-density
      // screen each image pixel covers one device pixel.
      painter.drawImage(QRectF(0, 0, width(), height()), image);
      drawn = true;
    } else if (Base.Viewport.Projection() == device.Projection()) {
      // The last picture moved and scaled to where its legs are now, until the new one comes.
      const TViewport& old = Base.Viewport;
      // k scales the old picture to the new scale; the offset puts the old centre where it
      // projects now, with y reversed because screen y grows downwards. With k = 1 and 2 px per
      // foot, a new centre projecting 10 ft further along X than the old one gives dx = (-10) × 2
      // = -20, so the old picture shifts 20 device pixels left.
      const double k = device.Scale() / old.Scale();
      const TPoint2 oldCentre = old.Projection().Project(old.Centre());
      const TPoint2 newCentre = device.Projection().Project(device.Centre());
      const double dx =
          device.Width() / 2.0 - k * old.Width() / 2.0 + (oldCentre.X - newCentre.X) * device.Scale();
      const double dy =
          device.Height() / 2.0 - k * old.Height() / 2.0 - (oldCentre.Y - newCentre.Y) * device.Scale();
      painter.fillRect(rect(), ColourOf(BackgroundColour));
      // The offsets and sizes are in device pixels and are divided by the ratio for the painter's
      // logical coordinates.
      painter.drawImage(QRectF(dx / ratio, dy / ratio, k * image.width() / ratio, k * image.height() / ratio),
                        image);
      drawn = true;
    }
  }
  // After a turn or a change between plan and profile the old picture does not fit, so only the
  // background shows until the new one comes.
  if (!drawn) painter.fillRect(rect(), ColourOf(BackgroundColour));
  DrawCaveOverlay(painter, {FScene.get(), View, Mode});
}

void TCaveView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  View.SetSize(width(), height());
  // A view the user has panned or zoomed keeps its scale and centre when resized.
  if (Fitted) FitAll();
}

void TCaveView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || !HasCave()) return;
  const QPointF at = event->position();
  // A notch is 120 units, so one notch zooms by 1.2 or 1/1.2 about the pointer; smaller deltas
  // from smooth wheels give fractional powers.
  View.ZoomAbout(std::pow(WheelStep, delta / 120.0), {at.x(), at.y()});
  Fitted = false;
  update();
  event->accept();
}

void TCaveView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Pressed = true;
  Dragging = false;
  PressAt = LastAt = event->position().toPoint();
  QToolTip::hideText();
  // Clearing TipPoint lets the tip show again for the same station after the press.
  TipPoint = -1;
}

void TCaveView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!Pressed) {
    ShowTip(at);
    return;
  }
  // Moves shorter than the platform's drag distance still count as a click.
  if (!Dragging && (at - PressAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
    return;
  if (!Dragging) {
    Dragging = true;
    setCursor(Qt::ClosedHandCursor);
  }
  // The pan is the move since the last event, in logical pixels.
  View.PanBy(at.x() - LastAt.x(), at.y() - LastAt.y());
  Fitted = false;
  LastAt = at;
  update();
}

void TCaveView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Pressed) return QWidget::mouseReleaseEvent(event);
  Pressed = false;
  // A release that ends a drag selects nothing.
  if (Dragging) {
    Dragging = false;
    unsetCursor();
    return;
  }
  if (!HasCave()) return;
  const QPointF at = event->position();
  // A click within 5 px of a leg picks its survey; a miss or a survey without a section emits
  // nothing.
  const std::int32_t leg = HitLeg(*FScene, View, {at.x(), at.y()}, LegRadius);
  const std::int32_t survey = leg < 0 ? -1 : FScene->SurveyOf(leg);
  if (survey < 0) return;
  const TSceneSurvey& s = FScene->Surveys()[static_cast<std::size_t>(survey)];
  if (s.Section >= 0) emit SurveyClicked(s.Section, s.IndexInSection);
}

void TCaveView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // The press and release of the double click have already run, so its first click may also emit
  // SurveyClicked.
  FitAll();
}

void TCaveView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
      FitAll();
      break;
    case Qt::Key_Plus:
    // = zooms in as well as +, the two often sharing one key.
    case Qt::Key_Equal:
      ZoomBy(KeyZoom);
      break;
    case Qt::Key_Minus:
      ZoomBy(1 / KeyZoom);
      break;
    case Qt::Key_F:
      ShowSelection();
      break;
    case Qt::Key_P:
      SetViewKind(TViewKind::Plan);
      break;
    case Qt::Key_E:
      SetViewKind(TViewKind::Profile);
      break;
    case Qt::Key_Left:
    case Qt::Key_BracketLeft:
      Turn(-1);
      break;
    case Qt::Key_Right:
    case Qt::Key_BracketRight:
      Turn(1);
      break;
    default:
      // Other keys go on to the base class, unaccepted, so the parent can still handle them.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void TCaveView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Resetting TipPoint lets the tip show again when the pointer comes back over the same station.
  TipPoint = -1;
}

void TCaveView::ShowTip(const QPoint& at) {
  const std::int32_t point =
      HasCave() ? HitStation(*FScene, View, {at.x() + 0.0, at.y() + 0.0}, StationRadius) : -1;
  // The tooltip changes only when the hovered station changes, not on every mouse move.
  if (point == TipPoint) return;
  TipPoint = point;
  FTipText = point < 0 ? QString() : Q(StationTip(*FScene, point));
  if (FTipText.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(mapToGlobal(at), FTipText, this);
}

// --- export --------------------------------------------------------------------------------------

QImage TCaveView::RenderImage(QSize size) const {
  // An empty size gives a null image, which ExportPng reports as lack of memory.
  if (size.isEmpty()) return {};
  // The same part of the cave as the window shows, fitted into the image; the texts and marks as
  // large, relative to the picture, as on the screen.
  const double factor = std::min(static_cast<double>(size.width()) / View.Width(),
                                 static_cast<double>(size.height()) / View.Height());
  TViewport v = View;
  v.SetSize(size.width(), size.height());
  v.SetScale(View.Scale() * factor);
  QImage image;
  if (HasCave()) {
    std::vector<TCaveFrame> frames;
    // The export is drawn on this thread with no stop token, so it always runs to the end.
    DrawCave(image, *FScene, v, Options(), frames);
  } else {
    image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) image.fill(ColourOf(BackgroundColour));
  }
  if (image.isNull()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The overlay is drawn in window-sized units and scaled up by the factor, so its text keeps its
  // size relative to the picture: at factor 2, 1600 × 1600 becomes 800 × 800 at the window's
  // scale.
  painter.scale(factor, factor);
  TViewport overlay = v;
  overlay.SetSize(static_cast<int>(size.width() / factor), static_cast<int>(size.height() / factor));
  overlay.SetScale(View.Scale());
  if (HasCave())
    DrawCaveOverlay(painter, {FScene.get(), overlay, Mode});
  else {
    painter.setPen(QColor(110, 110, 110));
    painter.drawText(QRectF(0, 0, overlay.Width(), overlay.Height()), Qt::AlignCenter | Qt::TextWordWrap,
                     FHint);
  }
  return image;
}

namespace {

bool Fail(QString* error, const QString& path, const QString& reason) {
  if (error) *error = QStringLiteral("Could not write %1: %2").arg(path, reason);
  return false;
}

}  // namespace

bool TCaveView::ExportPng(const QString& path, QSize size, QString* error) const {
  const QImage image = RenderImage(size);
  if (image.isNull())
    return Fail(error, path,
                QStringLiteral("not enough memory for an image of %1 x %2 pixels")
                    .arg(size.width())
                    .arg(size.height()));
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
  // was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Fail(error, path, file.errorString());
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) return Fail(error, path, writer.errorString());
  if (!file.commit()) return Fail(error, path, file.errorString());
  return true;
}

bool TCaveView::ExportSvg(const QString& path, QString* error) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Fail(error, path, file.errorString());
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  // The drawing has the window's logical size and shows the same part of the cave.
  svg.setSize(QSize(View.Width(), View.Height()));
  svg.setViewBox(QRect(0, 0, View.Width(), View.Height()));
  svg.setTitle(FScene ? Q(FScene->FileName()) : QString());
  svg.setDescription(FScene ? Q(DirectionText(View.Projection())) : QString());
  QPainter painter;
  if (!painter.begin(&svg)) return Fail(error, path, QStringLiteral("the drawing could not be started"));
  painter.fillRect(QRectF(0, 0, View.Width(), View.Height()), ColourOf(BackgroundColour));
  if (HasCave()) {
    // Built in logical pixels with the current options, so the selection is part of the frame.
    const TCaveFrame frame = BuildFrame(*FScene, View, Options());
    for (const TStrokeGroup& group : frame.Groups) {
      QPainterPath strokes;
      std::size_t begin = 0;
      // LineEnds holds the exclusive end of each polyline in Points, and each line starts where
      // the one before ended: ends {3, 5} give points 0-2 and 3-4.
      for (const std::int32_t lineEnd : group.LineEnds) {
        const auto end = static_cast<std::size_t>(lineEnd);
        strokes.moveTo(group.Points[begin].X, group.Points[begin].Y);
        for (std::size_t i = begin + 1; i < end; ++i) strokes.lineTo(group.Points[i].X, group.Points[i].Y);
        begin = end;
      }
      painter.setPen(QPen(ColourOf(group.Style.Colour()), group.Style.Width(), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(strokes);
    }
    DrawCaveOverlay(painter, {FScene.get(), View, Mode});
  } else {
    painter.setPen(QColor(110, 110, 110));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FHint);
  }
  // The painter is ended before the commit, so the generator has finished writing to the file.
  painter.end();
  if (!file.commit()) return Fail(error, path, file.errorString());
  return true;
}

}  // namespace brenlock
