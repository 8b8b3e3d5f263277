/*
 * Turns the program's argument list into a CommandLine. It handles help and version first, then
 * removes the runtime's own options, then settles screen-saver modes and which publication
 * container to play, and finally reads the /B and /K switches among the remaining parameters.
 * Runtime options are stripped before the container and switches are picked, so they never reach
 * the publication's command line. The other functions are parseCommandLine's helpers, plus
 * usageText for the help output.
 */
#include "app/command_line.h"

#include <QtCore/QFileInfo>

namespace tavrin {

bool isPlayerName(const QString& program)
{
    // Compared on the file name alone, after dropping a trailing ".exe" in any case.
    QString base = QFileInfo(program).fileName();
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    return base.compare(QLatin1String("DIVava5"), Qt::CaseInsensitive) == 0;
}

std::optional<QChar> switchLetter(const QString& p)
{
    // A switch is "-" or "/" followed by a letter; the letter is returned upper-cased.
    if (p.size() < 2 || (p[0] != u'-' && p[0] != u'/') || !p[1].isLetter())
        return std::nullopt;
    const QChar letter = p[1].toUpper();
    if (p.size() == 2)
        return letter;
    // Only K carries a value; a page name holds no path separator.
    if (letter == u'K' && !p.mid(2).contains(u'/') && !p.mid(2).contains(u'\\'))
        return letter;
    // So "/Kmain" gives K, while "/Kpages/main" and "/B1" give no switch at all.
    return std::nullopt;
}

bool isScreenSaverName(const QString& program)
{
    return QFileInfo(program).fileName().endsWith(QLatin1String(".scr"), Qt::CaseInsensitive);
}

std::optional<quint64> windowHandle(const QString& text)
{
    bool ok = false;
    // Base 0 accepts "0x" hexadecimal and leading-0 octal as well as decimal; 0 is no window.
    const quint64 id = text.trimmed().toULongLong(&ok, 0);
    if (!ok || id == 0)
        return std::nullopt;
    return id;
}

SaverArguments screenSaverArguments(const QStringList& parameters)
{
    const QString first = parameters.value(0);
    // No parameter, or one shorter than two characters, opens the configuration page.
    if (first.size() < 2)
        return {SaverMode::Configure, std::nullopt};
    // Only the second character decides, so "/p", "-P" and "/preview" are all the preview form.
    // For /P and /A, the window is the next parameter.
    switch (first[1].toUpper().unicode()) {
    case u'C': return {SaverMode::ConfigureOwned, std::nullopt};
    case u'P': return {SaverMode::Preview, windowHandle(parameters.value(1))};
    case u'A': return {SaverMode::ChangePassword, windowHandle(parameters.value(1))};
    default: return {SaverMode::Run, std::nullopt};
    }
}

CommandLine parseCommandLine(const QStringList& arguments, const QString& ownExecutable, bool ownHasPublication,
                             const QString& saverWindowVariable)
{
    CommandLine c;
    QStringList params = arguments.mid(1);
    // --help, -h and --version count only as the sole parameter.
    if (params.size() == 1) {
        c.help = params[0] == QLatin1String("--help") || params[0] == QLatin1String("-h");
        c.version = params[0] == QLatin1String("--version");
        if (c.help || c.version)
            return c;
    }
    // The runtime's own options (not the publication's).
    for (int i = 0; i < params.size();) {
        const QString& p = params[i];
        if (p == QLatin1String("--screenshot") && i + 1 < params.size()) {
            c.screenshotFile = params[i + 1];
            params.remove(i, 2);
        } else if (p == QLatin1String("--quit-after") && i + 1 < params.size()) {
            c.quitAfterMs = params[i + 1].toInt();
            params.remove(i, 2);
        } else if (p == QLatin1String("--instance-socket") && i + 1 < params.size()) {
            c.instanceSocket = params[i + 1];
            params.remove(i, 2);
        } else if (p == QLatin1String("-window-id") && i + 1 < params.size()) {
            // The X11 screen-saver front-ends' form: run inside their window.
            c.saver = {SaverMode::Run, windowHandle(params[i + 1])};
            c.saverInWindow = true;
            params.remove(i, 2);
        } else if (p == QLatin1String("-root")) {
            // xscreensaver names its window in XSCREENSAVER_WINDOW; without
            // it the screen saver fills the screen itself.
            if (!c.saverInWindow) {
                c.saver = {SaverMode::Run, windowHandle(saverWindowVariable)};
                c.saverInWindow = c.saver.window.has_value();
            }
            params.remove(i, 1);
        } else {
            ++i;
        }
    }
    c.player = isPlayerName(arguments.value(0));
    // The Windows form applies only when no X11 option has already chosen a mode and the program's
    // name ends in ".scr".
    const bool windowsSaverForm = c.saver.mode == SaverMode::None && isScreenSaverName(arguments.value(0));
    if (windowsSaverForm)
        c.saver = screenSaverArguments(params);
    QStringList publicationParams = params;
    // The container is chosen in this order: none for a screen saver without its own publication,
    // "/R FILE" for the player name, the program's own appended publication, "/R FILE", and else
    // the first parameter.
    if (windowsSaverForm && !ownHasPublication) {
        // The screen-saver argument is no container to play.
        c.noPublication = true;
    } else if (c.player) {
        if (params.size() >= 2 && params[0].compare(QLatin1String("/R"), Qt::CaseInsensitive) == 0)
            c.publicationFile = params[1];
        publicationParams = params.mid(2);
    } else if (ownHasPublication) {
        c.publicationFile = ownExecutable;
    } else if (params.size() >= 2 && params[0].compare(QLatin1String("/R"), Qt::CaseInsensitive) == 0) {
        c.publicationFile = params[1];
        publicationParams = params.mid(2);
    } else if (!params.isEmpty()) {
        c.publicationFile = params[0];
        publicationParams = params.mid(1);
    } else {
        c.noPublication = true;
    }
    c.namedContainer = !c.noPublication && c.publicationFile != ownExecutable;
    // The publication sees its parameters joined by carriage returns.
    c.commandLineText = publicationParams.join(QLatin1Char('\r'));
    // Every parameter is looked at; the last occurrence with a value counts.
    for (const QString& p : params) {
        const auto letter = switchLetter(p);
        if (!letter)
            continue;
        if (*letter == u'B')
            c.bypassPrintDialog = true;
        // The page name is stored upper-cased; a bare "/K" has no name and keeps an earlier one.
        if (*letter == u'K') {
            const QString name = p.mid(2).toUpper();
            if (!name.isEmpty())
                c.startPageName = name;
        }
    }
    return c;
}

QString usageText(const QString& program)
{
    // An empty file name falls back to "tavrin" in the text.
    const QString name = QFileInfo(program).fileName();
    return QStringLiteral(
               "Usage: %1 [PARAMETERS...]        play the publication appended to this program\n"
               "       %1 FILE [PARAMETERS...]   play the publication container FILE\n"
               "       %1 /R FILE [PARAMETERS...]\n"
               "       DIVava5 /R FILE [PARAMETERS...]\n"
               "\n"
               "PARAMETERS are the publication's command line; among them /B skips the print\n"
               "dialog and /KPAGE starts on the page named PAGE.\n"
               "\n"
               "As a screen saver (the program named NAME.scr): /S runs it, /C or no\n"
               "parameter shows its \"Config\" page, /P WINDOW draws its preview image in\n"
               "the X11 window WINDOW, /A does nothing. For the X11 screen-saver front-ends:\n"
               "  -root              run it in the window XSCREENSAVER_WINDOW names (xscreensaver),\n"
               "                     or over the whole screen without it\n"
               "  -window-id WINDOW  run it in the X11 window WINDOW\n"
               "\n"
               "Options of the runtime itself:\n"
               "  --screenshot FILE --quit-after MS   save the window to FILE and end after MS ms\n"
               "  --help                              show this text\n"
               "  --version                           show the runtime's version\n")
        .arg(name.isEmpty() ? QStringLiteral("tavrin") : name);
}

}  // namespace tavrin
