// tavrin-pack: packs a publication source folder into a container or a
// self-contained executable, lists a container and unpacks it again.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

#include <unistd.h>

#include <cstdio>

#include "tools/pack/check.h"
#include "tools/pack/packer.h"

namespace {

const char kUsage[] = "usage: tavrin-pack SRC_DIR -o OUT.pkg\n"
                      "       tavrin-pack SRC_DIR --exe -o OUT [--runtime RUNTIME]\n"
                      "       tavrin-pack --list FILE [--package]\n"
                      "       tavrin-pack --unpack FILE -o DIR [--package]\n"
                      "       tavrin-pack --check SRC_DIR|FILE [--package]\n"
                      "\n"
                      "--package reads FILE as a package for a publication switch (no run-mode\n"
                      "fields in its header); a .pkg is tried that way when the other fails.\n";

int usage(const QString& why)
{
    if (!why.isEmpty())
        std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString output, list, unpack, source, runtime, check;
    bool exe = false, package = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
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
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (source.isEmpty()) {
            source = a;
        } else {
            return usage(QStringLiteral("more than one source folder"));
        }
    }

    const bool progressShown = ::isatty(2);
    auto progress = [progressShown](int done, int total, const QString& name) {
        if (progressShown)
            std::fprintf(stderr, "\r[%d/%d] %-60.60s", done, total, qPrintable(name));
        if (progressShown && done == total)
            std::fputc('\n', stderr);
    };
    QString error;
    if (!list.isEmpty()) {
        if (!source.isEmpty() || !unpack.isEmpty() || !output.isEmpty() || exe)
            return usage(QStringLiteral("--list takes only a file"));
        QTextStream out(stdout);
        if (!tavrin::pack::listContainer(list, package, out, &error)) {
            out.flush();
            std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(error));
            return 1;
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
            std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(error));
        return problems == 0 ? 0 : 1;
    }
    if (!unpack.isEmpty()) {
        if (!source.isEmpty() || exe)
            return usage(QStringLiteral("--unpack takes a file and -o DIR"));
        if (output.isEmpty())
            return usage(QStringLiteral("--unpack needs -o DIR"));
        if (!tavrin::pack::unpackContainer(unpack, output, package, &error, progress)) {
            std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (source.isEmpty())
        return usage(QString());
    if (output.isEmpty())
        return usage(QStringLiteral("packing needs -o OUT"));
    tavrin::pack::PackOptions o;
    o.sourceDir = source;
    o.output = output;
    o.executable = exe;
    if (exe)
        o.runtimePath = runtime.isEmpty() ? QDir(app.applicationDirPath()).filePath(QStringLiteral("tavrin")) : runtime;
    if (!tavrin::pack::packFolder(o, &error, progress)) {
        std::fprintf(stderr, "tavrin-pack: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
