// ListBoxGetItem ... ListBoxMoveItem on list and combo boxes (any other
// kind: nothing). Item numbers count from 1 and are valid from 1 to the
// number of items; the handlers check them and the object changes its
// items, writes its bound variable and repaints.
#include <QtCore/QRegularExpression>

#include "actions/action_families.h"
#include "actions/object_lookup.h"
#include "actions/object_values.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "variables/variable_store.h"
#include "variables/variable_types.h"

namespace tavrin {

namespace {

// Each handler finds its object through findList and returns at once when there is none, then does
// its work on the object inside guarded. Handlers that report a value assign it to the variable
// named by a later parameter after guarded returns, so that variable is written with its starting
// value (empty text or 0) when the work did not set it. Parameter 2 is either an item number,
// turned into a row by itemRow, or a word such as ALL or SELECTED, compared ignoring letter case
// and surrounding spaces. Combo box texts are cut to kComboItemLength characters when added or
// changed.
constexpr int kComboItemLength = 255;

bool isItemList(const ScriptObject& o)
{
    return o.type() == ObjectType::ListBox || o.type() == ObjectType::ComboBox;
}

// The list or combo box named by parameter 1 ([LastError] cleared first);
// null for a missing object (reported) and for any other kind (silent).
std::unique_ptr<ScriptObject> findList(ActionCall& call)
{
    call.variables().clearLastErrorText();
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (o && !isItemList(*o))
        o.reset();
    return o;
}

// The row (0-based) of an item number, -1 when it is not a valid one.
int itemRow(const QString& text, int count)
{
    // Example: with 3 items, "2" gives row 1, while "0" or "4" gives -1, so the callers go on to
    // their word checks.
    const int n = object_values::wholeNumber(text);
    return n >= 1 && n <= count ? n - 1 : -1;
}

bool isWord(const QString& text, const char* word)
{
    return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void listBoxGetItemAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    QString result;
    guarded(call, [&] {
        const QStringList items = o->items();
        // A valid number wins over the word. ALL joins every item with "|", so a, b, c gives
        // "a|b|c". Any other text leaves the result empty, and the empty text is still assigned
        // below.
        if (const int row = itemRow(call.parameter(2), int(items.size())); row >= 0)
            result = items.at(row);
        else if (isWord(call.parameter(2), "ALL"))
            result = items.join(u'|');
    });
    call.variables().assignVariable(call.parameter(3), result);
}

void listBoxAddItemAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    guarded(call, [&] {
        const bool combo = o->type() == ObjectType::ComboBox;
        // Only combo box texts are cut to 255 characters; list box texts keep their full length.
        const QString text = combo ? call.parameter(3).left(kComboItemLength) : call.parameter(3);
        const int count = int(o->items().size());
        // A valid number inserts before that item, so "1" puts the text first. Anything that is
        // neither a valid number nor ALL on a list box appends the text as one item, including a
        // number past the end and ALL on a combo box.
        if (const int row = itemRow(call.parameter(2), count); row >= 0) {
            o->insertItem(row, text);
        } else if (!combo && isWord(call.parameter(2), "ALL")) {
            static const QRegularExpression kPieces(QStringLiteral("\r\n|\r|\n|\\|"));
            // at starts past the last item and grows by one per piece, so the pieces keep their
            // order. Empty pieces between two separators are added as empty items.
            int at = count;
            for (const QString& piece : text.split(kPieces))
                o->insertItem(at++, piece);
        } else {
            o->insertItem(count, text);
        }
    });
}

void listBoxDeleteItemAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    guarded(call, [&] {
        // SELECTED removes items only on a multi-select list box; on any other object, as with
        // unknown words or invalid numbers, nothing changes.
        if (const int row = itemRow(call.parameter(2), int(o->items().size())); row >= 0)
            o->removeItem(row);
        else if (isWord(call.parameter(2), "ALL"))
            o->clearItems();
        else if (isWord(call.parameter(2), "SELECTED") && o->type() == ObjectType::ListBox && o->multiSelect())
            o->removeSelectedItems();
    });
}

void listBoxChangeItemAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    guarded(call, [&] {
        // An invalid item number changes nothing; unlike AddItem there is no ALL or append case.
        if (const int row = itemRow(call.parameter(2), int(o->items().size())); row >= 0)
            o->changeItem(
                row, o->type() == ObjectType::ComboBox ? call.parameter(3).left(kComboItemLength) : call.parameter(3));
    });
}

void listBoxSizeAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    int count = 0;
    // count stays 0 if the lambda does not set it, and it is written as decimal text.
    guarded(call, [&] { count = int(o->items().size()); });
    call.variables().assignVariable(call.parameter(2), QString::number(count));
}

void listBoxFindItemAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    // 0 means no item matched. The first match that ignores letter case wins and gives its 1-based
    // number, so "B" in a, b, b gives 2.
    int number = 0;
    guarded(call, [&] {
        const QStringList items = o->items();
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).compare(call.parameter(2), Qt::CaseInsensitive) == 0) {
                number = i + 1;
                break;
            }
    });
    call.variables().assignVariable(call.parameter(3), QString::number(number));
}

void listBoxSortAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    std::optional<bool> keep;
    // Only a list box reads parameter 2. When that parameter is absent or the object is a combo
    // box, keep stays empty and sortItems gets no choice.
    if (o->type() == ObjectType::ListBox && call.count >= 2)
        keep = readTruthWord(call.parameter(2).trimmed());
    guarded(call, [&] { o->sortItems(keep); });
}

void listBoxMoveItemAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findList(call);
    if (!o)
        return;
    guarded(call, [&] {
        const int count = int(o->items().size());
        const int from = itemRow(call.parameter(2), count), to = itemRow(call.parameter(3), count);
        // Both numbers must be valid and must differ; moving an item onto itself is skipped.
        if (from >= 0 && to >= 0 && from != to)
            o->moveItem(from, to);
    });
}

}  // namespace

void registerListBoxActions(HandlerBinder& bind)
{
    bind("ListBoxGetItem", listBoxGetItemAction);
    bind("ListBoxAddItem", listBoxAddItemAction);
    bind("ListBoxDeleteItem", listBoxDeleteItemAction);
    bind("ListBoxChangeItem", listBoxChangeItemAction);
    bind("ListBoxSize", listBoxSizeAction);
    bind("ListBoxFindItem", listBoxFindItemAction);
    bind("ListBoxSort", listBoxSortAction);
    bind("ListBoxMoveItem", listBoxMoveItemAction);
}

}  // namespace tavrin
