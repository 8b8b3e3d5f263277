/*
 * Implements a list box whose items come from the object's text and whose selection is mirrored
 * into a bound variable. The list_items helpers split the text into items and map between rows and
 * variable values, either as a 1-based number or as case-insensitive item text. rebuildItems fills
 * the inner QListWidget. A user's selection goes through userSelectionChanged into the variable
 * and the change script, while selectFromValue moves the selection to match a value. The
 * settingSelection_ flag is raised around every change the code makes to the items or the
 * selection, so the widget's selection signal does not write those changes back into the variable.
 */
#include "objects/list_box.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>

#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

namespace list_items {

QStringList splitItems(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The pattern is built once. "\r\n" comes first in the alternation, so a CR LF pair splits
    // once instead of leaving an empty item between CR and LF.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList items = text.split(kBreak);
    // For example, "a\nb\n" splits into "a", "b" and "", and the trailing empty item is dropped.
    // An empty line in the middle, as in "a\n\nb", stays an item.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

int rowForValue(const QStringList& items, TTavrinListBoxVariableTypes type, const QString& value, int current)
{
    if (type == TTavrinListBoxVariableTypes::vtIndex) {
        int n = 0;
        // With three items, "2" gives row 1, while "0", "4" or "x" give -1.
        if (!readWholeNumber(value, &n) || n < 1 || n > items.size())
            return -1;
        return n - 1;
    }
    // Testing the current row first keeps the selection in place when duplicate items equal the
    // value. Otherwise it would jump to the first match.
    if (current >= 0 && current < items.size() && items.at(current).compare(value, Qt::CaseInsensitive) == 0)
        return current;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString valueForRow(const QStringList& items, TTavrinListBoxVariableTypes type, int row)
{
    if (row < 0 || row >= items.size())
        return QString();
    return type == TTavrinListBoxVariableTypes::vtIndex ? QString::number(row + 1) : items.at(row);
}

}  // namespace list_items

namespace {

// Items as high as an "M" of the font.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is replaced; the width is still the base class's hint.
        s.setHeight(QFontMetrics(option.font).height());
        return s;
    }
};

}  // namespace

TTavrinListBox::TTavrinListBox(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinItemList(parent, context, objType)
{
    auto* list = new QListWidget(this);
    list->setFrameShape(QFrame::NoFrame);
    list->setItemDelegate(new ItemHeightDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The lambdas use this as their context object, so Qt drops the connections when the list box
    // is destroyed.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { userSelectionChanged(); });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this] { runObjectScript(text(P::DblClickAction), event_kind::ListDoubleClick, script_mode::Deferred); });
    setInnerControl(list);
}

QListWidget* TTavrinListBox::listWidget() const
{
    return qobject_cast<QListWidget*>(innerControl());
}

void TTavrinListBox::updateCursor()
{
    if (context())
        setCursor(context()->hotSpotCursor);
}

TTavrinListBoxVariableTypes TTavrinListBox::variableType() const
{
    // Any VariableType other than 1 is treated as text.
    return value(P::VariableType).toInt() == 1 ? TTavrinListBoxVariableTypes::vtIndex
                                               : TTavrinListBoxVariableTypes::vtText;
}

QStringList TTavrinListBox::items() const
{
    QStringList out;
    if (QListWidget* l = listWidget())
        for (int i = 0; i < l->count(); ++i)
            out.append(l->item(i)->text());
    return out;
}

void TTavrinListBox::valueChanged(QByteArrayView p)
{
    QListWidget* l = listWidget();
    if (!l)
        return;
    if (p == P::MultiSelect)
        l->setSelectionMode(multiSelect() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    else if (p == P::Sorted && value(P::Sorted).toBool())
        l->sortItems();
}

void TTavrinListBox::rebuildItems()
{
    QListWidget* l = listWidget();
    if (!l)
        return;
    // Variables are substituted only when the text contains '[' and a context exists; otherwise
    // the text is used as it is.
    const QString shown = txt().contains(u'[') && context()
        ? substituteVariables(context()->variables(), txt(), SubstitutionMode::Value)
        : txt();
    // Clearing and refilling the widget fires itemSelectionChanged. The flag makes
    // userSelectionChanged ignore those signals.
    settingSelection_ = true;
    l->clear();
    l->addItems(list_items::splitItems(shown));
    // addItems keeps the text's order, so the Sorted property is applied again after each rebuild.
    if (value(P::Sorted).toBool())
        l->sortItems();
    settingSelection_ = false;
}

QString TTavrinListBox::selectionValue() const
{
    QListWidget* l = listWidget();
    if (!l)
        return QString();
    const QStringList all = items();
    if (!multiSelect()) {
        const QList<QListWidgetItem*> selected = l->selectedItems();
        return selected.isEmpty() ? QString() : list_items::valueForRow(all, variableType(), l->row(selected.first()));
    }
    QStringList parts;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            parts.append(list_items::valueForRow(all, variableType(), i));
    // For items a, b, c with a and c selected, this gives "a\rc" in text mode and "1\r3" in index
    // mode.
    return parts.join(u'\r');
}

void TTavrinListBox::selectFromValue(const QString& v)
{
    QListWidget* l = listWidget();
    if (!l)
        return;
    const QStringList all = items();
    settingSelection_ = true;
    if (!multiSelect()) {
        const QList<QListWidgetItem*> selected = l->selectedItems();
        const int current = selected.isEmpty() ? -1 : l->row(selected.first());
        const int row = list_items::rowForValue(all, variableType(), v, current);
        // When the value already maps to the current row, the selection is left alone and nothing
        // is cleared.
        if (row != current) {
            l->clearSelection();
            if (row >= 0) {
                l->setCurrentRow(row);
                l->item(row)->setSelected(true);
            }
        }
    } else {
        QString wanted = v;
        // CR LF and lone CR both become '|', so "a\r\nc" and the CR-joined current value "a\rc"
        // both compare as "a|c".
        wanted.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(u'\r', u'|');
        QString current = selectionValue();
        current.replace(u'\r', u'|');
        // The comparison is case-insensitive but depends on order: "c|a" against "a|c" reselects,
        // and the result is the same rows.
        if (wanted.compare(current, Qt::CaseInsensitive) != 0) {
            l->clearSelection();
            for (const QString& piece : wanted.split(u'|')) {
                // Pieces that match no item are skipped. Passing -1 as the current row means each
                // piece takes its first matching item.
                const int row = list_items::rowForValue(all, variableType(), piece, -1);
                if (row >= 0)
                    l->item(row)->setSelected(true);
            }
        }
    }
    settingSelection_ = false;
}

void TTavrinListBox::userSelectionChanged()
{
    // Selection changes made by the code, and those during reading, do not reach the variable.
    if (settingSelection_ || reading())
        return;
    const QString v = selectionValue();
    // When the variable already holds the value, nothing is assigned and no script runs.
    if (v == boundVariableValue(*this))
        return;
    assignBoundVariable(*this, v);
    // The variable is assigned even while events are suspended; only the change script is skipped.
    if (!eventsSuspended())
        runObjectScript(text(P::ChangeAction), event_kind::SelectionChanged, script_mode::Deferred);
}

void TTavrinListBox::itemsChanged()
{
    // The variable is updated without running the change script, unlike userSelectionChanged.
    const QString v = selectionValue();
    if (v != boundVariableValue(*this))
        assignBoundVariable(*this, v);
    selectFromValue(boundVariableValue(*this));
}

}  // namespace tavrin
