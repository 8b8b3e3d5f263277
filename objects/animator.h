#pragma once
// TTavrinAnimator (OBJECTTYPE 19): an animated GIF that plays a number of
// times or endlessly and runs its done script when it has. Frames are read
// one at a time (AnimationReader) while its page is shown, and each frame's
// time is kept on the publication clock, so virtual time steps it.
#include <memory>

#include "imaging/animation_reader.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

class ClockTimer;

class TTavrinAnimator : public TTavrinObj {
public:
    TTavrinAnimator(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~TTavrinAnimator() override;

    // Loads the file (when the page is shown and the object visible) and
    // plays it when it was playing or starts by itself.
    void load();
    // GIFPlay: `loops` times (0 endless, a negative count as its magnitude).
    void play(int loops);
    // GIFStop: with AutoRewind back to the first frame; without, a pause
    // that the next play continues from.
    void stop();

    bool playing() const { return playing_; }
    bool animating() const;
    bool loaded() const { return reader_ && !reader_->isNull(); }
    int loopsDone() const { return loopsDone_; }
    int resumeFrame() const { return resumeFrame_; }
    // The frame on show (from 0); -1 with nothing loaded.
    int frameNumber() const { return loaded() ? reader_->frameNumber() : -1; }
    int frameCount() const { return loaded() ? reader_->frameCount() : 0; }
    QImage frame() const { return loaded() ? reader_->frame() : QImage(); }

    void setVisibleState(bool on) override;
    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void propertyApplied(QByteArrayView property) override;
    void lineChanged() override { fitSize(); }
    void paintObject(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Stops the frame timer; the frame on show stays.
    void halt();
    // The frame timer: the next frame, or the end of a loop.
    void step();
    void startTimer();
    void fitSize();
    void clearImage();

    std::unique_ptr<AnimationReader> reader_;
    std::unique_ptr<ClockTimer> timer_;
    bool showing_ = false;
    bool playing_ = false;
    bool counting_ = false;  // LoopCount above 0: loops are counted
    int loopsDone_ = 0;
    int resumeFrame_ = 0;  // 0: none
};

}  // namespace tavrin
