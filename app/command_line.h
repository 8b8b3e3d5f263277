#pragma once
// The program's command line: the run mode from the executable's name, the
// container after "/R" for the player, the B and K switches and the
// publication's command-line text.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tavrin {

// How a screen saver was started: from the first parameter of a program
// whose name ends in ".scr" (the numbers are the ones the publication's
// system variables and stored settings know).
enum class SaverMode : quint8 {
    None = 0,
    Configure = 1,       // no argument
    ConfigureOwned = 2,  // "/C"
    Run = 3,             // "/S" or any other argument
    Preview = 4,         // "/P" window
    ChangePassword = 5,  // "/A" window
};

struct SaverArguments {
    SaverMode mode = SaverMode::None;
    std::optional<quint64> window;  // the window given after "/P" or "/A"
};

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
    // The container was named on the command line (the player's window,
    // which takes a container dropped onto it).
    bool namedContainer = false;
    // The program has no publication appended and none was named.
    bool noPublication = false;
    // The screen-saver start: the Windows form of a program named "*.scr",
    // or the X11 form of the screen-saver front-ends ("-root", "-window-id
    // ID", the XSCREENSAVER_WINDOW variable), which runs the publication
    // inside the front-end's window (`saverWindow`).
    SaverArguments saver;
    bool saverInWindow = false;
};

bool isScreenSaverName(const QString& program);
// A window handle written in decimal or as 0x hexadecimal (as X11 tools
// print it); nothing when it is not a number or zero.
std::optional<quint64> windowHandle(const QString& text);
// The screen-saver arguments of a program named "*.scr", from its parameters.
SaverArguments screenSaverArguments(const QStringList& parameters);

bool isPlayerName(const QString& program);
// A switch parameter: "-" or "/" followed by exactly one letter, or by K and
// a page name. (A mend: a Linux path such as "/boot/x.pkg" begins with "/"
// too and must stay a file.)
std::optional<QChar> switchLetter(const QString& parameter);
// `arguments` as the program got them, the program path first.
// `ownHasPublication`: a publication is appended to the program. When none
// is, the program plays the container named by "/R FILE" or by its first
// parameter, as the player does.
// `saverWindowVariable`: the XSCREENSAVER_WINDOW variable of the environment.
CommandLine parseCommandLine(const QStringList& arguments, const QString& ownExecutable,
                             bool ownHasPublication = true, const QString& saverWindowVariable = QString());
// The text of --help (the program's name as it was started).
QString usageText(const QString& program);

}  // namespace tavrin
