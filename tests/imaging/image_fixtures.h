#pragma once
// Small image files built in code for the imaging tests.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtGui/QImage>

namespace tavrin::test {

// The image saved in a Qt format ("PNG", "JPEG", "BMP", "TIFF").
QByteArray encodeImage(const QImage& image, const char* format);
// A solid image of one colour.
QImage solid(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32);

// A GIF of 1x1 frames with a two-colour palette (black, white): one frame per
// entry, each with its delay in hundredths of a second and its palette index.
struct GifFrame {
    int delayCs = 0;
    int index = 0;
};
QByteArray makeGif(const QList<GifFrame>& frames, bool loop);

// A PCX file. `rows` holds, per row, the plane bytes one after another
// (bytesPerLine bytes per plane); the 256-colour palette is appended when given.
struct PcxLayout {
    int width = 1, height = 1, bits = 8, planes = 1, bytesPerLine = 0;  // 0: computed
    QList<QByteArray> rows;
    QByteArray headerPalette;  // 48 bytes (16 colours), optional
    QByteArray palette256;     // 768 bytes, optional
    bool rle = true;
};
QByteArray makePcx(const PcxLayout& layout);

}  // namespace tavrin::test
