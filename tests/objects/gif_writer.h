#pragma once
// Animated GIFs built in code for the picture and animation tests: four
// palette colours, frames of palette indices, each with its delay and an
// optional transparent index.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtGui/QRgb>

namespace tavrin::test {

struct GifFrameData {
    QList<quint8> pixels;  // width x height indices 0 to 3, row by row
    int delayCs = 10;      // hundredths of a second
    int transparentIndex = -1;
};

// `loop`: with the looping extension (endless).
QByteArray writeGif(QSize size, const QList<QRgb>& palette, const QList<GifFrameData>& frames, bool loop = true);

// A frame of one index.
GifFrameData solidFrame(QSize size, quint8 index, int delayCs);

}  // namespace tavrin::test
