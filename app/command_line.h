#pragma once
// The program's command line: the run mode from the executable's name, the
// container after "/R" for the player, the B and K switches and the
// publication's command-line text.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tavrin {

struct CommandLine {
    bool player = false;      // started under the player name "DIVava5"
    QString publicationFile;  // the container to play; empty: none found
    QString commandLineText;  // the publication's parameters joined by CR
    bool bypassPrintDialog = false;
    std::optional<QString> startPageName;  // K with a name, upper case
    // Our own options, taken out before the publication sees the parameters.
    QString screenshotFile;
    int quitAfterMs = -1;
    QString instanceSocket;
    // The program's own information options, given as the only argument.
    bool help = false;
    bool version = false;
    // The program has no publication appended and none was named.
    bool noPublication = false;
};

bool isPlayerName(const QString& program);
// A switch parameter: "-" or "/" followed by exactly one letter, or by K and
// a page name. (A mend: a Linux path such as "/boot/x.pkg" begins with "/"
// too and must stay a file.)
std::optional<QChar> switchLetter(const QString& parameter);
// `arguments` as the program got them, the program path first.
// `ownHasPublication`: a publication is appended to the program. When none
// is, the program plays the container named by "/R FILE" or by its first
// parameter, as the player does.
CommandLine parseCommandLine(const QStringList& arguments, const QString& ownExecutable,
                             bool ownHasPublication = true);
// The text of --help (the program's name as it was started).
QString usageText(const QString& program);

}  // namespace tavrin
