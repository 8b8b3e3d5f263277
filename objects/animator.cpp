/*
 * Drives one animated GIF object through its page's life. Page notices and visibility changes set
 * showing_ and call load, which reads the file through the context's image cache into an
 * AnimationReader and then plays it or just paints it. play works out the loop count and the start
 * frame and arms a timer on the publication clock. Each tick runs step, which shows the next frame
 * and re-arms with that frame's delay, or at the end of a loop counts it and then rewinds or
 * finishes and runs the done script. stop either rewinds or pauses and keeps resumeFrame_ for the
 * next play, while halt only stops the timer.
 */
#include "objects/animator.h"

#include <QtGui/QPainter>

#include <cstdlib>
#include <limits>

#include "description/object_properties.h"
#include "hosts/publication_clock.h"
#include "imaging/image_cache.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

TTavrinAnimator::TTavrinAnimator(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{}

TTavrinAnimator::~TTavrinAnimator() = default;

bool TTavrinAnimator::animating() const
{
    return timer_ && timer_->isActive();
}

void TTavrinAnimator::load()
{
    // Nothing is read while the page is not shown or the object is hidden; setVisibleState and the
    // PageShown notice call load again once both hold.
    if (!showing_ || !visibleState())
        return;
    // The running timer, any pause position and the previous reader are dropped first, so a reload
    // always begins at the new file's first frame.
    halt();
    resumeFrame_ = 0;
    reader_.reset();
    ObjectContext* c = context();
    const QString file = text(P::ImageFile);
    // Only a name containing "[" goes through variable substitution; without a context the name is
    // used as written.
    const QString name = file.contains(u'[') && c ? substituteVariables(c->variables(), file, SubstitutionMode::Value)
                                                  : file;
    // A file that cannot be loaded leaves the animator empty; no message.
    if (ImageCache* cache = c ? c->images() : nullptr; cache && !name.isEmpty()) {
        QByteArray data = cache->fileData(name);
        if (!data.isEmpty()) {
            auto reader = std::make_unique<AnimationReader>(std::move(data));
            if (!reader->isNull())
                reader_ = std::move(reader);
        }
    }
    if (!loaded()) {
        update();
        return;
    }
    fitSize();
    // playing_ is not cleared by a page leave or a reload, so an animation that was playing starts
    // again after the page returns or the file changes.
    if (playing_ || value(P::AutoStart).toBool())
        play(value(P::LoopCount).toInt());
    else
        update();
}

void TTavrinAnimator::play(int loops)
{
    if (!loaded())
        return;
    halt();
    // abs(INT_MIN) would overflow, so that value maps to INT_MAX; otherwise -3 becomes 3 and 0
    // stays 0, which means endless.
    const int count = loops == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(loops);
    setValue(P::LoopCount, count);
    // With a count of 0, counting_ is false and step never ends the animation.
    counting_ = count > 0;
    if (counting_)
        loopsDone_ = 0;
    // A paused animation continues from the frame it stopped at; anything
    // else starts from the first frame.
    if (resumeFrame_ >= 1 && resumeFrame_ <= reader_->frameCount() - 2)
        reader_->seek(resumeFrame_);
    else
        reader_->rewind();
    resumeFrame_ = 0;
    playing_ = true;
    startTimer();
    update();
}

void TTavrinAnimator::stop()
{
    // With AutoRewind, or when no timer is running (already paused or finished), this is a full
    // stop: counting ends, the reader goes back to frame 0 and the next play starts afresh.
    if (value(P::AutoRewind).toBool() || !animating()) {
        halt();
        counting_ = false;
        resumeFrame_ = 0;
        if (loaded())
            reader_->rewind();
        playing_ = false;
        update();
        return;
    }
    // A pause: the frame on show stays and is where play continues.
    resumeFrame_ = reader_->frameNumber();
    halt();
    playing_ = false;
}

void TTavrinAnimator::halt()
{
    if (timer_)
        timer_->stop();
}

void TTavrinAnimator::startTimer()
{
    ObjectContext* c = context();
    if (!c || !loaded())
        return;
    // The timer is created on first use and then reused; each start arms it with the current
    // frame's own delay, so each frame keeps its own time.
    if (!timer_)
        timer_ = c->interpreter().services().clock->createTimer([this] { step(); });
    timer_->start(reader_->delayMs());
}

void TTavrinAnimator::step()
{
    if (!loaded()) {
        halt();
        return;
    }
    if (reader_->next()) {
        update();
        startTimer();
        return;
    }
    // The last frame's time is over: a loop is complete.
    if (counting_ && ++loopsDone_ >= value(P::LoopCount).toInt()) {
        halt();
        counting_ = false;
        playing_ = false;
        resumeFrame_ = 0;
        // Without AutoRewind the last frame stays.
        if (value(P::AutoRewind).toBool())
            reader_->rewind();
        update();
        runObjectScript(text(P::DoneAction), event_kind::MediaFinished, script_mode::Deferred);
        return;
    }
    // An endless animation, or one with loops still to go, goes back to frame 0 and continues.
    reader_->rewind();
    update();
    startTimer();
}

void TTavrinAnimator::clearImage()
{
    halt();
    reader_.reset();
    update();
}

void TTavrinAnimator::fitSize()
{
    if (!loaded() || !value(P::AutoSizing).toBool())
        return;
    const int w = qMax(0, lineWidth());
    // The image plus the border on both sides: a 100×50 GIF with LineWidth 2 gives 104×54.
    const QSize size = reader_->size() + QSize(2 * w, 2 * w);
    // Resizing only when the size differs keeps resizeEvent, which calls fitSize, from calling
    // itself again and again.
    if (size != this->size())
        resize(size);
}

void TTavrinAnimator::resizeEvent(QResizeEvent* e)
{
    TTavrinObj::resizeEvent(e);
    // AutoSizing holds after every resize.
    fitSize();
}

void TTavrinAnimator::setVisibleState(bool on)
{
    const bool was = visibleState();
    TTavrinObj::setVisibleState(on);
    // The new state is stored in every case; only a real change while the page is shown loads or
    // drops the image.
    if (!showing_ || was == on)
        return;
    if (on)
        load();
    else
        clearImage();
}

void TTavrinAnimator::notice(ObjectNotice n, const QString& text)
{
    switch (n) {
    case ObjectNotice::PageEnter:
        showing_ = true;
        load();
        break;
    case ObjectNotice::PageShown:
        if (!showing_) {
            showing_ = true;
            load();
        } else if (loaded() && !animating() && visibleState() && (playing_ || value(P::AutoStart).toBool())) {
            play(value(P::LoopCount).toInt());
        }
        break;
    case ObjectNotice::PageLeave:
        clearImage();
        showing_ = false;
        break;
    default: break;
    }
    TTavrinObj::notice(n, text);
}

void TTavrinAnimator::variableChanged(const QString& name, const QString&)
{
    // name is matched as a substring of the upper-cased file name; a match reloads the file,
    // anything else only repaints.
    if (text(P::ImageFile).toUpper().contains(name))
        load();
    else
        update();
}

void TTavrinAnimator::propertyApplied(QByteArrayView p)
{
    if (p == P::ImageFile) {
        // While the description is being read, no load runs here; the page notices load the file
        // afterwards.
        if (!reading())
            load();
    } else if (p == P::AutoSizing) {
        fitSize();
    }
}

bool TTavrinAnimator::acceptValue(QByteArrayView p, QVariant& v)
{
    // A stored count is never negative: -5 becomes 5, and anything beyond the int range becomes
    // INT_MAX.
    if (p == P::LoopCount)
        v = int(std::min<qint64>(std::abs(v.toLongLong()), std::numeric_limits<int>::max()));
    return true;
}

void TTavrinAnimator::paintObject(QPainter& painter)
{
    TTavrinObj::paintObject(painter);
    if (!loaded())
        return;
    const QRect area = clientRect();
    painter.save();
    // The frame is clipped to the client rectangle so it never covers the border.
    painter.setClipRect(area, Qt::IntersectClip);
    // Transparent pixels of the GIF show the object's own fill.
    painter.drawImage(area.topLeft(), reader_->frame());
    painter.restore();
}

}  // namespace tavrin
