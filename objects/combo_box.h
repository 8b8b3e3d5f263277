#pragma once
// TTavrinComboBox: a drop-down list with the single-selection rules of the
// list box; the object is always as high as the drop-down plus its border.
#include "objects/input_control.h"
#include "objects/list_box.h"

class QComboBox;

namespace tavrin {

class TTavrinComboBox : public TTavrinItemList {
public:
    TTavrinComboBox(QWidget* parent, ObjectContext* context, ObjectType objType);

    QComboBox* comboBox() const;
    QStringList items() const;
    TTavrinListBoxVariableTypes variableType() const;
    QString selectionValue() const;
    void selectFromValue(const QString& value) override;
    // After actions changed the items: the variable follows the selection.
    void itemsChanged();

protected:
    void updateCursor() override;
    void layoutInner() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildItems() override;
    void userSelected();
    bool settingSelection_ = false;
};

}  // namespace tavrin
