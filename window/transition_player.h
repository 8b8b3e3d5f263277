#pragma once
// Plays a transition effect on a widget: an overlay laid over the target
// area shows the frames, and the pauses between them run on the publication
// clock (a plain sleep in real time, owed time on a virtual clock). The call
// returns when the new picture is fully shown; the overlay is gone then, so
// the widgets below, already in their new state, show the same picture.
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <optional>

class QWidget;

namespace tavrin {

class EffectLibrary;
class PublicationClock;
class RandomSource;

struct TransitionPlay {
    QString effect;
    QString speedText;
    int direction = 0;
    QImage oldImage;  // the area's look before, the area's size
    QImage newImage;  // its look after
    std::optional<QRegion> clip;  // "Transparent": area coordinates
};

// Whether a play of `effect` would show anything besides the new picture at
// once: an empty name and "None" do not.
bool effectAnimates(const QString& effect);

// Plays on `host` inside `area` (host coordinates). Frames are painted to
// the screen only while the host is visible; otherwise the frames are still
// made and paced, so the clock passes the same way.
void playTransition(QWidget& host, QRect area, const TransitionPlay& play, EffectLibrary& plugins,
                    RandomSource& random, PublicationClock& clock);

}  // namespace tavrin
