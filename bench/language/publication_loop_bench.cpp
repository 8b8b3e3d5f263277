// The interpreter's loop inside a running publication (the window, its
// objects and their variable index attached, as a player runs it) beside
// the same loop in Tcl 8.6 at top level, interleaved, medians of 5 runs.
// Usage: bench_publication_loop [tclsh] [runs]   ("-" as tclsh: ours only)
// Wall time and CPU time are both printed: the machine is shared, and CPU
// time is what a busy neighbour does not inflate. Tcl's CPU time is the
// child's user + system time minus that of a tclsh that runs nothing.
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "actions/registry_store.h"
#include "app/runtime.h"
#include "hosts/publication_clock.h"
#include "language/script_kinds.h"
#include "startup/container_writer.h"
#include "window/runtime_dialogs.h"

using namespace tavrin;

namespace {

// A page with a text that shows one of the loop's variables and a button,
// so the window and the objects listen as in a real publication.
const char kDescription[] =
    "Title=Loop\r\nScreenWidth=320\r\nScreenHeight=200\r\nShowErrors=No\r\nMASTERPAGE\r\nNEWPAGE=One\r\n"
    "OBJECTTYPE=8\r\nNAME=Shown\r\nX=10\r\nY=10\r\nW=200\r\nH=40\r\nTEXT=Done: [done]\r\n"
    "OBJECTTYPE=3\r\nNAME=Go\r\nX=10\r\nY=60\r\nW=80\r\nH=24\r\nTEXT=Go\r\n";

const char kLoop[] = "SetVar \"[c]\" \"0\"\r\nLoop \"1\" \"1000000\" \"[i]\"\r\nMath \"[c]+1\" \"0\" \"[c]\"\r\n"
                     "If \"[c]\" \">\" \"999999\"\r\nSetVar \"[done]\" \"yes\"\r\nEndIf\r\nEndLoop";
const char kTcl[] = "set c 0\nfor {set i 1} {$i <= 1000000} {incr i} {\n set c [expr {$c + 1}]\n"
                    " if {$c > 999999} { set done yes }\n}";

double childCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct TclRun {
    double wallMs = -1;  // timed inside Tcl
    double cpuMs = -1;   // the whole child process
};

TclRun runTcl(const QString& tclsh, const char* body)
{
    TclRun run;
    const double cpu0 = childCpuMs();
    QProcess process;
    process.start(tclsh, QStringList());
    if (!process.waitForStarted(10000))
        return run;
    process.write(QStringLiteral("set t0 [clock microseconds]\n%1\nputs [expr {[clock microseconds] - $t0}]\n")
                      .arg(QString::fromLatin1(body))
                      .toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(600000);
    bool ok = false;
    const double us = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (ok) {
        run.wallMs = us / 1000.0;
        run.cpuMs = childCpuMs() - cpu0;
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString tclsh = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tclsh8.6");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("loop.pkg"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        ContainerWriter writer(out);
        LibRec description;
        description.name = QStringLiteral("RUNTIME.PUB");
        description.kind = 1;
        if (!writer.addMember(description, QByteArray(kDescription), true) || !writer.finish(LibraryHeader{}))
            return 1;
    }
    VirtualClock clock;
    RuntimeDialogs dialogs;
    MemoryRegistryStore registry;
    Runtime runtime({clock, dialogs, registry});
    StartupOptions options;
    options.publicationFile = file;
    options.singleInstance = false;
    options.showSplash = false;
    if (runtime.form().createPublication(options) != StartResult::Started)
        return 1;
    runtime.form().showPublication();
    runtime.form().completeStartWithoutPaint();

    // What a tclsh that runs nothing costs (start-up and exit), taken off
    // its CPU times.
    std::vector<double> idle;
    if (tclsh != QLatin1String("-"))
        for (int r = 0; r < 3; ++r)
            idle.push_back(runTcl(tclsh, "").cpuMs);
    const double tclStart = idle.empty() ? 0 : median(idle);

    std::vector<double> ours, oursCpu, tcl, tclCpu;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = threadCpuMs();
        runtime.interpreter().runScript(QString::fromLatin1(kLoop), 0, event_kind::ObjectClick, 3,
                                        QStringLiteral("Go"));
        oursCpu.push_back(threadCpuMs() - cpu0);
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (tclsh != QLatin1String("-")) {
            const TclRun t = runTcl(tclsh, kTcl);
            tcl.push_back(t.wallMs);
            tclCpu.push_back(t.cpuMs - tclStart);
        }
    }
    const double o = median(ours), t = median(tcl), oc = median(oursCpu), tc = median(tclCpu);
    std::printf("%-58s %10s %10s %8s\n", "1,000,000 x (Loop + Math + If + SetVar) in a publication", "ours ms",
                "tcl ms", "ratio");
    std::printf("%-58s %10.1f %10.1f %8.2f\n", "  wall time (medians of interleaved runs)", o, t, t > 0 ? o / t : 0.0);
    std::printf("%-58s %10.1f %10.1f %8.2f\n", "  CPU time (Tcl: less an idle tclsh's)", oc, tc, tc > 0 ? oc / tc : 0.0);
    return 0;
}
