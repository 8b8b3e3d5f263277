/*
 * Shared helpers for text objects, reaching the library, variables and pages only through an
 * object's context and window. Files are read from the embedded library or disk, caret-code files
 * become RTF before loading, variable fields take their text from the variable store, hyperlinks
 * assign a variable and run scripts, and a whole document can be restyled. Without a context or
 * window each helper falls back: a plain trimmed path, code page 1252, the field name itself, no
 * hyperlink action, not on the current page.
 */
#include "objects/text_support.h"

#include <QtCore/QFile>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "objects/object_window.h"
#include "objects/rich_text_view.h"
#include "objects/tavrin_obj.h"
#include "platform/path_resolver.h"
#include "richtext/caret_code.h"
#include "richtext/rich_text_format.h"
#include "richtext/variable_fields.h"
#include "startup/container_library.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "window/page_list.h"
#include "window/page_surface.h"

namespace tavrin {

namespace {

ContainerLibrary* libraryOf(const TTavrinObj& object)
{
    // Null without a context or window; the readers then treat the file as a plain disk path.
    const ObjectContext* c = object.context();
    return c && c->window() ? c->window()->library() : nullptr;
}

// Text files larger than this are not shown (a stray huge file must not
// take the memory of the player).
constexpr qint64 kMaxTextFileBytes = 256LL * 1024 * 1024;

}  // namespace

std::optional<QByteArray> readLibraryTextFile(ContainerLibrary* library, const QString& name)
{
    QString diskPath = name;
    if (library) {
        MemoryResult m = library->loadMemberToMemory(name);
        // A nonzero code means not found; the second try uses the member name the library resolves
        // for it.
        if (m.code != 0)
            m = library->loadMemberToMemory(library->resolveMemberName(name));
        if (m.code == 0)
            return m.data;
        // An embedded name missing from the library is not looked for on disk.
        if (PathResolver::isEmbeddedName(name))
            return std::nullopt;
        diskPath = library->resolver().resolve(name);
    }
    QFile file(diskPath);
    // The size is checked before readAll, so a file over 268,435,456 bytes is never read into
    // memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileBytes)
        return std::nullopt;
    return file.readAll();
}

int libraryCodePage(ContainerLibrary* library)
{
    bool ok = false;
    const int n = library ? library->codePage().name().toInt(&ok) : 0;
    // Example: a code page named "1251" gives 1251; a name that is not a positive number gives
    // 1252, as no library does.
    return ok && n > 0 ? n : 1252;
}

std::optional<QByteArray> readPublicationTextFile(const TTavrinObj& object, const QString& fileName)
{
    const ObjectContext* c = object.context();
    // Without a context no variables are substituted; the name is only trimmed.
    const QString name = c ? substituteFileName(c->variables(), fileName) : fileName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return readLibraryTextFile(libraryOf(object), name);
}

int publicationCodePage(const TTavrinObj& object)
{
    return libraryCodePage(libraryOf(object));
}

bool isCaretCodeFile(const QString& fileName)
{
    // Case is ignored, so "notes.txt" and "NOTES.TXT" are both caret-code files and "notes.rtf" is
    // not.
    return PathResolver::extensionPart(fileName.trimmed()).compare(QLatin1String(".TXT"), Qt::CaseInsensitive) == 0;
}

namespace {

std::optional<QByteArray> rtfOfFile(const QString& fileName, const QByteArray& bytes, bool wordWrap)
{
    // Other files pass through unchanged; the loader decides their format.
    if (!isCaretCodeFile(fileName))
        return bytes;
    QByteArray rtf = richtext::caretCodeToRtf(QByteArrayView(bytes), richtext::CaretCodeOptions{wordWrap});
    // An empty conversion counts as failure, so the view or document is not loaded with nothing.
    if (rtf.isEmpty())
        return std::nullopt;
    return rtf;
}

}  // namespace

bool loadTextFileInto(TSpecialWPRichText& view, const QString& fileName, const QByteArray& bytes, bool wordWrap,
                      int codePage)
{
    const std::optional<QByteArray> text = rtfOfFile(fileName, bytes, wordWrap);
    return text && view.loadBytes(*text, codePage).ok;
}

bool loadTextFileInto(QTextDocument& document, const QString& fileName, const QByteArray& bytes, bool wordWrap,
                      int codePage)
{
    const std::optional<QByteArray> text = rtfOfFile(fileName, bytes, wordWrap);
    if (!text)
        return false;
    richtext::RtfReadOptions options;
    options.codePage = codePage;
    // Automatic lets the loader tell RTF from plain text.
    return richtext::loadText(document, *text, richtext::TextKind::Automatic, options).ok;
}

QString variableFieldText(const TTavrinObj& object, const QString& fieldName)
{
    const ObjectContext* c = object.context();
    if (!c)
        return fieldName;
    // Value mode puts each referenced variable's value in place of its reference.
    return substituteVariables(c->variables(), fieldName, SubstitutionMode::Value);
}

QStringList makeVariableFields(const TTavrinObj& object, QTextDocument& document)
{
    // Fields get their current text while being made; their names are returned for the dependency
    // index.
    richtext::createVariableFields(document,
                                   [&object](const QString& name) { return variableFieldText(object, name); });
    return richtext::fieldNames(document);
}

bool refreshVariableField(const TTavrinObj& object, QTextDocument& document, const QString& variable)
{
    const QString field = richtext::findFieldContaining(document, variable);
    if (field.isEmpty())
        return false;
    // The field's name, not the variable alone, is substituted, so nested references are followed.
    return richtext::refreshField(document, field, variableFieldText(object, field));
}

std::optional<QString> followHyperlink(TTavrinObj& object, const richtext::Hyperlink& link, bool bookmarks)
{
    ObjectContext* c = object.context();
    if (!c)
        return std::nullopt;
    // Assigned before the target is checked, so bookmarks and scripts both see the clicked text.
    c->variables().assignVariable(QStringLiteral("[HyperlinkClickedText]"), link.text);
    if (bookmarks && link.target.startsWith(u':'))
        return link.target.mid(1);
    // The line-break mark of scripts (converted hyperlink targets hold it
    // for "|" outside quotes) ends a line.
    QString script = link.target;
    // Each ¶ mark becomes CRLF before the script runs.
    script.replace(QChar(0x00B6), QLatin1String("\r\n"));
    // Deferred, so the script runs after the click handling returns.
    object.runObjectScript(script, event_kind::Hyperlink, script_mode::Deferred);
    return std::nullopt;
}

void applyFontToDocument(QTextDocument& document, const QFont& font, FontStyleMode mode)
{
    // Only the properties set here change; every run keeps the rest (so
    // adding a style keeps the bold and italic the text already has).
    QTextCharFormat format;
    format.setFontFamilies(QStringList{font.family()});
    // A pixel-sized font has no point size, so the text keeps its sizes.
    if (font.pointSizeF() > 0)
        format.setFontPointSize(font.pointSizeF());
    // Replace sets every style, turning off those the font lacks; Add only turns on the ones it
    // has.
    if (mode == FontStyleMode::Replace) {
        format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(font.italic());
        format.setFontUnderline(font.underline());
        format.setFontStrikeOut(font.strikeOut());
    } else {
        if (font.bold())
            format.setFontWeight(QFont::Bold);
        if (font.italic())
            format.setFontItalic(true);
        if (font.underline())
            format.setFontUnderline(true);
        if (font.strikeOut())
            format.setFontStrikeOut(true);
    }
    QTextCursor c(&document);
    c.select(QTextCursor::Document);
    // Merging over the whole document changes only the properties set in the format.
    c.mergeCharFormat(format);
    QFont base = document.defaultFont();
    base.setFamily(font.family());
    if (font.pointSizeF() > 0)
        base.setPointSizeF(font.pointSizeF());
    // The default font follows too, so text without its own family or size matches the runs.
    document.setDefaultFont(base);
}

bool onCurrentPage(const TTavrinObj& object)
{
    const ObjectContext* c = object.context();
    const TTavrinBackground* surface = object.ownerPage();
    if (!c || !c->window() || !c->window()->pages() || !surface)
        return false;
    // Visible relative to the page list, so a page hidden inside it is not current even if the
    // window is shown.
    return surface->isVisibleTo(c->window()->pages());
}

QFont documentFont(const TTavrinObj& object)
{
    QFont f = object.font();
    // Objects hold their size in pixels of a 96-dpi screen; documents in points.
    if (f.pixelSize() > 0)
        f.setPointSizeF(f.pixelSize() * 72.0 / 96.0);
    return f;
}

}  // namespace tavrin
