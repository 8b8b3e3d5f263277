#include "variables/expression.h"

#include "variables/number_text.h"

#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavrin {
namespace {

enum class Tok : quint8 { Plus, Minus, Times, Divide, Power, Remainder, Open, Close, Number, Function, End, Bad };

enum class Fn : quint8 { Abs, Atan, Cos, Exp, Ln, Round, Sin, Sqrt, Sqr, Trunc, Frac };

// The functions, in the order the reader tries them.
struct FunctionRow {
    const char* name;
    Fn fn;
};
constexpr FunctionRow functionTable[] = {
    {"ABS", Fn::Abs}, {"ATAN", Fn::Atan},   {"COS", Fn::Cos},   {"EXP", Fn::Exp},
    {"LN", Fn::Ln},   {"ROUND", Fn::Round}, {"SIN", Fn::Sin},   {"SQRT", Fn::Sqrt},
    {"SQR", Fn::Sqr}, {"TRUNC", Fn::Trunc}, {"FRAC", Fn::Frac},
};

// Restores the caller's rounding mode on every path.
class RoundToNearest {
public:
    RoundToNearest() : saved_(std::fegetround())
    {
        if (saved_ != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~RoundToNearest()
    {
        if (saved_ != FE_TONEAREST)
            std::fesetround(saved_);
    }

private:
    int saved_;
};

inline char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}
inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

struct Token {
    Tok kind = Tok::End;
    long double value = 0;
    Fn fn = Fn::Abs;
    bool badNumber = false;  // the number text did not convert
};

class Lexer {
public:
    Lexer(QStringView text, QChar decimalSymbol) : text_(text), decimal_(decimalSymbol.unicode())
    {
        // A leading "+" reads as "0+".
        leadingZero_ = !text_.isEmpty() && text_[0] == u'+';
    }

    Token next()
    {
        Token t;
        if (leadingZero_) {
            leadingZero_ = false;
            t.kind = Tok::Number;
            return t;
        }
        while (pos_ < text_.size() && text_[pos_] == u' ')
            ++pos_;
        if (pos_ >= text_.size())
            return t;
        const char16_t c = upper(text_[pos_].unicode());
        if (isDigit(c) || isPoint(c))
            return number();
        if (c >= u'A' && c <= u'Z')
            return function();
        ++pos_;
        switch (c) {
        case u'+': t.kind = Tok::Plus; break;
        case u'-': t.kind = Tok::Minus; break;
        case u'*': t.kind = Tok::Times; break;
        case u'/': t.kind = Tok::Divide; break;
        case u'^': t.kind = Tok::Power; break;
        case u'&': t.kind = Tok::Remainder; break;
        case u'(': t.kind = Tok::Open; break;
        case u')': t.kind = Tok::Close; break;
        default: t.kind = Tok::Bad; break;
        }
        return t;
    }

private:
    // The decimal symbol is turned into "." before reading, so both count.
    bool isPoint(char16_t c) const { return c == u'.' || c == decimal_; }

    Token number()
    {
        Token t;
        t.kind = Tok::Number;
        const qsizetype start = pos_;
        quint64 mantissa = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        while (pos_ < text_.size()) {
            const char16_t c = text_[pos_].unicode();
            if (isDigit(c)) {
                if (digits < 19)
                    mantissa = mantissa * 10 + quint64(c - u'0');
                ++digits;
                decimals += point;
            } else if (isPoint(c) && !point) {
                point = true;
            } else {
                break;
            }
            ++pos_;
        }
        if (digits == 0) {
            t.kind = Tok::Bad;
            return t;
        }
        const qsizetype mantissaEnd = pos_;
        bool exponent = false;
        if (pos_ < text_.size() && upper(text_[pos_].unicode()) == u'E') {
            exponent = true;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == u'+' || text_[pos_] == u'-'))
                ++pos_;
            for (int k = 0; k < 4 && pos_ < text_.size() && isDigit(text_[pos_].unicode()); ++k)
                ++pos_;
        }
        // Short plain numbers (nearly all of them) need no text conversion.
        if (!exponent && digits <= 19) {
            if (auto v = fastDecimalValue(mantissa, digits, decimals)) {
                t.value = *v;
                return t;
            }
        }
        std::string ascii;
        ascii.reserve(size_t(pos_ - start) + 1);
        if (isPoint(text_[start].unicode()))
            ascii.push_back('0');
        for (qsizetype i = start; i < pos_; ++i) {
            const char16_t c = text_[i].unicode();
            if (i < mantissaEnd && isPoint(c))
                ascii.push_back('.');
            else
                ascii.push_back(c == u'E' ? 'e' : char(c));
        }
        const char* first = ascii.data();
        const char* last = first + ascii.size();
        auto r = std::from_chars(first, last, t.value);
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow is 0; overflow does not convert.
            const auto e = ascii.find('e');
            const bool negativeExponent = e != std::string::npos && e + 1 < ascii.size() && ascii[e + 1] == '-';
            t.value = 0;
            t.badNumber = !negativeExponent;
        } else if (r.ec != std::errc() || r.ptr != last) {
            t.badNumber = true;  // "1E" and the like
        }
        return t;
    }

    Token function()
    {
        Token t;
        t.kind = Tok::Bad;
        for (const FunctionRow& row : functionTable) {
            if (startsWith(row.name)) {
                pos_ += qsizetype(std::char_traits<char>::length(row.name));
                t.kind = Tok::Function;
                t.fn = row.fn;
            }
        }
        if (t.kind == Tok::Bad)
            ++pos_;
        return t;
    }

    bool startsWith(const char* name) const
    {
        qsizetype i = pos_;
        for (; *name; ++name, ++i)
            if (i >= text_.size() || upper(text_[i].unicode()) != char16_t(*name))
                return false;
        return true;
    }

    QStringView text_;
    char16_t decimal_;
    qsizetype pos_ = 0;
    bool leadingZero_ = false;
};

