// Kills a publication that rewrites its files in a loop, again and again, at
// random moments, and checks after each kill that every file holds an old or
// a new complete content, never a torn one; then lets one last copy run to
// its end and checks that nothing temporary is left behind: no temporary file
// beside a written file, no instance socket.
//
//   kill_writes TAVRIN WORK_FOLDER [--kills N] [--seed S]
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <cstdio>

#include <signal.h>
#include <unistd.h>

#include "support/container_fixture.h"

namespace {

// Each round writes 300 "A" lines and one "END" line into all.txt, all carrying the same round
// number, so a torn write shows as a short file or mixed numbers.
constexpr int kLinesPerWrite = 300;

// One round of the loop writes every file once; [First] and [Last] frame the
// variables so a torn variables file shows as a missing or different [Last].
QByteArray description()
{
    // The checker expects 301 lines, so each | becomes a line of all.txt.
    QByteArray allLines;
    for (int i = 0; i < kLinesPerWrite; ++i)
        allLines += "A[n]|";
    allLines += "END[n]";
    // [Stop] is read only once, before the loop: a copy started without stop.flag loops until it
    // is killed, and one started with it runs exactly one round and then writes done.txt.
    const QByteArray script =
        "SetVar \"[First]\" \"0\"\xB6"
        "SetVar \"[n]\" \"0\"\xB6"
        "SetVar \"[Last]\" \"0\"\xB6"
        "FileExists \"stop.flag\" \"[Stop]\"\xB6"
        "While \"1\" \"=\" \"1\"\xB6"
        "Math \"[n]+1\" \"0\" \"[n]\"\xB6"
        "SetVar \"[First]\" \"[n]\"\xB6"
        "SetVar \"[Last]\" \"[n]\"\xB6"
        "SaveVariables \"vars.txt\"\xB6"
        "FileWrite \"all.txt\" \"ALL\" \"" + allLines + "\"\xB6"
        "FileWrite \"line.txt\" \"2\" \"L[n]\"\xB6"
        "FileInsLine \"ins.txt\" \"2\"\xB6"
        "FileDelLine \"ins.txt\" \"2\"\xB6"
        "RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Kill Test\\Round\" \"[n]\"\xB6"
        "ExtractFile \"embedded:\\\\\\member.bin\" \"extracted.bin\"\xB6"
        "If \"[Stop]\" \"=\" \"True\"\xB6"
        "ExitWhile\xB6"
        "EndIf\xB6"
        "EndWhile\xB6"
        "FileWrite \"done.txt\" \"1\" \"[n]\"\xB6"
        "Exit \"\" \"\"";
    // A small window with error messages switched off, whose startup script is the write loop.
    return "Title=Kill Test\r\nShowErrors=No\r\nScreenWidth=120\r\nScreenHeight=80\r\n"
           "StartupAction=" + script + "\r\nMASTERPAGE\r\nNEWPAGE=Only\r\n";
}

QByteArray memberBytes()
{
    // 256 KiB from a generator with a fixed seed, so extracted.bin can be compared with the same
    // bytes on every run.
    QByteArray data(256 * 1024, Qt::Uninitialized);
    QRandomGenerator fixed(7);
    for (char& c : data)
        c = static_cast<char>(fixed.bounded(256));
    return data;
}

// Splits on \n, drops the empty piece after a final newline and strips \r, so "a\r\nb\r\n" gives
// {"a", "b"}.
QList<QByteArray> linesOf(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

struct Checker {
    QString folder;
    QString registryFile;
    QByteArray member;
    QStringList faults;
    // The caller sets this to 0 before each check, so it reflects only the vars.txt present at
    // that check.
    qint64 lastRound = 0;  // the round the last variables file was saved in

    void fault(const QString& file, const QString& why, const QByteArray& content)
    {
        // Keeps the first 80 bytes, percent-encoded except for space, | and =, so a torn file can
        // be seen in the report.
        faults << QStringLiteral("%1: %2 (%3 bytes: %4)")
                      .arg(file, why)
                      .arg(content.size())
                      .arg(QString::fromLatin1(content.left(80).toPercentEncoding(" |=")));
    }

    // No value means the file does not exist; an empty array means it exists but could not be
    // opened, which the content checks then count as torn.
    std::optional<QByteArray> read(const QString& name)
    {
        QFile f(folder + u'/' + name);
        if (!f.exists())
            return std::nullopt;
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    void check()
    {
        static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
        // all.txt is whole when all 300 lines equal "A" plus the round number taken from the END
        // line, e.g. "A12" 300 times and then "END12"; if it is missing there is no fault, because
        // a copy may be killed before its first write.
        if (auto c = read(QStringLiteral("all.txt"))) {
            const QList<QByteArray> lines = linesOf(*c);
            bool whole = lines.size() == kLinesPerWrite + 1 && lines.last().startsWith("END");
            const QByteArray round = whole ? lines.last().mid(3) : QByteArray();
            for (int i = 0; whole && i < kLinesPerWrite; ++i)
                whole = lines[i] == "A" + round;
            if (!whole)
                fault(QStringLiteral("all.txt"), QStringLiteral("torn"), *c);
        }
        if (auto c = read(QStringLiteral("line.txt"))) {
            const QList<QByteArray> lines = linesOf(*c);
            if (lines.size() != 3 || lines[0] != "head" || lines[2] != "tail" || !lines[1].startsWith('L'))
                fault(QStringLiteral("line.txt"), QStringLiteral("torn"), *c);
        } else {
            // line.txt and ins.txt exist before the first copy starts, so their absence counts as
            // a fault.
            fault(QStringLiteral("line.txt"), QStringLiteral("lost"), {});
        }
        if (auto c = read(QStringLiteral("ins.txt"))) {
            const QList<QByteArray> lines = linesOf(*c);
            // Each round inserts a blank second line and deletes it again;
            // a kill between the two leaves one blank line more.
            bool whole = lines.size() >= 3 && lines.first() == "a" && lines[lines.size() - 2] == "b" &&
                lines.last() == "c";
            for (qsizetype i = 1; whole && i < lines.size() - 2; ++i)
                whole = lines[i].isEmpty();
            if (!whole)
                fault(QStringLiteral("ins.txt"), QStringLiteral("torn"), *c);
        } else {
            fault(QStringLiteral("ins.txt"), QStringLiteral("lost"), {});
        }
        if (auto c = read(QStringLiteral("vars.txt"))) {
            QByteArray first, last;
            for (const QByteArray& line : linesOf(*c)) {
                if (line.startsWith("First="))
                    first = line.mid(6);
                if (line.startsWith("Last="))
                    last = line.mid(5);
            }
            // First and Last are both set to n before each save, so a missing value, two different
            // values or a missing final \r\n marks a torn file; a whole file records its round.
            if (first.isEmpty() || first != last || !c->endsWith("\r\n"))
                fault(QStringLiteral("vars.txt"), QStringLiteral("torn"), *c);
            else
                lastRound = first.toLongLong();
        }
        // extracted.bin may be missing, but when it exists it must equal the member byte for byte.
        if (auto c = read(QStringLiteral("extracted.bin")); c && *c != member)
            fault(QStringLiteral("extracted.bin"), QStringLiteral("torn"), *c);
        QFile registry(registryFile);
        // The registry file must parse as JSON whenever it exists; its absence is not a fault.
        if (registry.open(QIODevice::ReadOnly)) {
            const QByteArray c = registry.readAll();
            QJsonParseError error;
            QJsonDocument::fromJson(c, &error);
            if (error.error != QJsonParseError::NoError)
                fault(registryFile, QStringLiteral("torn: ") + error.errorString(), c);
        }
    }
};

QStringList temporariesIn(const QString& folder)
{
    // The temporaries are hidden files whose names contain ".tavrin-"; they are listed so their
    // number can be counted.
    return QDir(folder).entryList({QStringLiteral(".*.tavrin-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Fewer than two arguments prints the usage and exits with 2; a start failure or a copy that
    // ends by itself exits with 1.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kill_writes TAVRIN WORK_FOLDER [--kills N] [--seed S]\n");
        return 2;
    }
    const QString program = QFileInfo(args[1]).absoluteFilePath();
    const QString work = QDir(args[2]).absolutePath();
    int kills = 200;
    quint32 seed = 1;
    // Options are read in pairs from the third argument on; unknown names are skipped, and a final
    // option without a value is ignored.
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--kills"))
            kills = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
    }
    // Each run starts from an empty work folder, so files from an earlier run cannot pass or fail
    // the checks.
    QDir(work).removeRecursively();
    const QString pub = work + QStringLiteral("/pub");
    const QString config = work + QStringLiteral("/config");
    const QString runtimeFolder = work + QStringLiteral("/run");
    for (const QString& f : {pub, config, runtimeFolder})
        QDir().mkpath(f);
    // The runtime folder is made owner-only, the mode the XDG base directory rules require for
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    tavrin::test::FixtureContainer container;
    // The package holds the description and the member that ExtractFile copies out.
    container.singleInstance = 1;
    container.add("RUNTIME.PUB", description(), true, 1);
    const QByteArray member = memberBytes();
    container.add("member.bin", member, true);
    const QString file = container.writeTo(pub + QStringLiteral("/killtest.pkg"));
    auto put = [&](const char* name, const QByteArray& content) {
        QFile f(pub + u'/' + QString::fromLatin1(name));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    // Seeds the two files with the content their checks expect.
    if (!put("line.txt", "head\r\nL0\r\ntail\r\n") || !put("ins.txt", "a\r\nb\r\nc\r\n")) {
        std::fprintf(stderr, "kill_writes: cannot write into %s\n", qPrintable(pub));
        return 2;
    }

    // Config and runtime folders inside the work folder, so registry.json and the instance sockets
    // can be found and checked there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // Killing is the test: a sanitizer build must not report at the kill.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    Checker checker{pub, config + QStringLiteral("/tavrin/registry.json"), member, {}};
    QRandomGenerator random(seed);
    int rounds = 0;
    qint64 roundsKilled = 0;
    qint64 temporariesSeen = 0;  // left by killed copies, for the next to remove
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < kills; ++k) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pub);
        p.start(program, {file});
        if (!p.waitForStarted(10000)) {
            std::fprintf(stderr, "kill_writes: cannot start %s: %s\n", qPrintable(program), qPrintable(p.errorString()));
            return 1;
        }
        // Most kills land inside the write loop, some during start-up.
        QThread::msleep(random.bounded(50u, 700u));
        // A copy that has already ended was not killed inside its loop, so the run fails at once
        // and shows its error output.
        if (p.state() != QProcess::Running) {
            std::fprintf(stderr, "kill_writes: the publication ended by itself (exit %d): %s\n", p.exitCode(),
                         p.readAllStandardError().constData());
            return 1;
        }
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        // Resets the round count, so a copy killed before it saved vars.txt adds nothing.
        checker.lastRound = 0;
        checker.check();
        // Removed after each check, so the next copy's rounds are counted
        // from its own file.
        roundsKilled += checker.lastRound;
        // Temporaries left by a killed copy are only counted here; a fault is raised only if they
        // are still there after the last copy.
        temporariesSeen += temporariesIn(pub).size() + temporariesIn(config + QStringLiteral("/tavrin")).size();
        ::unlink(QFile::encodeName(pub + QStringLiteral("/vars.txt")).constData());
        // Stops at the first kill that leaves a fault, which keeps the contents of that moment for
        // the report.
        if (!checker.faults.isEmpty())
            break;
    }
    const qint64 killMs = clock.elapsed();

    // The last copy runs one round to its end and quits.
    put("stop.flag", "");
    // This copy starts after stop.flag exists, so it reads [Stop] as set and leaves after one
    // round.
    QProcess last;
    last.setProcessEnvironment(env);
    last.setWorkingDirectory(pub);
    last.start(program, {file});
    // A copy that is still running after 30 seconds did not stop by itself.
    if (!last.waitForFinished(30000))
        checker.faults << QStringLiteral("the last copy did not end by itself");
    checker.check();
    // done.txt is written only after the loop ends, so its absence means the round did not finish.
    if (!QFile::exists(pub + QStringLiteral("/done.txt")))
        checker.faults << QStringLiteral("the last copy did not run its round: ") +
                QString::fromLocal8Bit(last.readAllStandardError());
    // The last copy must have removed the temporaries that killed copies left behind.
    QStringList left = temporariesIn(pub) + temporariesIn(config + QStringLiteral("/tavrin"));
    if (!left.isEmpty())
        checker.faults << QStringLiteral("temporary files left: ") + left.join(u' ');
    const QStringList sockets =
        QDir(runtimeFolder).entryList({QStringLiteral("tavrin-instance-*")}, QDir::System | QDir::Files);
    if (!sockets.isEmpty())
        checker.faults << QStringLiteral("instance sockets left: ") + sockets.join(u' ');
    if (auto c = checker.read(QStringLiteral("done.txt")))
        rounds = linesOf(*c).value(0).toInt();

    std::printf("kill_writes: %d kills in %lld ms, seed %u, after %lld rounds of writes in all; %lld temporary "
                "files left by killed copies; the last copy ran round %d\n",
                kills, killMs, seed, roundsKilled, temporariesSeen, rounds);
    for (const QString& f : checker.faults)
        std::printf("FAULT %s\n", qPrintable(f));
    // Exits with 0 only when no check found a fault.
    return checker.faults.isEmpty() ? 0 : 1;
}
