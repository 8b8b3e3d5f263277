#pragma once
// The cartoon player: the film strip's frames drawn one after another over
// the page area, the picture travelling from its start to its end point, on
// the publication clock (one frame per tick, the frame delay the interval).
// CartoonWalk is the travel itself, pure, for the tests; WindowCartoons is
// the window's CartoonHost, drawing on an overlay of the page area that
// takes no input.
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSize>

#include <optional>

#include "hosts/cartoon_host.h"

class QWidget;

namespace tavrin {

class ImageCache;
class PublicationClock;

class CartoonWalk {
public:
    // Nothing for a strip of no frames or no cycles (the format error).
    static std::optional<CartoonWalk> make(int frames, int cycles, bool loop, QPoint start, QPoint end, QSize area);

    struct Frame {
        int index = 0;
        QPointF centre;
    };
    // One tick: nothing when the cartoon has ended; otherwise the frame to
    // show until the next tick (none while the position lies outside the
    // travel box of a looping cartoon).
    std::optional<std::optional<Frame>> tick();

    QPointF start() const { return start_; }
    QPointF end() const { return end_; }
    QPointF step() const { return step_; }

private:
    bool inBox(QPointF p) const;

    int frames_ = 1, cycles_ = 1;
    bool loop_ = false;
    QPointF start_, end_, step_, position_;
    int frame_ = 0;
    int cyclesUsed_ = 0;
};

class WindowCartoons final : public CartoonHost {
public:
    WindowCartoons(ImageCache* images, PublicationClock& clock) : images_(images), clock_(clock) {}
    // The page area the cartoons are drawn over; null: none is played.
    void setArea(QWidget* area) { area_ = area; }
    CartoonStart play(const CartoonRequest& request, std::function<void()> ended) override;

private:
    ImageCache* images_;
    PublicationClock& clock_;
    QPointer<QWidget> area_;
};

}  // namespace tavrin