// Parser actions: shift to a state, reduce by a production, accept, error.
struct Action {
    enum Kind : quint8 { Error, Shift, Reduce, Accept } kind = Error;
    int target = 0;
};

constexpr Action shift(int s)
{
    return {Action::Shift, s};
}
constexpr Action reduce(int p)
{
    return {Action::Reduce, p};
}
constexpr Action error()
{
    return {Action::Error, 0};
}

Action actionFor(int state, Tok t)
{
    switch (state) {
    case 0:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
    case 30:
        switch (t) {
        case Tok::Number: return shift(10);
        case Tok::Function: return shift(11);
        case Tok::Minus: return shift(5);
        case Tok::Open: return shift(9);
        default: return error();
        }
    case 1:
        if (t == Tok::End)
            return {Action::Accept, 0};
        if (t == Tok::Plus)
            return shift(12);
        if (t == Tok::Minus)
            return shift(13);
        return error();
    case 2:
    case 21:
    case 22:
        if (t == Tok::Times)
            return shift(14);
        if (t == Tok::Divide)
            return shift(15);
        if (t == Tok::Remainder)
            return shift(30);
        return reduce(state == 2 ? 3 : state == 21 ? 1 : 2);
    case 3: return reduce(6);
    case 4: return t == Tok::Power ? shift(16) : reduce(8);
    case 5:
        switch (t) {
        case Tok::Number: return shift(10);
        case Tok::Function: return shift(11);
        case Tok::Open: return shift(9);
        default: return error();
        }
    case 6: return reduce(10);
    case 8: return reduce(12);
    case 10: return reduce(15);
    case 11: return t == Tok::Open ? shift(20) : error();
    case 17: return reduce(9);
    case 19:
    case 28:
        if (t == Tok::Plus)
            return shift(12);
        if (t == Tok::Minus)
            return shift(13);
        if (t == Tok::Close)
            return shift(state == 19 ? 27 : 29);
        return error();
    case 23: return reduce(4);
    case 24: return reduce(5);
    case 25: return reduce(7);
    case 27: return reduce(14);
    case 29: return reduce(16);
    case 31: return reduce(32);
    default: return error();
    }
}

// Goto after a reduction: -1 when the state has none (cannot happen for the
// productions above; treated as a syntax error).
int gotoFor(int production, int state)
{
    auto in = [state](std::initializer_list<int> states) {
        for (int s : states)
            if (s == state)
                return true;
        return false;
    };
    switch (production) {
    case 1:
    case 2:
    case 3: return state == 0 ? 1 : state == 9 ? 19 : state == 20 ? 28 : -1;
    case 4:
    case 5:
    case 6: return in({0, 9, 20}) ? 2 : state == 12 ? 21 : state == 13 ? 22 : -1;
    case 7:
    case 8:
        if (in({0, 9, 12, 13, 20}))
            return 3;
        return state == 14 ? 23 : state == 15 ? 24 : state == 16 ? 25 : state == 30 ? 31 : -1;
    case 9:
    case 10: return in({0, 9, 12, 13, 14, 15, 16, 20, 30}) ? 4 : -1;
    case 12: return in({0, 9, 12, 13, 14, 15, 16, 20, 30}) ? 6 : state == 5 ? 17 : -1;
    case 14:
    case 15:
    case 16:
    case 32: return in({0, 5, 9, 12, 13, 14, 15, 16, 20, 30}) ? 8 : -1;
    default: return -1;
    }
}

