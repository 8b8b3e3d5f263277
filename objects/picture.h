#pragma once
// TTavrinPicture (OBJECTTYPE 4): a still image from a file or the library,
// through the image cache, in one of seven paint modes, with a transparent
// colour or alpha channel, an opacity, a zoom factor, and either a
// scrolling view with scroll bars or panning with the mouse.
#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

#include "imaging/image_cache.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

// TPicturePaintModes (PICTSTYLE=).
enum class TPicturePaintModes : quint8 {
    pNormal = 0,
    pStretch = 1,
    pStretchAspect = 2,
    pTile = 3,
    pTileHorz = 4,
    pTileVert = 5,
    pAuto = 6,
};
constexpr int kLastPaintMode = 6;

// The largest size of `image` (scaled by one factor) inside `area`, found as
// the original steps the width one pixel at a time: the height is
// width x image height / image width, rounded.
QSize fitAspect(QSize image, QSize area);

class TTavrinPictureBox;

class TTavrinPicture : public TTavrinObj {
public:
    TTavrinPicture(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~TTavrinPicture() override;

    // The file with its variables substituted, its size and alpha read
    // from the cache (without decoding when the library knows its size).
    void resolve();
    // The refresh action: resolve again, whether or not anything changed.
    void refresh();
    bool fileExists();
    int imageWidth();
    int imageHeight();
    QString resolvedFile() const { return resolved_; }

    TPicturePaintModes paintMode() const { return TPicturePaintModes(value("PaintMode").toInt()); }
    int zoomFactor() const { return qMax(10, value("ZoomFactor").toInt()); }
    // PictureMagnify and ZoomFactor: the absolute value, at least 10; a
    // scrolled view keeps the image point at its top-left corner.
    void setZoomFactor(int percent);
    // Opacity as drawn: 255 for 255 and above.
    int effectiveOpacity() const;
    bool scrolls() const;
    bool showing() const { return showing_; }
    QPoint panOffset() const { return pan_; }
    QScrollArea* scrollBox() const { return scrollBox_; }

    // DrawPicture: the base drawing, then the image in `area` in its paint
    // mode. The inner picture box draws with `fromBox` (no base drawing, no
    // centring, no pan offset).
    void drawPicture(QPainter& painter, const QRect& area, bool fromBox = false);

    void setFillPattern(int pattern) override;
    void setTransparent(bool on) override;
    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;
    void updateTabStop() override;

    // The picture box's clicks and mouse enter and exit are the picture's.
    void boxClicked() { clicked(); }
    void boxRightClicked() { rightClicked(); }

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void propertyApplied(QByteArrayView property) override;
    void updateCursor() override;
    void paintObject(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TTavrinPictureBox;
    // The cached image at `size` with `colour` (taken in use while shown).
    CachedImage image(QSize size, quint32 colour);
    void releaseImage();
    void resolveIfNeeded();
    // The file's name, size and alpha, without touching widgets.
    void resolveFile();
    void resolveWhilePainting();
    // The image at `size` with `colour` as drawn: scaled once and
    // see-through outside its opaque region; null without an image.
    const QImage& prepared(QSize size, quint32 colour);
    // Scroll bars and mouse panning keep the picture opaque.
    void keepOpaque();
    // Builds, resizes or removes the scroll box.
    void updateScrollView(bool resetPositions);
    void removeScrollBox();
    QSize zoomedSize() const;
    // A new zoom factor: rebuilt and redrawn, the scroll positions scaled.
    void zoomChanged();
    int appliedZoom_ = 100;

    QString resolved_;
    bool needsResolving_ = true;
    bool fileExists_ = false;
    QSize imageSize_;
    bool hasAlpha_ = false;
    bool isMetafile_ = false;
    bool showing_ = false;
    QPoint pan_;
    bool panning_ = false;
    QPoint panFrom_;
    CachedImage held_;  // in use while the picture draws it
    QPointer<QScrollArea> scrollBox_;
    QPointer<TTavrinPictureBox> box_;
    // A scaled copy of the last image drawn scaled, so repaints do not
    // scale again.
    struct PreparedKey {
        quint64 entry = 0;
        quint32 colour = 0;
        QSize size;
        bool region = false;
        bool operator==(const PreparedKey&) const = default;
    };
    QImage scaled_;
    PreparedKey preparedKey_;
};

// The page object inside the scroll box: sized to the zoomed image (at
// least the box's client size), drawing the picture and handing clicks,
// mouse enter and exit and the panning drag to it.
class TTavrinPictureBox : public QWidget {
public:
    explicit TTavrinPictureBox(TTavrinPicture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TTavrinPicture& picture_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint from_;
};

}  // namespace tavrin
