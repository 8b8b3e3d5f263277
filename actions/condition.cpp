/*
 * Decides the truth of If/While comparisons and of IfEx/WhileEx expressions. compareValues tries
 * both operands as strict numbers, and otherwise compares them character by character through
 * their bytes in the code page. For IfEx, evaluateCondition turns [#34] into quotes;
 * ConditionReader then pulls tokens from Tokenizer one at a time and folds clauses left to right
 * with AND/OR, recursing into parentheses. The first error recorded ends the read and is returned
 * with the value. Operands are substituted through prepareParameter and upper-cased unless marked
 * literal.
 */
#include "actions/condition.h"

#include <string_view>

#include "language/interpreter_errors.h"
#include "platform/code_page.h"
#include "variables/number_text.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// One operator spelling and the Comparison it stands for.
struct ComparisonRow {
    const char16_t* text;
    Comparison op;
};

// In code order.
constexpr ComparisonRow kComparisons[] = {
    {u"=", Comparison::Equal},   {u"<>", Comparison::NotEqual},    {u"<", Comparison::Less},
    {u">", Comparison::Greater}, {u"<=", Comparison::LessOrEqual}, {u">=", Comparison::GreaterOrEqual},
};

// Turns a three-way order (negative, zero, positive) into the truth of op; for example, order -1
// with LessOrEqual gives true and with Greater gives false.
template <typename T>
bool holds(int order, Comparison op)
{
    switch (op) {
    case Comparison::Equal: return order == 0;
    case Comparison::NotEqual: return order != 0;
    case Comparison::Less: return order < 0;
    case Comparison::Greater: return order > 0;
    case Comparison::LessOrEqual: return order <= 0;
    case Comparison::GreaterOrEqual: return order >= 0;
    }
    // Reached only when op holds a value outside the enumerators.
    return false;
}

// Empty text is never a number, so an empty side always compares as text. With a ',' decimal
// symbol, "1.5" becomes "1,5" before the strict reading.
std::optional<long double> comparableNumber(const QString& value, QChar decimalSymbol)
{
    if (value.isEmpty())
        return std::nullopt;
    // The number check reads "." as the decimal symbol too.
    if (decimalSymbol != u'.' && value.contains(u'.')) {
        QString copy = value;
        copy.replace(u'.', decimalSymbol);
        return readStrictNumber(copy, decimalSymbol);
    }
    return readStrictNumber(value, decimalSymbol);
}

// ASCII characters are their own byte. Others take the first byte of their code-page encoding, or
// '?' when encoding yields nothing, so all characters that don't encode order like '?'.
int byteOf(QChar c, const CodePage& codePage)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    const QByteArray bytes = codePage.encode(QString(c));
    return bytes.isEmpty() ? '?' : quint8(bytes[0]);
}

// Identical characters are skipped without encoding, and the first differing byte decides. Two
// different characters with the same byte count as equal and the scan goes on. When one text is a
// prefix of the other, the shorter orders first: "AB" < "ABC".
int compareBytes(const QString& a, const QString& b, const CodePage& codePage)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const int x = byteOf(a[i], codePage);
        const int y = byteOf(b[i], codePage);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// --- IfEx tokens -----------------------------------------------------------

enum class TokenType { End, Open, Close, Word, Operator };

// End, with empty text, is what next() returns once only separators remain.
struct Token {
    TokenType type = TokenType::End;
    QString text;
    bool closesGroup = false;  // a ")" ended this word
};

// Tabs are not separators, so they become part of a word.
bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

bool isOperatorChar(QChar c)
{
    return c == u'<' || c == u'=' || c == u'>';
}

