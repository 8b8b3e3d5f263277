/*
 * Tests evaluateExpression, which turns text into an ExpressionResult carrying text, status, value
 * and a math error flag. A syntax error sets SyntaxError, while a mathematical error shows "Error"
 * with status Ok. check() compares only text and status, using decimals -1 and '.' unless told
 * otherwise. The last tests hold the plain integer shortcut to the full parser,
 * evaluateExpressionParsed, field by field, and check that every other shape falls through to the
 * parser.
 */
#include "variables/expression.h"

#include <gtest/gtest.h>
#include "qstring_print.h"

#include <cfenv>
#include <cmath>
#include <random>
#include <string>

using namespace tavrin;

namespace {

struct Case {
    const char* text;
    const char* result;
    // Defaults to Ok, so cases for mathematical errors need only the text "Error".
    ExpressionStatus status = ExpressionStatus::Ok;
};

void check(const Case& c, int decimals = -1, QChar symbol = u'.')
{
    const ExpressionResult r = evaluateExpression(QString::fromLatin1(c.text), decimals, symbol);
    EXPECT_EQ(r.text, QString::fromLatin1(c.result)) << c.text;
    EXPECT_EQ(r.status, c.status) << c.text;
}

constexpr auto Syntax = ExpressionStatus::SyntaxError;

}  // namespace

