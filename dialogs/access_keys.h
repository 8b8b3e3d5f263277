#pragma once
// Captions with access keys, as menus and buttons write them: a lone "&"
// marks the letter after it as the access key (shown underlined), "&&" is an
// ampersand.
#include <QtCore/QString>

namespace tavrin {

// The caption as the user reads it: each "&&" becomes "&", every other "&"
// (a trailing one too) is dropped.
QString stripAccessKeyMarks(const QString& caption);

}  // namespace tavrin
