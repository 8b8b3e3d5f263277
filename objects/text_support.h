#pragma once
// What the text objects share: reading a text file from the publication,
// the text a variable field shows, the hyperlink rule, and changing the
// font of a whole document.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <optional>

#include "richtext/text_loading.h"

class QTextDocument;

namespace tavrin {

class ContainerLibrary;
class TTavrinObj;
class TSpecialWPRichText;

// `name` read from the embedded library (by its name, then as a member file
// name) or from disk (through the publication's path rules; a plain path
// without a library). Nothing when the file is not found or is too large.
std::optional<QByteArray> readLibraryTextFile(ContainerLibrary* library, const QString& name);
// The code page of the library's texts (1252 without one).
int libraryCodePage(ContainerLibrary* library);
// `fileName` with its variables substituted and read from the embedded
// library (by its name, then as a member file name) or from disk (through
// the publication's path rules). Nothing when the file is not found.
std::optional<QByteArray> readPublicationTextFile(const TTavrinObj& object, const QString& fileName);
// The code page of the publication's texts.
int publicationCodePage(const TTavrinObj& object);
// True for a ".TXT" file name (caret-code text).
bool isCaretCodeFile(const QString& fileName);
// Loads a file's bytes into a view: caret-code text is converted to RTF
// first (word wrap as given). False when the conversion or loading failed
// (the view keeps what it had).
bool loadTextFileInto(TSpecialWPRichText& view, const QString& fileName, const QByteArray& bytes, bool wordWrap,
                      int codePage);
bool loadTextFileInto(QTextDocument& document, const QString& fileName, const QByteArray& bytes, bool wordWrap,
                      int codePage);

// The shown text of the variable field NAME ("[NAME]", nesting allowed).
QString variableFieldText(const TTavrinObj& object, const QString& fieldName);
// Turns the references of the document into variable fields; returns their names.
QStringList makeVariableFields(const TTavrinObj& object, QTextDocument& document);
// Refreshes the field whose name contains `variable` ("[NAME]"); false when
// the document has none.
bool refreshVariableField(const TTavrinObj& object, QTextDocument& document, const QString& variable);

// A hyperlink click: [HyperlinkClickedText] becomes the link's text; a
// target starting with ":" is a bookmark (returned, without the colon, when
// `bookmarks` is on); any other target runs as a hyperlink script with the
// line-break mark decoded, deferred.
std::optional<QString> followHyperlink(TTavrinObj& object, const richtext::Hyperlink& link, bool bookmarks);

// How ApplyFont changes the style: 1 adds the font's style, 2 replaces it.
enum class FontStyleMode { Add = 1, Replace = 2 };
// Every character of the document gets the family and size of `font`, and
// its style added or replaced.
void applyFontToDocument(QTextDocument& document, const QFont& font, FontStyleMode mode);
// True when the object's page is the window's current page (or the master
// page shown with it). The first page gets no page-enter notice: its
// objects make their controls at after-load.
bool onCurrentPage(const TTavrinObj& object);

// The object's font as the documents take it (point sizes).
QFont documentFont(const TTavrinObj& object);

}  // namespace tavrin
