/*
 * Draws a slider as a track and a thumb, or as their images. value_ holds the current value, and
 * storeValue mirrors it into the Value property. setTrackValue clamps a value and, outside a drag
 * or the initial load, repaints and calls doChange. A press on the thumb starts a drag; each move
 * maps the cursor to a value and calls doChanging, and the release calls doChange if the value
 * moved. Changes to the bound variable move the slider silently, without scripts.
 */
#include "objects/track_bar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>
#include <limits>

#include "description/object_limits.h"
#include "description/object_properties.h"
#include "imaging/image_cache.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "objects/tavrin_button.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

namespace {

// Halves go to the even neighbour.
int roundEven(double v)
{
    // The result follows the current floating-point rounding mode, which by default rounds 2.5 to
    // 2 and 3.5 to 4.
    return int(std::nearbyint(v));
}

const QColor kShadow(0xA0, 0xA0, 0xA0);

}  // namespace

TrackGeometry trackGeometry(QSize size, bool vertical, int minimum, int maximum, int value, QSize trackSize,
                            QSize thumbSize)
{
    // An empty range uses 1 to avoid dividing by zero. Working in double keeps a range spanning
    // all ints from overflowing.
    const double range = maximum == minimum ? 1.0 : double(maximum) - double(minimum);
    const double part = (double(value) - double(minimum)) / range;
    TrackGeometry g;
    if (!vertical) {
        // The track is centred across the bar; the integer division drops half a pixel on odd
        // differences.
        g.track = QRect(0, (size.height() - trackSize.height()) / 2, size.width(), trackSize.height());
        // For example, width 100, thumb 10 and value 5 of 0..10 give part 0.5 and left 45.
        const int left = roundEven(part * (size.width() - thumbSize.width()));
        g.thumb = QRect(left, 0, thumbSize.width(), size.height());
    } else {
        g.track = QRect((size.width() - trackSize.width()) / 2, 0, trackSize.width(), size.height());
        // The minimum sits at the bottom. The same numbers on a vertical bar give bottom 55, so
        // the thumb spans 45..55.
        const int bottom = size.height() - roundEven(part * (size.height() - thumbSize.height()));
        g.thumb = QRect(0, bottom - thumbSize.height(), size.width(), thumbSize.height());
    }
    return g;
}

TTavrinTrackBar::TTavrinTrackBar(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinTrackBar::updateCursor()
{
    if (context())
        setCursor(context()->hotSpotCursor);
}

TrackGeometry TTavrinTrackBar::geometryNow() const
{
    // Track and thumb sizes are held to what an object's size can be.
    auto extent = [this](const char* p) { return clampExtent(value(p).toLongLong()); };
    return trackGeometry(size(), vertical(), minimum(), maximum(), value_,
                         QSize(extent(P::TrackWidth), extent(P::TrackHeight)),
                         QSize(extent(P::ThumbWidth), extent(P::ThumbHeight)));
}

void TTavrinTrackBar::storeValue(int v)
{
    value_ = v;
    // storing_ makes valueChanged ignore this write of Value.
    storing_ = true;
    setValue(P::Value, v);
    storing_ = false;
}

void TTavrinTrackBar::setTrackValue(int v)
{
    // The bounds are ordered first, so a minimum above the maximum still clamps. An unchanged
    // value runs nothing.
    v = qBound(qMin(minimum(), maximum()), v, qMax(minimum(), maximum()));
    if (v == value_)
        return;
    storeValue(v);
    // The mouse handlers repaint and run scripts during a drag. The initial value is applied
    // silently, and notice then writes the variable.
    if (dragging_ || applyingInitial_)
        return;
    repaint();
    doChange();
}

bool TTavrinTrackBar::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::Orientation)
        return valueInRange(v, 0, 1);
    // The other end moves so that the range stays at least one step wide;
    // at the end of the integer range the end given moves instead.
    constexpr int kLowest = std::numeric_limits<int>::min(), kHighest = std::numeric_limits<int>::max();
    // For example, with Maximum 5, setting Minimum to 10 makes Maximum 11. A Minimum of INT_MAX
    // becomes INT_MAX - 1, with Maximum INT_MAX.
    if (p == P::Minimum && value(P::Maximum).toInt() < v.toInt()) {
        if (v.toInt() == kHighest)
            v = kHighest - 1;
        setValue(P::Maximum, v.toInt() + 1);
    }
    // For example, with Minimum 0, setting Maximum to -3 makes Minimum -4.
    if (p == P::Maximum && v.toInt() < value(P::Minimum).toInt()) {
        if (v.toInt() == kLowest)
            v = kLowest + 1;
        setValue(P::Minimum, v.toInt() - 1);
    }
    return true;
}

