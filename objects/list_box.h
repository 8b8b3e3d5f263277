#pragma once
// TTavrinListBox: items from its text (one a line, variables substituted),
// a variable holding the selected item's text or number (several joined by
// CR when multi-selecting), change and double-click scripts. The item and
// value rules are shared with the combo box.
#include <QtCore/QStringList>

#include "description/object_properties.h"
#include "objects/input_control.h"

class QListWidget;

namespace tavrin {

// What the list's variable holds.
enum class TTavrinListBoxVariableTypes : quint8 { vtText = 0, vtIndex = 1 };

namespace list_items {
// The items of a list text: one a line (CR LF, LF or CR); a last line break
// makes no empty item.
QStringList splitItems(const QString& text);
// The row a single selection takes for `value` (-1: none): vtIndex, the
// 1-based number (anything else, 0 and numbers past the end: none);
// vtText, `current` when its text matches, else the first item whose text
// equals `value` (case-insensitive).
int rowForValue(const QStringList& items, TTavrinListBoxVariableTypes type, const QString& value, int current);
// The value of a selected row (empty for -1).
QString valueForRow(const QStringList& items, TTavrinListBoxVariableTypes type, int row);
}  // namespace list_items

class TTavrinListBox : public TTavrinItemList {
public:
    TTavrinListBox(QWidget* parent, ObjectContext* context, ObjectType objType);

    QListWidget* listWidget() const;
    QStringList items() const;
    TTavrinListBoxVariableTypes variableType() const;
    bool multiSelect() const { return value(property::MultiSelect).toBool(); }
    // The value of the current selection.
    QString selectionValue() const;
    // Selects from a value as a script's change of the variable does.
    void selectFromValue(const QString& value) override;
    // After actions changed the items: the variable follows the selection
    // (no change script), then the selection follows the variable.
    void itemsChanged();

protected:
    void updateCursor() override;
    void valueChanged(QByteArrayView property) override;

private:
    void rebuildItems() override;
    void userSelectionChanged();
    bool settingSelection_ = false;
};

}  // namespace tavrin
