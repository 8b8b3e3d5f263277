// tavrin: the runtime. Started on its own file it plays the publication
// appended to it; under the player name "DIVava5" it plays the container
// named after "/R".
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <cstdio>

#include "startup/container_library.h"

namespace {

bool isPlayerName(const QString& program) {
    QString base = QFileInfo(program).fileName();
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) base.chop(4);
    return base.compare(QLatin1String("DIVava5"), Qt::CaseInsensitive) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString publicationFile;
    if (isPlayerName(args.value(0))) {
        if (args.size() >= 3 && args[1].compare(QLatin1String("/R"), Qt::CaseInsensitive) == 0)
            publicationFile = args[2];
        if (publicationFile.isEmpty() || !QFileInfo(publicationFile).isFile()) {
            std::fprintf(stderr, "Tavrin 5 Player: This is not an application! Try another exe file.\n");
            return 1;
        }
    } else {
        publicationFile = QCoreApplication::applicationFilePath();
    }
    tavrin::ContainerLibrary library;
    const int code = library.open(publicationFile);
    if (code != tavrin::lib_code::Ok) {
        std::fprintf(stderr, "Unable to access resource data.\n\n%s\n", qPrintable(tavrin::libraryCodeText(code)));
        return 1;
    }
    // The main window comes with the window layer; until then the runtime
    // can only say what it found.
    std::fprintf(stderr, "tavrin: %s holds %lld members; this build has no publication window yet\n",
                 qPrintable(publicationFile), static_cast<long long>(library.members().size()));
    library.close(true);
    return 3;
}
