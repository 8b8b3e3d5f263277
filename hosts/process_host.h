#pragma once
// Other programs for Run, CloseApp and IsAppRunning: starting a program,
// seeing it end, the system's process list and ending a process. The
// actions decide what to start and keep the run list; the host talks to the
// system. QtCore only.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

#include "hosts/host_ref.h"

namespace tavrin {

struct ProcessEntry {
    qint64 pid = 0;
    QString name;  // the program's file name, without folder
    bool sameUser = false;
};

class ProcessHost {
public:
    virtual ~ProcessHost() = default;
    // Starts `program` (a host path) with `arguments`; its process id, or
    // nothing with `error` set to the system's reason.
    virtual std::optional<qint64> start(const QString& program, const QStringList& arguments, QString* error) = 0;
    // A program started here: its exit code once it has ended, nothing while
    // it runs. Its end is seen (and the child reaped) even when nobody asks.
    virtual std::optional<int> exitCode(qint64 pid) = 0;
    // The running processes (the ones that ended but were not reaped left
    // out).
    virtual std::vector<ProcessEntry> processes() = 0;
    // Ends a process of this user: asks it to end, and after `graceMs` ends
    // it by force if it still runs. False when it is not ours or is gone.
    virtual bool terminate(qint64 pid, int graceMs) = 0;
    // `name` (a file name without folder) along the system's search path;
    // empty when it is not there.
    virtual QString findOnSearchPath(const QString& name) = 0;
};

// No other programs: nothing starts, no process is listed.
class NullProcessHost final : public ProcessHost {
public:
    std::optional<qint64> start(const QString&, const QStringList&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("Starting other programs is not supported here.");
        return std::nullopt;
    }
    std::optional<int> exitCode(qint64) override { return std::nullopt; }
    std::vector<ProcessEntry> processes() override { return {}; }
    bool terminate(qint64, int) override { return false; }
    QString findOnSearchPath(const QString&) override { return {}; }
};
template <>
ProcessHost& nullHost<ProcessHost>();

}  // namespace tavrin
