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
};

bool isPlayerName(const QString& program);
// A switch parameter: "-" or "/" followed by exactly one letter, or by K and
// a page name. (A mend: a Linux path such as "/boot/x.pkg" begins with "/"
// too and must stay a file.)
std::optional<QChar> switchLetter(const QString& parameter);
// `arguments` as the program got them, the program path first.
CommandLine parseCommandLine(const QStringList& arguments, const QString& ownExecutable);

}  // namespace tavrin
