/*
 * Escapes values for transcript lines and writes each line as UTF-8 with its own newline, locked
 * so lines from two threads never mix.
 */
#include "drive/transcript.h"

namespace tavrin::drive {

QString escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\r')
            out += QLatin1String("[#13]");
        else if (c == u'\n')
            out += QLatin1String("[#10]");
        else
            out += c;
    }
    return out;
}

QString escapeDialogText(const QString& text)
{
    QString out = escapeValue(text);
    // Replaced after escapeValue, so the text is escaped once per character kind.
    out.replace(u'"', QLatin1String("[#34]"));
    return out;
}

QString dialogLine(const QString& title, const QString& text, const QString& answer)
{
    return QStringLiteral("dialog \"%1\" \"%2\" -> \"%3\"")
        .arg(escapeDialogText(title), escapeDialogText(text), escapeDialogText(answer));
}

void Transcript::write(const QString& line)
{
    // Encoded before the lock is taken, so the locked part is only writing and flushing.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out_);
    // Flushed per line so nothing waits in the buffer if the process is killed.
    std::fflush(out_);
}

}  // namespace tavrin::drive
