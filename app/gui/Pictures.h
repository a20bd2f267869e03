#pragma once
// The window's own pictures, drawn with QPainter so they stay crisp at every screen scale: the four
// survey-tree icons, the program picture of the about box and the window icon.

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace brenlock {

/// Images of the survey tree, by image index.
enum TTreeImage {
  tiSection = 0,          // a section of the plot (a survey file of the project)
  tiSurvey = 1,           // a survey header
  tiValueGroup = 2,       // a value-group header without range
  tiValueGroupRange = 3,  // a value-group header with range
  tiSpare = 4,            // the image list holds five images; the last one is blank
  TreeImageCount = 5
};

/// Logical size of a tree icon in pixels.
inline constexpr int TreeIconSize = 14;
/// Logical size of the about box picture in pixels.
inline constexpr int AboutPictureSize = 72;

/// Paints tree image `index` into `rect` (any size; the drawing scales with it).
void PaintTreeImage(QPainter& painter, const QRectF& rect, int index);
/// Paints the program picture (a cave passage with its survey line) into `rect`.
void PaintProgramPicture(QPainter& painter, const QRectF& rect);

/// Tree image `index` as an icon drawn at whatever size and pixel ratio it is asked for.
QIcon TreeIcon(int index);
/// The program icon, drawn at any size.
QIcon ProgramIcon();
/// The program picture as a pixmap of `logicalSize` pixels at the pixel ratio `devicePixelRatio`.
QPixmap ProgramPixmap(int logicalSize, qreal devicePixelRatio);

}  // namespace brenlock
