// tavrin-drive: plays a publication without a screen, follows a scenario
// (clicks, keys, dialog answers, virtual time) and writes a transcript.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#ifdef TAVRIN_WITH_BROWSER
#include "browser/web_engine_setup.h"
#endif
#ifdef TAVRIN_WITH_FLASH
#include "flash/ruffle_movie_host.h"
#endif
#include "drive/drive_session.h"
#include "drive/scenario.h"
#include "drive/transcript.h"

using namespace tavrin::drive;

namespace {

const char kUsage[] = "usage: tavrin-drive [--timeout SECONDS] [--display] SCENARIO CONTAINER [ARGS...]\n"
                      "       tavrin-drive --help | --version\n"
                      "\n"
                      "Plays CONTAINER as the player plays a file given with /R (ARGS become the\n"
                      "publication's command line), follows SCENARIO and writes the transcript on\n"
                      "standard output. Without --display no screen is used and other programs'\n"
                      "windows are scripted (what is done to them goes to the transcript); with\n"
                      "it, the publication and other programs' windows are on the X display.\n"
                      "Exit codes: 0 the scenario ran to its end and every expect held; 1 an\n"
                      "expect failed or the time-out (default 60 s) passed; 2 bad usage or an\n"
                      "unreadable scenario or container.\n";

int usage(const char* why)
{
    if (why)
        std::fprintf(stderr, "tavrin-drive: %s\n", why);
    std::fputs(kUsage, stderr);
    return ExitUsage;
}

// Ends the process when the time is up, whatever the publication is doing
// (a script in an endless loop included): `timeout` is the last line.
class Watchdog {
public:
    Watchdog(Transcript& transcript, int seconds)
        : thread_([this, &transcript, seconds] {
              std::unique_lock lock(mutex_);
              if (cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; }))
                  return;
              transcript.write(QStringLiteral("timeout"));
              std::fflush(stdout);
              std::_Exit(ExitFailed);
          })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv)
{
    int timeout = 60;
    bool display = false;
    int i = 1;
    for (; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return ExitOk;
        }
        if (a == "--version") {
            std::printf("tavrin-drive %s\n", TAVRIN_VERSION);
            return ExitOk;
        }
        if (a == "--display") {
            display = true;
        } else if (a == "--timeout") {
            if (i + 1 >= argc)
                return usage("--timeout needs a number of seconds");
            bool ok = false;
            timeout = QByteArray(argv[++i]).toInt(&ok);
            if (!ok || timeout <= 0)
                return usage("--timeout needs a positive number of seconds");
        } else if (a.startsWith("--")) {
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(a))));
        } else {
            break;
        }
    }
    if (argc - i < 2)
        return usage("SCENARIO and CONTAINER are needed");
    const QString scenarioFile = QString::fromLocal8Bit(argv[i]);
    const QString container = QString::fromLocal8Bit(argv[i + 1]);
    QStringList args;
    for (int k = i + 2; k < argc; ++k)
        args.append(QString::fromLocal8Bit(argv[k]));

    // Without a screen unless asked; at scale 1 so that screenshots are the
    // same on every machine.
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Web browser objects run on the web engine, headless like the rest.
#ifdef TAVRIN_WITH_BROWSER
    tavrin::prepareWebEngine(!display);
#endif
#ifdef TAVRIN_WITH_FLASH
    // Flash objects play their movies with Ruffle in the web engine.
    tavrin::RuffleMovieHost::install();
#endif
    // Qt reads its own options from the arguments; the publication's must
    // stay untouched, so Qt gets the program name only.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    app.setApplicationName(QStringLiteral("tavrin"));
    if (!display)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QFile file(scenarioFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tavrin-drive: cannot read %s: %s\n", qPrintable(scenarioFile),
                     qPrintable(file.errorString()));
        return ExitUsage;
    }
    const ScenarioParse scenario = parseScenario(QString::fromUtf8(file.readAll()));
    if (!scenario.error.isEmpty()) {
        std::fprintf(stderr, "tavrin-drive: %s: %s\n", qPrintable(scenarioFile), qPrintable(scenario.error));
        return ExitUsage;
    }
    const QFileInfo containerInfo(container);
    if (!containerInfo.isFile() || !containerInfo.isReadable()) {
        std::fprintf(stderr, "tavrin-drive: cannot read %s\n", qPrintable(container));
        return ExitUsage;
    }

    Transcript transcript;
    Watchdog watchdog(transcript, timeout);
    DriveSession session(transcript, scenario.commands, display);
    return session.run(container, args);
}
