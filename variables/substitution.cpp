#include "variables/substitution.h"

#include "platform/path_resolver.h"
#include "variables/expression.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

#include <QtCore/QVarLengthArray>

#include <algorithm>

namespace tavrin {
namespace {

// References nested deeper than this are dropped whole (their text up to the
// matching "]" yields nothing); real action text nests two or three deep.
constexpr int maxNesting = 256;

// One reference being collected. While nothing nested has been appended to
// it, its name is a plain slice of the text and costs no allocation.
struct Level {
    qsizetype start = 0;  // first character of the slice
    bool built = false;   // the name lives in `name`
    QString name;
};

}  // namespace

namespace {

// A text that would grow past what a variable can hold (a reference
// repeated to a long value) stops one character past that: assigning it is
// then refused with the store's error, and nothing larger is allocated.
constexpr qsizetype kMaxSubstitutedLength = kMaxVariableValueLength + 1;

void appendBounded(QString& out, QStringView piece)
{
    if (out.size() < kMaxSubstitutedLength)
        out.append(piece.left(kMaxSubstitutedLength - out.size()));
}

}  // namespace

QString substituteVariables(const VariableStore& store, QStringView text, SubstitutionMode mode)
{
    Moment moment(store.system());
    QString out;
    out.reserve(text.size());
    QVarLengthArray<Level, 8> levels;
    int skipped = 0;  // open brackets beyond the nesting limit

    auto yield = [&](QStringView name, bool outermost) -> QString {
        if (outermost && mode == SubstitutionMode::Name)
            return name.toString();
        QString value = store.lookupVariable(name, moment);
        if (value.isEmpty() && mode == SubstitutionMode::Number)
            return QStringLiteral("0");
        return value;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (skipped > 0) {
            if (c == u'[')
                ++skipped;
            else if (c == u']')
                --skipped;
            if (skipped == 0 && !levels.isEmpty() && !levels.back().built)
                levels.back().start = i + 1;  // restarts the slice after the dropped part
            continue;
        }
        if (levels.isEmpty()) {
            if (c == u'[') {
                levels.append(Level{i + 1, false, QString()});
            } else if (c == u']') {
                return out;  // a stray "]" ends the text
            } else {
                // Plain text up to the next bracket goes in one piece.
                qsizetype end = i + 1;
                while (end < n && text[end] != u'[' && text[end] != u']')
                    ++end;
                appendBounded(out, text.mid(i, end - i));
                i = end - 1;
            }
            continue;
        }
        Level& top = levels.back();
        if (c == u'[') {
            if (!top.built) {
                top.name = text.mid(top.start, i - top.start).toString();
                top.built = true;
            }
            if (levels.size() >= maxNesting)
                skipped = 1;
            else
                levels.append(Level{i + 1, false, QString()});
        } else if (c == u']') {
            const QStringView name = top.built ? QStringView(top.name) : text.mid(top.start, i - top.start);
            if (name.isEmpty()) {  // "[]" does not end a reference
                if (!top.built)
                    top.start = i + 1;
                continue;
            }
            const bool outermost = levels.size() == 1;
            const QString value = yield(name, outermost);
            levels.pop_back();
            if (levels.isEmpty()) {
                appendBounded(out, value);
            } else {
                Level& parent = levels.back();
                // The parent was materialised when this reference opened.
                appendBounded(parent.name, value);
            }
        } else if (top.built) {
            top.name.append(c);
        }
    }
    // An unterminated reference and all it collected are dropped.
    return out;
}

namespace {

constexpr int maxTemplateDepth = 4;

using Piece = SubstitutionTemplate::Piece;
using Reference = SubstitutionTemplate::Reference;

// Reads pieces from `pos` up to the end of the text (depth 0) or up to the
// "]" that closes the reference being read (depth above 0). false: a form
// the template does not take.
bool readPieces(QStringView text, qsizetype& pos, int depth, std::vector<Piece>& pieces)
{
    const qsizetype n = text.size();
    for (;;) {
        qsizetype end = pos;
        while (end < n && text[end] != u'[' && text[end] != u']')
            ++end;
        const QStringView plain = text.mid(pos, end - pos);
        pos = end;
        if (end == n) {
            if (depth > 0)
                return false;  // unterminated
            if (!plain.isEmpty())
                pieces.push_back(Piece{plain.toString(), nullptr});
            return true;
        }
        if (text[end] == u']') {
            if (depth == 0)
                return false;  // a stray "]" ends the text
            if (!plain.isEmpty())
                pieces.push_back(Piece{plain.toString(), nullptr});
            ++pos;
            return true;
        }
        // "[": a reference.
        if (depth + 1 > maxTemplateDepth)
            return false;
        ++pos;
        auto reference = std::make_shared<Reference>();
        if (!readPieces(text, pos, depth + 1, reference->pieces) || reference->pieces.empty())
            return false;  // "[]" and what cannot be read
        if (reference->pieces.size() == 1 && !reference->pieces[0].reference) {
            reference->plainName = std::move(reference->pieces[0].text);
            reference->pieces.clear();
        }
        pieces.push_back(Piece{plain.toString(), std::move(reference)});
    }
}

struct TemplateRun {
    const VariableStore& store;
    SubstitutionMode mode;
    Moment moment;
    bool emptyName = false;  // the scan must decide

