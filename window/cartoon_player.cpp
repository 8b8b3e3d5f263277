#include "window/cartoon_player.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "hosts/publication_clock.h"
#include "imaging/image_cache.h"

namespace tavrin {

// --- the travel ----------------------------------------------------------------------

std::optional<CartoonWalk> CartoonWalk::make(int frames, int cycles, bool loop, QPoint start, QPoint end, QSize area)
{
    if (frames <= 0 || cycles <= 0)
        return std::nullopt;
    CartoonWalk walk;
    walk.frames_ = frames;
    walk.cycles_ = cycles;
    walk.loop_ = loop;
    // The defaults: a quarter of the width in, half-way down, travelling
    // half the width to the right.
    const int h = area.width() / 2;
    if (start.x() == -1)
        start.setX(h - h / 2);
    if (start.y() == -1)
        start.setY(area.height() / 2);
    if (end.x() == -1)
        end.setX(start.x() + h);
    if (end.y() == -1)
        end.setY(start.y());
    const double sequence = double(frames) * cycles;
    walk.start_ = start;
    walk.end_ = end;
    walk.step_ = QPointF(end.x() != start.x() ? (end.x() - start.x()) / sequence : 0.0,
                         end.y() != start.y() ? (end.y() - start.y()) / sequence : 0.0);
    walk.position_ = walk.start_;
    return walk;
}

bool CartoonWalk::inBox(QPointF p) const
{
    return p.x() >= std::min(start_.x(), end_.x()) && p.x() <= std::max(start_.x(), end_.x()) &&
           p.y() >= std::min(start_.y(), end_.y()) && p.y() <= std::max(start_.y(), end_.y());
}

std::optional<std::optional<CartoonWalk::Frame>> CartoonWalk::tick()
{
    if (!loop_ && !inBox(position_))
        return std::nullopt;
    std::optional<Frame> shown;
    if (inBox(position_))
        shown = Frame{frame_, position_};
    // The frame after this one; a cartoon that does not travel counts its
    // cycles and, when all are used, steps out of its box (which ends it
    // unless it loops).
    frame_ = (frame_ + 1) % frames_;
    const bool travels = step_.x() != 0 || step_.y() != 0;
    if (!travels && frame_ == 0 && ++cyclesUsed_ >= cycles_) {
        position_.setX(start_.x() - 1);
        cyclesUsed_ = 0;
    }
    if (loop_ && !inBox(position_))
        position_ = start_;
    else if (travels)
        position_ += step_;
    return shown;
}

// --- on the page area --------------------------------------------------------------------

namespace {

// The overlay over the page area: the current frame, clipped to the strip's
// opaque region, centred on the position. It takes no input.
class CartoonOverlay final : public QWidget {
public:
    CartoonOverlay(QWidget* area, const CachedImage& strip, int frames, CartoonWalk walk)
        : QWidget(area), strip_(strip), walk_(walk)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        frameSize_ = QSize(strip_.decoded ? strip_.image().width() / frames : 0,
                           strip_.decoded ? strip_.image().height() : 0);
        setGeometry(area->rect());
        show();
        raise();
    }
    // One tick; false when the cartoon has ended.
    bool advance()
    {
        if (parentWidget() && geometry() != parentWidget()->rect())
            setGeometry(parentWidget()->rect());
        const auto next = walk_.tick();
        if (!next)
            return false;
        const QRect old = frameRect();
        shown_ = *next;
        raise();
        update(old | frameRect());
        return true;
    }
    CachedImage strip() const { return strip_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!shown_ || !strip_.decoded)
            return;
        QPainter painter(this);
        const QRect target = frameRect();
        const QPoint origin = target.topLeft() - QPoint(shown_->index * frameSize_.width(), 0);
        painter.setClipRect(target);
        if (strip_.hasRegion)
            painter.setClipRegion(strip_.region.translated(origin), Qt::IntersectClip);
        painter.drawImage(origin, strip_.image());
    }

private:
    QRect frameRect() const
    {
        if (!shown_)
            return {};
        const QPoint centre(int(std::lround(shown_->centre.x())), int(std::lround(shown_->centre.y())));
        return QRect(centre - QPoint(frameSize_.width() / 2, frameSize_.height() / 2), frameSize_);
    }

    CachedImage strip_;
    CartoonWalk walk_;
    QSize frameSize_;
    std::optional<CartoonWalk::Frame> shown_;
};

// A playing cartoon as the media list keeps it: closing it ends it.
class CartoonPlay final : public VideoWindow {
public:
    CartoonPlay(CartoonOverlay* overlay, ImageCache* images) : overlay_(overlay), images_(images) {}
    ~CartoonPlay() override
    {
        timer.reset();
        if (overlay_) {
            if (images_)
                images_->releaseImage(overlay_->strip());
            overlay_->hide();
            // Never deleted under a call of its own (the end is reported
            // from a posted call on it).
            overlay_->deleteLater();
        }
    }
    std::unique_ptr<ClockTimer> timer;
    QPointer<CartoonOverlay> overlay_;

private:
    ImageCache* images_;
};

}  // namespace

CartoonStart WindowCartoons::play(const CartoonRequest& request, std::function<void()> ended)
{
    if (!area_ || !images_)
        return {};
    StripHeader header;
    const CachedImage strip = images_->stripImage(request.file, &header);
    // The strip header's value is the number of frames side by side.
    const int frames = header.value;
    const auto walk = strip.isNull() || frames <= 0 || strip.image().width() < frames
        ? std::nullopt
        : CartoonWalk::make(frames, request.cycles, request.loop, request.start, request.end, area_->size());
    if (!walk) {
        if (!strip.isNull())
            images_->releaseImage(strip);
        return {nullptr, kCartoonFormatError};
    }
    auto* overlay = new CartoonOverlay(area_, strip, frames, *walk);
    auto play = std::make_unique<CartoonPlay>(overlay, images_);
    CartoonPlay* raw = play.get();
    const auto tick = [raw, ended] {
        if (!raw->overlay_ || raw->overlay_->advance())
            return;
        raw->timer->stop();
        // Reported from a posted call: the media list closes the item, which
        // ends this play.
        QMetaObject::invokeMethod(raw->overlay_.data(), [ended] { ended(); }, Qt::QueuedConnection);
    };
    raw->timer = clock_.createTimer(tick);
    // The first frame at once (the start lies in the travel box, so it
    // never ends there), each further one a frame delay later.
    tick();
    raw->timer->start(std::max(1, request.frameDelay));
    return {std::move(play), 0};
}

}  // namespace tavrin
