#pragma once
// Errors of a script itself (unknown command, wrong parameter count, missing
// label, syntax): each code selects one message of the runtime's table.
#include <QtCore/QString>

namespace tavrin {

namespace script_error {
constexpr int MissingQuote = -1;
constexpr int ParameterCount = -2;
constexpr int LoopVariable = -3;
constexpr int UnknownCommand = -4;
constexpr int PageChangeForbidden = -5;
constexpr int NoSuchPage = -6;
constexpr int WebRestricted = -7;
constexpr int NoSuchLabel = -8;
constexpr int NoSuchSubroutine = -9;
constexpr int MathSyntax = -10;
constexpr int NoSuchFile = -11;
constexpr int NoSuchFunction = -12;
constexpr int InvalidKey = -13;
constexpr int MissingBrace = -14;
constexpr int InvalidOperator = -15;
constexpr int MissingOperator = -16;
constexpr int InvalidExpression = -17;
constexpr int SinglePageTest = -18;
constexpr int ExitOutsideLoop = -19;
// Our own additions: an action whose handler is not part of this build, and
// runs nested deeper than the stack allows.
constexpr int NotAvailable = -100;
constexpr int NestedTooDeeply = -101;
}  // namespace script_error

// The message of a code with its argument in place of "%s"; "Syntax Error!"
// for a code not in the table.
QString interpreterErrorText(int code, const QString& argument = QString());

}  // namespace tavrin