void TTavrinTrackBar::valueChanged(QByteArrayView p)
{
    if (storing_)
        return;
    if (p == P::Value) {
        setTrackValue(value(P::Value).toInt());
    } else if (p == P::Minimum || p == P::Maximum) {
        // The current value is clamped into the new range, which may call doChange.
        setTrackValue(value_);
        update();
    } else if (p == P::TrackWidth) {
        setValue(P::TrackHeight, value(P::TrackWidth));  // TRACKSIZE sets both
    } else if (p == P::ThumbHeight && value(P::ThumbWidth) != value(P::ThumbHeight)) {
        setValue(P::ThumbWidth, value(P::ThumbHeight));  // THUMBSIZE sets both
    } else if ((p == P::TrackImageFile || p == P::ThumbImageFile) && context() && context()->images()) {
        // The image's size becomes the track's or the thumb's.
        const ImageInfo info =
            context()->images()->imageInfo(text(p == P::TrackImageFile ? P::TrackImageFile : P::ThumbImageFile));
        if (info.ok) {
            // Without storing_, writing TrackWidth would copy it into TrackHeight before the
            // image's height is stored.
            storing_ = true;
            setValue(p == P::TrackImageFile ? P::TrackWidth : P::ThumbWidth, info.width);
            setValue(p == P::TrackImageFile ? P::TrackHeight : P::ThumbHeight, info.height);
            storing_ = false;
        }
    }
    update();
}

void TTavrinTrackBar::doChanging()
{
    // The bound variable is written on every move, even while events are suspended.
    assignBoundVariable(*this, QString::number(value_));
    // changingRuns_ stops a changing script from starting another one re-entrantly.
    if (!context() || context()->eventsSuspended() || changingRuns_)
        return;
    // One changing script at a time: it runs inside the mouse move.
    struct Running {
        // The destructor clears the flag on every way out of the script run.
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(changingRuns_);
    runObjectScript(text(P::ChangingAction), event_kind::TrackBarChanging,
                    script_mode::Immediate | run_flag::NoPageChange);
}

void TTavrinTrackBar::doChange()
{
    // onChange replaces both the variable assignment and the change script.
    if (onChange) {
        onChange();
        return;
    }
    assignBoundVariable(*this, QString::number(value_));
    if (context() && !context()->eventsSuspended())
        runObjectScript(text(P::ChangeAction), event_kind::TrackBarChanged, script_mode::Deferred);
}

void TTavrinTrackBar::notice(ObjectNotice n, const QString& name)
{
    if (n == ObjectNotice::AfterLoad) {
        // applyingInitial_ stops setTrackValue from repainting or running the change script.
        applyingInitial_ = true;
        setTrackValue(value(P::InitialValue).toInt());
        applyingInitial_ = false;
        assignBoundVariable(*this, QString::number(value_));
        update();
        updateTabStop();
        return;
    }
    if (n == ObjectNotice::VariableChanged) {
        // During a drag, the drag itself drives the variable, so outside changes are ignored.
        if (isBoundTo(*this, name) && !dragging_) {
            int v = value_;
            // Not a whole number: the value stays.
            if (!readWholeNumber(boundVariableValue(*this).trimmed(), &v))
                return;
            v = qBound(qMin(minimum(), maximum()), v, qMax(minimum(), maximum()));
            if (v != value_) {
                // The value follows the variable without running any script.
                storeValue(v);
                update();
            }
        }
        return;
    }
    TTavrinObj::notice(n, name);
}

void TTavrinTrackBar::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const TrackGeometry g = geometryNow();
    const QColor fill = colourFromValue(s.fillColor);
    auto image = [&](const char* file, const char* colour, QSize size) {
        CachedImage img;
        const QString name = text(file);
        if (name.isEmpty() || !context() || !context()->images() || size.isEmpty())
            return img;
        const QString resolved =
            name.contains(u'[') ? substituteVariables(context()->variables(), name, SubstitutionMode::Value) : name;
        return context()->images()->getImage(resolved, false, quint32(value(colour).toLongLong()), size.width(),
                                             size.height());
    };
    auto drawPart = [&](const QRect& r, const CachedImage& img, bool raised) {
        if (!img.isNull()) {
            painter.save();
            // The image's region is moved to the part's corner before clipping, so only that
            // region is painted.
            if (img.hasRegion)
                painter.setClipRegion(img.region.translated(r.topLeft()), Qt::IntersectClip);
            painter.drawImage(r, img.image());
            painter.restore();
            return;
        }
        painter.fillRect(r, fill);
        // The bevel is at most 2 pixels and at most half the smaller side. A part 3 pixels high
        // gets 1, and one under 2 pixels gets none.
        const int w = qMin(2, qMin(r.width(), r.height()) / 2);
        if (w > 0)
            drawBevelFrame(painter, r, w, raised, kShadow, drawingMode());
    };
    // The track is drawn sunken and the thumb raised; the thumb comes second, so it lies on top.
    drawPart(g.track, image(P::TrackImageFile, P::TrackTransColor, g.track.size()), false);
    drawPart(g.thumb, image(P::ThumbImageFile, P::ThumbTransColor, g.thumb.size()), true);
    if (!isEnabled()) {
        drawDisabledWash(painter, g.track, fill);
        drawDisabledWash(painter, g.thumb, fill);
    }
}

