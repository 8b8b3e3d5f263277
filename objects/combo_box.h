#pragma once
// TTavrinComboBox: a drop-down list with the single-selection rules of the
// list box; the object is always as high as the drop-down plus its border.
#include "objects/input_control.h"
#include "objects/list_box.h"

class QComboBox;

namespace tavrin {

class TTavrinComboBox : public TTavrinInput {
public:
    TTavrinComboBox(QWidget* parent, ObjectContext* context, int objType);

    QComboBox* comboBox() const;
    QStringList items() const;
    TTavrinListBoxVariableTypes variableType() const;
    QString selectionValue() const;
    void selectFromValue(const QString& value);
    // After actions changed the items: the variable follows the selection.
    void itemsChanged();

    void notice(ObjectNotice notice, const QString& text) override;

protected:
    void updateCursor() override;
    void layoutInner() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildItems();
    void userSelected();
    bool settingSelection_ = false;
};

}  // namespace tavrin
