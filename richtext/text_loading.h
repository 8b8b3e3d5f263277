#pragma once
// Loading text of either kind into a document, and reading it back as the
// user sees it (without hidden text), plus the document look-ups the text
// objects need: bookmarks and hyperlinks.
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include "richtext/rtf_reader.h"

class QTextDocument;
class QTextCursor;

namespace tavrin::richtext {

enum class TextKind { Automatic, Rtf, Plain };

struct LoadResult {
    bool ok = false;
    bool wasRtf = false;
    QString error;
    QStringList warnings;
};

// RTF when the bytes start with "{\rtf" (or when asked for), otherwise plain
// text in the code page of the options (UTF-8 when it starts with a UTF-8
// byte order mark); CR LF, LF and CR all end lines.
LoadResult loadText(QTextDocument& document, QByteArrayView bytes, TextKind kind = TextKind::Automatic,
                    const RtfReadOptions& options = {});

// The text without hidden text and marks; paragraphs end with "\n" except
// the last. With a selection, the selected part only.
QString visibleText(const QTextDocument& document);
QString visibleText(const QTextCursor& selection);

// The position of the bookmark's start mark (names compare without regard
// to case), or -1.
int findBookmark(const QTextDocument& document, const QString& name);

struct Hyperlink {
    int start = -1, end = -1;  // the link's text
    QString text;
    QString target;
};
// The hyperlink at a document position; start is -1 when there is none.
Hyperlink hyperlinkAt(const QTextDocument& document, int position);

}  // namespace tavrin::richtext
