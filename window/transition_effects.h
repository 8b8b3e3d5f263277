#pragma once
// The transition effects as frame generators. A play replaces the picture
// inside a rectangle of a screen image by a new picture step by step: each
// call of next() paints one frame into the screen image and says how long to
// pause after it. Frames are painted only inside the rectangle, whatever the
// step arithmetic says, and the last frame shows exactly the new picture
// (except "Transparent" with a clip region, which copies only through it).
// QtGui only: the overlay that shows the frames and the pacing on the
// publication clock are window/transition_player.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <memory>
#include <optional>

namespace tavrin {

class EffectLibrary;
class RandomSource;

// The built-in effects by their numbers; any other name is a plug-in's or
// nobody's.
enum class BuiltinEffect {
    None = 0,
    Dissolve,
    SlideLeft,
    SlideRight,
    SlideUp,
    SlideDown,
    Explode,
    Implode,
    WeaveHorizontal,
    WeaveVertical,
    SplitHorizontal,
    SplitVertical,
    WipeLeft,
    WipeRight,
    WipeUp,
    WipeDown,
    Circle,
    Grow,
    Blocks,
    Checkerboard,
    BlockDissolve,
    Fade,
    Transparent,
    PageTurn,
};
constexpr int kBuiltinEffectCount = 24;

// The effect of that name (without regard to case), or nothing.
std::optional<BuiltinEffect> builtinEffect(const QString& name);
QString builtinEffectName(BuiltinEffect effect);
// The speed text as a whole number 0..10; 5 when it is not a number.
int effectSpeed(const QString& speedText);

// The dissolve patterns: eight 8 by 8 patterns per table, one per step, each
// eight bytes from the bottom row up, the leftmost pixel in the top bit; a
// 1 bit keeps the old pixel, a 0 bit takes the new one.
using DissolvePattern = unsigned char[8];
extern const DissolvePattern kDissolvePatterns[8];
extern const DissolvePattern kBlockDissolvePatterns[8];
// Whether the pattern keeps the old pixel at (x, y), counted from the
// rectangle's top-left corner.
bool patternKeepsOld(const DissolvePattern& pattern, int x, int y);

struct TransitionRequest {
    QString effect;     // name as given
    QString speedText;  // as given
    QRect rect;         // where the picture goes on the screen image
    QImage newImage;    // the new picture, the rectangle's size
    QImage oldImage;    // the old picture; null: what the screen shows at the start
    int direction = 0;  // pages: new index minus old
    std::optional<QRegion> clip;  // "Transparent" copies through it (screen coordinates)
};

class EffectFrames {
public:
    virtual ~EffectFrames() = default;
    // Paints the next frame into `screen` and answers the pause after it in
    // milliseconds (0 or less: none); nothing when the play is over.
    virtual std::optional<int> next(QImage& screen) = 0;
};

// A play of the request's effect: a built-in one, else the plug-in effect of
// that name in `plugins`, else a plain copy. An effect whose step arithmetic
// would divide by 0 (a rectangle lower than the step, a page turn narrower
// than its step count) is a plain copy too. `random` orders the cells of
// "Blocks". The screen image must be 32-bit (RGB32 or ARGB32 premultiplied).
std::unique_ptr<EffectFrames> startTransition(const TransitionRequest& request, EffectLibrary& plugins,
                                              RandomSource& random);

}  // namespace tavrin
