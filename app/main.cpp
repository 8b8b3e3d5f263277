// tavrin: the runtime. Started on its own file it plays the publication
// appended to it; under the player name "DIVava5" it plays the container
// named after "/R"; without an appended publication it plays the container
// named on its command line.
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

#include "actions/registry_store.h"
#ifdef TAVRIN_WITH_BROWSER
#include "browser/web_engine_setup.h"
#endif
#ifdef TAVRIN_WITH_FLASH
#include "flash/ruffle_movie_host.h"
#endif
#include "app/command_line.h"
#include "app/runtime.h"
#include "hosts/publication_clock.h"
#include "startup/container_library.h"
#include "platform/x11_window_host.h"
#include "window/runtime_dialogs.h"
#include "window/screen_saver.h"

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out.append(QString::fromLocal8Bit(argv[i]));
    return out;
}

// The program's own file, before any QCoreApplication exists.
QString ownExecutable(const QString& argument0)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return self.isEmpty() ? QFileInfo(argument0).absoluteFilePath() : self;
}

// Whether the window system can be reached: without one Qt would abort, so
// the program says so itself.
bool displayAvailable(const QStringList& arguments)
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || arguments.contains(QStringLiteral("-platform"));
}

void printLine(FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

// The reason a publication cannot be played, or nothing when its container
// reads. Reading the directory is quick and needs no window.
std::optional<QString> unreadableReason(const QString& file)
{
    tavrin::ContainerLibrary library;
    const int code = library.open(file);
    if (code == tavrin::lib_code::Ok)
        return std::nullopt;
    const QString why = library.lastOpenError();
    return tavrin::libraryCodeText(code) + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')');
}

