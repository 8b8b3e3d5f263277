/*
 * Converts text to the normal form of each of the seven variable types, gives each type's empty
 * value, finds a type by name and builds the error text of a failed conversion. One table holds
 * each type's name and error pattern; varTypeInfo indexes it by the type's value, so row i must
 * stay the type whose value is i. Conversions read the decimal symbol, the date settings and
 * "today" from the ConversionContext, with English settings and the system date when the context
 * leaves them unset.
 */
#include "variables/variable_types.h"

#include "variables/number_text.h"

#include <array>
#include <cmath>

namespace tavrin {
namespace {

// Any type with an empty pattern (String, Undefined) gets an empty error text from
// conversionErrorText.
const std::array<VarTypeInfo, 7> typeTable = {{
    {VarType::Undefined, u"Undefined", u""},
    {VarType::String, u"String", u""},
    {VarType::Integer, u"Integer", u"\"%s\" is not a valid integer value."},
    {VarType::Currency, u"Currency", u"\"%s\" is not a valid currency value."},
    {VarType::Decimal, u"Decimal", u"\"%s\" is not a valid decimal value."},
    {VarType::Boolean, u"Boolean", u"\"%s\" is not a valid boolean value."},
    {VarType::Date, u"Date", u"\"%s\" is not a valid date value."},
}};

// Matched whole and case-insensitively, without trimming: "yes" is true, " yes" and "2" match
// nothing.
constexpr const char16_t* trueWords[] = {u"True", u"T", u"Yes", u"Checked", u"OK", u"1"};
constexpr const char16_t* falseWords[] = {u"False", u"F", u"No", u"UnChecked", u"Cancel", u"0"};

// The format's integer is the number of places; a format with none, such as "" or "Default", gives
// 2.
int decimalPlaces(QStringView format)
{
    const auto n = readInteger(format);
    return n ? *n : 2;
}

bool isDefaultFormat(QStringView format)
{
    return format.compare(u"Default", Qt::CaseInsensitive) == 0;
}

const DateSettings& datesOf(const ConversionContext& context)
{
    // Built once, on the first call without date settings, and shared after that.
    static const DateSettings english = DateSettings::english();
    return context.dates ? *context.dates : english;
}

QDate todayOf(const ConversionContext& context)
{
    // An unset today in the context falls back to the system's current date.
    return context.today.isValid() ? context.today : QDate::currentDate();
}

}  // namespace

const VarTypeInfo& varTypeInfo(VarType type)
{
    const auto i = size_t(type);
    // A value past the table falls back to row 0, Undefined.
    return typeTable[i < typeTable.size() ? i : 0];
}

std::optional<VarType> varTypeFromName(QStringView name)
{
    // "Undefined" is matched too, so a caller gets VarType::Undefined rather than nullopt for it.
    const QStringView trimmed = name.trimmed();
    for (const auto& row : typeTable)
        if (trimmed.compare(QStringView(row.name), Qt::CaseInsensitive) == 0)
            return row.type;
    return std::nullopt;
}

std::optional<bool> readTruthWord(QStringView value)
{
    for (auto w : trueWords)
        if (value.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return true;
    for (auto w : falseWords)
        if (value.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return false;
    return std::nullopt;
}

QString emptyValueOf(VarType type, QStringView format, const ConversionContext& context)
{
    switch (type) {
    case VarType::Integer: return QStringLiteral("0");
    case VarType::Currency: return formatFixed(0, 2, context.decimalSymbol);
    case VarType::Decimal: return formatFixed(0, decimalPlaces(format), context.decimalSymbol);
    case VarType::Boolean: return QStringLiteral("False");
    default: return QString();
    }
}

std::optional<QString> convertToType(const QString& value, VarType type, QStringView format,
                                     const ConversionContext& context)
{
    switch (type) {
    case VarType::Integer: {
        // An empty value is the empty integer, not a failure; "abc" fails, and "42" comes back as
        // "42".
        if (value.isEmpty())
            return QStringLiteral("0");
        const auto n = readInteger(value);
        if (!n)
            return std::nullopt;
        return QString::number(*n);
    }
    case VarType::Currency:
        // These two never return nullopt: whatever the lenient reader makes of the text is
        // formatted, e.g. Decimal with format "3" gives three places.
        return formatFixed(readLenientNumber(value, context.decimalSymbol), 2, context.decimalSymbol);
    case VarType::Decimal:
        return formatFixed(readLenientNumber(value, context.decimalSymbol), decimalPlaces(format),
                           context.decimalSymbol);
    case VarType::Boolean: {
        const auto truth = readTruthWord(value);
        if (!truth)
            return std::nullopt;
        return *truth ? QStringLiteral("True") : QStringLiteral("False");
    }
    case VarType::Date: {
        const DateSettings& dates = datesOf(context);
        const bool useDefault = isDefaultFormat(format);
        // "Default" reads and writes in the settings' short date form; any other format sets both
        // the order the parts are read in and the output form.
        const DateOrder order = useDefault ? shortDateOrder(dates) : dateOrderFromFormat(format);
        const auto date = readDate(value, order, dates, todayOf(context));
        if (!date)
            return std::nullopt;
        return formatDate(useDefault ? QStringView(dates.shortDateFormat) : format, *date, dates);
    }
    // String and Undefined values pass through unchanged.
    default: return value;
    }
}

QString conversionErrorText(VarType type, const QString& value)
{
    // Every "%s" in the pattern is replaced by the value.
    return QString::fromUtf16(varTypeInfo(type).errorPattern).replace(QLatin1String("%s"), value);
}

}  // namespace tavrin
