#pragma once
// tavrin-pack --check: reads a publication's description as the runtime
// would and lists, with line numbers, what the runtime will skip, rename or
// not find, what its scripts get wrong (unknown actions, parameter counts,
// open quotes, missing labels, subroutines and pages, object names), and
// what this build cannot run yet.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

namespace tavrin::pack {

struct CheckFinding {
    qint64 line = 0;  // of the description; 0 when about no one line
    QString text;
};

struct CheckReport {
    bool readable = false;
    qint64 lines = 0;
    int pages = 0;
    int objects = 0;
    QList<CheckFinding> problems;  // in line order
    // The actions and object types the publication uses that this build
    // cannot carry out yet, one line each.
    QStringList unsupported;

    int problemCount() const { return int(problems.size()); }
    // "RUNTIME.PUB:LINE: text", one per problem.
    QStringList problemLines() const;
};

// Checks a container file.
CheckReport checkContainer(const QString& container, bool packageForm, QString* error);
// Checks a source folder, packed first as the packer packs it (names and the
// description only). `error` is set when it cannot be read at all.
CheckReport checkSourceFolder(const QString& folder, QString* error);

// `path` is a source folder or a container. Writes one line per problem
// ("RUNTIME.PUB:LINE: text"), a summary and the compatibility report to
// `out`. Returns the number of problems, or -1 when the publication could
// not be read at all (`error` says why).
int checkPublication(const QString& path, bool packageForm, QTextStream& out, QString* error);

}  // namespace tavrin::pack
