// tavrin-pack: packs a publication source folder into a container or a
// self-contained executable, lists a container and unpacks it again.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tools/pack/check.h"
#include "tools/pack/packer.h"

namespace {

// usage() prints this to standard error and --help prints it to standard output.
const char kUsage[] = "usage: tavrin-pack SRC_DIR -o OUT.pkg [--verbose] [--strict]\n"
                      "       tavrin-pack SRC_DIR --exe -o OUT [--runtime RUNTIME] [--verbose] [--strict]\n"
                      "       tavrin-pack --list FILE [--package]\n"
                      "       tavrin-pack --unpack FILE -o DIR [--package]\n"
                      "       tavrin-pack --check SRC_DIR|FILE [--package]\n"
                      "       tavrin-pack --help | --version\n"
                      "\n"
                      "--exe appends the publication to RUNTIME, by default the stripped runtime\n"
                      "beside this program (tavrin-runtime in a build tree, else tavrin), and says\n"
                      "which one it used.\n"
                      "--verbose lists the files packing leaves out; --strict writes nothing when\n"
                      "the check finds problems in the description.\n"
                      "--package reads FILE as a package for a publication switch (no run-mode\n"
                      "fields in its header); a .pkg is tried that way when the other fails.\n";

// The runtime a self-contained program gets: the build's stripped copy when
// the packer runs from a build tree, else the installed (stripped) runtime.
QString defaultRuntime(const QString& packerFolder)
{
    // For example, if the folder holds a file named tavrin-runtime, that file is used; otherwise
    // the result is the tavrin path in the same folder, whether or not that file exists.
    const QDir dir(packerFolder);
    const QString stripped = dir.filePath(QStringLiteral("tavrin-runtime"));
    return QFileInfo(stripped).isFile() ? stripped : dir.filePath(QStringLiteral("tavrin"));
}

// Exits with 2 for command-line mistakes, apart from 1 for failures; an empty reason prints only
// the usage text.
int usage(const QString& why)
{
    if (!why.isEmpty())
        std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
}

// Every message: "tavrin-pack: FILE: message".
int failed(const QString& error)
{
    std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(error));
    return 1;
}

