#pragma once
// Transition effects that plug-ins registered. The effect player knows its 24
// built-in effects by name; any other name is asked here. A plug-in effect is
// played like a built-in one, frame by frame on the publication clock: the
// player asks for the frame at each progress and draws it inside the target
// rectangle, so a plug-in never paints outside it and never blocks. A name
// that nobody knows, or a frame the plug-in fails to draw, ends the play with
// a plain copy of the new picture.
#include <QtCore/QRect>
#include <QtCore/QString>

#include "hosts/host_ref.h"

class QImage;

namespace tavrin {

// What a frame is drawn from. Both pictures have the rectangle's size and
// the 32-bit format QImage::Format_RGB32 (0xffRRGGBB per pixel).
struct EffectPictures {
    const QImage& oldImage;  // the rectangle's look before the effect
    const QImage& newImage;  // its look after
    QRect rect;              // where the rectangle lies on its surface
    QString speedText;       // the speed as the page or the action gave it
    int direction = 0;       // pages: new index minus old; objects and pop-ups: 0
};

// How a plug-in effect is paced: `frames` frames with `pauseMs` milliseconds
// after each. No frames: no plug-in registered the name.
struct EffectPace {
    int frames = 0;
    int pauseMs = 0;
};

class EffectLibrary {
public:
    virtual ~EffectLibrary() = default;
    // The pace of the plug-in effect called `name` (compared without regard
    // to case) at `speed` (0 to 10).
    virtual EffectPace pace(const QString& name, int speed) const = 0;
    // Draws the frame at `progress` (above 0, the last frame at exactly 1)
    // into `frame`, which has the rectangle's size and format and holds the
    // frame shown before. At progress 1 the frame must equal the new picture
    // (the player copies the new picture after the last frame anyway). False
    // when the plug-in failed.
    virtual bool renderFrame(const QString& name, const EffectPictures& pictures, double progress, QImage& frame) = 0;
};

// No plug-in effects: every unknown name is a plain copy.
class NullEffectLibrary final : public EffectLibrary {
public:
    EffectPace pace(const QString&, int) const override { return {}; }
    bool renderFrame(const QString&, const EffectPictures&, double, QImage&) override { return false; }
};
template <>
EffectLibrary& nullHost<EffectLibrary>();

}  // namespace tavrin
