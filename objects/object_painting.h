#pragma once
// How page objects paint: colour values, the border styles, the built-in
// fill patterns, the rectangle shape with its border in the smooth and the
// plain drawing mode, the two-colour gradient and the special
// transparent-colour values of images.
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <optional>

class QPainter;

namespace tavrin {

// The 32-bit colour values of the description: 0x00BBGGRR, or a system
// colour 0xFF0000nn.
QColor colourFromValue(quint32 value);
constexpr quint32 kButtonFaceColour = 0xFF00000F;

// The two values that mean something special where an image takes a
// transparent colour.
constexpr quint32 kNoTransparentColour = 0x1FFFFFFF;    // the whole image is drawn
constexpr quint32 kAutoTransparentColour = 0x20000000;  // the bottom-left pixel (white for two colours)

// The colour that `value` makes see-through in `image`; none for
// kNoTransparentColour (and for a null image).
std::optional<QRgb> transparentColourFor(const QImage& image, quint32 value);
// A copy of the image with the pixels of that colour see-through.
QImage withTransparentColour(const QImage& image, quint32 value);

enum class TTavrinPenStyle : quint8 {
    tvpsSolid = 0,
    tvpsDash = 1,
    tvpsDot = 2,
    tvpsDashDot = 3,
    tvpsDashDotDot = 4,
    tvpsRaised = 5,
    tvpsSunken = 6,
    tvpsClear = 7,
};
constexpr int kLastPenStyle = 7;

// Fill patterns 2 to 48 (0 solid, 1 none).
constexpr int kNoFill = 1;
constexpr int kFirstPattern = 2;
constexpr int kLastPattern = 48;
// The 8 x 8 pattern: ink in `ink`, background white or see-through.
QImage fillPatternImage(int pattern, const QColor& ink, bool transparentBackground);
// A brush of that pattern, made once per pattern, ink and background.
QBrush fillPatternBrush(int pattern, const QColor& ink, bool transparentBackground);
// The eight row bytes of a pattern (bit 7 leftmost, 0 = ink); zero for other numbers.
quint64 fillPatternRows(int pattern);

// The transparency rule of fill settings.
constexpr bool fillIsTransparent(int fillPattern, bool transparent)
{
    return fillPattern == kNoFill || (fillPattern != 0 && transparent);
}

// The line and fill state an object paints with.
struct ShapeStyle {
    int lineWidth = 1;
    quint32 lineColor = 0;
    TTavrinPenStyle lineStyle = TTavrinPenStyle::tvpsSolid;
    quint32 fillColor = kButtonFaceColour;
    int fillPattern = 0;
    bool transparent = false;
};

// Smooth (anti-aliased) mode is the default; plain mode draws with plain
// pens and brushes, and wide dashed borders solid.
enum class DrawingMode { Smooth, Plain };
DrawingMode drawingMode();
void setDrawingMode(DrawingMode mode);

// Fills `r` with the fill state (nothing for pattern 1); the pattern tiles
// from the painter's brush origin.
void fillShape(QPainter& painter, const QRect& r, const ShapeStyle& style);
// The base shape: fill and border of the rectangle `r` (the client
// rectangle of the object), in the current drawing mode.
void drawRectangleShape(QPainter& painter, const QRect& r, const ShapeStyle& style);
// The dotted focus rectangle (SHOWMARQUEE) inside `r`, never smoothed.
void drawFocusMarquee(QPainter& painter, const QRect& r);
// The 3-D frame of the raised and sunken styles, `width` pixels inside `r`.
void drawBevelFrame(QPainter& painter, QRect r, int width, bool raised, const QColor& lineColour, DrawingMode mode);

// The two-colour gradient: one-pixel columns (horizontal) or rows
// (vertical), all channels stepping by one common step.
enum class GradientDirection { Horizontal = 0, Vertical = 1 };
void paintTwoColourGradient(QPainter& painter, const QRect& r, quint32 start, quint32 end, GradientDirection direction);

}  // namespace tavrin
