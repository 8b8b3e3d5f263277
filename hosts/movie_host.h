#pragma once
// Flash movies: the player a Flash object plays its movie with. The object
// keeps the states, the scripts and the FSCommand routing; the control only
// plays. The program's host runs an open web player in a web view
// (flash/); tests use a fake; without a player (no web engine, the player's
// files missing) the null host says so and the object shows its requirement
// message. QtCore only: the control's widget is reached through a QWidget
// pointer the host makes.
#include <QtCore/QRect>
#include <QtCore/QString>

#include <functional>
#include <memory>

#include "hosts/host_ref.h"

class QWidget;

namespace tavrin {

// The outcome of an operation: the text read, or the error text that goes
// into [LastError] (empty: it worked). A player that does not offer the
// operation says so here.
struct MovieResult {
    QString value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// How the control shows its movie.
struct MovieSettings {
    int scaleMode = 0;           // 0 show all, 1 no border, 2 exact fit, 3 no scale
    bool contextMenu = false;    // the player's own menu on a right click
    int backgroundColour = -1;   // 0xRRGGBB, or -1 for the movie's own
};

// One movie view inside one Flash object. Frames count from 0, as the
// player's GotoFrame does. Events arrive on the main thread, never inside
// the call that caused them.
class MovieControl {
public:
    virtual ~MovieControl() = default;

    // The control's widget, a child of the object's widget (null for a
    // control that draws nothing, as the fake).
    virtual QWidget* widget() const = 0;
    // Places the control in its parent (the object's client area).
    virtual void setGeometry(const QRect& rect) = 0;
    virtual void apply(const MovieSettings& settings) = 0;

    // Loads the movie file `path` (on disk); `base` is the folder its
    // relative references resolve against (empty: the movie's own folder).
    // False: `error` says why. Loading ends with readyState(4).
    virtual bool load(const QString& path, const QString& base, QString* error) = 0;
    // The player's Playing flag: true while the timeline runs.
    virtual bool playing() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Whether the movie starts over after its last frame.
    virtual void setLoop(bool on) = 0;
    virtual MovieResult rewind() = 0;
    virtual MovieResult back() = 0;
    virtual MovieResult forward() = 0;
    virtual MovieResult gotoFrame(int frame) = 0;
    virtual MovieResult currentFrame() const = 0;
    virtual MovieResult totalFrames() const = 0;
    virtual MovieResult getVariable(const QString& name) = 0;
    virtual MovieResult setVariable(const QString& name, const QString& value) = 0;

    // FSCommand(command, arguments) of the movie.
    std::function<void(const QString&, const QString&)> onFSCommand;
    // OnReadyStateChange: 4 when the movie has loaded.
    std::function<void(int)> onReadyState;
};

class MovieHost {
public:
    virtual ~MovieHost() = default;
    // Decided once, the first time it is asked: whether a player can be used.
    virtual bool available() = 0;
    // Why not (for the author's console); empty when available.
    virtual QString unavailableReason() const = 0;
    // A control in `parent`; null when no player is available.
    virtual std::unique_ptr<MovieControl> createControl(QWidget* parent) = 0;
};

// No player: no control is ever made.
class NullMovieHost final : public MovieHost {
public:
    bool available() override { return false; }
    QString unavailableReason() const override
    {
        return QStringLiteral("This build has no Flash player (it was built without the web engine).");
    }
    std::unique_ptr<MovieControl> createControl(QWidget*) override { return nullptr; }
};
template <>
MovieHost& nullHost<MovieHost>();

// The player of the program, set once at start by the program that links
// one (the web player's host); none: the null host.
using MovieHostMaker = std::unique_ptr<MovieHost> (*)();
void setMovieHostMaker(MovieHostMaker maker);
// A new host of the program's player; null when the program has none.
std::unique_ptr<MovieHost> makeMovieHost();

}  // namespace tavrin
