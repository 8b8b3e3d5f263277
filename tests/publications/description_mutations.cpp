// description_mutations DRIVER WORK_DIR [--seed N] [--count N] [--timeout S]
//
// Mutates the description of a small publication (made here, with a menu,
// scripts and objects of several families) COUNT times from SEED, packs
// each mutant and plays it with the driver under a short time-out and a
// scenario of a few lines. A mutant passes when the driver ends by itself
// (whatever its exit code: a refused or broken description may fail the
// scenario) within the time-out, without a crash and without a sanitizer
// report. The failing mutants are kept in WORK_DIR/failed-N/ with what
// was done to them; the last line is "N passed, N failed".
//
// The mutations are those that hung the runtime or exhausted its memory:
// numbers replaced by the ends of the integer range, a key repeated
// thousands of times, values millions of characters long (of "[" among
// others), keys of other objects and structure keys out of place, and
// byte flips, deletions and swaps.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <cstdio>
#include <random>
#include <vector>

#include "tools/pack/packer.h"

namespace {

// The publication every mutant starts from: one line a list element.
const char* const kBase[] = {
    "Title=Mutations",
    "ScreenWidth=320",
    "ScreenHeight=240",
    "ShowErrors=No",
    "StartupAction=SetVar \"[Log]\" \"start\"\xB6Loop \"1\" \"3\" \"[i]\"\xB6SetVar \"[Log]\" \"[Log][i]\"\xB6"
    "ENDLOOP",
    "MENUBEGIN",
    "MENUNAME=Run",
    "MENUTEXT=&Run",
    "MENUBEGIN",
    "MENUNAME=Go",
    "MENUTEXT=Go",
    "MENUKEY=$4047",
    "MENUACTION=SetVar \"[Log]\" \"[Log]m\"",
    "MENUEND",
    "MENUEND",
    "MASTERPAGE",
    "NEWPAGE=One",
    "OBJECTTYPE=3",
    "NAME=Go",
    "X=10",
    "Y=10",
    "W=80",
    "H=25",
    "TEXT=Go [Log]",
    "FONTSIZE=10",
    "OBJACTION=SetVar \"[Log]\" \"[Log]c\"\xB6GotoPage \"Two\"",
    "OBJECTTYPE=8",
    "NAME=Words",
    "X=100",
    "Y=10",
    "W=200",
    "H=60",
    "TEXT=Count [Log] and [i]",
    "FONTSIZE=12",
    "OBJECTTYPE=16",
    "NAME=Level",
    "X=10",
    "Y=50",
    "W=120",
    "H=20",
    "VARNAME=Level",
    "OBJECTTYPE=4",
    "NAME=Picture",
    "X=10",
    "Y=80",
    "W=64",
    "H=64",
    "FILENAME=pic.bmp",
    "UPTRANSCOLOR=0",
    "OBJECTTYPE=10",
    "NAME=List",
    "X=150",
    "Y=80",
    "W=120",
    "H=60",
    "TEXT=A\xB6"
    "B\xB6"
    "C",
    "VARNAME=Pick",
    "OBJECTTYPE=9",
    "NAME=Edit",
    "X=150",
    "Y=150",
    "W=120",
    "H=24",
    "VARNAME=Name",
    "NEWPAGE=Two",
    "OBJECTTYPE=5",
    "NAME=Box",
    "X=5",
    "Y=5",
    "W=50",
    "H=50",
    "FILLCOLOR=255",
};

const char kScenario[] = "click Go\nadvance 500\nmenu Run/Go\nvar Log\n";

// Values that were trouble before: the ends of the 32-bit range and just
// past them, and the ends of what the window system holds.
const char* const kNumbers[] = {"0",          "-1",         "1",         "2147483647",  "-2147483648",
                                "2147483648", "4294967295", "$FFFFFFFF", "65535",       "32768",
                                "-32769",     "1073741824", "999999999", "-2147483647", "$80000000"};

// Keys put where they do not belong (objects', pages', structure).
const char* const kKeys[] = {
    "X=",          "Y=",          "W=",         "H=",         "FONTSIZE=", "MENUKEY=",       "NEWPAGE=",
    "OBJECTTYPE=", "TEXT=",       "FILENAME=",  "GROUPBEGIN", "GROUPEND",  "CONTAINERBEGIN", "CONTAINEREND",
    "MENUBEGIN",   "MENUEND",     "MASTERPAGE", "LINEWIDTH=", "TABORDER=", "MIN=",           "VARNAME=",
    "OBJACTION=",  "BEVELWIDTH=", "ANCHOR="};

// Scripts that once never ended or grew without bound.
const char* const kScripts[] = {
    "Loop \"1\" \"3\" \"[PageNumber]\"\xB6SetVar \"[x]\" \"[x]x\"\xB6ENDLOOP",
    "SetVar \"[s]\" \"abcdefgh\"\xB6Loop \"1\" \"40\" \"[k]\"\xB6StrReplace \"[s]\" \"a\" \"[s][s]\" "
    "\"[s]\"\xB6ENDLOOP",
    "SetVar \"[s]\" \"ab\"\xB6Loop \"1\" \"40\" \"[k]\"\xB6SetVar \"[s]\" \"[s][s]\"\xB6ENDLOOP",
    "Loop \"-2147483648\" \"2147483647\" \"[j]\"\xB6"
    "ExitLoop\xB6"
    "ENDLOOP",
};

struct Mutant {
    QList<QByteArray> lines;
    QStringList what;
};

class Mutator {
public:
    explicit Mutator(quint64 seed) : random_(seed) {}

