#pragma once
// Conditions of If, While, IfEx and WhileEx: the comparison operators, the
// comparison of two values (numbers when both read as numbers, bytes
// otherwise) and the reading of an IfEx expression.
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace tavrin {

class CodePage;
class VariableStore;

enum class Comparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// "=", "<>", "<", ">", "<=", ">="; the text must equal one exactly.
std::optional<Comparison> findComparison(QStringView text);

// Windows-1252 upper case (as the ANSI case mapping: ß and µ stay).
QString ansiUpper(const QString& text);
// The same, read in place when nothing changes (most compared values are
// numbers); otherwise the upper-cased copy is made in `storage`.
const QString& ansiUpperInPlace(const QString& text, QString& storage);

// Numbers compare by value when `numeric` is allowed and both read as
// numbers; otherwise the texts compare byte by byte in the code page.
bool compareValues(const QString& left, Comparison op, const QString& right, bool numeric, QChar decimalSymbol,
                   const CodePage& codePage);

// The outcome of an IfEx/WhileEx expression: a value, or an interpreter
// error code with the text it names.
struct ConditionResult {
    bool value = false;
    int errorCode = 0;
    QString errorArgument;
};
ConditionResult evaluateCondition(VariableStore& store, const QString& expression);

}  // namespace tavrin
