#include "actions/program_runs.h"

#include "platform/path_resolver.h"
#include "platform/windows_command_line.h"

namespace tavrin {

template <>
ProgramRuns& nullHost<ProgramRuns>()
{
    static ProgramRuns runs;
    return runs;
}

namespace {

// The command interpreter's own commands; they go to the shell as one text.
bool isInterpreterCommand(const QString& text)
{
    static const QStringList words{
        QStringLiteral("DIR"),   QStringLiteral("COPY"),   QStringLiteral("DEL"),  QStringLiteral("TYPE"),
        QStringLiteral("VER"),   QStringLiteral("ERASE"),  QStringLiteral("TREE"), QStringLiteral("CHCP"),
        QStringLiteral("CHDIR"), QStringLiteral("CD"),     QStringLiteral("DATE"), QStringLiteral("MKDIR"),
        QStringLiteral("MD"),    QStringLiteral("RENAME"), QStringLiteral("REN"),  QStringLiteral("RMDIR"),
        QStringLiteral("RD"),    QStringLiteral("TIME"),   QStringLiteral("VOL")};
    return words.contains(text.toUpper());
}

bool isWindowsProgram(const QString& extension)
{
    static const QStringList extensions{QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat")};
    return extensions.contains(extension.toLower());
}

bool isWindowsOnlyFile(const QString& extension)
{
    static const QStringList extensions{QStringLiteral("lnk"), QStringLiteral("pif"), QStringLiteral("url"),
                                        QStringLiteral("scr"), QStringLiteral("msi"), QStringLiteral("hlp"),
                                        QStringLiteral("chm"), QStringLiteral("cpl")};
    return extensions.contains(extension.toLower());
}

ProgramChoice failure(const QString& error)
{
    ProgramChoice c;
    c.error = error;
    return c;
}

ProgramChoice openWith(const QString& target, const QStringList& arguments,
                       const std::function<QString(const QString&)>& onSearchPath, const QString& shown)
{
    const QString opener = onSearchPath(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return failure(QStringLiteral("No program is associated with \"%1\".").arg(shown));
    ProgramChoice c;
    c.program = opener;
    c.arguments = QStringList{target} + arguments;
    return c;
}

}  // namespace

ProgramChoice chooseProgram(const QString& text, const QString& parameters,
                            const std::function<QString(const QString&)>& locate,
                            const std::function<QString(const QString&)>& onSearchPath)
{
    QString name = text.trimmed();
    name.remove(u'"');
    if (name.isEmpty())
        return failure(QStringLiteral("No program was given."));
    if (isInterpreterCommand(name)) {
        ProgramChoice c;
        c.program = QStringLiteral("/bin/sh");
        c.arguments = {QStringLiteral("-c"), parameters.isEmpty() ? name : name + u' ' + parameters};
        return c;
    }
    const QStringList arguments = splitWindowsCommandLine(parameters);
    if (PathResolver::isSeparator(name.back())) {
        const QString folder = locate(name);
        if (folder.isEmpty())
            return failure(QStringLiteral("The folder \"%1\" does not exist.").arg(name));
        return openWith(folder, {}, onSearchPath, name);
    }
    const QString extension = PathResolver::extensionPart(name).remove(u'.');
    if (isWindowsProgram(extension))
        return failure(QStringLiteral("\"%1\" is a Windows program and cannot be run on this system.")
                           .arg(PathResolver::fileNamePart(name)));
    if (isWindowsOnlyFile(extension))
        return failure(QStringLiteral("\"%1\" can only be opened on Windows.").arg(PathResolver::fileNamePart(name)));
    QString path = locate(name);
    if (path.isEmpty() && PathResolver::folderPart(name).isEmpty())
        path = onSearchPath(name);
    if (path.isEmpty())
        return failure(QStringLiteral("Cannot find the program \"%1\".").arg(name));
    // A document (a file with an extension) opens in its program.
    if (!extension.isEmpty())
        return openWith(path, arguments, onSearchPath, name);
    ProgramChoice c;
    c.program = path;
    c.arguments = arguments;
    return c;
}

QString comparableProgramName(const QString& name)
{
    QString file = PathResolver::fileNamePart(name.trimmed()).toLower();
    file.remove(u'"');
    if (file.endsWith(QLatin1String(".exe")))
        file.chop(4);
    return file;
}

ApplicationMatch resolveApplication(const QString& reference, const ProgramRuns& runs,
                                    const std::function<std::vector<ProcessEntry>()>& processes)
{
    ApplicationMatch match;
    const QString text = reference.trimmed();
    if (text.isEmpty())
        return match;
    bool digits = true;
    for (QChar c : text)
        digits = digits && c.isDigit();
    if (digits) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (const auto it = runs.runs.find(number); ok && it != runs.runs.end()) {
            match.kind = ApplicationMatch::Run;
            match.run = number;
            match.pid = it->second.pid;
            match.sameUser = true;
            return match;
        }
    }
    const QString wanted = comparableProgramName(text);
    for (const auto& [number, program] : runs.runs) {
        if (comparableProgramName(program.fileName) == wanted) {
            match.kind = ApplicationMatch::Run;
            match.run = number;
            match.pid = program.pid;
            match.sameUser = true;
        }
    }
    if (match.kind != ApplicationMatch::None || digits)
        return match;
    for (const ProcessEntry& entry : processes()) {
        if (comparableProgramName(entry.name) == wanted) {
            match.kind = ApplicationMatch::Process;
            match.pid = entry.pid;
            match.sameUser = entry.sameUser;
            return match;
        }
    }
    return match;
}

}  // namespace tavrin
