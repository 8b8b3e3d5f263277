#pragma once
// What the Flash actions ask of a Flash object: the movie operations. The
// object carries them out on its movie control; where there is no control
// or no movie they do nothing, and an operation the player does not offer
// answers with the error text for [LastError]. QtCore only.
#include <QtCore/QString>

#include "hosts/movie_host.h"

namespace tavrin {

class FlashControl {
public:
    virtual ~FlashControl() = default;

    // FlashPlay: plays, over and over with `loop`.
    virtual void moviePlay(bool loop) = 0;
    // FlashPause: pauses a playing movie, resumes a paused one.
    virtual void moviePause() = 0;
    // FlashStop: stops, rewinds (with AutoRewind), runs the cancel script.
    virtual void movieStop() = 0;
    virtual MovieResult movieRewind() = 0;
    virtual MovieResult movieForward() = 0;
    virtual MovieResult movieBack() = 0;
    virtual MovieResult movieGotoFrame(int frame) = 0;
    // FlashGetVar: empty when no movie is loaded.
    virtual MovieResult movieVariable(const QString& name) = 0;
    virtual MovieResult setMovieVariable(const QString& name, const QString& value) = 0;
};

}  // namespace tavrin
