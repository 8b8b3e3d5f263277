#pragma once
// Other programs on a POSIX system: posix_spawn (never a shell), a reaper
// thread for every child so that none is left a zombie and its end is seen
// without polling, the process list from /proc, and ending a process of
// this user with SIGTERM, then SIGKILL.
#include <memory>

#include "hosts/process_host.h"

namespace tavrin {

class PosixProcessHost final : public ProcessHost {
public:
    PosixProcessHost();
    ~PosixProcessHost() override;
    std::optional<qint64> start(const QString& program, const QStringList& arguments, QString* error) override;
    std::optional<int> exitCode(qint64 pid) override;
    std::vector<ProcessEntry> processes() override;
    bool terminate(qint64 pid, int graceMs) override;
    QString findOnSearchPath(const QString& name) override;

    // The exit code a child gets when a signal ended it: 128 + the signal,
    // as shells report it.
    static int exitCodeOfStatus(int status);

private:
    struct Children;
    // Shared with the reaper threads, which may outlive the host.
    std::shared_ptr<Children> children_;
};

}  // namespace tavrin