    Mutant make()
    {
        Mutant m;
        for (const char* line : kBase)
            m.lines.append(QByteArray(line));
        const int steps = 1 + below(3);
        for (int i = 0; i < steps; ++i)
            mutate(m);
        return m;
    }

private:
    int below(int n) { return int(random_() % quint64(n)); }
    template <typename T, size_t N>
    const T& pick(const T (&table)[N])
    {
        return table[below(int(N))];
    }
    // A length from 1 to about 2 million, most of them short.
    int length()
    {
        static const int kLengths[] = {1, 10, 300, 5000, 70000, 300000, 2100000};
        return pick(kLengths);
    }

    void mutate(Mutant& m)
    {
        const int at = below(int(m.lines.size()));
        QByteArray& line = m.lines[at];
        const int eq = line.indexOf('=');
        switch (below(10)) {
        case 0:
        case 1:
            if (eq > 0) {
                line = line.left(eq + 1) + pick(kNumbers);
                m.what << QStringLiteral("line %1 = %2").arg(at + 1).arg(QString::fromLatin1(line));
                break;
            }
            [[fallthrough]];
        case 2: {
            const int copies = pick<int>({2, 50, 2000, 5000});
            const QByteArray copy = line;
            for (int i = 0; i < copies; ++i)
                m.lines.insert(at, copy);
            m.what << QStringLiteral("line %1 (%2) repeated %3 times")
                          .arg(at + 1)
                          .arg(QString::fromLatin1(copy.left(40)))
                          .arg(copies);
            break;
        }
        case 3: {
            static const char kFill[] = {'[', ']', 'x', ' ', '\xB6', '"'};
            const char fill = pick(kFill);
            const int n = length();
            line.append(QByteArray(n, fill));
            m.what << QStringLiteral("line %1 lengthened by %2 x '%3'").arg(at + 1).arg(n).arg(QLatin1Char(fill));
            break;
        }
        case 4: {
            const QByteArray key = pick(kKeys);
            const QByteArray entry = key.endsWith('=') ? key + pick(kNumbers) : key;
            m.lines.insert(at, entry);
            m.what << QStringLiteral("inserted at %1: %2").arg(at + 1).arg(QString::fromLatin1(entry));
            break;
        }
        case 5:
            m.what << QStringLiteral("line %1 (%2) deleted").arg(at + 1).arg(QString::fromLatin1(line.left(40)));
            m.lines.removeAt(at);
            break;
        case 6: {
            const int other = below(int(m.lines.size()));
            m.lines.swapItemsAt(at, other);
            m.what << QStringLiteral("lines %1 and %2 swapped").arg(at + 1).arg(other + 1);
            break;
        }
        case 7: {
            if (line.isEmpty())
                break;
            const int flips = 1 + below(4);
            for (int i = 0; i < flips; ++i)
                line[below(int(line.size()))] = char(random_() & 0xFF);
            m.what << QStringLiteral("line %1 bytes flipped: %2").arg(at + 1).arg(QString::fromLatin1(line.toHex()));
            break;
        }
        case 8: {
            const QByteArray entry = QByteArray("OBJACTION=") + pick(kScripts);
            m.lines.insert(at, entry);
            m.what << QStringLiteral("inserted at %1: %2").arg(at + 1).arg(QString::fromLatin1(entry));
            break;
        }
        case 9: {
            const int pages = pick<int>({3, 300, 3000});
            for (int i = 0; i < pages; ++i)
                m.lines.insert(at, "NEWPAGE=Same");
            m.what << QStringLiteral("inserted at %1: %2 pages named Same").arg(at + 1).arg(pages);
            break;
        }
        }
    }

