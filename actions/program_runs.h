#pragma once
// The programs a publication started and watches (the run list), and the
// pure parts of the program actions: what to start for a program text, and
// which program an application reference names.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "hosts/host_ref.h"
#include "hosts/process_host.h"
#include "hosts/publication_clock.h"

namespace tavrin {

struct WatchedProgram {
    QString fileName;  // without folder
    QString variable;  // the handle variable, or empty
    QString exitScript;
    qint64 pid = 0;
    quint64 window = 0;                // its main window once seen (V.WinHandle)
    QString objectName;                // the page object its window is placed in (RunInRectangle)
    std::unique_ptr<ClockTimer> poll;  // every 0.5 s on the publication clock
};

class ProgramRuns {
public:
    // Run numbers are decimal strings of one counter from 0.
    std::map<int, WatchedProgram> runs;
    int next = 0;
    // Timers of programs that ended, kept until no expiry of theirs runs.
    std::vector<std::unique_ptr<ClockTimer>> retired;
    // The publication ends: the programs go on unwatched, except those
    // whose window is placed in one of its objects, which are ended (their
    // window goes with ours).
    void clear(ProcessHost* processes = nullptr)
    {
        if (processes)
            for (const auto& [number, program] : runs)
                if (!program.objectName.isEmpty())
                    processes->terminate(program.pid, 3000);
        runs.clear();
        retired.clear();
    }
};
template <>
ProgramRuns& nullHost<ProgramRuns>();

// What to start for a program text and its parameters.
struct ProgramChoice {
    QString program;  // a host path; empty with `error` set when nothing starts
    QStringList arguments;
    QString error;
};

// `locate` gives the host path of an existing file for a publication name
// (empty when there is none); `onSearchPath` finds a program by file name.
ProgramChoice chooseProgram(const QString& text, const QString& parameters,
                            const std::function<QString(const QString&)>& locate,
                            const std::function<QString(const QString&)>& onSearchPath);

// A program's file name for comparing: no folder, no ".exe", lower case.
QString comparableProgramName(const QString& name);

struct ApplicationMatch {
    enum Kind { None, Run, Process };
    Kind kind = None;
    int run = -1;    // for Run
    qint64 pid = 0;  // for Run and Process
    bool sameUser = false;
};

// The application a reference names: a run number of the list, else the
// last program of the list with that file name, else (not for all digits)
// the first process of that name in `processes()`, called only then.
ApplicationMatch resolveApplication(const QString& reference, const ProgramRuns& runs,
                                    const std::function<std::vector<ProcessEntry>()>& processes);

}  // namespace tavrin