    QString yield(const QString& name, bool outermost)
    {
        if (outermost && mode == SubstitutionMode::Name)
            return name;
        QString value = store.lookupVariable(name, moment);
        if (value.isEmpty() && mode == SubstitutionMode::Number)
            return QStringLiteral("0");
        return value;
    }

    QString valueOf(const Reference& reference, bool outermost, int depth)
    {
        if (reference.pieces.empty())
            return yield(reference.plainName, outermost);
        const QString name = join(reference.pieces, depth + 1);
        if (name.isEmpty()) {
            emptyName = true;
            return QString();
        }
        return emptyName ? QString() : yield(name, outermost);
    }

    QString join(const std::vector<Piece>& pieces, int depth)
    {
        // One reference and nothing around it: the value itself, shared.
        if (pieces.size() == 1 && pieces[0].text.isEmpty() && pieces[0].reference)
            return valueOf(*pieces[0].reference, depth == 0, depth);
        // The values first, so the text is allocated once.
        QVarLengthArray<QString, 4> values;
        qsizetype size = 0;
        for (const Piece& piece : pieces) {
            size += piece.text.size();
            if (piece.reference) {
                values.append(valueOf(*piece.reference, depth == 0, depth));
                size += values.back().size();
            }
        }
        QString out;
        out.reserve(std::min(size, kMaxSubstitutedLength));
        qsizetype k = 0;
        for (const Piece& piece : pieces) {
            appendBounded(out, piece.text);
            if (piece.reference)
                appendBounded(out, values[k++]);
        }
        return out;
    }
};

}  // namespace

std::shared_ptr<const SubstitutionTemplate> SubstitutionTemplate::compile(QStringView text)
{
    auto t = std::make_shared<SubstitutionTemplate>();
    qsizetype pos = 0;
    if (!readPieces(text, pos, 0, t->pieces_))
        return nullptr;
    t->text_ = text.toString();
    return t;
}

const QString* SubstitutionTemplate::plainReferenceName() const
{
    if (pieces_.size() == 1 && pieces_[0].text.isEmpty() && pieces_[0].reference &&
        pieces_[0].reference->pieces.empty())
        return &pieces_[0].reference->plainName;
    return nullptr;
}

QString SubstitutionTemplate::substitute(const VariableStore& store, SubstitutionMode mode) const
{
    // "[Name]" as a name is the name itself: no lookup, no moment.
    if (mode == SubstitutionMode::Name)
        if (const QString* name = plainReferenceName())
            return *name;
    TemplateRun run{store, mode, Moment(store.system())};
    QString out = run.join(pieces_, 0);
    if (run.emptyName)
        return substituteVariables(store, text_, mode);
    return out;
}

ParameterShape shapeOfParameter(QStringView parameter)
{
    ParameterShape shape;
    shape.hasReference = containsReference(parameter);
    if (shape.hasReference)
        shape.flat = SubstitutionTemplate::compile(parameter);
    // "." is a decimal point for every symbol, so a text that is a plain
    // number with "." is one with any symbol.
    shape.asWritten =
        !shape.hasReference && !parameter.startsWith(u'!') && (parameter.size() <= 1 || isPlainNumber(parameter, u'.'));
    return shape;
}

QString substituteFileName(const VariableStore& store, QStringView text)
{
    QString result = text.trimmed().toString();
    if (containsReference(result))
        result = substituteVariables(store, result, SubstitutionMode::Value);
    if (PublicationFiles* files = store.publicationFiles())
        result = files->mapTestRunName(result);
    return result;
}

QString bracketedName(QStringView nameText)
{
    QString text = nameText.toString();
    if (!text.startsWith(u'['))
        text.prepend(u'[');
    if (!text.endsWith(u']'))
        text.append(u']');
    const auto open = text.count(u'['), close = text.count(u']');
    // Only one bracket is ever added, whatever the difference.
    if (open > close)
        text.append(u']');
    else if (close > open)
        text.prepend(u'[');
    return text;
}

QString variableValue(const VariableStore& store, QStringView nameText)
{
    if (nameText.isEmpty())
        return QString();
    return substituteVariables(store, bracketedName(nameText), SubstitutionMode::Value);
}

bool isPlainNumber(QStringView text, QChar decimalSymbol)
{
    if (text.isEmpty())
        return false;
    auto numberChar = [&](QChar c) { return c == u' ' || (c >= u'0' && c <= u'9') || c == u'.' || c == decimalSymbol; };
    if (!(text[0] == u'-' || numberChar(text[0])))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (!numberChar(text[i]))
            return false;
    return true;
}

PreparedParameter prepareParameter(const VariableStore& store, const QString& parameter, ParameterKind kind,
                                   bool evaluate)
{
    ParameterShape shape;
    shape.hasReference = containsReference(parameter);
    return prepareParameter(store, parameter, shape, kind, evaluate);
}

const QString* preparedInPlace(const QString& parameter, const ParameterShape& shape, ParameterKind kind)
{
    const bool fileKind =
        kind == ParameterKind::PublicationFile || kind == ParameterKind::DataFile || kind == ParameterKind::PluginFile;
    if (shape.asWritten && !fileKind)
        return &parameter;
    if (kind == ParameterKind::Variable && shape.flat)
        return shape.flat->plainReferenceName();
    return nullptr;
}

PreparedParameter prepareParameter(const VariableStore& store, const QString& parameter, const ParameterShape& shape,
                                   ParameterKind kind, bool evaluate)
{
    PreparedParameter p;
    const bool substituted = shape.hasReference;
    const bool fileKind =
        kind == ParameterKind::PublicationFile || kind == ParameterKind::DataFile || kind == ParameterKind::PluginFile;
    if (shape.asWritten && !fileKind) {
        p.text = parameter;
        return p;
    }
    if (substituted) {
        const SubstitutionMode mode = kind == ParameterKind::Number ? SubstitutionMode::Number
            : kind == ParameterKind::Variable                       ? SubstitutionMode::Name
                                                                    : SubstitutionMode::Value;
        if (fileKind)
            p.text = substituteFileName(store, parameter);
        else if (shape.flat)
            p.text = shape.flat->substitute(store, mode);
        else
            p.text = substituteVariables(store, parameter, mode);
    } else {
        p.text = parameter;
    }
    switch (kind) {
    case ParameterKind::Text:
    case ParameterKind::Message:
    case ParameterKind::Number:
    case ParameterKind::Value:
    case ParameterKind::PublicationFile:
    case ParameterKind::DataFile:
    case ParameterKind::PluginFile:
        // Tested after substitution: a value beginning with "!" counts too.
        if (p.text.startsWith(u'!')) {
            p.text.remove(0, 1);
            p.literal = true;
        }
        break;
    default: break;
    }
    if ((kind == ParameterKind::Number || kind == ParameterKind::Value) && evaluate && !p.literal &&
        p.text.size() > 1 && !isPlainNumber(p.text, store.decimalSymbol())) {
        ExpressionResult r = evaluateExpression(p.text, -1, store.decimalSymbol());
        if (r.status == ExpressionStatus::Ok)
            p.text = std::move(r.text);
    }
    if ((kind == ParameterKind::PublicationFile || kind == ParameterKind::PluginFile) && !p.text.isEmpty() &&
        !substituted && !p.literal && PathResolver::drivePart(p.text).isEmpty()) {
        if (PublicationFiles* files = store.publicationFiles())
            p.text = files->resolveMemberName(p.text);
    }
    if (kind == ParameterKind::DataFile && !substituted && !p.literal)
        p.text = PathResolver::fileNamePart(p.text);
    return p;
}

}  // namespace tavrin
