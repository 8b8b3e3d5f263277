#pragma once
// Numbers <-> text, independent of the C locale. Every conversion between a
// number and text in the runtime goes through here with the publication's
// decimal symbol (the writable system variable [DecimalSymbol]). Values are
// `long double` (80-bit extended precision on x86).
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace tavrin {

// Strict reading: optional blanks, an optional sign, digits with at most one
// decimal symbol, an optional exponent (E, optional sign, digits), optional
// blanks. Nothing else; no thousands separators, no "inf" or "nan".
std::optional<long double> readStrictNumber(QStringView text, QChar decimalSymbol);

// Lenient reading (typed variables, comparisons): keeps "-", digits and the
// decimal symbol, turns every other "," or "." into the decimal symbol, drops
// everything else and reads the rest strictly; unreadable gives 0. So
// "12 apples" is 12, "-$5.50" is -5.5 and "1E3" is 13.
long double readLenientNumber(QStringView text, QChar decimalSymbol);

// Integer reading, as the standard integer text conversion: optional leading
// blanks, an optional sign, decimal digits (or "$" / "0x" and hex digits);
// nothing may follow; the value must fit 32 bits.
std::optional<qint32> readInteger(QStringView text);
// The same for 64-bit values.
std::optional<qint64> readInteger64(QStringView text);

// General form: 18 significant digits, fixed or scientific, no trailing
// zeros ("3.33333333333333333", "1E20", "1.5E-7"). Infinite and NaN values
// give "INF", "-INF" and "NAN" (callers that can meet them check first).
QString formatGeneral(long double value, QChar decimalSymbol);

// Fixed form with `decimals` places (0..18). Values of 1E18 or more in
// magnitude cannot be written in 18 digits and use the general form.
QString formatFixed(long double value, int decimals, QChar decimalSymbol);

// A decimal number given as its digits (at most 19, no sign) with `decimals`
// of them after the point: the correctly rounded value, as the full reader
// would give, without its cost. nullopt when the fast way cannot be exact.
std::optional<long double> fastDecimalValue(quint64 digits, int digitCount, int decimals);

// Integer text of a value (truncated towards zero), for counts and indices;
// the same text as QString::number, written without its general machinery.
QString formatInteger(qint64 value);

// The strict reading of a text that is an optional sign and 1 to 18 decimal
// digits, nothing else; nullopt for every other text (which the full reading
// then handles). Gives what readStrictNumber gives for such texts.
std::optional<long double> readPlainInteger(QStringView text);

}  // namespace tavrin
