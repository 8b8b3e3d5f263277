#pragma once
// The publication loader: streams the description out of the embedded file
// library, cuts it into records and applies them in file order to the
// publication settings, the page list, the current page, groups and
// containers, objects and menus. It reaches those through LoadTarget, which
// the main window implements (and DescriptionModel, a plain data target, for
// the packer's check and the tests).
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <memory>

#include "description/key_table.h"
#include "description/load_target.h"
#include "description/publication_settings.h"
#include "description/record_reader.h"

namespace tavrin {

class CodePage;
class ContainerLibrary;

// How the publication runs; some header keys depend on it.
struct LoadContext {
    quint8 runMode = 0;          // 0 window, 1 screen saver, 2 tray, 3 package
    bool configureMode = false;  // the screen saver's settings or preview modes
    quint8 testRun = 0;
    bool runningAsScreenSaver() const { return runMode == 1 && !configureMode; }
};

struct LoadLimits {
    qsizetype maxLineBytes = description::kDefaultMaxLineBytes;
    // Groups, containers and sub-menus deeper than this stop the load: no
    // publication needs it, and every level is a widget level later.
    int maxNesting = 100;
};

struct LoadResult {
    bool ok = false;
    QString error;  // why the load failed
    qint64 lines = 0;
};

class PublicationLoader {
public:
    explicit PublicationLoader(LoadTarget& target, LoadObserver* observer = nullptr, LoadContext context = {},
                               LoadLimits limits = {});
    ~PublicationLoader();
    PublicationLoader(const PublicationLoader&) = delete;
    PublicationLoader& operator=(const PublicationLoader&) = delete;

    // Reads the member "RUNTIME.PUB" (or `memberName`) of the library. The
    // description is hidden again right after the lookup.
    LoadResult load(ContainerLibrary& library, const QString& memberName = QStringLiteral("RUNTIME.PUB"));
    // The same on description bytes at hand (the packer's check, tests).
    LoadResult loadBytes(QByteArrayView description, const CodePage& codePage);

    const description::PublicationSettings& settings() const;

private:
    class Applier;
    LoadResult finish(qint64 lines);
    std::unique_ptr<Applier> applier_;
    LoadTarget& target_;
    LoadObserver* observer_;
    LoadContext context_;
    LoadLimits limits_;
};

}  // namespace tavrin
