/*
 * Parses function files into a language, up to nine parameters and a body, and keeps the last one
 * loaded under its name. parseFunctionFile normalizes line ends, reads key=value header lines
 * after the marker line until a value of End, and joins the remaining lines again with CR LF.
 * loadFunction calls the caller's Reader only when the name differs from the kept one.
 */
#include "language/function_loader.h"

#include <QtCore/QStringList>

namespace tavrin {

namespace {

bool equalsAsciiCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

ParameterKind functionParameterKind(QStringView name)
{
    static const struct {
        const char16_t* name;
        ParameterKind kind;
    } kinds[] = {
        {u"Number", ParameterKind::Number},     {u"Mixed", ParameterKind::Value},
        {u"FileName", ParameterKind::PublicationFile}, {u"Variable", ParameterKind::Variable},
        {u"DataFile", ParameterKind::DataFile},
    };
    // Matching ignores case, so "number" gives Number; a kind with no match, such as "Text", falls
    // through to Text.
    for (const auto& k : kinds)
        if (equalsAsciiCase(name, QStringView(k.name)))
            return k.kind;
    return ParameterKind::Text;
}

bool isActionLanguage(const QString& language)
{
    return equalsAsciiCase(language, u"Tavrin");
}

FunctionDefinition parseFunctionFile(const QString& text)
{
    FunctionDefinition f;
    // Lines as the file has them (CR LF, LF or CR); the body keeps CR LF.
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    if (lines.isEmpty() || !equalsAsciiCase(lines.first().trimmed(), u"{Tavrin Function}")) {
        f.body = text;
        return f;
    }
    qsizetype i = 1;
    for (; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        const QString value = eq < 0 ? line : line.mid(eq + 1).trimmed();
        // The End test looks at the value, so both a bare "End" line and "x=End" stop the header.
        if (equalsAsciiCase(value, u"End"))
            break;
        if (eq < 0)
            continue;
        if (equalsAsciiCase(key, u"Language")) {
            f.language = value;
        } else if (equalsAsciiCase(key, u"Param")) {
            // Param lines past the ninth are skipped.
            if (f.parameterCount >= kMaxFunctionParameters)
                continue;
            const qsizetype bar = value.indexOf(u'|');
            FunctionParameter& p = f.parameters[size_t(f.parameterCount++)];
            p.name = bar < 0 ? value : value.left(bar);
            // For "[Result]|number" the name is "[Result]" and the kind is Number; the name part
            // is not trimmed.
            p.kind = bar < 0 ? ParameterKind::Text : functionParameterKind(QStringView(value).mid(bar + 1).trimmed());
        }
    }
    // A header never ended leaves no body.
    f.body = i + 1 < lines.size() ? lines.mid(i + 1).join(QLatin1String("\r\n")) : QString();
    return f;
}

bool TFunctionLoader::loadFunction(const QString& name, const Reader& read)
{
    if (loaded_ && equalsAsciiCase(name, name_))
        return true;
    // A failed read still forgets the previous function, so the next call with the same name reads
    // again.
    reset();
    const std::optional<QString> text = read(name);
    if (!text)
        return false;
    name_ = name;
    loaded_ = true;
    function_ = parseFunctionFile(*text);
    return true;
}

void TFunctionLoader::reset()
{
    name_.clear();
    loaded_ = false;
    function_ = FunctionDefinition();
}

}  // namespace tavrin
