/*
 * Paints page backgrounds and provides the page surface widget that holds a page's objects.
 * paintPageBackground draws a solid, gradient or wallpaper background from a PageBackground
 * record. TTavrinBackground keeps that record and other page properties set by name, and paints
 * it. When it stands over the master surface it paints nothing and limits its mouse area to its
 * visible child widgets. Watching the children's moves, resizes and visibility keeps that area
 * current.
 */
#include "window/page_surface.h"

#include <QtCore/QEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include "imaging/image_cache.h"
#include "imaging/image_paint.h"

namespace tavrin {

namespace {
QColor colour(quint32 bgr)
{
    // Colours are stored in BGR order and converted here.
    return QColor::fromRgb(colourFromBgr(bgr));
}
}  // namespace

void paintPageBackground(QPainter& painter, const QRect& area, const PageBackground& b, ImageCache* images)
{
    switch (b.style) {
    case BackgroundStyle::pbGradient: {
        const bool vertical = b.gradientAngle == GradientAngle::G_Vert;
        // The end point is one pixel past the last row or column. For an area 0..99 the gradient
        // ends at 100, so the second colour falls just outside.
        QLinearGradient g(area.topLeft(),
                          vertical ? QPointF(area.left(), area.bottom() + 1) : QPointF(area.right() + 1, area.top()));
        g.setColorAt(0, colour(b.gradientColor1));
        g.setColorAt(1, colour(b.gradientColor2));
        painter.fillRect(area, g);
        return;
    }
    case BackgroundStyle::pbWallpaper: {
        CachedImage image;
        if (images && !b.wallpaperFile.isEmpty())
            image = images->getImage(b.wallpaperFile, true);
        // A missing cache, an empty name or an image that cannot be loaded all give the solid
        // colour.
        if (image.isNull()) {
            painter.fillRect(area, colour(b.color));
            return;
        }
        const QImage& img = image.image();
        painter.save();
        painter.setClipRect(area);
        if (b.wallpaperStyle == WallpaperStyle::wsStretched) {
            painter.drawImage(area, img);
        } else if (b.wallpaperStyle == WallpaperStyle::wsCenter) {
            // Solid colour goes first, under whatever the image leaves. An area 100 wide and an
            // image 51 wide give an offset of (100 - 51) / 2 = 24, and an image larger than the
            // area is clipped by the clip rect.
            painter.fillRect(area, colour(b.color));
            // Centred, rounding towards the top left.
            painter.drawImage(
                QPoint(area.x() + (area.width() - img.width()) / 2, area.y() + (area.height() - img.height()) / 2),
                img);
        } else if (img.width() > 0 && img.height() > 0) {
            // Tiles start at the top left, and the last row and column are cut by the clip rect. A
            // zero-size image draws nothing.
            for (int y = area.top(); y <= area.bottom(); y += img.height())
                for (int x = area.left(); x <= area.right(); x += img.width())
                    painter.drawImage(QPoint(x, y), img);
        }
        painter.restore();
        // The image goes back to the cache only after drawing.
        images->releaseImage(image);
        return;
    }
    case BackgroundStyle::pbSolid: break;
    }
    painter.fillRect(area, colour(b.color));
}

TTavrinBackground::TTavrinBackground(QWidget* page, ImageCache* images) : QWidget(page), images_(images)
{
    setFocusPolicy(Qt::NoFocus);
}

void TTavrinBackground::setPageProperty(const char* property, const QString& text, qint32 integer, bool boolean)
{
    // A null property name becomes empty and matches no property.
    const QByteArray p(property ? property : "");
    // Integers outside an enum's range become 0. With a maximum of 2, both 5 and -1 give 0.
    auto clamp = [](qint32 v, int max) { return v < 0 || v > max ? 0 : v; };
    if (p == "Color")
        background.color = quint32(integer);
    else if (p == "ShowMasterPage")
        showMasterPage = boolean;
    else if (p == "BackgroundStyle")
        background.style = BackgroundStyle(clamp(integer, 2));
    else if (p == "GradientColor1")
        background.gradientColor1 = quint32(integer);
    else if (p == "GradientColor2")
        background.gradientColor2 = quint32(integer);
    else if (p == "GradientAngle")
        background.gradientAngle = GradientAngle(clamp(integer, 1));
    else if (p == "WallpaperFile")
        background.wallpaperFile = text;
    else if (p == "WallpaperStyle")
        background.wallpaperStyle = WallpaperStyle(clamp(integer, 2));
    else if (p == "EnterAction")
        enterAction = text;
    else if (p == "ExitAction")
        exitAction = text;
    else if (p == "Palette")
        palette = text;
    else if (p == "Effect")
        effect = text;
    else if (p == "EffectOptions")
        effectOptions = text;
    // Any call repaints, even for an unknown name.
    update();
}

void TTavrinBackground::setBehindMaster(bool on)
{
    behindMaster_ = on;
    // The mouse area depends on the flag, so it is rebuilt before the repaint.
    updateMouseArea();
    update();
}

void TTavrinBackground::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The objects never shown on their own were shown with the surface.
    updateMouseArea();
}

void TTavrinBackground::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Each added widget child is watched, so that its moves, resizes and visibility changes
    // refresh the mouse area.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    if (event->added() || event->removed())
        updateMouseArea();
}

bool TTavrinBackground::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // A watched widget that now has another parent keeps the filter but no longer counts.
        if (watched->parent() == this)
            updateMouseArea();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TTavrinBackground::updateMouseArea()
{
    // Not behind the master, the surface has no mask and takes the mouse everywhere.
    if (!behindMaster_) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    QRegion area;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        // A child's own mask is shifted to its position; a child without one counts as its whole
        // rectangle.
        area += w->mask().isEmpty() ? QRegion(w->geometry()) : w->mask().translated(w->pos());
    }
    // An empty mask means no mask at all: a page without objects keeps a
    // point outside itself, so it takes no mouse anywhere.
    if (area.isEmpty())
        area = QRegion(-1, -1, 1, 1);
    // The mask is set only when it changed.
    if (area != mask())
        setMask(area);
}

void TTavrinBackground::paintEvent(QPaintEvent*)
{
    // Behind the master, the master surface paints the background instead.
    if (behindMaster_)
        return;
    QPainter painter(this);
    paintPageBackground(painter, rect(), background, images_);
}

}  // namespace tavrin
