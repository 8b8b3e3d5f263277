#pragma once
// Drawing decoded images: placed, stretched and blended with an opacity, and
// the region of an image's non-transparent pixels for shaped objects and the
// shaped window.
#include <QtGui/QImage>
#include <QtGui/QRegion>

class QPainter;

namespace tavrin {

// Opacity 0.0 (invisible) to 1.0 (opaque); the image is stretched to `target`.
void drawImage(QPainter& painter, const QRect& target, const QImage& image, qreal opacity = 1.0, bool smooth = true);
// Stretched copies have at most this many pixels (64 MB at 32 bits a pixel,
// more than a 4K screen): an object of any size never makes its image that
// large; what is larger is sampled at a bounded size and scaled on drawing.
inline constexpr qint64 kMaxStretchedPixels = 16 * 1024 * 1024;
// `size`, scaled down (both sides by one factor) to at most
// kMaxStretchedPixels.
QSize boundedStretchSize(QSize size);
// A copy at another size (the image itself when the size is the same), at
// boundedStretchSize(size).
QImage stretchedImage(const QImage& image, QSize size, bool smooth = true);

// The image's own transparent colour: its bottom-left pixel.
QRgb ownTransparentColour(const QImage& image);
// A colour value of the description (0x00BBGGRR) as a QRgb.
QRgb colourFromBgr(quint32 colour);
// The pixels that are not the transparent colour (compared on red, green and
// blue): each run of such pixels in a row is one rectangle of height 1, and
// the region is their union.
QRegion opaqueRegion(const QImage& image, QRgb transparent);

}  // namespace tavrin
