/*
 * Resolves the picture's image file (with variables substituted), asks the image cache for its
 * size and for copies at a given size and transparent colour, and paints it stretched, fitted to
 * the aspect, tiled or at its zoomed natural size, with opacity and optional centring. Property
 * and variable changes only set needsResolving_; the file is resolved when the picture is shown,
 * when it is queried, or at its next paint. While its page shows, with scroll bars on in normal
 * mode, a QScrollArea covers the client rectangle and its inner TTavrinPictureBox paints the whole
 * zoomed image and turns its clicks back into the picture's. Otherwise mouse scrolling moves pan_
 * inside the object. At most one cache entry is held in held_; it is released on a name change, on
 * PageLeave and on destruction.
 */
#include "objects/picture.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

#include "description/object_properties.h"
#include "imaging/image_paint.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

namespace {

// A zoomed side never grows past this (a huge ZOOMFACTOR would overflow the
// widget and rectangle arithmetic); copies that large are sampled smaller
// and scaled on drawing anyway.
constexpr qint64 kMaxZoomedSide = 1 << 20;

int zoomed(int side, int zoom)
{
    // Rounds side × zoom / 100 and clamps it to 0..2^20. For example, side 333 at zoom 150 gives
    // 499.5, which rounds to 500.
    return int(std::clamp<qint64>(std::llround(double(side) * zoom / 100.0), 0, kMaxZoomedSide));
}

QSize zoomedBy(QSize size, int zoom)
{
    // Zoom 100 returns the size unchanged, with no rounding.
    return zoom == 100 ? size : QSize(zoomed(size.width(), zoom), zoomed(size.height(), zoom));
}

bool isMetafileName(const QString& name)
{
    // Decided by the extension alone, case-insensitively, so "MAP.WMF" counts.
    return name.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".emf"), Qt::CaseInsensitive);
}

}  // namespace

