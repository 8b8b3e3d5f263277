#pragma once
// What the rich-text engine keeps in a QTextDocument beyond Qt's own formats.
// RTF knows things Qt's text model has no slot for (hidden text, bookmarks,
// fields, double underline, protected text, the original picture bytes);
// they travel as user properties so that writing a document back to RTF
// loses nothing that was read.
#include <QtGui/QTextFormat>

namespace tavrin::richtext {

// Character (and image) format properties.
enum Property : int {
    // The field instruction of a run that is a field's result text, e.g.
    // `HYPERLINK "http://x"` or `MERGEFIELD [NAME]`. Runs of one field share
    // FieldId, so two neighbouring fields with the same instruction stay two.
    FieldInstruction = QTextFormat::UserProperty + 1,
    FieldId,
    // The name of a variable field (a merge field); its text is the value.
    FieldName,
    // \uldb: Qt has no double underline, the run is drawn single-underlined.
    DoubleUnderline,
    // \protect: searches and variable fields skip it.
    ProtectedText,
    // On a HiddenTextObject: the hidden characters (\v).
    HiddenText,
    // On a BookmarkObject: the bookmark's name, and whether it is the end mark.
    BookmarkName,
    BookmarkEnd,
    // On a picture: the bytes as stored and their kind ("png", "jpeg", "dib"),
    // written back unchanged.
    PictureData,
    PictureFormat,
};

// Inline objects that occupy one U+FFFC character, have no size and draw
// nothing: hidden text and bookmark marks. Keeping them as objects means the
// layout, searches and the visible plain text never see them, while the
// document still holds them in place.
enum ObjectType : int {
    HiddenTextObject = QTextFormat::UserObject + 1,
    BookmarkObject,
};

// The document resource scheme of pictures read from RTF.
inline constexpr char kPictureScheme[] = "rtfpicture";

}  // namespace tavrin::richtext
