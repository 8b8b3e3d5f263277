/*
 * Gives each input object one inner Qt control. That control fills clientRect(), takes the focus
 * for the object, and is recoloured from the object's fill and text colour whenever the fill or
 * palette change. List and combo boxes also rebuild their items from their text and reselect from
 * the bound variable at load and on variable changes.
 */
#include "objects/input_control.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "objects/bound_variable.h"
#include "objects/object_context.h"

namespace tavrin {

void TTavrinInput::setInnerControl(QWidget* control)
{
    // The old control is deleted through the event loop, so it stays valid until control returns
    // there.
    if (inner_)
        inner_->deleteLater();
    inner_ = control;
    if (!control)
        return;
    control->setAutoFillBackground(true);
    setFocusProxy(control);
    applyColours();
    layoutInner();
    control->show();
    // While reading, the tab stop is left alone; the ItemList AfterLoad notice sets it.
    if (!reading())
        updateTabStop();
}

void TTavrinInput::updateTabStop()
{
    // Only objects in the visible page area take the focus, and the inner control follows the
    // object's policy.
    const Qt::FocusPolicy policy = isInVisiblePageArea() ? Qt::StrongFocus : Qt::NoFocus;
    setFocusPolicy(policy);
    if (inner_)
        inner_->setFocusPolicy(policy);
}

void TTavrinInput::layoutInner()
{
    if (inner_)
        inner_->setGeometry(clientRect());
}

void TTavrinInput::applyColours()
{
    if (!inner_)
        return;
    QPalette p = inner_->palette();
    const QColor fill = colourFromValue(fillColor());
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, fill);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Active, role, textColour()), p.setColor(QPalette::Inactive, role, textColour());
    inner_->setPalette(p);
}

bool TTavrinInput::eventsSuspended() const
{
    return context() && context()->eventsSuspended();
}

void TTavrinInput::drawShape(QPainter& painter, const ShapeStyle& s)
{
    // Only the border: the inner control paints the inside.
    ShapeStyle border = s;
    border.fillPattern = kNoFill;
    drawRectangleShape(painter, rect(), border);
}

void TTavrinInput::resizeEvent(QResizeEvent* e)
{
    TTavrinObj::resizeEvent(e);
    layoutInner();
}

void TTavrinInput::changeEvent(QEvent* e)
{
    TTavrinObj::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        if (inner_)
            inner_->setFont(font());
        layoutInner();
    } else if (e->type() == QEvent::PaletteChange) {
        applyColours();
    }
}

void TTavrinInput::mousePressEvent(QMouseEvent* e)
{
    // A click on the border gives the inner control the focus.
    if (inner_ && e->button() == Qt::LeftButton)
        inner_->setFocus(Qt::MouseFocusReason);
    TTavrinObj::mousePressEvent(e);
}

void TTavrinItemList::notice(ObjectNotice n, const QString& name)
{
    if (n == ObjectNotice::AfterLoad) {
        applyColours();
        rebuildItems();
        updateTabStop();
        selectFromValue(boundVariableValue(*this));
        return;
    }
    if (n == ObjectNotice::VariableChanged) {
        // Text that mentions the variable, as with items from "[Fruit]", rebuilds the items before
        // reselecting; a change of only the bound variable just reselects.
        if (txt().toUpper().contains(name.toUpper())) {
            rebuildItems();
            selectFromValue(boundVariableValue(*this));
        } else if (isBoundTo(*this, name)) {
            selectFromValue(boundVariableValue(*this));
        }
        return;
    }
    TTavrinInput::notice(n, name);
}

}  // namespace tavrin
