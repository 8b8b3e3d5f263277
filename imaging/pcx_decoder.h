#pragma once
// PCX images (Zsoft): 1, 2, 4 and 8 bits per pixel in one plane, 1 bit in up
// to four planes (EGA), 8 bits in three or four planes (true colour, alpha).
// Run-length data is read with every length and offset checked; a truncated
// file decodes the rows it has and leaves the rest black.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace tavrin {

struct PcxResult {
    QImage image;  // null on failure
    bool hasAlpha = false;
    QString error;
};

// Images larger than this many pixels are refused rather than allocated.
constexpr qint64 kMaxPcxPixels = 64LL * 1024 * 1024;

PcxResult decodePcx(const QByteArray& data);
bool looksLikePcx(const QByteArray& head);

}  // namespace tavrin