// Yields one token per next() call and keeps only a reference to the text, which must outlive it;
// evaluateCondition's local copy does.
class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : text_(text) {}

    Token next()
    {
        while (pos_ < text_.size() && isSeparator(text_[pos_]))
            ++pos_;
        Token token;
        if (pos_ >= text_.size())
            return token;
        const QChar c = text_[pos_];
        // A quoted word runs to the next quote, with no escape for a quote inside; CR and LF
        // inside it are dropped. An unclosed quote takes the rest of the text.
        if (c == u'"') {
            ++pos_;
            token.type = TokenType::Word;
            while (pos_ < text_.size() && text_[pos_] != u'"') {
                if (text_[pos_] != u'\r' && text_[pos_] != u'\n')
                    token.text += text_[pos_];
                ++pos_;
            }
            if (pos_ < text_.size())
                ++pos_;
            return token;
        }
        if (c == u'(') {
            ++pos_;
            token.type = TokenType::Open;
            token.text = QStringLiteral("(");
            return token;
        }
        if (c == u')') {
            ++pos_;
            token.type = TokenType::Close;
            token.closesGroup = true;
            return token;
        }
        // Any run of <, = and > is one token, so "=<" or "<<" come out whole and findComparison
        // rejects them later.
        if (isOperatorChar(c)) {
            token.type = TokenType::Operator;
            while (pos_ < text_.size() && isOperatorChar(text_[pos_]))
                token.text += text_[pos_++];
            return token;
        }
        // A bare word stops before a separator, quote, '(' or operator character. A directly
        // following ')' is consumed and flagged, so in "(a=b)" the word b itself closes the group.
        token.type = TokenType::Word;
        while (pos_ < text_.size()) {
            const QChar d = text_[pos_];
            if (isSeparator(d) || d == u'"' || d == u'(' || isOperatorChar(d))
                break;
            if (d == u')') {
                ++pos_;
                token.closesGroup = true;
                break;
            }
            token.text += d;
            ++pos_;
        }
        return token;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// Reads the expression by recursive descent over Tokenizer; error_ stays 0 until the first
// failure, whose code and argument are kept.
class ConditionReader {
public:
    ConditionReader(VariableStore& store, const QString& text) : store_(store), tokens_(text) {}

    ConditionResult read()
    {
        ConditionResult result;
        result.value = group(0);
        result.errorCode = error_;
        result.errorArgument = errorArgument_;
        return result;
    }

private:
    // Later failures leave the first one in place. Returning false lets callers return this as the
    // group's value.
    bool fail(int code, const QString& argument = QString())
    {
        if (error_ == 0) {
            error_ = code;
            errorArgument_ = argument;
        }
        return false;
    }

    // Variable references in the token are substituted. A non-literal result is upper-cased, so
    // such operands compare without regard to case.
    QString operand(const Token& token)
    {
        PreparedParameter prepared = prepareParameter(store_, token.text, ParameterKind::Value, true);
        return prepared.literal ? prepared.text : ansiUpper(prepared.text);
    }

    // Reads clauses joined by AND / OR, left to right, until the end of the
    // text or the ")" that closes this group.
    bool group(int depth)
    {
        if (depth > 64)  // parentheses nest no deeper than this
            return fail(script_error::InvalidExpression);
        bool result = false;
        bool first = true;
        bool isAnd = false;
        for (;;) {
            bool value = false;
            bool closes = false;
            Token token = tokens_.next();
            // Text that ends where a clause or '(' is expected, including empty text, is an
            // invalid expression.
            if (token.type == TokenType::End)
                return fail(script_error::InvalidExpression);
            // The nested group consumes its own ')', so the next token read here is the
            // connective.
            if (token.type == TokenType::Open) {
                value = group(depth + 1);
            } else {
                const Token left = token;
                // A word carrying its own ')' cannot start a comparison, so "(x)" fails as a
                // missing operator.
                if (left.closesGroup)
                    return fail(script_error::MissingOperator);
                const Token op = tokens_.next();
                if (op.type != TokenType::Operator)
                    return fail(script_error::MissingOperator);
                const std::optional<Comparison> comparison = findComparison(op.text);
                if (!comparison)
                    return fail(script_error::InvalidOperator, op.text);
                const Token right = tokens_.next();
                if (right.type == TokenType::End)
                    return fail(script_error::InvalidExpression);
                // The right operand may end the group by carrying the ')'.
                closes = right.closesGroup;
                value = compareValues(operand(left), *comparison, operand(right), true, store_.decimalSymbol(),
                                      store_.codePage());
            }
            // Stops on an error raised inside a nested group before its value is combined.
            if (error_ != 0)
                return false;
            // There is no precedence: "a=1 OR b=2 AND c=3" folds as (a=1 OR b=2) AND c=3.
            result = first ? value : (isAnd ? (result && value) : (result || value));
            first = false;
            if (closes)
                return result;
            const Token connective = tokens_.next();
            // After a complete clause, the end of the text or a ')' token ends this group; at
            // depth 0 a ')' ends the whole read and any text after it is left unread.
            if (connective.type == TokenType::End || connective.type == TokenType::Close)
                return result;
            // Connectives are matched without regard to case, so "and" and "Or" work too.
            const QString word = connective.text.toUpper();
            if (connective.type != TokenType::Word || (word != QLatin1String("AND") && word != QLatin1String("OR")))
                return fail(script_error::InvalidOperator, connective.text);
            isAnd = word == QLatin1String("AND");
            // A connective carrying ')', as in "AND)", ends the group with the value so far.
            if (connective.closesGroup)
                return result;
        }
    }

    VariableStore& store_;
    Tokenizer tokens_;
    int error_ = 0;
    QString errorArgument_;
};

}  // namespace

