#pragma once
// The expression evaluator: arithmetic on `long double` with + - * / ^ and &
// (remainder of the integer parts), unary minus, parentheses and the
// functions ABS ATAN COS EXP LN ROUND SIN SQRT SQR TRUNC FRAC. Variables are
// substituted before; the evaluator knows no names. It keeps its state on the
// caller's stack, so it may run on any thread.
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace tavrin {

enum class ExpressionStatus {
    Ok = 0,           // also after a mathematical error (text "Error")
    SyntaxError = 1,  // text "Error"
};

struct ExpressionResult {
    QString text;
    ExpressionStatus status = ExpressionStatus::Ok;
    bool mathError = false;
    long double value = 0;  // meaningful when text is not "Error"
};

// `decimals` below 0: the general form (18 significant digits); 0 or more:
// fixed with that many decimals (at most 18). Numbers are read and written
// with `decimalSymbol`.
ExpressionResult evaluateExpression(QStringView text, int decimals, QChar decimalSymbol);

// The two ways evaluateExpression takes, exposed so the tests can hold them
// to the same results: the parser, and the shortcut for "a", "a + b",
// "a - b" and "a * b" with plain integers (false when the text is not such).
ExpressionResult evaluateExpressionParsed(QStringView text, int decimals, QChar decimalSymbol);
bool evaluatePlainIntegerExpression(QStringView text, QChar decimalSymbol, long double& value);

// The deepest parser stack (a 21st entry is a syntax error).
inline constexpr int expressionStackLimit = 20;

}  // namespace tavrin
