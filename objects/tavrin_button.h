#pragma once
// TTavrinButton: what push buttons, check boxes and radio buttons share: the
// displayed state with its press and release machine, keyboard activation,
// the bound variable and the disabled wash.
#include "description/object_properties.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

// Behaviour of a button (the published ButtonStyle).
enum class TTavrinBtnStyles : quint8 { bsStandard = 0, bsStandardBknd = 1, bsToggle = 2, bsRadio = 3 };

// The displayed states. Push button: up, pressed, hover; check and radio
// button: unchecked, checked, being pressed.
namespace button_state {
constexpr quint8 Up = 0;
constexpr quint8 Pressed = 1;
constexpr quint8 Hover = 2;
constexpr quint8 Unchecked = 0;
constexpr quint8 Checked = 1;
constexpr quint8 BeingPressed = 2;
}  // namespace button_state

class TTavrinButton : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;

    quint8 state() const { return state_; }
    bool tracking() const { return tracking_; }
    virtual TTavrinBtnStyles buttonStyle() const { return TTavrinBtnStyles::bsStandard; }
    // The button pressed, held for `ms` milliseconds and released inside:
    // Enter and space with the focus (100 ms), hot keys (150 ms).
    void visibleClick(int ms);
    void updateTabStop() override;
    void notice(ObjectNotice notice, const QString& text) override;

    // The caption as the reader sees it: variables substituted, the "^" of
    // the access letter gone, "&" kept as it is.
    QString readableCaption() const;

protected:
    // Runs ClickAction (kind 1, deferred); check and radio buttons first
    // write their variable.
    virtual void doClick();
    // The state the press shows (step 1 of the mouse machine).
    quint8 pressedState() const;
    // Hover look on entering (push buttons with something to show).
    virtual bool hasHoverLook() const { return false; }
    virtual void afterLoad() {}
    // The bound variable's notice: `value` is the variable's current value.
    virtual void boundVariableChanged(const QString& value) { Q_UNUSED(value); }
    // The caption showed the changed variable (it was repainted).
    virtual void captionVariableChanged() {}

    void setState(quint8 state);
    bool hasVarName() const { return !text(property::VarName).isEmpty(); }
    bool varNameIs(const QString& name) const;
    QString boundValue() const;
    void assignBound(const QString& value);

    void updateCursor() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void drawFocusRect(QPainter& painter, const QRect& r);
    bool focusShown() const;

private:
    void press();
    void release(bool inside);

    quint8 state_ = 0;
    quint8 savedState_ = 0;
    bool tracking_ = false;
};

// The disabled wash over `area`: a silver layer at 165 of 255 in smooth
// mode (masked by `alphaMask`'s alpha when it has the area's size), the
// see-through pattern 3 in `fill` in plain mode.
void drawDisabledWash(QPainter& painter, const QRect& area, const QColor& fill, const QImage& alphaMask = QImage());

}  // namespace tavrin
