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

// The parser: an LR parser driven by the tables below. The grammar, one
// production a row of `productions` (numbered as there), lowest precedence
// first:
//
//    0  Sum     -> Sum "+" Term                  add
//    1  Sum     -> Sum "-" Term                  subtract
//    2  Sum     -> Term
//    3  Term    -> Term "*" Power                multiply
//    4  Term    -> Term "/" Power                divide (by 0: a mathematical error)
//    5  Term    -> Power
//    6  Power   -> Unary "^" Power               raise (right-associative)
//    7  Power   -> Unary
//    8  Unary   -> "-" Atom                      negate
//    9  Unary   -> Atom
//   10  Atom    -> Primary
//   11  Primary -> "(" Sum ")"
//   12  Primary -> number
//   13  Primary -> function "(" Sum ")"
//   14  Primary -> Term "&" Power                remainder of the integer parts
//
// The whole text is one Sum followed by its end. A unary minus takes an atom,
// so "-2^2" is 4 and "--2" a syntax error. The remainder's result is a
// Primary, not a Term; as no "^" can follow its right-hand Power, it reads
// as "Term -> Term & Power", at the precedence of "*" and "/".
//
// `actions` has a row per parser state (the comment gives the state's items,
// "." marking how far each production has been read) and a column per token: shift to a state,
// reduce by a production, accept, or a syntax error (no). `gotos` gives the
// state after a reduction, from the state uncovered and the production's
// left-hand side (-1: none, which the grammar never reaches; it counts as a
// syntax error).

enum class Nonterminal : quint8 { Sum, Term, Power, Unary, Atom, Primary };
constexpr int nonterminalCount = 6;
constexpr int tokenCount = int(Tok::Bad) + 1;

// What a reduction computes from the right-hand side's values.
enum class Semantic : quint8 { Add, Subtract, Multiply, Divide, Raise, Negate, First, Inner, Function, Remainder };

struct Production {
    Nonterminal lhs;
    int length;  // entries the right-hand side takes on the stack
    Semantic semantic;
};

constexpr Production productions[] = {
    {Nonterminal::Sum, 3, Semantic::Add},           {Nonterminal::Sum, 3, Semantic::Subtract},
    {Nonterminal::Sum, 1, Semantic::First},         {Nonterminal::Term, 3, Semantic::Multiply},
    {Nonterminal::Term, 3, Semantic::Divide},       {Nonterminal::Term, 1, Semantic::First},
    {Nonterminal::Power, 3, Semantic::Raise},       {Nonterminal::Power, 1, Semantic::First},
    {Nonterminal::Unary, 2, Semantic::Negate},      {Nonterminal::Unary, 1, Semantic::First},
    {Nonterminal::Atom, 1, Semantic::First},        {Nonterminal::Primary, 3, Semantic::Inner},
    {Nonterminal::Primary, 1, Semantic::First},     {Nonterminal::Primary, 4, Semantic::Function},
    {Nonterminal::Primary, 3, Semantic::Remainder},
};

struct Action {
    enum Kind : quint8 { Error, Shift, Reduce, Accept } kind = Error;
    quint8 target = 0;  // the state to shift to, or the production to reduce by
};

constexpr Action s(int state)
{
    return {Action::Shift, quint8(state)};
}
constexpr Action r(int production)
{
    return {Action::Reduce, quint8(production)};
}
constexpr Action no{Action::Error, 0};
constexpr Action ok{Action::Accept, 0};

