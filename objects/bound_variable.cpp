/*
 * Reads and writes the variable an object names in VarName through its context's variable store,
 * and reads whole numbers in a strict decimal form.
 */
#include "objects/bound_variable.h"

#include "description/object_properties.h"
#include "objects/object_context.h"
#include "objects/tavrin_obj.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace P = property;

bool hasBoundVariable(const TTavrinObj& o)
{
    return !o.text(P::VarName).isEmpty();
}

bool isBoundTo(const TTavrinObj& o, const QString& changedName)
{
    if (!hasBoundVariable(o))
        return false;
    // VarName " score" becomes "[SCORE]" and matches a changed name "[score]"; a name that already
    // has its brackets keeps them.
    QString n = o.text(P::VarName).trimmed().toUpper();
    if (!n.startsWith(u'['))
        n.prepend(u'[');
    if (!n.endsWith(u']'))
        n.append(u']');
    return n == changedName.toUpper();
}

QString boundVariableValue(const TTavrinObj& o)
{
    if (!o.context() || !hasBoundVariable(o))
        return QString();
    VariableStore& store = o.context()->variables();
    return store.lookupVariable(store.normalizeVariableName(o.text(P::VarName)));
}

void assignBoundVariable(const TTavrinObj& o, const QString& value)
{
    if (o.context() && hasBoundVariable(o))
        o.context()->variables().assignVariable(o.text(P::VarName), value);
}

bool readWholeNumber(const QString& text, int* number)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits are allowed, and a sign only in front of at least one digit: "-", "+",
        // "1-2" and " 3" all fail.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+') && text.size() > 1))
            return false;
    }
    bool ok = false;
    // toInt still rejects values beyond the int range, such as "2147483648".
    const int n = text.toInt(&ok);
    if (ok && number)
        *number = n;
    return ok;
}

}  // namespace tavrin
