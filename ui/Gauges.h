#pragma once
// The progress gauge: a value between a minimum and a maximum shown as a percentage, as a bar, a
// pie, a needle or text only, with the percentage written over it so that it reads on the filled
// and the unfilled part alike (the text is combined by exclusive-or).

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <stdexcept>

class QPainter;

namespace brenlock {

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
enum class TBorderStyle { bsNone, bsSingle };

/// An operation refused in the current state ("Value must be between -2147483647 and 99").
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An off-screen image the gauge composes in.
class TBltBitmap : public QImage {
 public:
  TBltBitmap() = default;
  /// Takes the other image's width, height and pixel ratio and fills itself with `brush`.
  void MakeLike(const QImage& other, const QColor& brush = Qt::white);
};

class TGauge : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
  Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(QColor Color READ Color WRITE SetColor)
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
  Q_PROPERTY(int PercentDone READ PercentDone)

 public:
  explicit TGauge(QWidget* parent = nullptr);

  TGaugeKind Kind() const noexcept { return FKind; }
  void SetKind(TGaugeKind value);
  bool ShowText() const noexcept { return FShowText; }
  void SetShowText(bool value);
  TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  QColor ForeColor() const { return FForeColor; }
  void SetForeColor(const QColor& value);
  QColor BackColor() const { return FBackColor; }
  void SetBackColor(const QColor& value);
  /// The colour around the dial of the pie and the needle; the parent's colour by default.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& value);

  std::int32_t MinValue() const noexcept { return FMinValue; }
  /// Throws EInvalidOperation when `value` is above MaxValue (unless Loading).
  void SetMinValue(std::int32_t value);
  std::int32_t MaxValue() const noexcept { return FMaxValue; }
  /// Throws EInvalidOperation when `value` is below MinValue (unless Loading).
  void SetMaxValue(std::int32_t value);
  std::int32_t Progress() const noexcept { return FProgress; }
  /// Clamps `value` to MinValue .. MaxValue; repaints only when PercentDone changes.
  void SetProgress(std::int32_t value);
  /// Adds `value` to Progress.
  void AddProgress(std::int32_t value) {
    SetProgress(static_cast<std::int32_t>(std::int64_t{FProgress} + value));
  }
  /// 0 .. 100; 0 when MinValue equals MaxValue.
  int PercentDone() const noexcept;

  /// While true (the gauge's properties are being set up from a stored form), MinValue and
  /// MaxValue are stored in any order without a check.
  bool Loading() const noexcept { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }

  /// The gauge as painted, at its current size: at 1 image pixel a screen pixel, or on a screen of
  /// `devicePixelRatio` image pixels a screen pixel, with everything (the text above all) drawn at
  /// that finer resolution.
  QImage RenderImage(qreal devicePixelRatio = 1.0) const;

  QSize sizeHint() const override { return {100, 100}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The rectangle (Left, Top, Right, Bottom) the gauge draws in: the whole widget less its border.
  struct TArea {
    int Left, Top, Right, Bottom;
  };

  void Changed();
  TArea DrawingArea() const;
  // The painters of the kinds, each drawing the gauge without its text.
  void PaintText(QPainter& painter, const TArea& area) const;
  void PaintBar(QPainter& painter, const TArea& area, int percent) const;
  void PaintPie(QPainter& painter, const TArea& area, int percent) const;
  void PaintNeedle(QPainter& painter, const TArea& area, int percent) const;
  // The percentage, combined into the picture by exclusive-or.
  void PaintPercent(QImage& image, const TArea& area, int percent) const;

  TGaugeKind FKind = TGaugeKind::gkHorizontalBar;
  bool FShowText = true;
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
  QColor FForeColor = Qt::black;
  QColor FBackColor = Qt::white;
  QColor FColor;
  bool OwnColor = false;
  std::int32_t FMinValue = 0;
  std::int32_t FMaxValue = 100;
  std::int32_t FProgress = 0;
  bool FLoading = false;
};

}  // namespace brenlock
