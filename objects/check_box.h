#pragma once
// TTavrinCheckBox: a box that toggles and keeps its variable at "Checked" or
// empty. Also the look and the auto-size of radio buttons, which derive
// from it.
#include "objects/tavrin_button.h"

namespace tavrin {

class TTavrinCheckBox : public TTavrinButton {
public:
    TTavrinCheckBox(QWidget* parent, ObjectContext* context, ObjectType objType);

    TTavrinBtnStyles buttonStyle() const override { return TTavrinBtnStyles::bsToggle; }
    bool checked() const { return state() == button_state::Checked; }
    // The size the caption needs (AutoSize).
    QSize autoSizeFor() const;

    // Whether a variable's value checks a check box: the text up to its
    // first "+" is "True", "T", "Yes", "Checked", "OK" or "1" (any case).
    static bool checksBox(const QString& value);

protected:
    void doClick() override;
    void afterLoad() override;
    void boundVariableChanged(const QString& value) override;
    void captionVariableChanged() override { applyAutoSize(); }
    void txtChanged() override { applyAutoSize(); }
    void valueChanged(QByteArrayView property) override;
    void changeEvent(QEvent* event) override;
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void applyAutoSize();
};

}  // namespace tavrin