// A percentage on one line of the terminal, rewritten as it grows; nothing
// when standard error is not a terminal (a log or a pipe).
class ProgressLine {
public:
    // Standard error is tested once, so a run redirected to a log stays silent for its whole life.
    explicit ProgressLine(const char* verb) : verb_(verb), shown_(::isatty(2) == 1) {}
    // Clears the line if finish() was not called, so a later message does not land on a
    // half-written progress line.
    ~ProgressLine() { finish(); }
    void operator()(qint64 done, qint64 total, const QString& name)
    {
        // total <= 0 is skipped, which also avoids dividing by zero.
        if (!shown_ || total <= 0)
            return;
        // For example, 37 of 200 gives 18, because integer division rounds down.
        const int percent = int(done * 100 / total);
        // The line is reprinted only when the percentage or the name changes, which keeps terminal
        // writes few.
        if (percent == last_ && name == lastName_)
            return;
        last_ = percent;
        lastName_ = name;
        // "\r" returns to the line's start, and the name is padded or cut to 60 columns, so a
        // shorter name fully covers a longer one.
        std::fprintf(stderr, "\r%s %3d%% %-60.60s", verb_, percent, qPrintable(name));
        std::fflush(stderr);
        started_ = true;
    }
    void finish()
    {
        // Blanks 80 columns and returns the cursor, leaving an empty line for the next message.
        if (started_)
            std::fprintf(stderr, "\r%-80s\r", "");
        started_ = false;
    }

private:
    const char* verb_;
    bool shown_;
    bool started_ = false;
    int last_ = -1;
    QString lastName_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's own name is dropped.
    QStringList args = app.arguments().mid(1);
    QString output, list, unpack, source, runtime, check;
    bool exe = false, package = false, verbose = false, strict = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves i past it; it returns false when
        // the option is the last argument.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(output))
                return usage(QStringLiteral("-o needs a file name"));
        } else if (a == QLatin1String("--list")) {
            if (!value(list))
                return usage(QStringLiteral("--list needs a file"));
        } else if (a == QLatin1String("--check")) {
            if (!value(check))
                return usage(QStringLiteral("--check needs a folder or a file"));
        } else if (a == QLatin1String("--unpack")) {
            if (!value(unpack))
                return usage(QStringLiteral("--unpack needs a file"));
        } else if (a == QLatin1String("--runtime")) {
            if (!value(runtime))
                return usage(QStringLiteral("--runtime needs a file"));
        } else if (a == QLatin1String("--exe")) {
            exe = true;
        } else if (a == QLatin1String("--package")) {
            package = true;
        } else if (a == QLatin1String("--verbose") || a == QLatin1String("-v")) {
            verbose = true;
        } else if (a == QLatin1String("--strict")) {
            strict = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("--version")) {
            std::printf("tavrin-pack %s\n", TAVRIN_VERSION);
            return 0;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (source.isEmpty()) {
            source = a;
        } else {
            return usage(QStringLiteral("more than one source folder"));
        }
    }

    QString error;
    // Modes are tried in the order list, check, unpack, then packing, and each refuses options
    // that belong to packing.
    if (!list.isEmpty()) {
        if (!source.isEmpty() || !unpack.isEmpty() || !output.isEmpty() || exe)
            return usage(QStringLiteral("--list takes only a file"));
        QTextStream out(stdout);
        if (!tavrin::pack::listContainer(list, package, out, &error)) {
            // Flushed first so that partial listing output comes before the error message.
            out.flush();
            return failed(error);
        }
        return 0;
    }
    if (!check.isEmpty()) {
        if (!source.isEmpty() || !list.isEmpty() || !unpack.isEmpty() || !output.isEmpty() || exe)
            return usage(QStringLiteral("--check takes only a folder or a file"));
        QTextStream out(stdout);
        const int problems = tavrin::pack::checkPublication(check, package, out, &error);
        out.flush();
        if (problems < 0)
            return failed(error);
        // The exit status is 0 with no problems and 1 with problems or an unreadable publication,
        // the same 1 that failed() gives.
        return problems == 0 ? 0 : 1;
    }
    if (!unpack.isEmpty()) {
        if (!source.isEmpty() || exe)
            return usage(QStringLiteral("--unpack takes a file and -o DIR"));
        if (output.isEmpty())
            return usage(QStringLiteral("--unpack needs -o DIR"));
        ProgressLine progress("unpacking");
        // std::ref passes this object itself, so the callback updates its state and the later
        // finish() sees started_.
        const bool ok = tavrin::pack::unpackContainer(unpack, output, package, &error, std::ref(progress));
        progress.finish();
        return ok ? 0 : failed(error);
    }
    if (source.isEmpty())
        return usage(QString());
    if (output.isEmpty())
        return usage(QStringLiteral("packing needs -o OUT"));
    tavrin::pack::PackOptions o;
    o.sourceDir = source;
    o.output = output;
    o.executable = exe;
    o.strict = strict;
    // --runtime has an effect only with --exe; otherwise it is ignored.
    if (exe)
        o.runtimePath = runtime.isEmpty() ? defaultRuntime(app.applicationDirPath()) : runtime;
    tavrin::pack::PackReport report;
    ProgressLine progress("packing");
    const bool ok = tavrin::pack::packFolder(o, &error, std::ref(progress), &report);
    progress.finish();
    if (verbose) {
        for (const auto& left : report.leftOut)
            std::fprintf(stdout, "left out: %s (%s)\n", qPrintable(left.path), qPrintable(left.why));
        std::fflush(stdout);
    }
    // The check's findings, as warnings: the container is written all the
    // same unless --strict.
    const QString description =
        report.descriptionPath.isEmpty() ? QStringLiteral("RUNTIME.PUB") : report.descriptionPath;
    for (const QString& warning : report.warnings) {
        QString line = warning;
        // Warnings start with "RUNTIME.PUB", as problemLines writes them; that prefix is replaced
        // by the description's path, so "RUNTIME.PUB:12: text" names the file as found in the
        // source folder.
        line.replace(0, int(QStringLiteral("RUNTIME.PUB").size()), description);
        std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(line));
    }
    // Warnings are printed even when packing failed, before the error.
    if (!ok)
        return failed(error);
    if (exe) {
        std::printf("%s: made with the runtime %s (%lld bytes)\n", qPrintable(output),
                    qPrintable(QFileInfo(o.runtimePath).absoluteFilePath()),
                    static_cast<long long>(QFileInfo(o.runtimePath).size()));
        std::fflush(stdout);
    }
    // Only reached after a successful pack, so with warnings the output exists and the exit status
    // is still 0.
    if (!report.warnings.isEmpty())
        std::fprintf(stderr,
                     "tavrin-pack: %s: %lld problem%s found by the check; packed all the same (--strict refuses)\n",
                     qPrintable(description), static_cast<long long>(report.warnings.size()),
                     report.warnings.size() == 1 ? "" : "s");
    return 0;
}
