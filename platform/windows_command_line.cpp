#include "platform/windows_command_line.h"

namespace tavrin {

QStringList splitWindowsCommandLine(QStringView text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument) {
                arguments.append(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            qsizetype count = 0;
            while (i < n && text[i] == u'\\') {
                ++count;
                ++i;
            }
            if (i < n && text[i] == u'"') {
                current.append(QString(count / 2, u'\\'));
                if (count % 2 == 1) {
                    current.append(u'"');
                    ++i;
                }
                // An even count leaves the quote to work as one.
            } else {
                current.append(QString(count, u'\\'));
            }
            continue;
        }
        if (c == u'"') {
            if (quoted && i + 1 < n && text[i + 1] == u'"') {
                current.append(u'"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.append(c);
        ++i;
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

}  // namespace tavrin