int popsOf(int production)
{
    switch (production) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 14:
    case 32: return 3;
    case 9: return 2;
    case 16: return 4;
    default: return 1;
    }
}

// Left uninitialised on purpose: only entries below the top are read, and
// zeroing twenty 80-bit values cost more than the whole parse.
struct Entry {
    int state;
    Tok token;
    long double value;
    Fn fn;
};

long double power(long double base, long double exponent, bool& bad)
{
    // Mended: the original computed e^(y ln x), which fails for every base
    // of 0 or below; a whole exponent has a real value there.
    if (base > 0)
        return std::pow(base, exponent);
    if (std::trunc(exponent) != exponent) {
        bad = true;  // a negative base with a fractional exponent
        return 0;
    }
    if (base == 0 && exponent < 0) {
        bad = true;  // division by zero
        return 0;
    }
    return std::pow(base, exponent);
}

long double remainder64(long double left, long double right, bool& bad)
{
    const long double limit = 9223372036854775808.0L;  // 2^63
    const long double l = std::trunc(left), r = std::trunc(right);
    if (!(l > -limit - 1 && l < limit) || !(r > -limit - 1 && r < limit)) {
        bad = true;  // outside 64-bit integers
        return 0;
    }
    const qint64 a = qint64(l), b = qint64(r);
    if (b == 0) {
        bad = true;
        return 0;
    }
    if (b == -1)
        return 0;  // also avoids the overflow of INT64_MIN % -1
    return (long double)(a % b);
}

long double applyFunction(Fn fn, long double x, bool& bad)
{
    switch (fn) {
    case Fn::Abs: return std::fabs(x);
    case Fn::Atan: return std::atan(x);
    case Fn::Cos: return std::cos(x);
    case Fn::Exp: return std::exp(x);
    case Fn::Ln:
        if (!(x > 0)) {
            bad = true;
            return 0;
        }
        return std::log(x);
    case Fn::Round: return std::nearbyint(x);  // round-to-nearest: halves to even
    case Fn::Sin: return std::sin(x);
    case Fn::Sqrt:
        if (x < 0) {
            bad = true;
            return 0;
        }
        return std::sqrt(x);
    case Fn::Sqr: return x * x;
    case Fn::Trunc: return std::trunc(x);
    case Fn::Frac: return x - std::trunc(x);
    }
    return 0;
}

// The common shapes "a", "a + b", "a - b" and "a * b", where each operand is
// 1 to 18 decimal digits with an optional unary minus, read without the
// parser. The parser would read the same exact values and apply the same
// single long double operation ((-a) op b and -(a op b) are the same value
// for these operators), so the value is the same. false: not that shape.
class PlainIntegerReader {
public:
    PlainIntegerReader(QStringView text, QChar decimalSymbol) : text_(text), decimal_(decimalSymbol.unicode()) {}

    bool read(long double& value)
    {
        // A leading "+" reads as "0+" in the parser; leave it to the parser.
        if (text_.isEmpty() || text_[0] == u'+')
            return false;
        long double left = 0, right = 0;
        if (!operand(left))
            return false;
        skipBlanks();
        if (pos_ == text_.size()) {
            value = left;
            return true;
        }
        const char16_t op = text_[pos_++].unicode();
        if (op != u'+' && op != u'-' && op != u'*')
            return false;
        if (!operand(right))
            return false;
        skipBlanks();
        if (pos_ != text_.size())
            return false;
        value = op == u'+' ? left + right : op == u'-' ? left - right : left * right;
        return true;
    }

private:
    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == u' ')
            ++pos_;
    }

    bool operand(long double& value)
    {
        skipBlanks();
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == u'-') {
            negative = true;
            ++pos_;
            skipBlanks();
        }
        quint64 digits = 0;
        int count = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_].unicode())) {
            digits = digits * 10 + quint64(text_[pos_].unicode() - u'0');
            ++count;
            ++pos_;
        }
        if (count == 0 || count > 18)
            return false;
        // A point, an exponent or a letter makes it another kind of number
        // (or a function); the parser reads those.
        if (pos_ < text_.size()) {
            const char16_t c = upper(text_[pos_].unicode());
            if (c == u'.' || c == decimal_ || (c >= u'A' && c <= u'Z'))
                return false;
        }
        value = negative ? -(long double)digits : (long double)digits;
        return true;
    }

    QStringView text_;
    char16_t decimal_;
    qsizetype pos_ = 0;
};

}  // namespace

