/*
 * Removes access-key marks from a caption and keeps each doubled ampersand as one.
 */
#include "dialogs/access_keys.h"

namespace tavrin {

QString stripAccessKeyMarks(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            shown += u'&';
            ++i;
        }
    }
    return shown;
}

}  // namespace tavrin
