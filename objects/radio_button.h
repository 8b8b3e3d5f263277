#pragma once
// TTavrinRadioBtn: writes its caption into the variable its group shares;
// the variable's change checks the button whose caption it holds and
// unchecks the others.
#include "objects/check_box.h"

namespace tavrin {

class TTavrinRadioBtn : public TTavrinCheckBox {
public:
    using TTavrinCheckBox::TTavrinCheckBox;

    TTavrinBtnStyles buttonStyle() const override { return TTavrinBtnStyles::bsRadio; }

protected:
    void doClick() override;
    void afterLoad() override;
    void boundVariableChanged(const QString& value) override;
    void captionVariableChanged() override;
};

}  // namespace tavrin
