#pragma once
// Tiny Flash movies for tests, written tag by tag: a stage size and frame
// rate, a background colour, filled rectangles, and frame actions (stop,
// play, FSCommand through getURL "FSCommand:", setting a variable, loading
// variables from a file). Every
// movie is one we write here; nothing is taken from elsewhere.
#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QRgb>

namespace tavrin::testing {

class SwfWriter {
public:
    // The stage in pixels; version 6 or later (FSCommand and variables
    // need nothing newer). `actionScript3` marks the movie as one of
    // ActionScript 3 (version 9 or later; its frame actions are then not
    // run).
    explicit SwfWriter(QSize stage, double framesPerSecond = 12, int version = 8, bool actionScript3 = false);

    void background(QRgb colour);
    // A rectangle of `colour` placed on the stage from this frame on, at
    // depth `id` (ids from 1).
    void rectangle(int id, const QRect& pixels, QRgb colour);
    // Frame actions of the frame being written (run when it is shown).
    void stop();
    void play();
    void fsCommand(const QString& command, const QString& arguments);
    void setVariable(const QString& name, const QString& value);
    // loadVariablesNum(url, 0): the variables of a file ("a=1&b=2") into
    // the root timeline; a relative url resolves against the movie's base.
    void loadVariables(const QString& url);
    // Ends the frame.
    void showFrame();
    // The whole file; call once.
    QByteArray finish();
    int frames() const { return frames_; }

private:
    void tag(int code, const QByteArray& body);
    void flushActions();

    QByteArray tags_, actions_;
    QSize stage_;
    double fps_;
    int version_;
    int frames_ = 0;
};

}  // namespace tavrin::testing
