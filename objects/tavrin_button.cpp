/*
 * Turns mouse, keyboard and enable changes into a button's displayed state and its click. press()
 * saves the current state and shows the pressed one, mouse moves switch between the pressed and
 * saved looks while tracking_ is set, and release() picks the final state by button style before
 * running the click. Keyboard activation goes through visibleClick, which runs the same press and
 * release pair. Variable notices repaint a caption that names the variable and pass the bound
 * variable's value to subclasses. A free helper paints the disabled wash in smooth or plain
 * drawing mode.
 */
#include "objects/tavrin_button.h"

#include <QtCore/QThread>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "objects/object_painting.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace P = property;

// Unlike the base version, the hot-spot cursor does not depend on a ClickAction text: any button
// with a context gets it.
void TTavrinButton::updateCursor()
{
    if (context())
        setCursor(context()->hotSpotCursor);
}

void TTavrinButton::updateTabStop()
{
    // A button is a tab stop only while the context shows the focus marquee and some part of the
    // button lies on its page. This matches keyPressEvent, which activates only under the marquee.
    const bool stop = context() && context()->showMarquee() && isInVisiblePageArea();
    setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
}

QString TTavrinButton::readableCaption() const
{
    // What the prepared caption shows: "&&" is a drawn "&", a lone "&" only
    // underlines the letter after it.
    const QString prepared = prepareCaption(txt());
    QString shown;
    shown.reserve(prepared.size());
    // Each "&" that has a character after it is dropped and that character is kept. Example:
    // prepared "A&&B" skips the first "&" and appends the second, giving "A&B"; "&Save" gives
    // "Save". A final lone "&" stays because nothing follows it.
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        if (prepared.at(i) == u'&' && i + 1 < prepared.size())
            ++i;
        shown.append(prepared.at(i));
    }
    return shown;
}

// --- state machine ---------------------------------------------------------

quint8 TTavrinButton::pressedState() const
{
    // Toggle and radio buttons show BeingPressed (2) while held; push buttons show Pressed (1).
    const TTavrinBtnStyles s = buttonStyle();
    return s == TTavrinBtnStyles::bsToggle || s == TTavrinBtnStyles::bsRadio ? button_state::BeingPressed
                                                                             : button_state::Pressed;
}

void TTavrinButton::setState(quint8 state)
{
    // Equal states return early, and update() only schedules a paint, so repeated calls cost
    // nothing.
    if (state == state_)
        return;
    state_ = state;
    update();
}

void TTavrinButton::press()
{
    // A second press while tracking is ignored, so savedState_ never captures the pressed look
    // itself.
    if (!isEnabled() || tracking_)
        return;
    tracking_ = true;
    savedState_ = state_;
    state_ = pressedState();
    // repaint() paints at once rather than scheduling, so the pressed look shows even when
    // visibleClick then blocks the thread.
    repaint();
}

void TTavrinButton::release(bool inside)
{
    if (!tracking_)
        return;
    tracking_ = false;
    quint8 next = state_;
    switch (buttonStyle()) {
    case TTavrinBtnStyles::bsStandard:
    // Releasing inside returns to the saved look, for example Hover; releasing outside always ends
    // Up.
    case TTavrinBtnStyles::bsStandardBknd: next = inside ? savedState_ : button_state::Up; break;
    // Inside flips the saved state: 0 becomes 1, and 1 becomes 0. A saved 2 also becomes 1.
    // Outside keeps the saved state.
    case TTavrinBtnStyles::bsToggle: next = inside ? (savedState_ == 1 ? 0 : 1) : savedState_; break;
    // Inside always ends Checked; outside keeps the saved state.
    case TTavrinBtnStyles::bsRadio: next = inside ? button_state::Checked : savedState_; break;
    }
    if (next != state_) {
        state_ = next;
        repaint();
    }
    // A radio button that was checked already does not click again.
    const bool alreadyChecked = buttonStyle() == TTavrinBtnStyles::bsRadio && savedState_ == button_state::Checked;
    // The click runs after the final state is painted, and only for a release inside.
    if (inside && !alreadyChecked)
        doClick();
}

void TTavrinButton::mousePressEvent(QMouseEvent* e)
{
    // Accepted for every button. Only the right button reaches the base handler, which records the
    // press for a right-click script.
    e->accept();
    if (e->button() == Qt::LeftButton)
        press();
    else if (e->button() == Qt::RightButton)
        TTavrinObj::mousePressEvent(e);
}

void TTavrinButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click is one more press, so each click of a fast pair activates the button.
    mousePressEvent(e);
}

void TTavrinButton::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (!tracking_)
        return;
    // clientRect leaves out the border, so a pointer over the border counts as outside.
    const bool inside = clientRect().contains(e->position().toPoint());
    setState(inside ? pressedState() : savedState_);
}

void TTavrinButton::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // Whether the click counts is decided by where the button is released, not where it was
    // pressed.
    if (e->button() == Qt::LeftButton)
        release(clientRect().contains(e->position().toPoint()));
    else if (e->button() == Qt::RightButton)
        TTavrinObj::mouseReleaseEvent(e);
}

void TTavrinButton::enterEvent(QEnterEvent* e)
{
    // mouseInside() still holds the state from before entering, because the base handler that sets
    // it runs afterwards.
    if (isEnabled() && !mouseInside() && !tracking_ && hasHoverLook() && state_ != button_state::Hover &&
        buttonStyle() != TTavrinBtnStyles::bsToggle && buttonStyle() != TTavrinBtnStyles::bsRadio)
        setState(button_state::Hover);
    else if (isEnabled() && !mouseInside() && value(P::UseXPTheme).toBool())
        update();  // the hot look of a themed check or radio button
    // Marks the mouse inside and may run EnterAction; it must follow the tests above, which read
    // the old mouseInside().
    TTavrinObj::enterEvent(e);
}

