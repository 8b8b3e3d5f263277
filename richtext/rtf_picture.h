#pragma once
// Pictures embedded in RTF: PNG, JPEG and device-independent bitmaps. The
// size is checked before anything is decoded, so a picture that claims to be
// gigantic costs nothing.
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace tavrin::richtext {

enum class PictureKind { None, Png, Jpeg, Dib, Unsupported };

struct PictureLimits {
    qint64 maxPixels = 40'000'000;  // about 160 MB as 32-bit pixels
    int maxSide = 32'767;
};

// The picture's kind as written in RTF properties ("png", "jpeg", "dib").
QString pictureKindName(PictureKind kind);
PictureKind pictureKindFromName(const QString& name);

// Decodes the picture, or returns a null image and says why.
QImage decodePicture(QByteArrayView data, PictureKind kind, const PictureLimits& limits, QString* error);

}  // namespace tavrin::richtext
