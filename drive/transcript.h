#pragma once
// The transcript the driver writes on standard output, one line per event,
// each line flushed at once so that a run killed half-way still shows how
// far it got. The watchdog of the time-out writes from another thread, so
// writing is locked.
#include <QtCore/QString>

#include <cstdio>
#include <mutex>

namespace tavrin::drive {

// A value as `var` writes it: CR and LF as [#13] and [#10].
QString escapeValue(const QString& value);
// A dialog's title, text or answer: CR, LF and the double quote as [#13],
// [#10] and [#34].
QString escapeDialogText(const QString& text);
// `dialog "TITLE" "TEXT" -> "ANSWER"`
QString dialogLine(const QString& title, const QString& text, const QString& answer);

class Transcript {
public:
    explicit Transcript(std::FILE* out = stdout) : out_(out) {}
    void write(const QString& line);

private:
    std::FILE* out_;
    std::mutex mutex_;
};

}  // namespace tavrin::drive