void TTavrinButton::leaveEvent(QEvent* e)
{
    if (isEnabled() && mouseInside() && !tracking_ && state_ == button_state::Hover &&
        buttonStyle() != TTavrinBtnStyles::bsToggle && buttonStyle() != TTavrinBtnStyles::bsRadio)
        setState(button_state::Up);
    else if (isEnabled() && mouseInside() && value(P::UseXPTheme).toBool())
        update();
    // Clears mouseInside and may run ExitAction, after the tests above have read the old value.
    TTavrinObj::leaveEvent(e);
}

void TTavrinButton::changeEvent(QEvent* e)
{
    TTavrinObj::changeEvent(e);
    // A button disabled while pressed lets go without a click.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && tracking_) {
        tracking_ = false;
        setState(savedState_);
    }
}

// --- keyboard ------------------------------------------------------------------

void TTavrinButton::visibleClick(int ms)
{
    if (!isEnabled() || tracking_)
        return;
    press();
    // The pressed look stays for the time of a real press; the wait blocks
    // as a held key does, so nothing runs between the press and the release.
    QThread::msleep(ulong(qMax(0, ms)));
    // Gives the same outcome as a mouse release inside: the state change for the style, then the
    // click.
    release(true);
}

void TTavrinButton::keyPressEvent(QKeyEvent* e)
{
    const bool activates = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    // Without the marquee these keys go to the base handler like any other key.
    if (activates && context() && context()->showMarquee()) {
        visibleClick(100);
        return;
    }
    TTavrinObj::keyPressEvent(e);
}

void TTavrinButton::focusInEvent(QFocusEvent* e)
{
    TTavrinObj::focusInEvent(e);
    // Repaints so that the focus marquee appears, since focusShown depends on hasFocus.
    update();
}

void TTavrinButton::focusOutEvent(QFocusEvent* e)
{
    TTavrinObj::focusOutEvent(e);
    // Repaints so that the marquee disappears.
    update();
}

bool TTavrinButton::focusShown() const
{
    return hasFocus() && context() && context()->showMarquee();
}

void TTavrinButton::drawFocusRect(QPainter& painter, const QRect& r)
{
    if (focusShown())
        drawFocusMarquee(painter, r);
}

// --- click and variables ----------------------------------------------------------

void TTavrinButton::doClick()
{
    // The script is queued rather than run inside the mouse or key handler.
    runObjectScript(text(P::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
}

bool TTavrinButton::varNameIs(const QString& name) const
{
    return isBoundTo(*this, name);
}

QString TTavrinButton::boundValue() const
{
    return boundVariableValue(*this);
}

void TTavrinButton::assignBound(const QString& value)
{
    assignBoundVariable(*this, value);
}

void TTavrinButton::notice(ObjectNotice n, const QString& name)
{
    if (n == ObjectNotice::AfterLoad) {
        // InitialState is clamped to 0..2: 5 becomes 2 and -1 becomes 0. It is set directly, and
        // update() below paints it.
        state_ = quint8(qBound(0, value(P::InitialState).toInt(), 2));
        // The subclass hook runs before the repaint and the tab-stop check, so both see its
        // changes.
        afterLoad();
        update();
        updateTabStop();
        return;
    }
    if (n == ObjectNotice::VariableChanged) {
        // This is a case-insensitive substring test on the raw caption. Variable "count" matches a
        // caption containing "[Count]", and also any caption whose plain words contain "count".
        const bool captionShows = txt().toUpper().contains(name.toUpper());
        if (captionShows)
            update();
        // The bound variable wins. A caption that also shows it is repainted, but only
        // boundVariableChanged is called.
        if (varNameIs(name))
            boundVariableChanged(boundValue());
        else if (captionShows)
            captionVariableChanged();
        return;
    }
    // AfterLoad and VariableChanged never reach the base here; that is why the AfterLoad branch
    // calls updateTabStop itself.
    TTavrinObj::notice(n, name);
}

// --- disabled wash -------------------------------------------------------------------

void drawDisabledWash(QPainter& painter, const QRect& area, const QColor& fill, const QImage& alphaMask)
{
    // An empty area leaves the painter untouched.
    if (area.isEmpty())
        return;
    painter.save();
    if (drawingMode() == DrawingMode::Smooth) {
        const QColor silver(192, 192, 192, 165);
        // The mask is used only when it matches the area's size and has alpha; otherwise the whole
        // area gets the flat silver.
        if (!alphaMask.isNull() && alphaMask.size() == area.size() && alphaMask.hasAlphaChannel()) {
            QImage layer = alphaMask.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < layer.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
                for (int x = 0; x < layer.width(); ++x)
                    row[x] = qRgba(192, 192, 192, qAlpha(row[x]) * 165 / 255);
            }
            painter.drawImage(area.topLeft(), layer);
        } else {
            painter.fillRect(area, silver);
        }
    } else {
        // The pattern tiles from the area's corner, not from the painter's origin.
        painter.setBrushOrigin(area.topLeft());
        painter.fillRect(area, fillPatternBrush(3, fill, true));
    }
    painter.restore();
}

}  // namespace tavrin
