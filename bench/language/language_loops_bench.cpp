// The same loops in the script interpreter and in Tcl 8.6, side by side.
// Usage: bench_language_loops [tclsh] [cases]   (default "tclsh8.6", all)
// `cases` picks cases by their letters ("ab"); with "-" as tclsh the Tcl
// side is skipped (for profiling our side alone, e.g. under callgrind).
// Each case prints our time, tclsh's time (measured inside Tcl with
// [clock microseconds], so interpreter start-up is not counted) and the
// ratio. Tcl runs every loop twice: at global level, like our scripts, and
// inside a proc, where Tcl compiles variables to slots.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>

#include <cstdio>

#include "actions/action_families.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "variables/variable_store.h"

using namespace tavrin;

namespace {

struct Case {
    const char* name;
    QStringList ours;   // script lines
    const char* tcl;    // body; runs at global level and in a proc
    QStringList needs;  // actions that must have handlers
};

double tclMicroseconds(const QString& tclsh, const QString& body, bool inProc)
{
    QString script;
    if (inProc)
        script = QStringLiteral("proc bench {} {\n%1\n}\nset t0 [clock microseconds]\nbench\n").arg(body);
    else
        script = QStringLiteral("set t0 [clock microseconds]\n%1\n").arg(body);
    script += QStringLiteral("puts [expr {[clock microseconds] - $t0}]\n");
    QProcess process;
    process.start(tclsh, QStringList());
    if (!process.waitForStarted(10000))
        return -1;
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(600000);
    bool ok = false;
    const double us = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? us : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString tclsh = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tclsh8.6");
    const bool runTcl = tclsh != QLatin1String("-");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const Case cases[] = {
        {"(a) 1,000,000 x Math + If",
         {"SetVar \"[c]\" \"0\"", "Loop \"1\" \"1000000\" \"[i]\"", "Math \"[c]+1\" \"0\" \"[c]\"",
          "If \"[c]\" \">\" \"999999\"", "SetVar \"[done]\" \"yes\"", "EndIf", "EndLoop"},
         "set c 0\nfor {set i 1} {$i <= 1000000} {incr i} {\n set c [expr {$c + 1}]\n"
         " if {$c > 999999} { set done yes }\n}",
         {}},
        {"(b) 100,000-element array",
         {"Loop \"1\" \"100000\" \"[i]\"", "SetVar \"[A[i]]\" \"[i]\"", "EndLoop"},
         "for {set i 1} {$i <= 100000} {incr i} { set A($i) $i }",
         {}},
        {"(c) 100,000 x StrReplace + SubStr",
         {"SetVar \"[s]\" \"the quick brown fox\"", "Loop \"1\" \"100000\" \"[i]\"",
          "StrReplace \"[s]\" \"quick\" \"slow\" \"[t]\"", "SubStr \"[t]\" \"5\" \"4\" \"[u]\"", "EndLoop"},
         "set s {the quick brown fox}\nfor {set i 1} {$i <= 100000} {incr i} {\n"
         " set t [string map {quick slow} $s]\n set u [string range $t 4 7]\n}",
         {"StrReplace", "SubStr"}},
    };

    std::printf("%-36s %12s %14s %8s %14s %8s\n", "case", "ours ms", "tcl global ms", "ratio", "tcl proc ms", "ratio");
    for (const Case& c : cases) {
        if (!only.isEmpty() && !only.contains(QLatin1Char(c.name[1])))
            continue;
        VariableStore store;
        store.setShowErrors(false);
        Interpreter interpreter(store);
        registerBuiltinActionHandlers(interpreter.registry());
        bool available = true;
        for (const QString& name : c.needs) {
            const Action* action = interpreter.registry().findAction(name);
            available = available && action && action->handler;
        }
        if (!available) {
            std::printf("%-36s skipped: its actions are not in this build\n", c.name);
            continue;
        }
        const QString script = c.ours.join(QStringLiteral("\r\n"));
        QElapsedTimer timer;
        timer.start();
        interpreter.runScript(script, 0, event_kind::Startup, object_type::Publication, QString());
        const double ours = double(timer.nsecsElapsed()) / 1e6;
        const QString error = store.lookupVariable(u"LastError");
        if (!error.isEmpty())
            std::printf("  script error: %s\n", qPrintable(error));
        const double global = runTcl ? tclMicroseconds(tclsh, QString::fromLatin1(c.tcl), false) / 1000.0 : -1;
        const double proc = runTcl ? tclMicroseconds(tclsh, QString::fromLatin1(c.tcl), true) / 1000.0 : -1;
        std::printf("%-36s %12.1f %14.1f %8.2f %14.1f %8.2f\n", c.name, ours, global, global > 0 ? ours / global : 0.0,
                    proc, proc > 0 ? ours / proc : 0.0);
    }
    return 0;
}