QSize fitAspect(QSize image, QSize area)
{
    // The largest width within the area whose rounded height also fits, returned with that height.
    // An empty image or area gives 0 x 0. For example, image 200x100 in area 150x100 starts at
    // min(150, floor(100.5·200/100)=201) = 150, whose height is 75, so the result is 150x75.
    if (image.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return QSize(0, 0);
    const auto heightFor = [&](qint64 w) { return std::llround(double(w) * image.height() / image.width()); };
    // Where the one-pixel steps end, found directly and then settled by
    // the same test the steps make.
    qint64 w = std::min<qint64>(area.width(),
                                qint64(std::floor((area.height() + 0.5) * image.width() / image.height())));
    // A width below zero is raised to 0 before the loops.
    w = std::max<qint64>(w, 0);
    // Steps down while the width or its height is too large, then up while the next width still
    // fits. For example, image 100x200 in 150x100 starts at 50 (height 100); 51 would give 102, so
    // the result is 50x100.
    while (w > 0 && (w > area.width() || heightFor(w) > area.height()))
        --w;
    while (w < area.width() && heightFor(w + 1) <= area.height())
        ++w;
    return QSize(int(w), int(heightFor(w)));
}

// --- the picture --------------------------------------------------------------------

TTavrinPicture::TTavrinPicture(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{}

TTavrinPicture::~TTavrinPicture()
{
    // Gives the cache entry back so the cache's hold on it ends with the object.
    releaseImage();
}

bool TTavrinPicture::acceptValue(QByteArrayView p, QVariant& v)
{
    // An out-of-range paint mode is refused. ZoomFactor takes the absolute value clamped to
    // 10..2^20, so -50 becomes 50 and 5 becomes 10. Opacity is clamped to 1..255. Every other
    // value is accepted as given.
    if (p == P::PaintMode)
        return valueInRange(v, 0, kLastPaintMode);
    if (p == P::ZoomFactor)
        v = int(std::clamp<qint64>(std::abs(v.toLongLong()), 10, kMaxZoomedSide));
    else if (p == P::Opacity)
        v = std::clamp<qint64>(v.toLongLong(), 1, 255);
    return true;
}

void TTavrinPicture::propertyApplied(QByteArrayView p)
{
    if (p == P::ImageFile) {
        // A hidden picture only marks the name as stale; the cache is not touched until something
        // needs the image.
        needsResolving_ = true;
        // A shown picture follows at once (its scroll view too); others
        // resolve at their first paint.
        if (showing_)
            resolve();
        else
            update();
    } else if (p == P::ScrollBars || p == P::MouseScrollable) {
        // Scrolling needs an opaque background, so the fill rules are enforced again whenever
        // either switch changes.
        keepOpaque();
        if (p == P::MouseScrollable)
            updateCursor();
        // While properties are being read, the scroll view waits; updateScrollView would remove it
        // at that time anyway.
        if (!reading())
            updateScrollView(true);
        update();
    } else if (p == P::PaintMode) {
        if (!reading())
            updateScrollView(true);
        update();
    } else if (p == P::ZoomFactor) {
        zoomChanged();
    } else if (p == P::FillColor || p == P::TransColor || p == P::Opacity || p == P::Centered) {
        update();
    }
}

void TTavrinPicture::keepOpaque()
{
    // Acts only when scroll bars or mouse scrolling are on. Then pattern 1 (none) becomes solid
    // and transparency is cleared.
    if (!value(P::ScrollBars).toBool() && !value(P::MouseScrollable).toBool())
        return;
    if (fillPattern() == kNoFill)
        TTavrinObj::setFillPattern(0);
    if (transparent())
        TTavrinObj::setTransparent(false);
}

void TTavrinPicture::setFillPattern(int pattern)
{
    const bool keep = value(P::ScrollBars).toBool() || value(P::MouseScrollable).toBool();
    // The same rule holds for later settings. The box repaints because its fill comes from the
    // picture's shape style.
    TTavrinObj::setFillPattern(keep && pattern == kNoFill ? 0 : pattern);
    if (box_)
        box_->update();
}

void TTavrinPicture::setTransparent(bool on)
{
    const bool keep = value(P::ScrollBars).toBool() || value(P::MouseScrollable).toBool();
    TTavrinObj::setTransparent(keep ? false : on);
}

void TTavrinPicture::updateCursor()
{
    ObjectContext* c = context();
    // Mouse scrolling wins over a click action's hot-spot cursor. The box copies the cursor so it
    // shows over the scroll area too.
    if (value(P::MouseScrollable).toBool())
        setCursor(Qt::SizeAllCursor);
    else if (!text(P::ClickAction).isEmpty() && c)
        setCursor(c->hotSpotCursor);
    else
        unsetCursor();
    if (box_)
        box_->setCursor(cursor());
}

bool TTavrinPicture::scrolls() const
{
    // Only the normal mode scrolls; pAuto never gets scroll bars.
    return value(P::ScrollBars).toBool() && paintMode() == TPicturePaintModes::pNormal;
}

int TTavrinPicture::effectiveOpacity() const
{
    // Opacity is kept to 1..255, so the painter's factor is in (0, 1]; 128 gives about 0.502.
    return std::clamp(value(P::Opacity).toInt(), 1, 255);
}

// --- the file --------------------------------------------------------------------------

void TTavrinPicture::resolve()
{
    // The file comes first because the scroll view sizes itself from fileExists_ and imageSize_.
    resolveFile();
    updateScrollView(true);
    update();
}

void TTavrinPicture::resolveFile()
{
    needsResolving_ = false;
    const QString file = text(P::ImageFile);
    ObjectContext* c = context();
    // Variables are substituted only when the name contains '[' and there is a context.
    const QString name = file.contains(u'[') && c ? substituteVariables(c->variables(), file, SubstitutionMode::Value)
                                                  : file;
    // The comparison ignores case, so "A.BMP" after "a.bmp" keeps the held entry.
    if (name.compare(resolved_, Qt::CaseInsensitive) != 0)
        releaseImage();
    resolved_ = name;
    // The info is cleared first and filled in only when the cache reports success and positive
    // sides; no cache or an empty name leaves the file missing.
    fileExists_ = false;
    imageSize_ = QSize(0, 0);
    hasAlpha_ = false;
    isMetafile_ = isMetafileName(name);
    if (ImageCache* cache = c ? c->images() : nullptr; cache && !name.isEmpty()) {
        const ImageInfo info = cache->imageInfo(name);
        if (info.ok && info.width > 0 && info.height > 0) {
            fileExists_ = true;
            imageSize_ = QSize(info.width, info.height);
            hasAlpha_ = info.hasAlpha;
        }
    }
    // A new file starts unpanned, and the prepared copy is rebuilt.
    pan_ = QPoint();
    scaled_ = QImage();
}

void TTavrinPicture::refresh()
{
    // Released unconditionally, so even an unchanged name is fetched from the cache again.
    releaseImage();
    resolve();
}

void TTavrinPicture::resolveIfNeeded()
{
    if (needsResolving_)
        resolve();
}

void TTavrinPicture::resolveWhilePainting()
{
    if (!needsResolving_)
        return;
    // Only the file is resolved here; widgets are not made or resized during a paint.
    resolveFile();
    // Widgets are not made or resized inside a paint: the scroll view
    // follows as soon as the paint is over.
    if (showing_ && (scrolls() || scrollBox_))
        QMetaObject::invokeMethod(
            this, [this] { updateScrollView(true); }, Qt::QueuedConnection);
}

bool TTavrinPicture::fileExists()
{
    // Each size or existence query resolves a stale name first.
    resolveIfNeeded();
    return fileExists_;
}

int TTavrinPicture::imageWidth()
{
    resolveIfNeeded();
    return imageSize_.width();
}

int TTavrinPicture::imageHeight()
{
    resolveIfNeeded();
    return imageSize_.height();
}

void TTavrinPicture::variableChanged(const QString& name, const QString&)
{
    // A variable whose name appears in the upper-cased file text forces a resolve; any other
    // variable only repaints.
    if (text(P::ImageFile).toUpper().contains(name)) {
        needsResolving_ = true;
        resolve();
        return;
    }
    update();
}

CachedImage TTavrinPicture::image(QSize size, quint32 colour)
{
    ObjectContext* c = context();
    ImageCache* cache = c ? c->images() : nullptr;
    // Returns nothing when there is no cache, no resolved name or an empty size.
    if (!cache || resolved_.isEmpty() || size.isEmpty())
        return {};
    CachedImage got = cache->getImage(resolved_, true, colour, size.width(), size.height());
    if (got.isNull())
        return {};
    // A different entry releases the old one first, so only one entry is ever held.
    if (held_.entry != got.entry)
        releaseImage();
    held_ = got;
    return got;
}

void TTavrinPicture::releaseImage()
{
    // Entry 0 means nothing is held.
    if (held_.entry == 0)
        return;
    if (ObjectContext* c = context(); c && c->images())
        c->images()->releaseImage(held_);
    held_ = {};
}

// --- drawing -----------------------------------------------------------------------------

namespace {

// The image as it is drawn at `size`: scaled once, and with the pixels
// outside its opaque region (the transparent colour) see-through.
QImage preparedImage(const CachedImage& image, QSize size)
{
    // stretchedImage may return a smaller copy than `size`.
    QImage out = stretchedImage(image.image(), size);
    if (!image.hasRegion)
        return out;
    // The region was made at `size`; a bounded copy takes it scaled.
    QRegion region = image.region;
    // The region is mapped by the ratio of the copy's size to `size`. A 4000x2000 target drawn
    // from a 2000x1000 copy maps the region by 0.5.
    if (out.size() != size)
        region = QTransform::fromScale(double(out.width()) / size.width(), double(out.height()) / size.height())
                     .map(region);
    // Pixels outside the region stay fully transparent.
    QImage masked(out.size(), QImage::Format_ARGB32_Premultiplied);
    masked.fill(Qt::transparent);
    QPainter p(&masked);
    p.setClipRegion(region);
    p.drawImage(0, 0, out);
    return masked;
}

}  // namespace

const QImage& TTavrinPicture::prepared(QSize size, quint32 colour)
{
    // A static empty image, so a reference can be returned when there is no image.
    static const QImage kNone;
    const CachedImage img = image(size, colour);
    if (img.isNull())
        return kNone;
    const PreparedKey key{img.entry, colour, size, img.hasRegion};
    // Rebuilt only when the entry, colour, size or region flag changes, or after scaled_ has been
    // cleared by a resize, zoom, resolve or page leave.
    if (!(key == preparedKey_) || scaled_.isNull()) {
        scaled_ = preparedImage(img, size);
        preparedKey_ = key;
    }
    return scaled_;
}

void TTavrinPicture::drawPicture(QPainter& painter, const QRect& area, bool fromBox)
{
    resolveWhilePainting();
    // Painted from the object itself, the shape comes first. When a scroll box exists, only the
    // border is drawn, because the box paints the image.
    if (!fromBox) {
        ShapeStyle s = shapeStyle();
        if (capturingWithoutBorder_)
            s.lineWidth = 0;
        // The scroll box covers the client area: only the border shows.
        if (fileExists_ && scrollBox_)
            s.fillPattern = kNoFill;
        // Patterns tile from the widget's corner.
        painter.setBrushOrigin(0, 0);
        drawShape(painter, s);
        if (scrollBox_)
            return;
    }
    if (!fileExists_ || area.isEmpty())
        return;

    const quint32 colour = quint32(value(P::TransColor).toLongLong());
    // The image counts as see-through when a transparent colour is set or the image has alpha.
    const bool seeThrough = colour != kNoTransparency || hasAlpha_;
    const int zoom = zoomFactor();
    const QSize natural = imageSize_;
    const bool scrolling = fromBox || scrolls();
    const bool centred = value(P::Centered).toBool();
    TPicturePaintModes mode = paintMode();
    // pAuto fits the aspect when the zoomed image exceeds the area on either side. For example,
    // 800x600 at zoom 100 in 640x480 fits; smaller images are drawn normally.
    if (mode == TPicturePaintModes::pAuto) {
        const QSize z = zoomedBy(natural, zoom);
        mode = z.width() > area.width() || z.height() > area.height() ? TPicturePaintModes::pStretchAspect
                                                                       : TPicturePaintModes::pNormal;
    }

    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    // Opacity below 255 is drawn in every mode, images with alpha blended.
    painter.setOpacity(effectiveOpacity() / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Far larger than the area (a high zoom), the image is drawn from the
    // decoded one, scaled and clipped as it is drawn, so no copy of that
    // size is made.
    const qint64 copyLimit = std::max<qint64>(4 * qint64(area.width()) * area.height(), 1 << 20);
    // Above the limit, the cached decoded image is drawn scaled by the painter, clipped to its
    // region moved to `at`. Below it, the prepared copy is drawn.
    const auto draw = [&](QSize size, quint32 key, QPoint at) {
        if (qint64(size.width()) * size.height() > copyLimit) {
            const CachedImage img = image(size, key);
            if (img.isNull())
                return;
            painter.save();
            if (img.hasRegion)
                painter.setClipRegion(img.region.translated(at), Qt::IntersectClip);
            painter.drawImage(QRect(at, size), img.image());
            painter.restore();
            return;
        }
        const QImage& img = prepared(size, key);
        if (!img.isNull())
            painter.drawImage(QRect(at, size), img);
    };

    switch (mode) {
    case TPicturePaintModes::pStretch:
    case TPicturePaintModes::pStretchAspect: {
        QRect target = area;
        // Centring uses qMax(0, …), so a fitted image is never pushed left of or above the area.
        if (mode == TPicturePaintModes::pStretchAspect) {
            target.setSize(fitAspect(natural, area.size()));
            if (centred)
                target.moveTopLeft(area.topLeft() + QPoint(qMax(0, (area.width() - target.width()) / 2),
                                                           qMax(0, (area.height() - target.height()) / 2)));
        }
        if (target.isEmpty())
            break;
        // With a transparent colour the cache makes the region at the
        // target size; otherwise the whole image is stretched.
        draw(target.size(), !scrolling && seeThrough ? colour : kNoTransparency, target.topLeft());
        break;
    }
    case TPicturePaintModes::pTile:
    case TPicturePaintModes::pTileHorz:
    case TPicturePaintModes::pTileVert: {
        // Horizontal tiling stretches each tile to the area's height, and vertical tiling to its
        // width. At least 1x1 keeps the loop steps positive.
        QSize tile = zoomedBy(natural, zoom);
        if (mode == TPicturePaintModes::pTileHorz)
            tile.setHeight(area.height());
        else if (mode == TPicturePaintModes::pTileVert)
            tile.setWidth(area.width());
        tile = tile.expandedTo(QSize(1, 1));
        const qint64 tilePixels = qint64(tile.width()) * tile.height();
        // Very large tiles, or a tile as big as the area, are drawn one by one. For example, a
        // 500x400 tile in a 300x200 area is drawn once at the corner.
        if (tilePixels > copyLimit || tilePixels > kMaxStretchedPixels ||
            (tile.width() >= area.width() && tile.height() >= area.height())) {
            // Few tiles, each drawn on its own.
            for (int y = area.top(); y <= area.bottom(); y += tile.height())
                for (int x = area.left(); x <= area.right(); x += tile.width())
                    draw(tile, colour, QPoint(x, y));
            break;
        }
        const QImage& t = prepared(tile, colour);
        if (t.isNull())
            break;
        // One brush from the area's corner covers it with whole tiles, left
        // to right and top to bottom, however many there are.
        painter.setBrushOrigin(area.topLeft());
        painter.fillRect(area, QBrush(t));
        break;
    }
    case TPicturePaintModes::pNormal:
    case TPicturePaintModes::pAuto: {
        const QSize size = zoomedBy(natural, zoom);
        // Centring applies only when not scrolling. centredAt goes negative for an image larger
        // than the area: 800 wide in 600 gives -100.
        const bool centre = centred && !scrolling;
        const QPoint centredAt = area.topLeft() + QPoint((area.width() - size.width()) / 2,
                                                         (area.height() - size.height()) / 2);
        if (scrolling || !seeThrough) {
            // pan_ shifts the image only when painting the object itself; the box scrolls through
            // its own position instead.
            const QPoint at = (centre ? centredAt : area.topLeft()) - (fromBox ? QPoint() : pan_);
            draw(size, kNoTransparency, at);
        } else {
            draw(size, colour, centre ? centredAt : area.topLeft());
        }
        break;
    }
    }
    painter.restore();
}

void TTavrinPicture::paintObject(QPainter& painter)
{
    // Antialiasing follows the drawing mode for the border and the fill.
    painter.setRenderHint(QPainter::Antialiasing, drawingMode() == DrawingMode::Smooth);
    drawPicture(painter, clientRect());
}

// --- zoom and the scroll view -----------------------------------------------------

QSize TTavrinPicture::zoomedSize() const
{
    return zoomedBy(imageSize_, zoomFactor());
}

void TTavrinPicture::setZoomFactor(int percent)
{
    applyProperty(P::ZoomFactor, percent);
}

void TTavrinPicture::zoomChanged()
{
    // Remembered as the applied zoom, so the next change can scale the scroll positions by the
    // ratio of the two.
    const int old = appliedZoom_, now = zoomFactor();
    appliedZoom_ = now;
    scaled_ = QImage();
    // With no box or no real change, the view is just resized and repainted.
    if (!scrollBox_ || old == now) {
        updateScrollView(false);
        update();
        return;
    }
    // The view keeps its relative position.
    QScrollBar* h = scrollBox_->horizontalScrollBar();
    QScrollBar* v = scrollBox_->verticalScrollBar();
    // Positions scale by now/old: 300 at a change from 100 to 200 becomes 600.
    const int hpos = int(std::llround(double(h->value()) * now / old));
    const int vpos = int(std::llround(double(v->value()) * now / old));
    // Updates are off while the box resizes and moves, so the change shows in one step.
    scrollBox_->setUpdatesEnabled(false);
    updateScrollView(false);
    h->setValue(hpos);
    v->setValue(vpos);
    scrollBox_->setUpdatesEnabled(true);
    if (box_)
        box_->update();
}

void TTavrinPicture::updateScrollView(bool resetPositions)
{
    // The box exists only while the page shows, the picture scrolls and no properties are being
    // read.
    if (!showing_ || !scrolls() || reading()) {
        removeScrollBox();
        return;
    }
    if (!scrollBox_) {
        // Made once: no frame and no focus. The corner widget fills the gap between the bars;
        // cursor and tab stop are applied to it afterwards.
        auto* box = new QScrollArea(this);
        box->setFrameShape(QFrame::NoFrame);
        box->setWidgetResizable(false);
        box->setFocusPolicy(Qt::NoFocus);
        auto* corner = new QWidget(box);
        corner->setAutoFillBackground(true);
        box->setCornerWidget(corner);
        box_ = new TTavrinPictureBox(*this);
        box->setWidget(box_);
        scrollBox_ = box;
        updateCursor();
        updateTabStop();
    }
    // The corner between the bars takes the fill colour.
    QPalette palette = scrollBox_->palette();
    palette.setColor(QPalette::Window, colourFromValue(fillColor()));
    scrollBox_->cornerWidget()->setPalette(palette);
    scrollBox_->viewport()->setPalette(palette);
    scrollBox_->setGeometry(clientRect());
    scrollBox_->show();
    // The box is the zoomed image's size, at least the visible area's.
    const QSize image = fileExists_ ? zoomedSize() : QSize();
    QSize visible = scrollBox_->maximumViewportSize();
    const int barWidth = scrollBox_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBox_);
    // Two passes because one bar can make room for the other too small. For example, viewport
    // 300x200, image 310x195 and bar 16: the horizontal bar leaves height 184, which then needs
    // the vertical bar, giving width 284. The equality tests take each bar off only once.
    for (int pass = 0; pass < 2; ++pass) {
        if (image.width() > visible.width() && visible.height() == scrollBox_->maximumViewportSize().height())
            visible.rheight() -= barWidth;
        if (image.height() > visible.height() && visible.width() == scrollBox_->maximumViewportSize().width())
            visible.rwidth() -= barWidth;
    }
    // At least the visible size, so the fill covers the whole viewport.
    box_->resize(image.expandedTo(visible));
    if (resetPositions) {
        scrollBox_->horizontalScrollBar()->setValue(0);
        scrollBox_->verticalScrollBar()->setValue(0);
    }
    box_->update();
}

void TTavrinPicture::removeScrollBox()
{
    if (scrollBox_) {
        // Deleted later: a click inside the box may be what removes it.
        scrollBox_->hide();
        scrollBox_->deleteLater();
    }
    // The pointers are cleared at once, so callers see no box even before the deletion runs.
    scrollBox_ = nullptr;
    box_ = nullptr;
}

void TTavrinPicture::resizeEvent(QResizeEvent* e)
{
    TTavrinObj::resizeEvent(e);
    // Prepared sizes depend on the client rectangle, so the copy is dropped.
    scaled_ = QImage();
    if (scrollBox_)
        updateScrollView(false);
}

void TTavrinPicture::notice(ObjectNotice n, const QString& text)
{
    switch (n) {
    case ObjectNotice::PageShown:
        showing_ = true;
        // A shown page resolves and builds the scroll view. A left page ends panning and frees the
        // box, the cache entry and the copy. The base class then gets the notice in both cases.
        resolveIfNeeded();
        updateScrollView(true);
        break;
    case ObjectNotice::PageLeave:
        showing_ = false;
        panning_ = false;
        removeScrollBox();
        releaseImage();
        scaled_ = QImage();
        break;
    default: break;
    }
    TTavrinObj::notice(n, text);
}

void TTavrinPicture::updateTabStop()
{
    TTavrinObj::updateTabStop();
    if (scrollBox_) {
        ObjectContext* c = context();
        // The scroll area takes focus only when the marquee is shown and the object is in the
        // visible page area.
        const bool tabStop = c && c->showMarquee() && isInVisiblePageArea();
        scrollBox_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    }
}

// --- panning -------------------------------------------------------------------------

void TTavrinPicture::mousePressEvent(QMouseEvent* e)
{
    TTavrinObj::mousePressEvent(e);
    // Panning starts only with the left button, mouse scrolling on and an existing file;
    // fileExists() may resolve first.
    if (e->button() == Qt::LeftButton && value(P::MouseScrollable).toBool() && fileExists()) {
        panning_ = true;
        panFrom_ = e->position().toPoint();
    }
}

void TTavrinPicture::mouseMoveEvent(QMouseEvent* e)
{
    if (!panning_) {
        TTavrinObj::mouseMoveEvent(e);
        return;
    }
    const int w = qMax(0, lineWidth());
    const QSize z = zoomedSize();
    // The pan stays within 0 and zoomed size plus both borders minus the widget. For example,
    // 800x600 with border 1 in 400x300 allows up to 402 x 302.
    const int maxX = qMax(0, z.width() + 2 * w - width()), maxY = qMax(0, z.height() + 2 * w - height());
    const QPoint at = e->position().toPoint();
    const QPoint moved(std::clamp(pan_.x() + panFrom_.x() - at.x(), 0, maxX),
                       std::clamp(pan_.y() + panFrom_.y() - at.y(), 0, maxY));
    panFrom_ = at;
    // A move clamped to the same offset repaints nothing.
    if (moved == pan_)
        return;
    pan_ = moved;
    // The backing store composes the picture off screen and shows it in
    // one step, so the image moves without flicker.
    update();
}

void TTavrinPicture::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        panning_ = false;
    TTavrinObj::mouseReleaseEvent(e);
}

// --- the picture box ---------------------------------------------------------------

TTavrinPictureBox::TTavrinPictureBox(TTavrinPicture& picture) : picture_(picture)
{
    // The box fills its whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void TTavrinPictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture's fill under the image and around an image smaller than
    // the visible area.
    ShapeStyle s = picture_.shapeStyle();
    // Pattern 1 becomes solid, so the box never shows through.
    if (s.fillPattern == kNoFill)
        s.fillPattern = 0;
    painter.setBrushOrigin(0, 0);
    fillShape(painter, rect(), s);
    picture_.drawPicture(painter, rect(), true);
}

void TTavrinPictureBox::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    picture_.mouseEntered();
}

