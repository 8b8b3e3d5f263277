#pragma once
// The seven variable types: their names, empty values, and the conversion of
// a value to a type's normal form with the error texts of failed conversions.
#include "variables/date_text.h"
#include "variables/variable_list.h"
#include <QtCore/QString>
#include <optional>

namespace tavrin {

struct VarTypeInfo {
    VarType type;
    const char16_t* name;          // "Undefined", "String", ...
    const char16_t* errorPattern;  // "%s" is the value; empty when conversion cannot fail
};

// One row per type, in code order.
const VarTypeInfo& varTypeInfo(VarType type);
// The type named (case-insensitive, blanks trimmed); nullopt when none.
std::optional<VarType> varTypeFromName(QStringView name);

// What conversions need from the runtime.
struct ConversionContext {
    QChar decimalSymbol = u'.';
    const DateSettings* dates = nullptr;  // English when null
    QDate today;                          // for two-digit and missing years
};

// The empty value of a type ("0", "0.00", "False", ...).
QString emptyValueOf(VarType type, QStringView format, const ConversionContext& context);

// The normal form of `value` for a type with its format; nullopt when the
// value does not convert.
std::optional<QString> convertToType(const QString& value, VarType type, QStringView format,
                                     const ConversionContext& context);

// The message for a value that does not convert to a type.
QString conversionErrorText(VarType type, const QString& value);

// The truth words ("True", "T", "Yes", ... / "False", "F", "No", ...).
std::optional<bool> readTruthWord(QStringView value);

}  // namespace tavrin