std::optional<Comparison> findComparison(QStringView text)
{
    // Compared inline: this runs for every If and While.
    for (const ComparisonRow& row : kComparisons) {
        // The length test comes first, so "<" never matches the start of "<=". Matching compares
        // UTF-16 units.
        const std::u16string_view op(row.text);
        if (qsizetype(op.size()) != text.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < op.size() && same; ++i)
            same = text[qsizetype(i)].unicode() == op[i];
        if (same)
            return row.op;
    }
    return std::nullopt;
}

namespace {

// Treats every unit from 0xE0 up as possibly lower case. It may answer true when ansiUpper would
// change nothing, but it never misses a character that ansiUpper changes.
bool hasLowerCase(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || u >= 0xE0)
            return true;
    }
    return false;
}

}  // namespace

QString ansiUpper(const QString& text)
{
    // Most compared values are numbers: share them instead of copying.
    if (!hasLowerCase(text))
        return text;
    QString upper = text;
    // Latin-1 lower letters from 0xE0 to 0xFE drop by 0x20, except the division sign 0xF7. 0xFF
    // maps to U+0178, and U+0161, U+0153 and U+017E map to the capitals one code point below them.
    for (QChar& c : upper) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = QChar(char16_t(u - 0x20));
        else if (u == 0xFF)
            c = QChar(char16_t(0x178));
        else if (u == 0x161 || u == 0x153 || u == 0x17E)
            c = QChar(char16_t(u - 1));
    }
    return upper;
}

// The result refers either to text or to storage, so storage must outlive the caller's use of the
// result.
const QString& ansiUpperInPlace(const QString& text, QString& storage)
{
    if (!hasLowerCase(text))
        return text;
    storage = ansiUpper(text);
    return storage;
}

bool compareValues(const QString& left, Comparison op, const QString& right, bool numeric, QChar decimalSymbol,
                   const CodePage& codePage)
{
    // Both sides must read as numbers, or the texts compare by bytes. As numbers, "9" < "10"
    // holds; as bytes it does not, because '9' orders after '1'.
    if (numeric) {
        const std::optional<long double> a = comparableNumber(left, decimalSymbol);
        if (a) {
            if (const std::optional<long double> b = comparableNumber(right, decimalSymbol)) {
                // Compared by their strict values rounded to double (reading
                // them leniently would turn "1E3" into 13).
                const double x = double(*a);
                const double y = double(*b);
                return holds<int>(x < y ? -1 : (x > y ? 1 : 0), op);
            }
        }
    }
    return holds<int>(compareBytes(left, right, codePage), op);
}

// Turning [#34] into '"' before tokenizing lets it open or close a quoted word.
ConditionResult evaluateCondition(VariableStore& store, const QString& expression)
{
    QString text = expression;
    text.replace(QLatin1String("[#34]"), QLatin1String("\""));
    return ConditionReader(store, text).read();
}

}  // namespace tavrin
