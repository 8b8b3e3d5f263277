#pragma once
// A movie player for tests: a timeline of frames that moves only when the
// test steps it, the movie variables in a map, and the FSCommands and ready
// state the test makes the movie send. It offers every operation unless a
// test takes one away (the web player does not offer them all).
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

#include "hosts/movie_host.h"

namespace tavrin::testing {

class FakeMovieControl final : public tavrin::MovieControl {
public:
    QWidget* widget() const override { return nullptr; }
    void setGeometry(const QRect& rect) override { geometry = rect; }
    void apply(const MovieSettings& s) override { settings = s; }
    bool load(const QString& p, const QString& b, QString* error) override
    {
        calls.append(QStringLiteral("load"));
        if (!loadError.isEmpty()) {
            *error = loadError;
            return false;
        }
        path = p;
        base = b;
        frame = 0;
        return true;
    }
    bool playing() const override { return isPlaying; }
    void play() override
    {
        calls.append(QStringLiteral("play"));
        isPlaying = true;
    }
    void stop() override
    {
        calls.append(QStringLiteral("stop"));
        isPlaying = false;
    }
    void setLoop(bool on) override { loop = on; }
    MovieResult rewind() override { return offered(QStringLiteral("rewind"), [&] { frame = 0; }); }
    MovieResult back() override { return offered(QStringLiteral("back"), [&] { frame = qMax(0, frame - 1); }); }
    MovieResult forward() override
    {
        return offered(QStringLiteral("forward"), [&] { frame = qMin(frames - 1, frame + 1); });
    }
    MovieResult gotoFrame(int n) override
    {
        return offered(QStringLiteral("gotoFrame"), [&] { frame = qBound(0, n, frames - 1); });
    }
    MovieResult currentFrame() const override { return {QString::number(frame), {}}; }
    MovieResult totalFrames() const override { return {QString::number(frames), {}}; }
    MovieResult getVariable(const QString& name) override
    {
        MovieResult r = offered(QStringLiteral("getVariable"), [] {});
        if (r.ok())
            r.value = variables.value(name);
        return r;
    }
    MovieResult setVariable(const QString& name, const QString& value) override
    {
        return offered(QStringLiteral("setVariable"), [&] { variables[name] = value; });
    }

    // The timeline moves `count` frames; at the last frame a movie that
    // does not loop stops by itself.
    void step(int count = 1)
    {
        for (int i = 0; i < count && isPlaying; ++i) {
            if (frame + 1 < frames)
                ++frame;
            else if (loop)
                frame = 0;
            else
                isPlaying = false;
        }
    }
    void sendCommand(const QString& command, const QString& arguments)
    {
        if (onFSCommand)
            onFSCommand(command, arguments);
    }
    void sendReady(int state = 4)
    {
        if (onReadyState)
            onReadyState(state);
    }

    QRect geometry;
    MovieSettings settings;
    QString path, base, loadError;
    QStringList calls;
    QSet<QString> missing;  // operations this player does not offer
    QMap<QString, QString> variables;
    int frames = 10;
    int frame = 0;
    bool isPlaying = false;
    bool loop = true;  // a player's own default

private:
    template <typename Work>
    MovieResult offered(const QString& operation, Work work)
    {
        calls.append(operation);
        if (missing.contains(operation))
            return {QString(), QStringLiteral("The movie player cannot ") + operation + u'.'};
        work();
        return {};
    }
};

class FakeMovieHost final : public tavrin::MovieHost {
public:
    bool available() override
    {
        ++availabilityAsked;
        return usable;
    }
    QString unavailableReason() const override { return usable ? QString() : QStringLiteral("no player"); }
    std::unique_ptr<MovieControl> createControl(QWidget*) override
    {
        if (!usable)
            return nullptr;
        auto control = std::make_unique<FakeMovieControl>();
        control->frames = frames;
        control->missing = missing;
        last = control.get();
        ++created;
        return control;
    }

    bool usable = true;
    int frames = 10;
    QSet<QString> missing;
    FakeMovieControl* last = nullptr;  // the last control made (gone when its object freed it)
    int created = 0;
    int availabilityAsked = 0;
};

}  // namespace tavrin::testing
