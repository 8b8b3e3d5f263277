#pragma once
// Helpers for the rich-text tests: reading RTF from a string, and a short
// description of a document's runs to compare against.
#include <QtCore/QString>
#include <QtGui/QTextDocument>
#include <memory>

#include "richtext/rtf_reader.h"

namespace tavrin::test {

std::unique_ptr<QTextDocument> readDocument(const QByteArray& rtf, richtext::RtfReadResult* result = nullptr,
                                            const richtext::RtfReadOptions& options = {});

// One line per paragraph; runs separated by "|", each as "text" followed by
// its attributes in braces: b i u uu s (strike) h:TEXT (hidden object)
// fsN (half points) f:FAMILY c:#rrggbb bg:#rrggbb link:TARGET field:NAME
// bm:NAME sup sub prot img:WxH.
QString describe(const QTextDocument& doc);

// The image as PNG bytes, and those bytes as RTF hex.
QByteArray pngBytes(int w, int h, QRgb colour);
QByteArray jpegBytes(int w, int h, QRgb colour);

}  // namespace tavrin::test
