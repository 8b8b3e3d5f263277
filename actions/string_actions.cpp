// The string actions: StrLen, SubStr, StrDel, StrIns, StrUpper, StrLower,
// SearchStr, StrReplace and StrParse.
#include "actions/action_families.h"
#include "actions/string_functions.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

void assign(ActionCall& call, int n, const QString& value)
{
    call.variables().assignVariable(call.parameter(n), value);
}
qint64 number(ActionCall& call, int n)
{
    return integerOrZero(call.parameter(n));
}

void strLenAction(ActionCall& call)
{
    assign(call, 2, strLen(call.parameter(1)));
}
void subStrAction(ActionCall& call)
{
    assign(call, 4, subStr(call.parameter(1), number(call, 2), number(call, 3)));
}
void strDelAction(ActionCall& call)
{
    assign(call, 4, strDel(call.parameter(1), number(call, 2), number(call, 3)));
}
void strInsAction(ActionCall& call)
{
    assign(call, 4, strIns(call.parameter(1), call.parameter(2), number(call, 3)));
}
void strUpperAction(ActionCall& call)
{
    assign(call, 2, strUpper(call.parameter(1)));
}
void strLowerAction(ActionCall& call)
{
    assign(call, 2, strLower(call.parameter(1)));
}

void searchStrAction(ActionCall& call)
{
    SearchOptions options;
    options.caseSensitive = call.count >= 4 && wantsCaseSensitive(call.parameter(4));
    options.findLiteral = call.isLiteral(1);
    options.textLiteral = call.isLiteral(2);
    assign(call, 3, QString::number(searchStr(call.parameter(1), call.parameter(2), options)));
}

void strReplaceAction(ActionCall& call)
{
    const bool caseSensitive = (call.count >= 5 && wantsCaseSensitive(call.parameter(5))) || call.isLiteral(2);
    // Replacing in a loop doubles a text each time: the result is measured
    // first and refused, the variable unchanged, past what a variable holds.
    const qint64 length = strReplaceLength(call.parameter(1), call.parameter(2), call.parameter(3), caseSensitive);
    if (length > kMaxVariableValueLength) {
        call.variables().setLastErrorText(QStringLiteral("StrReplace: the result would be %1 characters, at most %2.")
                                              .arg(length)
                                              .arg(kMaxVariableValueLength));
        return;
    }
    assign(call, 4, strReplace(call.parameter(1), call.parameter(2), call.parameter(3), caseSensitive));
}

void strParseAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    const QStringList pieces = strParse(call.parameter(1), call.parameter(2));
    // Each piece is a variable: more pieces than variables can exist are
    // refused whole rather than cut at an arbitrary element.
    if (pieces.size() > kMaxArrayElements) {
        store.setLastErrorText(QStringLiteral("StrParse: %1 pieces, an array has at most %2 elements.")
                                   .arg(pieces.size())
                                   .arg(kMaxArrayElements));
        return;
    }
    // Piece k goes to the array element: the array's stored name and k.
    const QString array = store.normalizeVariableName(call.parameter(3));
    if (!array.isEmpty())
        for (qsizetype k = 0; k < pieces.size(); ++k)
            store.assignVariable(array + QString::number(k + 1), pieces.at(k));
    store.assignVariable(call.parameter(4), QString::number(pieces.size()));
}

}  // namespace

void registerStringActions(HandlerBinder& bind)
{
    bind("StrLen", strLenAction);
    bind("SubStr", subStrAction);
    bind("StrDel", strDelAction);
    bind("StrIns", strInsAction);
    bind("StrUpper", strUpperAction);
    bind("StrLower", strLowerAction);
    bind("SearchStr", searchStrAction);
    bind("StrReplace", strReplaceAction);
    bind("StrParse", strParseAction);
}

}  // namespace tavrin
