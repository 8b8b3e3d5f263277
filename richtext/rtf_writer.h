#pragma once
// Writes a QTextDocument as RTF: everything the reader understands comes
// back unchanged when read again (text, character and paragraph formats,
// lists, simple tables, pictures, fields, hidden text and bookmarks). The
// output is 7-bit: characters of Windows-1252 as \'hh, all others as \uN.
#include <QtCore/QByteArray>

class QTextDocument;

namespace tavrin::richtext {

QByteArray writeRtf(const QTextDocument& document);

}  // namespace tavrin::richtext