    template <typename T>
    T pick(std::initializer_list<T> values)
    {
        return *(values.begin() + below(int(values.size())));
    }

    std::mt19937_64 random_;
};

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// What a run of the driver says that is not the publication's own doing.
QString trouble(const QProcess& run, bool finished, const QByteArray& out, const QByteArray& err)
{
    if (!finished)
        return QStringLiteral("the driver did not end");
    if (run.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the driver crashed");
    if (err.contains("ERROR: AddressSanitizer") || err.contains("ERROR: LeakSanitizer") ||
        err.contains("runtime error:"))
        return QStringLiteral("sanitizer report");
    if (out.trimmed().endsWith("timeout"))
        return QStringLiteral("time-out");
    if (run.exitCode() > 2)
        return QStringLiteral("exit code %1").arg(run.exitCode());
    return {};
}

int usage()
{
    std::fputs("usage: description_mutations DRIVER WORK_DIR [--seed N] [--count N] [--timeout S]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString driver = QFileInfo(args.takeFirst()).absoluteFilePath();
    const QString work = args.takeFirst();
    quint64 seed = 29;
    int count = 300;
    int timeout = 10;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            return usage();
        const QString value = args.takeFirst();
        bool ok = false;
        if (option == QLatin1String("--seed"))
            seed = value.toULongLong(&ok);
        else if (option == QLatin1String("--count"))
            count = value.toInt(&ok);
        else if (option == QLatin1String("--timeout"))
            timeout = value.toInt(&ok);
        if (!ok)
            return usage();
    }
    QDir(work).removeRecursively();
    const QString source = work + QStringLiteral("/source");
    if (!QDir().mkpath(source))
        return std::fprintf(stderr, "cannot make %s\n", qPrintable(source)), 2;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 30));
    picture.setPixel(0, 7, qRgb(0, 0, 0));
    picture.save(source + QStringLiteral("/pic.bmp"), "BMP");
    const QString scenario = work + QStringLiteral("/scenario.txt");
    writeFile(scenario, kScenario);

    Mutator mutator(seed);
    int passed = 0, failed = 0;
    QElapsedTimer total;
    total.start();
    qint64 slowest = 0;
    for (int n = 1; n <= count; ++n) {
        const Mutant m = mutator.make();
        QByteArray description;
        for (const QByteArray& line : m.lines)
            description += line + "\r\n";
        writeFile(source + QStringLiteral("/RUNTIME.PUB"), description);
        tavrin::pack::PackOptions pack;
        pack.sourceDir = source;
        pack.output = work + QStringLiteral("/mutant.pkg");
        pack.check = false;  // the runtime is under test, not the packer's check
        QString error;
        if (!tavrin::pack::packFolder(pack, &error)) {
            std::fprintf(stderr, "packing failed: %s\n", qPrintable(error));
            return 2;
        }
        QProcess run;
        run.setWorkingDirectory(work);
        run.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer took;
        took.start();
        run.start(driver, {QStringLiteral("--timeout"), QString::number(timeout), scenario, pack.output});
        if (!run.waitForStarted()) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(driver));
            return 2;
        }
        // The driver's own watchdog ends it after the time-out; this only
        // catches a driver that could not even do that.
        const bool finished = run.waitForFinished((timeout + 30) * 1000);
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        slowest = qMax(slowest, took.elapsed());
        const QByteArray out = run.readAllStandardOutput();
        const QByteArray err = run.readAllStandardError();
        const QString why = trouble(run, finished, out, err);
        if (why.isEmpty()) {
            ++passed;
            continue;
        }
        ++failed;
        const QString kept = work + QStringLiteral("/failed-%1").arg(n);
        QDir().mkpath(kept);
        QFile::copy(source + QStringLiteral("/RUNTIME.PUB"), kept + QStringLiteral("/RUNTIME.PUB"));
        QFile::copy(source + QStringLiteral("/pic.bmp"), kept + QStringLiteral("/pic.bmp"));
        writeFile(kept + QStringLiteral("/mutation.txt"), m.what.join(u'\n').toUtf8() + '\n');
        writeFile(kept + QStringLiteral("/stderr.txt"), err);
        std::fprintf(stderr, "mutant %d: %s (%lld ms), kept in %s\n  %s\n%s\n", n, qPrintable(why), took.elapsed(),
                     qPrintable(kept), qPrintable(m.what.join(QStringLiteral("\n  "))), err.right(3000).constData());
    }
    std::printf("seed %llu: %d mutants in %lld s, the slowest %lld ms\n", seed, count, total.elapsed() / 1000, slowest);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
