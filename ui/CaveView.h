#pragma once
// The cave view: the legs of the plot in plan or profile, the selected section or survey in the
// highlight colour, with a scale bar, a north arrow (plan) or the viewing direction (profile), the
// file's name and, when colouring by depth or section, a legend.
//
// Mouse: the wheel zooms about the cursor, dragging pans, a double click fits the whole cave, a
// click on a leg selects its survey, hovering near a station shows what it is. Keys: Home fits,
// + and - zoom, F shows the selection, P plan, E profile, Left/Right or [ and ] turn by 15 degrees.
//
// The picture of the legs is kept between frames and drawn again only when the view changes; the
// selection is drawn over it, so selecting another survey costs only the selection's legs. Large
// caves are drawn on a thread of their own: meanwhile the last picture is shown moved and scaled
// to the new view, and the window stays responsive.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "view/CaveFrame.h"
#include "view/CaveScene.h"
#include "view/Viewport.h"

class QPainter;

namespace brenlock {

class TCaveRenderer;
struct TCavePicture;

/// What the view shows beside the legs, drawn over a picture of `viewport`'s size.
struct TCaveOverlay {
  const TCaveScene* Scene = nullptr;
  TViewport Viewport;
  TColourMode Mode = TColourMode::Selection;
};
/// Draws the file name, the direction, the north arrow or the viewing direction, the scale bar and
/// the legend of the colouring.
void DrawCaveOverlay(QPainter& painter, const TCaveOverlay& overlay);

class TCaveView : public QWidget {
  Q_OBJECT

 public:
  /// Degrees the view turns by at each step.
  static constexpr int TurnStep = 15;
  /// Caves of at most this many legs are drawn at once, on the window's thread.
  static constexpr std::int32_t DirectLegs = 50000;

  explicit TCaveView(QWidget* parent = nullptr);
  ~TCaveView() override;

  /// Shows a cave and fits it into the window; null or empty shows the hint instead. The
  /// selection is cleared.
  void SetScene(std::shared_ptr<const TCaveScene> scene);
  const TCaveScene* Scene() const noexcept { return FScene.get(); }
  /// The line shown when there is no cave to draw.
  void SetHint(const QString& hint);
  const QString& Hint() const noexcept { return FHint; }
  /// True when there are legs or stations to draw.
  bool HasCave() const noexcept { return FScene && !FScene->Empty(); }

  /// Selects the section `section` (with `indexInSection` -1) or one of its surveys; a node that
  /// is not in the cave selects nothing. The zoom and centre stay.
  void SetSelection(int section, int indexInSection);
  const TViewSelection& Selection() const noexcept { return FSelection; }

  TViewKind ViewKind() const noexcept { return View.Projection().Kind(); }
  void SetViewKind(TViewKind kind);
  int Bearing() const noexcept { return View.Projection().Bearing(); }
  /// The direction, brought into 0..359.
  void SetBearing(int degrees);
  /// Turns by `steps` times TurnStep degrees (clockwise for positive steps).
  void Turn(int steps);
  TColourMode ColourMode() const noexcept { return Mode; }
  void SetColourMode(TColourMode mode);

  const TViewport& Viewport() const noexcept { return View; }
  /// Sets the zoom and centre (for tests and for a remembered view).
  void SetScaleAndCentre(double pixelsPerFoot, const T3DVector& centre);

  /// Draws every picture on the window's thread, however large the cave (tests, benchmarks).
  void SetDirect(bool direct) { Direct = direct; }
  /// True while a picture of the current view is being drawn on the renderer's thread.
  bool Drawing() const noexcept { return Requested != 0 && Requested != Base.Serial; }

  /// The tooltip shown for the station under the mouse (empty when none).
  const QString& TipText() const noexcept { return FTipText; }

  /// The current view as an image of `size` pixels: the same part of the cave, fitted into it.
  QImage RenderImage(QSize size) const;
  /// Writes RenderImage(size) as PNG; false with `error` set when it cannot.
  bool ExportPng(const QString& path, QSize size, QString* error = nullptr) const;
  /// Writes the current view as SVG, one path per stroke group; false with `error` set when it
  /// cannot.
  bool ExportSvg(const QString& path, QString* error = nullptr) const;

 public slots:
  /// Fits the whole cave into the window.
  void FitAll();
  /// Fits the selected section or survey into the window.
  void ShowSelection();
  /// Zooms by `factor` about the centre of the window.
  void ZoomBy(double factor);

 signals:
  /// A leg was clicked: the tree node of its survey.
  void SurveyClicked(int section, int indexInSection);
  /// The projection, the direction, the colouring or the cave changed.
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The picture of the legs without the selection, in device pixels.
  struct TBase {
    QImage Image;
    TViewport Viewport;
    std::uint64_t SceneSerial = 0;
    TColourMode Mode = TColourMode::Selection;
    std::uint64_t Serial = 0;
  };

  TViewport DeviceViewport() const;
  TFrameOptions Options() const;
  bool BaseIsCurrent(const TViewport& device) const;
  /// Brings the base picture up to date, directly or through the renderer.
  void UpdateBase(const TViewport& device);
  void Accept(TCavePicture picture);
  /// The base picture with the selection drawn over it.
  const QImage& Composed();
  void Changed();
  void ShowTip(const QPoint& at);

  std::shared_ptr<const TCaveScene> FScene;
  std::uint64_t SceneSerial = 0;  // counts the scenes shown, so that no picture outlives its scene
  QString FHint;
  TViewport View;  // logical pixels
  TColourMode Mode = TColourMode::Selection;
  TViewSelection FSelection;
  bool Direct = false;
  bool Fitted = false;  // the whole cave is fitted, and stays fitted as the window changes size

  TBase Base;
  std::vector<TCaveFrame> DirectFrames;  // storage of the frames drawn on this thread
  std::uint64_t Serial = 0;              // of the last base picture asked for
  std::uint64_t Requested = 0;           // serial of the picture the renderer is drawing, or 0
  TViewport RequestedViewport;
  std::uint64_t RequestedSceneSerial = 0;
  TColourMode RequestedMode = TColourMode::Selection;
  QImage ComposedImage;
  std::uint64_t ComposedSerial = 0;
  TViewSelection ComposedSelection;
  std::unique_ptr<TCaveRenderer> Renderer;

  QPoint PressAt;
  QPoint LastAt;
  bool Pressed = false;
  bool Dragging = false;
  std::int32_t TipPoint = -1;
  QString FTipText;
};

}  // namespace brenlock
