#pragma once
// The caret-code text format of articles (".TXT" files): plain text whose
// "^" codes switch bold, italic, underline, strike-out, size, colour,
// alignment, hyperlinks and bookmarks, converted to RTF while it is loaded.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

class QIODevice;

namespace tavrin::richtext {

struct CaretCodeOptions {
    // Word wrap on: the lines of a paragraph join with a blank and an empty
    // line ends the paragraph. Off: every line is a paragraph of its own.
    bool wordWrap = true;
};

// Converts caret-code bytes (in the publication's code page) to RTF. Reads
// `input` in blocks of 2048 bytes; a line longer than 32768 characters is
// cut into pieces of the buffer's size. Returns an empty array when the
// device cannot be read (the caller keeps what it had).
QByteArray caretCodeToRtf(QIODevice& input, const CaretCodeOptions& options = {});
QByteArray caretCodeToRtf(QByteArrayView text, const CaretCodeOptions& options = {});

}  // namespace tavrin::richtext