void TTavrinPictureBox::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    picture_.mouseLeft();
}

void TTavrinPictureBox::mousePressEvent(QMouseEvent* e)
{
    // Accepted so the press does not reach the scroll area or the picture.
    e->accept();
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    pressed_ = true;
    dragging_ = e->button() == Qt::LeftButton && picture_.value(P::MouseScrollable).toBool();
    // Global positions are used because the box itself moves under the pointer as it scrolls.
    from_ = e->globalPosition().toPoint();
}

void TTavrinPictureBox::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (!dragging_ || !picture_.scrollBox())
        return;
    // Both scroll positions follow the pointer's movement.
    const QPoint at = e->globalPosition().toPoint();
    // Dragging left by 10 scrolls right by 10, so the image follows the pointer.
    const QPoint d = from_ - at;
    from_ = at;
    QScrollArea* box = picture_.scrollBox();
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->value() + d.x());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->value() + d.y());
}

void TTavrinPictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    const bool was = pressed_;
    pressed_ = dragging_ = false;
    // Counts as a click only when the press began in the box, the release is inside it and the
    // picture is enabled. Left and right buttons go to the picture's two handlers.
    if (!was || !rect().contains(e->position().toPoint()) || !picture_.isEnabled())
        return;
    if (e->button() == Qt::LeftButton)
        picture_.boxClicked();
    else if (e->button() == Qt::RightButton)
        picture_.boxRightClicked();
}

}  // namespace tavrin
