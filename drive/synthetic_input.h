#pragma once
// Mouse and keyboard input made of the same events the window system gives
// a widget when a user acts: the pointer travels to the centre of the
// object (leave and enter events on the way), presses and releases there,
// and keys go through the shortcut check before they reach the focused
// control. Nothing here calls an object directly, so the objects see exactly
// what a user would give them.
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

#include "drive/key_text.h"

namespace tavrin::drive {

class SyntheticInput {
public:
    enum class Click { Left, Right, Double };

    void click(QWidget* object, Click kind);
    // The pointer moves onto the object's centre / off the object.
    void hover(QWidget* object);
    void leave(QWidget* object);
    // Keyboard focus as a user gives it (the window is activated first).
    void focus(QWidget* object);
    // Keys to the focused control of `window` (the window itself when no
    // control has the focus).
    void keys(QWidget* window, const std::vector<KeyStroke>& strokes);

private:
    // The widget the pointer is over at `point` of `object` (its deepest
    // child there), with the enter and leave events a move there causes.
    QWidget* moveTo(QWidget* object, QPoint point);
    void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons);
    void sendKey(QWidget* window, const KeyStroke& stroke);

    QPointer<QWidget> under_;  // where the pointer is
};

}  // namespace tavrin::drive
