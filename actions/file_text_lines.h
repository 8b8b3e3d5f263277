#pragma once
// Text files read and written by line: FileRead with its sequential-read
// cache, the one writer behind FileWrite, FileInsLine and FileDelLine, and
// FileLen. Lines end at CR LF, LF or a lone CR; text is in the publication's
// code page.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>

#include "actions/file_context.h"

namespace tavrin {

// FileRead's line parameter: "ALL" (any case) is -1, a non-number 0.
qint64 readLineNumber(const QString& parameter);
// FileWrite's line parameter: "APPEND" is 0, "ALL" -1, a non-number 0.
qint64 writeLineNumber(const QString& parameter);

enum class LineWriteMode { Write, Insert, Delete };

struct LineReadResult {
    bool ok = false;  // false: [LastError] = error
    QString text;
    QString error;
};

// The printer and serial port names that FileWrite sends to a device.
bool isDeviceName(const QString& fileParameter);

class TextFileLines {
public:
    struct Options {
        // Opening an existing file that another writer holds is tried this
        // many times in all, this far apart.
        int openAttempts = 11;
        std::chrono::milliseconds retryPause{250};
        // Files longer than this show the busy pointer while rewritten.
        qint64 busyThreshold = 25600;
        // Receives device writes ("LPT1" ...): the text and its line end.
        // Returns the [LastError] text. Without one the device is reported
        // as not available.
        std::function<QString(const QString& device, const QByteArray& bytes)> deviceWriter;
    };

    explicit TextFileLines(FileContext ctx);
    TextFileLines(FileContext ctx, Options options);
    ~TextFileLines();
    TextFileLines(const TextFileLines&) = delete;
    TextFileLines& operator=(const TextFileLines&) = delete;

    void setContext(FileContext ctx) { ctx_ = ctx; }
    const FileContext& context() const { return ctx_; }

    // FileRead: line below 1 reads the whole file unchanged; line N gives
    // line N with each "|" turned into CR LF, "" beyond the end.
    LineReadResult read(const QString& name, qint64 line);
    // FileWrite / FileInsLine / FileDelLine. `literal`: the text was marked
    // literal, so its line breaks and "|" are kept as they are. Returns the
    // [LastError] text.
    QString write(const QString& name, LineWriteMode mode, qint64 line, const QString& text, bool literal = false);
    // FileLen: the number of lines (the count so far when reading fails).
    qint64 lineCount(const QString& name);

    // Forgets the sequential-read position (tests and benchmarks).
    void clearCache();
    // How many times the cache was rebuilt from the file's first line.
    quint64 cacheRestarts() const { return restarts_; }

private:
    struct Cache;
    QString writeDevice(const QString& device, const QString& text);
    QString rewriteLines(const QString& path, LineWriteMode mode, qint64 line, const QByteArray& encoded);
    QString append(const QString& path, const QByteArray& encoded);

    FileContext ctx_;
    Options options_;
    std::unique_ptr<Cache> cache_;
    quint64 writeGeneration_ = 0;
    quint64 restarts_ = 0;
};

}  // namespace tavrin
