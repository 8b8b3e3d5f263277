/*
 * A drop-down list object built on a non-editable QComboBox inside it. The items come from txt,
 * with variables substituted, split into rows; the selection stands for the bound variable as item
 * text or as index according to VariableType. settingSelection_ marks selection changes made by
 * code, so only a choice by the user writes the variable and runs ChangeAction.
 */
#include "objects/combo_box.h"

#include <QtWidgets/QComboBox>

#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

TTavrinComboBox::TTavrinComboBox(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinItemList(parent, context, objType)
{
    auto* combo = new QComboBox(this);
    combo->setEditable(false);
    // Only a choice by the user (mouse or keys) counts as a selection.
    connect(combo, &QComboBox::activated, this, [this] { userSelected(); });
    setInnerControl(combo);
}

QComboBox* TTavrinComboBox::comboBox() const
{
    return qobject_cast<QComboBox*>(innerControl());
}

void TTavrinComboBox::updateCursor()
{
    if (context())
        setCursor(context()->hotSpotCursor);
}

TTavrinListBoxVariableTypes TTavrinComboBox::variableType() const
{
    // VariableType 1 means the index; any other value means the item text.
    return value(P::VariableType).toInt() == 1 ? TTavrinListBoxVariableTypes::vtIndex
                                               : TTavrinListBoxVariableTypes::vtText;
}

QStringList TTavrinComboBox::items() const
{
    QStringList out;
    if (QComboBox* c = comboBox())
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
    return out;
}

void TTavrinComboBox::layoutInner()
{
    QComboBox* c = comboBox();
    if (!c)
        return;
    const int lw = qMax(0, lineWidth());
    // The drop-down is inset by LineWidth on each side and keeps its own preferred height.
    c->setGeometry(lw, lw, qMax(0, width() - 2 * lw), c->sizeHint().height());
}

void TTavrinComboBox::resizeEvent(QResizeEvent* e)
{
    TTavrinInput::resizeEvent(e);
    // The object is as high as the drop-down and its border.
    if (QComboBox* c = comboBox()) {
        // A preferred height of 22 with LineWidth 2 gives 26; the resize causes another
        // resizeEvent, in which the heights already match.
        const int wanted = c->sizeHint().height() + 2 * qMax(0, lineWidth());
        if (height() != wanted)
            resize(width(), wanted);
    }
}

void TTavrinComboBox::rebuildItems()
{
    QComboBox* c = comboBox();
    if (!c)
        return;
    const QString shown = txt().contains(u'[') && context()
        ? substituteVariables(context()->variables(), txt(), SubstitutionMode::Value)
        : txt();
    QStringList list = list_items::splitItems(shown);
    if (value(P::Sorted).toBool())
        list.sort(Qt::CaseInsensitive);
    settingSelection_ = true;
    c->clear();
    c->addItems(list);
    // Every rebuild leaves no row selected.
    c->setCurrentIndex(-1);
    settingSelection_ = false;
}

QString TTavrinComboBox::selectionValue() const
{
    QComboBox* c = comboBox();
    return c ? list_items::valueForRow(items(), variableType(), c->currentIndex()) : QString();
}

void TTavrinComboBox::selectFromValue(const QString& v)
{
    QComboBox* c = comboBox();
    if (!c)
        return;
    const int row = list_items::rowForValue(items(), variableType(), v, c->currentIndex());
    // When the row found is the current one, nothing changes.
    if (row == c->currentIndex())
        return;
    settingSelection_ = true;
    c->setCurrentIndex(row);
    settingSelection_ = false;
}

void TTavrinComboBox::userSelected()
{
    if (settingSelection_ || reading())
        return;
    const QString v = selectionValue();
    // Picking the value the variable already holds writes nothing and runs no ChangeAction.
    if (v == boundVariableValue(*this))
        return;
    assignBoundVariable(*this, v);
    // With events suspended the variable is still written, but the script is skipped.
    if (!eventsSuspended())
        runObjectScript(text(P::ChangeAction), event_kind::SelectionChanged, script_mode::Deferred);
}

void TTavrinComboBox::itemsChanged()
{
    const QString v = selectionValue();
    // After the items change, the variable is written only when the value of the current row
    // differs from it.
    if (v != boundVariableValue(*this))
        assignBoundVariable(*this, v);
}

}  // namespace tavrin