// clang-format off
constexpr Action actions[][tokenCount] = {
    //        +      -      *      /      ^      &      (      )      number fn     end    bad
    // . Sum end
    /*  0 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Sum . end | Sum . "+" Term | Sum . "-" Term
    /*  1 */ {s(11), s(12), no   , no   , no   , no   , no   , no   , no   , no   , ok   , no},
    // Sum -> Term . | Term . "*" Power | Term . "/" Power | Term . "&" Power
    /*  2 */ {r(2) , r(2) , s(13), s(14), r(2) , s(27), r(2) , r(2) , r(2) , r(2) , r(2) , r(2)},
    // Term -> Power .
    /*  3 */ {r(5) , r(5) , r(5) , r(5) , r(5) , r(5) , r(5) , r(5) , r(5) , r(5) , r(5) , r(5)},
    // Power -> Unary . | Power -> Unary . "^" Power
    /*  4 */ {r(7) , r(7) , r(7) , r(7) , s(15), r(7) , r(7) , r(7) , r(7) , r(7) , r(7) , r(7)},
    // Unary -> "-" . Atom
    /*  5 */ {no   , no   , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Unary -> Atom .
    /*  6 */ {r(9) , r(9) , r(9) , r(9) , r(9) , r(9) , r(9) , r(9) , r(9) , r(9) , r(9) , r(9)},
    // Atom -> Primary .
    /*  7 */ {r(10), r(10), r(10), r(10), r(10), r(10), r(10), r(10), r(10), r(10), r(10), r(10)},
    // Primary -> "(" . Sum ")"
    /*  8 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Primary -> number .
    /*  9 */ {r(12), r(12), r(12), r(12), r(12), r(12), r(12), r(12), r(12), r(12), r(12), r(12)},
    // Primary -> function . "(" Sum ")"
    /* 10 */ {no   , no   , no   , no   , no   , no   , s(18), no   , no   , no   , no   , no},
    // Sum -> Sum "+" . Term
    /* 11 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Sum -> Sum "-" . Term
    /* 12 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Term -> Term "*" . Power
    /* 13 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Term -> Term "/" . Power
    /* 14 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Power -> Unary "^" . Power
    /* 15 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Unary -> "-" Atom .
    /* 16 */ {r(8) , r(8) , r(8) , r(8) , r(8) , r(8) , r(8) , r(8) , r(8) , r(8) , r(8) , r(8)},
    // Primary -> "(" Sum . ")"
    /* 17 */ {s(11), s(12), no   , no   , no   , no   , no   , s(24), no   , no   , no   , no},
    // Primary -> function "(" . Sum ")"
    /* 18 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Sum -> Sum "+" Term .
    /* 19 */ {r(0) , r(0) , s(13), s(14), r(0) , s(27), r(0) , r(0) , r(0) , r(0) , r(0) , r(0)},
    // Sum -> Sum "-" Term .
    /* 20 */ {r(1) , r(1) , s(13), s(14), r(1) , s(27), r(1) , r(1) , r(1) , r(1) , r(1) , r(1)},
    // Term -> Term "*" Power .
    /* 21 */ {r(3) , r(3) , r(3) , r(3) , r(3) , r(3) , r(3) , r(3) , r(3) , r(3) , r(3) , r(3)},
    // Term -> Term "/" Power .
    /* 22 */ {r(4) , r(4) , r(4) , r(4) , r(4) , r(4) , r(4) , r(4) , r(4) , r(4) , r(4) , r(4)},
    // Power -> Unary "^" Power .
    /* 23 */ {r(6) , r(6) , r(6) , r(6) , r(6) , r(6) , r(6) , r(6) , r(6) , r(6) , r(6) , r(6)},
    // Primary -> "(" Sum ")" .
    /* 24 */ {r(11), r(11), r(11), r(11), r(11), r(11), r(11), r(11), r(11), r(11), r(11), r(11)},
    // Primary -> function "(" Sum . ")"
    /* 25 */ {s(11), s(12), no   , no   , no   , no   , no   , s(26), no   , no   , no   , no},
    // Primary -> function "(" Sum ")" .
    /* 26 */ {r(13), r(13), r(13), r(13), r(13), r(13), r(13), r(13), r(13), r(13), r(13), r(13)},
    // Primary -> Term "&" . Power
    /* 27 */ {no   , s(5) , no   , no   , no   , no   , s(8) , no   , s(9) , s(10), no   , no},
    // Primary -> Term "&" Power .
    /* 28 */ {r(14), r(14), r(14), r(14), r(14), r(14), r(14), r(14), r(14), r(14), r(14), r(14)},
};

constexpr qint8 gotos[][nonterminalCount] = {
    //        the columns: Sum, Term, Power, Unary, Atom, Primary
    /*  0 */ { 1,  2,  3,  4,  6,  7},
    /*  1 */ {-1, -1, -1, -1, -1, -1},
    /*  2 */ {-1, -1, -1, -1, -1, -1},
    /*  3 */ {-1, -1, -1, -1, -1, -1},
    /*  4 */ {-1, -1, -1, -1, -1, -1},
    /*  5 */ {-1, -1, -1, -1, 16,  7},
    /*  6 */ {-1, -1, -1, -1, -1, -1},
    /*  7 */ {-1, -1, -1, -1, -1, -1},
    /*  8 */ {17,  2,  3,  4,  6,  7},
    /*  9 */ {-1, -1, -1, -1, -1, -1},
    /* 10 */ {-1, -1, -1, -1, -1, -1},
    /* 11 */ {-1, 19,  3,  4,  6,  7},
    /* 12 */ {-1, 20,  3,  4,  6,  7},
    /* 13 */ {-1, -1, 21,  4,  6,  7},
    /* 14 */ {-1, -1, 22,  4,  6,  7},
    /* 15 */ {-1, -1, 23,  4,  6,  7},
    /* 16 */ {-1, -1, -1, -1, -1, -1},
    /* 17 */ {-1, -1, -1, -1, -1, -1},
    /* 18 */ {25,  2,  3,  4,  6,  7},
    /* 19 */ {-1, -1, -1, -1, -1, -1},
    /* 20 */ {-1, -1, -1, -1, -1, -1},
    /* 21 */ {-1, -1, -1, -1, -1, -1},
    /* 22 */ {-1, -1, -1, -1, -1, -1},
    /* 23 */ {-1, -1, -1, -1, -1, -1},
    /* 24 */ {-1, -1, -1, -1, -1, -1},
    /* 25 */ {-1, -1, -1, -1, -1, -1},
    /* 26 */ {-1, -1, -1, -1, -1, -1},
    /* 27 */ {-1, -1, 28,  4,  6,  7},
    /* 28 */ {-1, -1, -1, -1, -1, -1},
};
// clang-format on

constexpr int stateCount = int(std::size(actions));
static_assert(std::size(gotos) == std::size(actions), "a goto row for every state");

// The tables refer only to states and productions that exist.
constexpr bool tablesConsistent()
{
    for (const auto& row : actions)
        for (const Action& a : row)
            if ((a.kind == Action::Shift && a.target >= stateCount) ||
                (a.kind == Action::Reduce && a.target >= std::size(productions)))
                return false;
    for (const auto& row : gotos)
        for (const qint8 next : row)
            if (next < -1 || next >= stateCount)
                return false;
    return true;
}
static_assert(tablesConsistent());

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
        const Action action = actions[stack[size_t(top)].state][int(token.kind)];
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
        const Production& production = productions[action.target];
        const int pops = production.length;
        const Entry* rhs = &stack[size_t(top - pops + 1)];
        long double value = 0;
        switch (production.semantic) {
        case Semantic::Add: value = rhs[0].value + rhs[2].value; break;
        case Semantic::Subtract: value = rhs[0].value - rhs[2].value; break;
        case Semantic::Multiply: value = rhs[0].value * rhs[2].value; break;
        case Semantic::Divide:
            if (rhs[2].value == 0)
                mathError = true;
            else
                value = rhs[0].value / rhs[2].value;
            break;
        case Semantic::Raise: value = power(rhs[0].value, rhs[2].value, mathError); break;
        case Semantic::Negate: value = -rhs[1].value; break;
        case Semantic::Inner: value = rhs[1].value; break;
        case Semantic::Function: value = applyFunction(rhs[0].fn, rhs[2].value, mathError); break;
        case Semantic::Remainder: value = remainder64(rhs[0].value, rhs[2].value, mathError); break;
        case Semantic::First: value = rhs[0].value; break;
        }
        // Mended: overflow and NaN are mathematical errors, not "INF" text.
        if (!std::isfinite(value)) {
            mathError = true;
            value = 0;
        }
        top -= pops;
        const int next = gotos[stack[size_t(top)].state][int(production.lhs)];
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
