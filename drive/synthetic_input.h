#pragma once
// Mouse and keyboard input as a user gives it. Mouse events go to the
// top-level window at a position, as the window system delivers them, and
// Qt routes them to the widget there (the topmost one that takes the mouse),
// with the enter and leave events, the implicit grab, the context menu and
// double clicks it makes for real input: an object a user cannot reach with
// the mouse cannot be reached here either. Keys go through the shortcut
// check before they reach the focused control. Nothing here calls an object
// directly, so the objects see exactly what a user would give them.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <vector>

#include "platform/key_text.h"

namespace tavrin::drive {

class SyntheticInput : public QObject {
public:
    enum class Click { Left, Right, Double };

    SyntheticInput();
    ~SyntheticInput() override;

    // At the centre of the object's visible part.
    void click(QWidget* object, Click kind);
    // The left button goes down at the centre of the object's visible part,
    // the pointer moves by `delta` (window pixels) in steps of at most
    // kDragStep pixels, and the button comes up there.
    void drag(QWidget* object, QPoint delta);
    static constexpr int kDragStep = 4;
    // The pointer moves onto the object's centre / off the object (just
    // above and left of it; out of the window when that is outside).
    void hover(QWidget* object);
    void leave(QWidget* object);
    // Keyboard focus as a user gives it (the window is activated first).
    void focus(QWidget* object);
    // Keys to the focused control of `window` (the window itself when no
    // control has the focus).
    void keys(QWidget* window, const std::vector<KeyStroke>& strokes);

protected:
    // The pointer events the platform makes of its own cursor's moves are
    // left out: the driver gives the pointer's events itself, once.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles (and leaves out) the events the platform queued for a move
    // of its cursor.
    void flushPlatformEvents();
    // The pointer moves to `local` of `window` (window coordinates).
    void moveTo(QWindow* window, QPoint local);
    // The pointer leaves every window.
    void leaveWindow();
    void sendMouse(QWindow* window, QPoint local, QEvent::Type type, Qt::MouseButton button);

    QPointer<QWindow> window_;  // where the pointer is
    Qt::MouseButtons buttons_;
    bool flushing_ = false;
    int time_ = 0;  // event timestamps, in milliseconds
};

}  // namespace tavrin::drive