TEST(Expression, PrecedenceAndAssociativity)
{
    // "^" groups to the right, so 2^3^2 = 2^9 = 512, while "-" and "/" group to the left. "&" sits
    // with "*" and reads left to right: 7&3*2 is (7&3)*2 = 2, 10&4&3 is 2&3 = 2, and 1+7&3 is 1+1
    // = 2.
    const Case cases[] = {
        {"1+2*3", "7"},  {"(1+2)*3", "9"}, {"2^3^2", "512"}, {"10-4-3", "3"},  {"8/4/2", "1"},
        {"2*3^2", "18"}, {"0-2^2", "-4"},  {"2^-1", "0.5"},  {"-3+5", "2"},    {"7&3*2", "2"},
        {"7*3&4", "1"},  {"1+7&3", "2"},   {"10&4&3", "2"},  {" 1 + 2 ", "3"}, {"-(2)", "-2"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Expression, NumbersAndFunctions)
{
    // ROUND sends halves to the even neighbour, 2.5 to 2 and 3.5 to 4. TRUNC cuts toward zero and
    // FRAC keeps the sign. SQR squares and SQRT takes the root.
    const Case cases[] = {
        {"+5", "5"},
        {".5*2", "1"},
        {"1E3", "1000"},
        {"1e3", "1000"},
        {"2.5E-1", "0.25"},
        {"1E+2", "100"},
        {"round(2.5)", "2"},
        {"ROUND(-2.5)", "-2"},
        {"ROUND(3.5)", "4"},
        {"TRUNC(-2.7)", "-2"},
        {"FRAC(-2.75)", "-0.75"},
        {"ABS(-3)", "3"},
        {"SQRT(16)", "4"},
        {"SQR(3)", "9"},
        {"EXP(0)", "1"},
        {"LN(1)", "0"},
        {"SIN(0)", "0"},
        {"COS(0)", "1"},
        {"ATAN(0)", "0"},
        {"sqr(sqrt(4))", "4"},
        {"10/3", "3.33333333333333333"},
        {"ABSCOS(0)", "1"},  // every name found in turn is taken; the last one counts
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Expression, RemainderOfIntegerParts)
{
    // Both operands are cut to their integer parts first, so 7.9&3.2 is 7&3 = 1, and the result
    // takes the left operand's sign. A right operand that cuts to 0, or a value outside 64-bit
    // integers, gives "Error".
    const Case cases[] = {
        {"7&3", "1"},
        {"-7&3", "-1"},
        {"7.9&3.2", "1"},
        {"5&0", "Error"},
        {"5&0.5", "Error"},
        {"1E30&7", "Error"},  // mended: outside 64-bit integers
        {"-9223372036854775807&-1", "0"},
    };
    for (const auto& c : cases)
        check(c);
}

// The remainder's production yields a primary rather than a product; it
// still reads at the level of "*" and "/", its right operand taking powers.
TEST(Expression, RemainderReadsAtTheLevelOfProducts)
{
    const Case cases[] = {
        {"2&3^2", "2"},    // 2 & 9
        {"2^3&5", "3"},    // 8 & 5
        {"-7&4*2", "-6"},  // (-7 & 4) * 2
        {"2*7&4", "2"},    // 14 & 4
        {"(7&4)^2", "9"}, {"SQR(7&4)", "9"}, {"2&", "Error", Syntax}, {"&2", "Error", Syntax},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Expression, MathematicalErrorsKeepStatusZero)
{
    // Each case gives "Error" with status Ok: division by zero, logs and roots out of range,
    // overflow, and an error anywhere in a chain, as in 1/0+2. "1E" lands here, while "1E12345" is
    // a syntax error.
    const Case cases[] = {
        {"1/0", "Error"},      {"LN(0)", "Error"},       {"LN(-1)", "Error"},
        {"SQRT(-1)", "Error"}, {"1E", "Error"},          {"(-2)^0.5", "Error"},
        {"0^-1", "Error"},     {"EXP(100000)", "Error"}, {"1E4000*1E4000", "Error"},
        {"1E9999", "Error"},   {"1/0+2", "Error"},
    };
    for (const auto& c : cases)
        check(c);
}

// Here -2^2 gives 4, the sign belonging to the base, whereas 0-2^2 in the precedence test gives
// -4; 0^0 gives 1.
TEST(Expression, PowerOfZeroAndNegativeBases)
{
    // Mended: these were mathematical errors.
    const Case cases[] = {
        {"0^2", "0"}, {"(-2)^2", "4"}, {"-2^2", "4"}, {"(-2)^3", "-8"}, {"0^0", "1"}, {"(-2)^-1", "-0.5"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Expression, SyntaxErrors)
{
    // A blank before a leading '+' fails even though blanks around operators pass. Doubled signs
    // fail, and date-like text is no expression.
    const Case cases[] = {
        {"2*", "Error", Syntax},          {"ABS 2", "Error", Syntax}, {" +5", "Error", Syntax},
        {"--2", "Error", Syntax},         {"", "Error", Syntax},      {"(1", "Error", Syntax},
        {"1)", "Error", Syntax},          {"1 2", "Error", Syntax},   {".", "Error", Syntax},
        {"x", "Error", Syntax},           {"1+#", "Error", Syntax},   {"1E12345", "Error", Syntax},
        {"12-25-2008x", "Error", Syntax}, {"1++2", "Error", Syntax},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Expression, NestingLimit)
{
    auto nested = [](int pairs) { return QString(pairs, u'(') + u'5' + QString(pairs, u')'); };
    EXPECT_EQ(evaluateExpression(nested(17), -1, u'.').text, u"5");
    const auto deep = evaluateExpression(nested(18), -1, u'.');
    EXPECT_EQ(deep.text, u"Error");
    EXPECT_EQ(deep.status, ExpressionStatus::SyntaxError);
    // A long flat expression never grows the stack.
    QString flat = QStringLiteral("1");
    for (int i = 0; i < 1000; ++i)
        flat += u"+1";
    EXPECT_EQ(evaluateExpression(flat, -1, u'.').text, u"1001");
}

TEST(Expression, DecimalsAndSymbol)
{
    // A fixed count of decimals pads with zeros. With ',' as the symbol, both ',' and '.' read as
    // the decimal point, and the output uses ','.
    check({"10/3", "3.33"}, 2);
    check({"1", "1.000"}, 3);
    check({"2/3", "0.666666666666666667"}, 40);  // capped at 18 decimals
    check({"1,5*2", "3"}, -1, u',');
    check({"1.5*2", "3"}, -1, u',');
    check({"1/4", "0,25"}, -1, u',');
    check({"1/4", "0,25"}, 2, u',');
}

TEST(Expression, RestoresRoundingMode)
{
    // The evaluation must leave the caller's FE_UPWARD in place. Setting FE_TONEAREST afterwards
    // keeps the changed mode from reaching later tests.
    std::fesetround(FE_UPWARD);
    evaluateExpression(u"ROUND(2.5)", -1, u'.');
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(FE_TONEAREST);
}

// The shortcut for plain integer sums, differences and products must give
// exactly what the parser gives: text, status and value, over a table of
// shapes and a sweep of operands, spacing, decimals and decimal symbols.
namespace {

void expectShortcutAgrees(const QString& text, int decimals, QChar symbol)
{
    // The shortcut must accept the text, and its value must match the parser's down to the sign of
    // zero. The public result must then match the parser in every field for these decimals and
    // symbol.
    long double value = 0;
    ASSERT_TRUE(evaluatePlainIntegerExpression(text, symbol, value)) << qPrintable(text);
    const ExpressionResult parsed = evaluateExpressionParsed(text, decimals, symbol);
    const ExpressionResult result = evaluateExpression(text, decimals, symbol);
    ASSERT_EQ(parsed.status, ExpressionStatus::Ok) << qPrintable(text);
    EXPECT_EQ(value, parsed.value) << qPrintable(text);
    EXPECT_EQ(std::signbit(value), std::signbit(parsed.value)) << qPrintable(text);
    EXPECT_EQ(result.text, parsed.text) << qPrintable(text) << " decimals " << decimals;
    EXPECT_EQ(result.status, parsed.status) << qPrintable(text);
    EXPECT_EQ(result.mathError, parsed.mathError) << qPrintable(text);
    EXPECT_EQ(result.value, parsed.value) << qPrintable(text);
}

}  // namespace

TEST(Expression, IntegerShortcutAgreesWithParser)
{
    // Covers signs, negative zero, blanks, leading zeros, and 18-digit operands whose product lies
    // far outside 64 bits.
    const char* table[] = {
        "0",
        "-0",
        "5",
        "-5",
        "- 5",
        "5+1",
        "5-1",
        "5*3",
        "-5*3",
        "5*-3",
        "5--3",
        "5+-3",
        "-0*5",
        "0*-5",
        " 7 + 8 ",
        "999999+1",
        "999999999999999999+1",
        "999999999999999999*999999999999999999",
        "-999999999999999999-999999999999999999",
        "123456789*987654321",
        "000012+0003",
    };
    for (const char* text : table)
        for (int decimals : {-1, 0, 2, 18})
            for (QChar symbol : {QChar(u'.'), QChar(u',')})
                expectShortcutAgrees(QString::fromLatin1(text), decimals, symbol);

    // The fixed seed keeps the sweep the same on every run. Operands have 1 to 18 digits, a
    // quarter of them are negative and some have a blank after the minus. One text in eight has a
    // single operand, and decimals run from -1 to 4.
    std::mt19937_64 random(2024);
    auto operand = [&random]() {
        std::string text = random() % 4 == 0 ? "-" : "";
        if (!text.empty() && random() % 3 == 0)
            text += " ";
        const int digits = 1 + int(random() % 18);
        for (int k = 0; k < digits; ++k)
            text.push_back(char('0' + random() % 10));
        return text;
    };
    const char ops[] = {'+', '-', '*'};
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 5 == 0 ? " " : "";
        text += operand();
        if (random() % 8 != 0) {
            text += random() % 2 ? " " : "";
            text.push_back(ops[random() % 3]);
            text += random() % 2 ? " " : "";
            text += operand();
        }
        const int decimals = int(random() % 6) - 1;
        expectShortcutAgrees(QString::fromStdString(text), decimals, random() % 2 ? QChar(u'.') : QChar(u','));
    }
}

TEST(Expression, IntegerShortcutLeavesOtherShapesToParser)
{
    // With ',' as the symbol, "5,5" is a decimal number. Nineteen-digit operands, three operands,
    // and any other operator, bracket or function are left to the parser.
    const char* others[] = {
        "",
        " ",
        "+5",
        "5+",
        "5.5",
        "5,5",
        "5E3",
        "5e3",
        "5/2",
        "5&2",
        "5^2",
        "(5)",
        "5+3)",
        "ABS(5)",
        "--5",
        "5 5",
        "5+3+1",
        "1234567890123456789+1",
        "1+1234567890123456789",
        "5+x",
    };
    for (const char* text : others) {
        long double value = 0;
        EXPECT_FALSE(evaluatePlainIntegerExpression(QString::fromLatin1(text), u',', value)) << text;
        // Whatever the path, the public result is the parser's.
        const ExpressionResult a = evaluateExpression(QString::fromLatin1(text), -1, u',');
        const ExpressionResult b = evaluateExpressionParsed(QString::fromLatin1(text), -1, u',');
        EXPECT_EQ(a.text, b.text) << text;
        EXPECT_EQ(a.status, b.status) << text;
    }
    // A decimal symbol that is an operator or a blank turns the shortcut off.
    for (QChar symbol : {QChar(u'+'), QChar(u'-'), QChar(u'*'), QChar(u' ')}) {
        long double value = 0;
        EXPECT_FALSE(evaluatePlainIntegerExpression(u"5+1", symbol, value));
    }
}
