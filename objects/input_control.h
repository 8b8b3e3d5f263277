#pragma once
// TTavrinInput: the edit field, list box and combo box. Each wraps an inner
// Qt control that fills the object less LineWidth on every side (the object
// draws only its border), takes the object's fill as its background and its
// font colour for text, and keeps the bound variable.
#include <QtCore/QPointer>

#include "objects/tavrin_obj.h"

namespace tavrin {

class TTavrinInput : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    void updateTabStop() override;
    QWidget* innerControl() const { return inner_; }

protected:
    void setInnerControl(QWidget* control);
    // The inner control's place: the object less LineWidth.
    virtual void layoutInner();
    void applyColours();
    bool eventsSuspended() const;

    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void fillChanged() override { applyColours(); }
    void lineChanged() override { layoutInner(); }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> inner_;
};

// List and combo boxes: their items come from their text (which may show
// variables) and their selection follows the bound variable.
class TTavrinItemList : public TTavrinInput {
public:
    using TTavrinInput::TTavrinInput;
    // Selects from a value as a script's change of the variable does.
    virtual void selectFromValue(const QString& value) = 0;
    void notice(ObjectNotice notice, const QString& text) override;

protected:
    virtual void rebuildItems() = 0;
};

}  // namespace tavrin
