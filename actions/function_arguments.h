#pragma once
// Binding Call's arguments into a function body written in a script
// language. Each occurrence of a parameter's name becomes the argument as a
// value of the script itself: inside a quoted string its escaped characters,
// elsewhere a complete string literal (or a plain number for a Number
// parameter), so an argument is data and can never become code.
#include <QtCore/QString>

namespace tavrin {

// `value` as a JSON string literal, quotes included.
QString scriptStringLiteral(const QString& value);
// Replaces every occurrence of `name` in `body` (case-sensitive) with
// `value` as a script value; `asNumber`: a plain decimal number is written as
// a number outside strings.
QString bindScriptArgument(const QString& body, const QString& name, const QString& value, bool asNumber);

}  // namespace tavrin