// The screen saver's preview: its preview image (black without one) in the
// window given after "/P"; the main window is never made.
int runPreview(const QString& program, const tavrin::CommandLine& commandLine)
{
    QImage image;
    tavrin::ContainerLibrary library;
    if (library.open(commandLine.publicationFile) == tavrin::lib_code::Ok &&
        !library.header().previewImage.isEmpty()) {
        const tavrin::MemoryResult m = library.loadMemberToMemory(library.header().previewImage);
        if (m.code == 0)
            image = QImage::fromData(m.data);
    }
    library.close(true);
    tavrin::X11WindowHost windows;
    QString error;
    const int code = tavrin::runScreenSaverPreview(*commandLine.saver.window, image, windows, &error);
    if (!error.isEmpty())
        printLine(stderr, QStringLiteral("%1: %2").arg(program, error));
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    const QString self = ownExecutable(arguments.value(0));
    const QString program = QFileInfo(arguments.value(0)).fileName();
    const bool player = tavrin::isPlayerName(arguments.value(0));
    // A program with a publication appended plays itself: its container is
    // read once here, and that answer serves the check below as well.
    const std::optional<QString> selfReason = player ? std::nullopt : unreadableReason(self);
    const bool appended = !player && !selfReason;
    const tavrin::CommandLine commandLine = tavrin::parseCommandLine(arguments, self, appended || player,
                                                                    qEnvironmentVariable("XSCREENSAVER_WINDOW"));

    // The program's own options work without a display.
    if (commandLine.help) {
        std::fputs(tavrin::usageText(program).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("tavrin %s\n", TAVRIN_VERSION);
        return 0;
    }
    // The password change of old systems has no equivalent here (the
    // desktop's own lock screen needs nothing from the publication).
    if (commandLine.saver.mode == tavrin::SaverMode::ChangePassword)
        return 0;
    if (commandLine.saver.mode == tavrin::SaverMode::Preview && !commandLine.saver.window) {
        printLine(stderr, QStringLiteral("%1: /P needs the window to draw the preview in; nothing to do").arg(program));
        return 0;
    }
    if (commandLine.saverInWindow && !commandLine.saver.window) {
        printLine(stderr, QStringLiteral("%1: -window-id needs an X11 window id").arg(program));
        return 2;
    }
    if (commandLine.noPublication) {
        printLine(stderr, QStringLiteral("%1: no publication is appended to this program; name a container to play")
                              .arg(program));
        std::fputs(tavrin::usageText(program).toLocal8Bit().constData(), stderr);
        return 2;
    }
    // What cannot be played is told on standard error as well as in the
    // dialog, so that a user without a display or a script sees why.
    std::optional<QString> failure;
    QString failureTitle = QStringLiteral("Tavrin");
    if (player && (commandLine.publicationFile.isEmpty() || !QFileInfo(commandLine.publicationFile).isFile())) {
        failureTitle = QStringLiteral("Tavrin 5 Player");
        failure = QStringLiteral("This is not an application! Try another exe file.");
        printLine(stderr, QStringLiteral("%1: %2: %3")
                              .arg(program, commandLine.publicationFile.isEmpty() ? QStringLiteral("/R FILE")
                                                                                  : commandLine.publicationFile,
                                   *failure));
    } else if (const auto why = commandLine.publicationFile == self ? selfReason
                                                                       : unreadableReason(commandLine.publicationFile)) {
        failure = QStringLiteral("Unable to access resource data.\r\r") + *why;
        printLine(stderr, QStringLiteral("%1: %2: cannot play: %3").arg(program, commandLine.publicationFile, *why));
    }
    if (!displayAvailable(arguments)) {
        if (!failure)
            printLine(stderr, QStringLiteral("%1: no display to show the publication on (DISPLAY is not set)")
                                  .arg(program));
        return 1;
    }

#ifdef TAVRIN_WITH_BROWSER
    tavrin::prepareWebEngine();
#endif
#ifdef TAVRIN_WITH_FLASH
    // Flash objects play their movies with Ruffle in the web engine.
    tavrin::RuffleMovieHost::install();
#endif
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tavrin"));
    tavrin::MessageBoxDialogs dialogs;
    if (failure) {
        dialogs.message(failureTitle, *failure);
        return 1;
    }

    if (commandLine.saver.mode == tavrin::SaverMode::Preview)
        return runPreview(program, commandLine);

    // The X11 screen-saver front-ends' window, watched so that the screen
    // saver ends with it; it outlives the window put into it.
    std::optional<tavrin::X11WindowHost> frontEnd;
    std::unique_ptr<QWindow> host;
    QTimer hostWatch;

    tavrin::QtClock clock;
    tavrin::FileRegistryStore registry(tavrin::FileRegistryStore::defaultPath());
    tavrin::Runtime runtime({clock, dialogs, registry});
    tavrin::TWorkForm& form = runtime.form();
    switch (form.createPublication(tavrin::Runtime::startupOptions(commandLine))) {
    case tavrin::StartResult::Started: break;
    case tavrin::StartResult::HandedOver:
    case tavrin::StartResult::Refused: return 0;
    case tavrin::StartResult::Failed:
        printLine(stderr, QStringLiteral("%1: %2: %3")
                              .arg(program, commandLine.publicationFile,
                                   form.failureText().replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified()));
        dialogs.message(QStringLiteral("Tavrin"), form.failureText());
        return 1;
    }
    if (commandLine.saverInWindow) {
        const quint64 id = *commandLine.saver.window;
        frontEnd.emplace();
        const std::optional<QRect> area = frontEnd->supported() ? frontEnd->geometry(id) : std::nullopt;
        if (area && QGuiApplication::platformName() == QLatin1String("xcb"))
            host.reset(QWindow::fromWinId(WId(id)));
        if (!host) {
            printLine(stderr, QStringLiteral("%1: cannot show the screen saver in window 0x%2: %3")
                                  .arg(program, QString::number(id, 16),
                                       area ? QStringLiteral("the display server does not allow it")
                                            : QStringLiteral("no such X11 window")));
            return 1;
        }
        form.embedInto(host.get(), area->size());
        // `id` lives in this block only: the watch keeps its own copy.
        QObject::connect(&hostWatch, &QTimer::timeout, [&, id] {
            // The publication ends as on any close (its scripts run), then
            // the program, whatever the scripts say: its window is gone.
            if (!frontEnd->geometry(id)) {
                hostWatch.stop();
                form.close();
                QCoreApplication::exit(0);
            }
        });
        hostWatch.start(500);
    }
    form.showPublication();
    // --screenshot FILE --quit-after MS: the demo and tests without a display.
    if (commandLine.quitAfterMs >= 0) {
        QTimer::singleShot(commandLine.quitAfterMs, &form, [&] {
            if (!commandLine.screenshotFile.isEmpty() && !form.grab().save(commandLine.screenshotFile))
                std::fprintf(stderr, "tavrin: cannot write %s\n", qPrintable(commandLine.screenshotFile));
            form.close();
            app.quit();
        });
    }
    return app.exec();
}
