// tavrin: the runtime. Started on its own file it plays the publication
// appended to it; under the player name "DIVava5" it plays the container
// named after "/R".
#include <QtCore/QFileInfo>
#include <cstdio>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "actions/registry_store.h"
#include "app/command_line.h"
#include "app/runtime.h"
#include "hosts/publication_clock.h"
#include "window/runtime_dialogs.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tavrin"));
    const tavrin::CommandLine commandLine =
        tavrin::parseCommandLine(app.arguments(), QCoreApplication::applicationFilePath());
    tavrin::MessageBoxDialogs dialogs;
    if (commandLine.player &&
        (commandLine.publicationFile.isEmpty() || !QFileInfo(commandLine.publicationFile).isFile())) {
        dialogs.message(QStringLiteral("Tavrin 5 Player"),
                        QStringLiteral("This is not an application! Try another exe file."));
        return 1;
    }

    tavrin::QtClock clock;
    tavrin::FileRegistryStore registry(tavrin::FileRegistryStore::defaultPath());
    tavrin::Runtime runtime({clock, dialogs, registry});
    tavrin::TWorkForm& form = runtime.form();
    switch (form.createPublication(tavrin::Runtime::startupOptions(commandLine))) {
    case tavrin::StartResult::Started: break;
    case tavrin::StartResult::HandedOver:
    case tavrin::StartResult::Refused: return 0;
    case tavrin::StartResult::Failed: dialogs.message(QStringLiteral("Tavrin"), form.failureText()); return 1;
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
