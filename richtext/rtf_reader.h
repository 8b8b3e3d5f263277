#pragma once
// Reads RTF into a QTextDocument: character and paragraph formatting, simple
// and nested tables, pictures, hyperlink and merge fields, hidden text and
// bookmarks.
// The input is untrusted: nesting, numbers, pictures and tables are capped
// and nothing in it can make the reader recurse or allocate without bound.
#include <QtCore/QByteArrayView>
#include <QtCore/QStringList>

#include "richtext/rtf_picture.h"

class QTextDocument;

namespace tavrin::richtext {

struct RtfReadOptions {
    // The code page of \'hh bytes when the document names none (\ansicpg)
    // and its fonts name no character set.
    int codePage = 1252;
    // Groups nested deeper are read as balanced braces only; their content
    // is dropped.
    int maxGroupDepth = 256;
    // The bytes of one picture (after hex decoding), and of all pictures.
    qsizetype maxPictureBytes = 32 * 1024 * 1024;
    qint64 maxTotalPictureBytes = 128 * 1024 * 1024;
    PictureLimits picture;
    int maxTableColumns = 63;
    // Cells of all tables together: a row costs input bytes but a whole
    // row of cells in memory. Rows beyond the cap are read as paragraphs.
    qint64 maxTableCells = 200'000;
    // Characters of one field instruction, font name or bookmark name.
    int maxNameLength = 4096;
};

struct RtfReadResult {
    bool ok = false;  // false only when the input is not RTF at all
    QString error;
    QStringList warnings;  // what was dropped (pictures, over-deep groups ...)
};

// True when the bytes start (after white space) with "{\rtf".
bool looksLikeRtf(QByteArrayView bytes);

// Replaces the document's content with the RTF. Character formats not given
// by the RTF come from the document's default font.
RtfReadResult readRtf(QByteArrayView rtf, QTextDocument& document, const RtfReadOptions& options = {});

}  // namespace tavrin::richtext
