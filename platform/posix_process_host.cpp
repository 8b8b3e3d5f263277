#include "platform/posix_process_host.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tavrin {

struct PosixProcessHost::Children {
    std::mutex mutex;
    std::map<qint64, std::optional<int>> exitCodes;  // by pid; empty while running
};

PosixProcessHost::PosixProcessHost() : children_(std::make_shared<Children>())
{}

PosixProcessHost::~PosixProcessHost() = default;

int PosixProcessHost::exitCodeOfStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::optional<qint64> PosixProcessHost::start(const QString& program, const QStringList& arguments, QString* error)
{
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The child starts with the default signal handling and nothing blocked,
    // whatever this process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, texts.front().constData(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        if (error)
            *error =
                QStringLiteral("Cannot start \"%1\": %2").arg(program, QString::fromLocal8Bit(std::strerror(failed)));
        return std::nullopt;
    }
    {
        std::lock_guard lock(children_->mutex);
        children_->exitCodes[pid].reset();
    }
    // The reaper waits for the child's end and keeps its exit code.
    std::thread([children = children_, pid] {
        int status = 0;
        pid_t ended = -1;
        do {
            ended = waitpid(pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        std::lock_guard lock(children->mutex);
        children->exitCodes[pid] = ended == pid ? exitCodeOfStatus(status) : -1;
    }).detach();
    return qint64(pid);
}

std::optional<int> PosixProcessHost::exitCode(qint64 pid)
{
    std::lock_guard lock(children_->mutex);
    const auto it = children_->exitCodes.find(pid);
    if (it == children_->exitCodes.end())
        return std::nullopt;
    return it->second;
}

namespace {

// The process's state letter from /proc/PID/stat ('Z' for a zombie), and
// its start time (to tell a reused process id).
struct ProcessStat {
    char state = 0;
    quint64 startTime = 0;
};

std::optional<ProcessStat> readStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // The command name is in parentheses and may hold anything: the fields
    // after the last ")" are plain.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    ProcessStat stat;
    stat.state = fields[0].isEmpty() ? 0 : fields[0][0];
    stat.startTime = fields[19].toULongLong();
    return stat;
}

QString processName(const QString& folder)
{
    // The first argument names the program as it was started; the kernel's
    // name (cut at 15 characters) when there is none.
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        if (!first.isEmpty())
            return QFileInfo(QFile::decodeName(first)).fileName();
    }
    // The program file itself when the arguments cannot be read (another
    // user's process, or one caught between the start and its program).
    const QString program = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    if (!program.isEmpty())
        return QFileInfo(program).fileName();
    QFile comm(folder + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
    return {};
}

bool sameUser(qint64 pid)
{
    struct stat info {};
    const QByteArray path = QStringLiteral("/proc/%1").arg(pid).toLocal8Bit();
    return ::stat(path.constData(), &info) == 0 && info.st_uid == getuid();
}

}  // namespace

std::vector<ProcessEntry> PosixProcessHost::processes()
{
    std::vector<ProcessEntry> list;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const auto stat = readStat(pid);
        if (!stat || stat->state == 'Z')
            continue;
        ProcessEntry e;
        e.pid = pid;
        e.name = processName(QStringLiteral("/proc/") + entry);
        e.sameUser = sameUser(pid);
        if (!e.name.isEmpty())
            list.push_back(e);
    }
    return list;
}

bool PosixProcessHost::terminate(qint64 pid, int graceMs)
{
    if (pid <= 0 || pid == qint64(getpid()) || !sameUser(pid))
        return false;
    const auto stat = readStat(pid);
    if (!stat || stat->state == 'Z')
        return false;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    // The forced end comes later, on a thread of its own, and only to the
    // same process (not one that got its id since).
    const quint64 startTime = stat->startTime;
    std::thread([pid, startTime, graceMs] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
        while (std::chrono::steady_clock::now() < until) {
            const auto now = readStat(pid);
            if (!now || now->state == 'Z' || now->startTime != startTime)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto now = readStat(pid);
        if (now && now->state != 'Z' && now->startTime == startTime)
            ::kill(pid_t(pid), SIGKILL);
    }).detach();
    return true;
}

QString PosixProcessHost::findOnSearchPath(const QString& name)
{
    const QStringList folders = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

}  // namespace tavrin
