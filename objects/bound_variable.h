#pragma once
// The variable an object is bound to (VarName, a bracketed reference): read
// it, write it, and tell whether a changed variable ("[NAME]") is it.
#include <QtCore/QString>

namespace tavrin {

class TTavrinObj;

bool hasBoundVariable(const TTavrinObj& object);
bool isBoundTo(const TTavrinObj& object, const QString& changedName);
QString boundVariableValue(const TTavrinObj& object);
// Nothing without a VarName or a context.
void assignBoundVariable(const TTavrinObj& object, const QString& value);
// A whole number written as a plain decimal (an optional sign, digits);
// false for anything else, "2.0", " 3" and numbers beyond 32 bits included.
bool readWholeNumber(const QString& text, int* number);

}  // namespace tavrin
