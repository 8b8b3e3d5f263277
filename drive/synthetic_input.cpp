#include "drive/synthetic_input.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <QtGui/QAction>

namespace tavrin::drive {

namespace {

// The widget and its parents up to its window, outermost first.
std::vector<QPointer<QWidget>> chainOf(QWidget* w)
{
    std::vector<QPointer<QWidget>> chain;
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.insert(chain.begin(), w);
    return chain;
}

bool contains(const std::vector<QPointer<QWidget>>& chain, QWidget* w)
{
    for (const auto& c : chain)
        if (c == w)
            return true;
    return false;
}

}  // namespace

QWidget* SyntheticInput::moveTo(QWidget* object, QPoint point)
{
    QWidget* target = object->childAt(point);
    if (!target)
        target = object;
    const QPoint global = object->mapToGlobal(point);
    QCursor::setPos(global);
    const auto oldChain = under_ ? chainOf(under_) : std::vector<QPointer<QWidget>>{};
    const auto newChain = chainOf(target);
    // Leave events from the innermost widget outwards, enter events from the
    // outermost inwards, as the window system orders them.
    for (auto it = oldChain.rbegin(); it != oldChain.rend(); ++it) {
        QWidget* w = *it;
        if (!w || contains(newChain, w))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
    for (const auto& p : newChain) {
        QWidget* w = p;
        if (!w || contains(oldChain, w))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, true);
        const QPoint local = w->mapFromGlobal(global);
        QEnterEvent enter(local, w->window()->mapFromGlobal(global), global);
        QApplication::sendEvent(w, &enter);
    }
    under_ = target;
    if (target && target->hasMouseTracking())
        sendMouse(target, QEvent::MouseMove, target->mapFromGlobal(global), Qt::NoButton, Qt::NoButton);
    return target;
}

void SyntheticInput::sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                               Qt::MouseButtons buttons)
{
    if (!target)
        return;
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent event(type, QPointF(local), QPointF(target->window()->mapFromGlobal(global)), QPointF(global), button,
                      buttons, QApplication::keyboardModifiers());
    // Through QApplication::notify: a widget that does not take the event
    // (a disabled one) passes it to its parent, as real input goes.
    QApplication::sendEvent(target, &event);
}

void SyntheticInput::click(QWidget* object, Click kind)
{
    const QPoint centre = object->rect().center();
    QPointer<QWidget> target = moveTo(object, centre);
    if (!target)
        return;
    const QPoint local = target->mapFrom(object, centre);
    const Qt::MouseButton button = kind == Click::Right ? Qt::RightButton : Qt::LeftButton;
    sendMouse(target, QEvent::MouseButtonPress, local, button, button);
    if (kind == Click::Right && target) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, local, target->mapToGlobal(local),
                               QApplication::keyboardModifiers());
        QApplication::sendEvent(target, &menu);
    }
    if (target)
        sendMouse(target, QEvent::MouseButtonRelease, local, button, Qt::NoButton);
    if (kind == Click::Double && target) {
        sendMouse(target, QEvent::MouseButtonDblClick, local, button, button);
        if (target)
            sendMouse(target, QEvent::MouseButtonRelease, local, button, Qt::NoButton);
    }
}

void SyntheticInput::hover(QWidget* object)
{
    moveTo(object, object->rect().center());
}

void SyntheticInput::leave(QWidget* object)
{
    QWidget* outside = object->parentWidget();
    if (!outside)
        return;
    // Just above and left of the object, on its parent.
    const QPoint point = object->geometry().topLeft() - QPoint(1, 1);
    moveTo(outside, QPoint(qMax(0, point.x()), qMax(0, point.y())));
    if (under_ == object || (under_ && object->isAncestorOf(under_))) {
        // The object fills its parent's corner: the pointer leaves the window.
        for (auto it = chainOf(under_); !it.empty(); it.pop_back()) {
            QWidget* w = it.back();
            if (!w)
                continue;
            w->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leaveEvent(QEvent::Leave);
            QApplication::sendEvent(w, &leaveEvent);
            if (w == object)
                break;
        }
        under_ = object->parentWidget();
    }
}

void SyntheticInput::focus(QWidget* object)
{
    QWidget* window = object->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    object->setFocus(Qt::MouseFocusReason);
}

void SyntheticInput::sendKey(QWidget* window, const KeyStroke& stroke)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window)
        focus = window;
    if (stroke.press) {
        // The shortcut check comes first, as for real keys: a control that
        // wants the key overrides it; otherwise an enabled action of the
        // window with that shortcut takes the press.
        QKeyEvent override(QEvent::ShortcutOverride, stroke.key, stroke.modifiers, stroke.text);
        override.ignore();
        QApplication::sendEvent(focus, &override);
        if (!override.isAccepted()) {
            const QKeySequence sequence(QKeyCombination(stroke.modifiers & ~Qt::KeypadModifier, Qt::Key(stroke.key)));
            for (QAction* action : window->findChildren<QAction*>()) {
                if (!action->isEnabled() || action->shortcut().isEmpty())
                    continue;
                if (action->shortcut().matches(sequence) != QKeySequence::ExactMatch)
                    continue;
                action->trigger();
                return;
            }
        }
    }
    QKeyEvent event(stroke.press ? QEvent::KeyPress : QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
    QApplication::sendEvent(focus, &event);
}

void SyntheticInput::keys(QWidget* window, const std::vector<KeyStroke>& strokes)
{
    QPointer<QWidget> w = window;
    for (const KeyStroke& s : strokes) {
        if (!w)
            return;
        sendKey(w, s);
    }
}

}  // namespace tavrin::drive