void TTavrinTrackBar::mousePressEvent(QMouseEvent* e)
{
    // The event is accepted even when it is ignored, so Qt does not pass it to the parent.
    e->accept();
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // The release compares against this to decide whether a drag ran the change.
    valueAtPress_ = value_;
    const QPoint p = e->position().toPoint();
    const QRect thumb = geometryNow().thumb;
    if (thumb.contains(p)) {
        dragging_ = true;
        // The offset keeps the same point of the thumb under the cursor while dragging.
        grabOffset_ = vertical() ? p.y() - thumb.top() : p.x() - thumb.left();
        return;
    }
    if (!vertical())
        setTrackValue(p.x() < thumb.left() ? value_ - 1 : value_ + 1);
    else
        setTrackValue(p.y() < thumb.top() ? value_ + 1 : value_ - 1);
}

void TTavrinTrackBar::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (!dragging_)
        return;
    const QPoint p = e->position().toPoint();
    // In floating point and bounded before it becomes an int: a range of
    // the whole integer range overflows int arithmetic.
    const double span = double(maximum()) - double(minimum());
    // The thumb sizes are clamped the same way as in geometryNow.
    const int thumbWidth = clampExtent(value(P::ThumbWidth).toLongLong());
    const int thumbHeight = clampExtent(value(P::ThumbHeight).toLongLong());
    // For example, width 110, thumb 10, range 0..100 and cursor minus offset 50 give 50/100 * 100
    // + 0 = 50. qMax keeps a thumb as wide as the bar from dividing by zero.
    const double at = !vertical()
        ? std::nearbyint(double(p.x() - grabOffset_) / qMax(1, width() - thumbWidth) * span) + minimum()
        : maximum() - std::nearbyint(double(p.y() - grabOffset_) / qMax(1, height() - thumbHeight) * span);
    // The value is bounded while still a double, so the int conversion cannot overflow.
    const int v = int(qBound(double(qMin(minimum(), maximum())), at, double(qMax(minimum(), maximum()))));
    if (v == value_)
        return;
    storeValue(v);
    repaint();
    // The repaint happens immediately, before the changing script runs inside the move.
    doChanging();
}

void TTavrinTrackBar::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // A release outside a drag does nothing; a step from a press has already run the change.
    if (e->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    // A drag that ends where it started runs no change.
    if (value_ != valueAtPress_)
        doChange();
}

}  // namespace tavrin
