#pragma once
// The value words of the object actions: colours (a colour name or
// "r,g,b"), fill patterns, font style words and character sets, and the
// whole-number reading that turns anything else into 0.
#include <QtCore/QString>

#include <optional>

namespace tavrin::object_values {

// A whole number; `fallback` for any other text.
int wholeNumber(const QString& text, int fallback = 0);

// A colour parameter as 0x00BBGGRR (system colours 0xFF0000nn): a text
// beginning with a letter names a colour ("Red", "BtnFace": the platform's
// colour identifiers without their "cl"), anything else is up to three
// integers "r,g,b" (missing ones 0, each 0 to 255). Nothing for an invalid
// colour or an empty text.
std::optional<quint32> colour(const QString& text);

// "Solid" 0, "Hollow" 1, else the number (-1 when it is not one).
int fillPattern(const QString& text);

// The style words "BOLD", "ITALIC", "UNDERLINE", "STRIKEOUT" found anywhere
// (any case): 1, 2, 4, 8; none is plain (0).
int fontStyle(const QString& words);

// A character-set identifier ("ANSI_CHARSET") or its number; 1 (the
// default character set) for any other text.
int charset(const QString& text);

}  // namespace tavrin::object_values
