#pragma once
// The one way the runtime and its tools rewrite a file: the new content goes
// to a temporary file and replaces the old one in one step, so a failed or
// interrupted write never loses what was there.
//
// What the target is decides how it is written:
//   nothing or a regular file  written beside it, renamed over it
//   a symbolic link            Follow: the file it names is written as above
//                              (created when missing) and the link stays;
//                              Replace: the link itself is replaced
//   a character device, a FIFO written through in place on commit (a FIFO
//                              without a reader is refused, never waited on);
//                              refused under Replace
//   a folder, a block device,  refused: renaming would destroy the entry and
//   a socket                   writing a disk in place would destroy its data
// Write errors are reported, including those only seen when the data reaches
// the target (a full disk, /dev/full).
#include <QtCore/QByteArrayView>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/unique_fd.h"

namespace tavrin {

enum class AtomicLinks {
    Follow,   // a link given as the target stands for the file it names
    Replace,  // a link in the way is replaced, never written through (folders
              // the runtime owns, where someone may have planted one)
};

struct AtomicFileOptions {
    AtomicLinks links = AtomicLinks::Follow;
    // The new file's permissions; by default an existing file's, or 0666
    // less the process umask.
    std::optional<mode_t> mode;
    // An existing entry is an error (EEXIST) instead of being replaced.
    bool noReplace = false;
    // The data reaches the disk before the rename, so a crash leaves the old
    // file or the new one. Off for files a script may rewrite many times a
    // second, where the rename alone is enough on journalling file systems.
    bool sync = true;
};

class AtomicFile {
public:
    // Where a failure happened, for callers that report them differently.
    enum class Step { None, Target, Temporary, Write, Commit };

    explicit AtomicFile(const QString& target, AtomicFileOptions options = {});
    ~AtomicFile();  // an uncommitted temporary file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Looks at the target and makes the temporary file. False on failure.
    bool open();
    // The temporary file: seekable and unbuffered. A caller writing through
    // it checks each write's result (or calls noteFileError()).
    QFile& file() { return file_; }
    bool write(QByteArrayView bytes);
    // Records the file's last error as this write's failure.
    void noteFileError();
    // Moves the content into place; `modified` sets the time of a renamed
    // file. False when anything failed, before or now; the target is then as
    // it was (a device or FIFO may have received part of the data).
    bool commit(const struct timespec* modified = nullptr);

    // The errno value of the first failure (0 when none).
    int error() const { return errno_; }
    Step failedStep() const { return step_; }
    // The system's text for the failure, or why the target was refused.
    QString errorString() const;
    // The file that is written: the target with links followed.
    QString path() const { return path_; }
    bool writesInPlace() const { return inPlace_; }

private:
    bool fail(Step step, int errnoValue, const QString& message = QString());
    bool resolveTarget(struct stat* st, bool* exists);

    QString target_;
    AtomicFileOptions options_;
    QString path_;
    QByteArray temp_;  // the temporary's name while it has one
    UniqueFd tempFd_;
    UniqueFd targetFd_;  // written in place on commit
    QFile file_;
    bool inPlace_ = false;
    bool committed_ = false;
    int errno_ = 0;
    Step step_ = Step::None;
    QString message_;
};

// Writes `bytes` as a whole through AtomicFile. Returns 0 or the errno value
// of the failure; `errorString` receives its text when given.
int writeFileAtomic(const QString& target, QByteArrayView bytes, AtomicFileOptions options = {},
                    QString* errorString = nullptr);

// Removes the temporary files that writers killed before their rename left
// in `folder` (".NAME.tavrin-PID-XXXXXX" of a process that is gone; plain
// files of this user only). Returns how many were removed.
int removeStaleTemporaries(const QString& folder);
// The same, once per folder for the life of the process; AtomicFile calls it
// before its first temporary in a folder.
void removeStaleTemporariesOnce(const QString& folder);

// 0666 less the process umask (read without changing it).
mode_t defaultNewFileMode();

}  // namespace tavrin
