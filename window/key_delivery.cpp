/*
 * Replays key strokes into one of the program's windows one at a time, with Qt's shortcut override
 * step before the key events.
 */
#include "window/key_delivery.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace tavrin {

namespace {

void deliverKey(QWidget* window, const KeyStroke& stroke)
{
    QWidget* focus = QApplication::focusWidget();
    // A focus in another window, or none, sends the keys to the window itself.
    if (!focus || focus->window() != window)
        focus = window;
    if (stroke.press) {
        // The override starts ignored; a control that accepts it claims the key, and no action is
        // tried.
        QKeyEvent override(QEvent::ShortcutOverride, stroke.key, stroke.modifiers, stroke.text);
        override.ignore();
        QApplication::sendEvent(focus, &override);
        if (!override.isAccepted()) {
            // The keypad modifier is dropped so that a keypad key matches an action's plain
            // shortcut.
            const QKeySequence sequence(QKeyCombination(stroke.modifiers & ~Qt::KeypadModifier, Qt::Key(stroke.key)));
            for (QAction* action : window->findChildren<QAction*>()) {
                if (!action->isEnabled() || action->shortcut().isEmpty())
                    continue;
                if (action->shortcut().matches(sequence) != QKeySequence::ExactMatch)
                    continue;
                // The first enabled action with an exact match takes the press and no key event is
                // sent; the release still goes to the focus.
                action->trigger();
                return;
            }
        }
    }
    QKeyEvent event(stroke.press ? QEvent::KeyPress : QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
    QApplication::sendEvent(focus, &event);
}

}  // namespace

void deliverKeys(QWidget* window, const std::vector<KeyStroke>& strokes)
{
    // A guarded pointer, so a window destroyed by one stroke stops the rest.
    QPointer<QWidget> w = window;
    for (const KeyStroke& s : strokes) {
        if (!w)
            return;
        deliverKey(w, s);
    }
}

}  // namespace tavrin