bool evaluatePlainIntegerExpression(QStringView text, QChar decimalSymbol, long double& value)
{
    // A decimal symbol that could stand for an operator or a blank changes
    // how the parser splits the text.
    const char16_t d = decimalSymbol.unicode();
    if (d == u' ' || d == u'+' || d == u'-' || d == u'*')
        return false;
    RoundToNearest rounding;  // a product may need rounding
    return PlainIntegerReader(text, decimalSymbol).read(value);
}

ExpressionResult evaluateExpression(QStringView text, int decimals, QChar decimalSymbol)
{
    // Held while the result is written too, as the parser's way does.
    RoundToNearest rounding;
    ExpressionResult result;
    if (long double value = 0; evaluatePlainIntegerExpression(text, decimalSymbol, value)) {
        result.value = value;
        result.text = decimals < 0 ? formatGeneral(value, decimalSymbol) : formatFixed(value, decimals, decimalSymbol);
        return result;
    }
    return evaluateExpressionParsed(text, decimals, decimalSymbol);
}

ExpressionResult evaluateExpressionParsed(QStringView text, int decimals, QChar decimalSymbol)
{
    RoundToNearest rounding;
    ExpressionResult result;
    Lexer lexer(text, decimalSymbol);
    std::array<Entry, expressionStackLimit> stack;  // NOLINT: see Entry
    int top = 0;                                    // index of the top entry
    stack[0] = Entry{0, Tok::End, 0, Fn::Abs};
    bool mathError = false;
    bool syntaxError = false;

    Token token = lexer.next();
    for (;;) {
        const Action action = actionFor(stack[size_t(top)].state, token.kind);
        if (action.kind == Action::Accept)
            break;
        if (action.kind == Action::Error) {
            syntaxError = true;
            break;
        }
        if (action.kind == Action::Shift) {
            if (top + 1 >= expressionStackLimit) {
                syntaxError = true;  // a 21st entry
                break;
            }
            Entry& e = stack[size_t(++top)];
            e.state = action.target;
            e.token = token.kind;
            e.value = token.value;
            e.fn = token.fn;
            if (token.kind == Tok::Number && token.badNumber)
                mathError = true;
            token = lexer.next();
            continue;
        }
        const int production = action.target;
        const int pops = popsOf(production);
        const Entry* rhs = &stack[size_t(top - pops + 1)];
        long double value = 0;
        switch (production) {
        case 1: value = rhs[0].value + rhs[2].value; break;
        case 2: value = rhs[0].value - rhs[2].value; break;
        case 4: value = rhs[0].value * rhs[2].value; break;
        case 5:
            if (rhs[2].value == 0)
                mathError = true;
            else
                value = rhs[0].value / rhs[2].value;
            break;
        case 7: value = power(rhs[0].value, rhs[2].value, mathError); break;
        case 9: value = -rhs[1].value; break;
        case 14: value = rhs[1].value; break;
        case 16: value = applyFunction(rhs[0].fn, rhs[2].value, mathError); break;
        case 32: value = remainder64(rhs[0].value, rhs[2].value, mathError); break;
        default: value = rhs[0].value; break;
        }
        // Mended: overflow and NaN are mathematical errors, not "INF" text.
        if (!std::isfinite(value)) {
            mathError = true;
            value = 0;
        }
        top -= pops;
        const int next = gotoFor(production, stack[size_t(top)].state);
        if (next < 0) {
            syntaxError = true;
            break;
        }
        Entry& e = stack[size_t(++top)];
        e.state = next;
        e.token = Tok::Number;
        e.value = value;
    }

    if (syntaxError) {
        result.text = QStringLiteral("Error");
        result.status = ExpressionStatus::SyntaxError;
        return result;
    }
    if (mathError) {
        result.text = QStringLiteral("Error");
        result.mathError = true;
        return result;
    }
    result.value = stack[size_t(top)].value;
    result.text =
        decimals < 0 ? formatGeneral(result.value, decimalSymbol) : formatFixed(result.value, decimals, decimalSymbol);
    return result;
}

}  // namespace tavrin
