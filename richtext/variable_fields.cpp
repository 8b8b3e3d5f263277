/*
 * Turns "[Name]" references in a document's text into merge fields, and reads or updates the text
 * they show later on. findVariableReferences pairs brackets per paragraph within usable text.
 * createVariableFields then replaces the references from last to first through replaceWithField,
 * which gives each field a format carrying its instruction and a fresh id from nextFieldId. Fields
 * are found again by the FieldName property of their fragments: runsOf joins neighbouring
 * fragments of one field, and fieldText and refreshField read or rewrite those runs. An empty
 * shown text is stored as kEmptyFieldMark, so the field always keeps a character that carries its
 * format.
 */
#include "richtext/variable_fields.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <vector>

#include "richtext/rich_text_format.h"
#include "richtext/rtf_field.h"

namespace tavrin::richtext {
namespace {

// An empty value would leave the field without a character to carry its
// format, and it could never be refreshed: it shows a zero-width space.
constexpr char16_t kEmptyFieldMark = 0x200B;

// A reference may not overlap protected text, an object character or a field that already exists.
bool skipped(const QTextCharFormat& f)
{
    return f.boolProperty(ProtectedText) || f.objectType() != QTextFormat::NoObject || f.hasProperty(FieldName);
}

struct FieldRun {
    // Document positions, with end exclusive.
    int start, end;
};

// One run per occurrence of the field, in document order.
QList<FieldRun> runsOf(const QTextDocument& document, const QString& name)
{
    QList<FieldRun> runs;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Names compare exactly; a fragment without the property reads as an empty name.
            if (f.charFormat().stringProperty(FieldName) != name)
                continue;
            // Joining needs every one of these: the last run ends where this fragment starts, the
            // fragment has a non-zero id, both lie in one block, and the character at the run's
            // start has the same id. A field whose id is 0 never joins, so each of its fragments
            // becomes a run of its own.
            const int id = f.charFormat().intProperty(FieldId);
            // Neighbouring fragments of one field (differing in other
            // formatting) form one run.
            if (!runs.isEmpty() && runs.back().end == f.position() && id && runs.back().start >= 0 &&
                document.findBlock(runs.back().start) == b) {
                // QTextCursor only takes a non-const document; this cursor only reads.
                QTextCursor c(const_cast<QTextDocument*>(&document));
                // At start + 1, charFormat is the format of the run's first character.
                c.setPosition(runs.back().start + 1);
                if (c.charFormat().intProperty(FieldId) == id) {
                    runs.back().end = f.position() + f.length();
                    continue;
                }
            }
            runs.append({f.position(), f.position() + f.length()});
        }
    }
    return runs;
}

// Highest id in use plus one, so a new field never shares an id with another; a document without
// ids gives 1.
int nextFieldId(const QTextDocument& document)
{
    int highest = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            highest = qMax(highest, it.fragment().charFormat().intProperty(FieldId));
    return highest + 1;
}

void setFieldText(QTextCursor& range, const QString& text, const QTextCharFormat& format)
{
    // insertText replaces the cursor's selection, if there is one, with the text in the given
    // format.
    range.insertText(text.isEmpty() ? QString(QChar(kEmptyFieldMark)) : text, format);
}

}  // namespace

QList<TextRange> findVariableReferences(const QTextDocument& document)
{
    QList<TextRange> found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        // Which characters may be part of a reference.
        QList<bool> usable(text.size(), true);
        // Marks the characters of skipped fragments as unusable; positions are taken relative to
        // the block.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!skipped(f.charFormat()))
                continue;
            // Bounded by the block text as well as by the fragment.
            for (int i = f.position() - b.position(), e = i + f.length(); i < e && i < text.size(); ++i)
                usable[i] = false;
        }
        // Each "[" is paired with its "]" in one pass (a stack of the open
        // ones, emptied at every character that cannot be part of a
        // reference), so that a text of unmatched "[" takes linear time.
        QList<qsizetype> closing(text.size(), -1);
        std::vector<qsizetype> open;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A skipped character cuts off every open "[" before it from any "]" after it.
            if (!usable[i])
                open.clear();
            else if (text[i] == QLatin1Char('['))
                open.push_back(i);
            else if (text[i] == QLatin1Char(']') && !open.empty()) {
                // The innermost open "[" is paired first: in "[a[b]c]" positions 2 and 4 pair,
                // then 0 and 6.
                closing[open.back()] = i;
                open.pop_back();
            }
        }
        // The outermost pairs are the references.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype j = closing[i];
            if (j < 0)
                continue;
            // end is exclusive, and the text keeps its brackets.
            found.append({b.position() + int(i), b.position() + int(j) + 1, text.mid(i, j - i + 1)});
            // Jumping to the closing bracket leaves out pairs nested inside: "[a[b]c]" gives one
            // reference, while "[x[y]" gives "[y]", because the "[" at 0 never closes.
            i = j;
        }
    }
    return found;
}

void replaceWithField(QTextCursor& range, const QString& name, const QString& text)
{
    QTextDocument* document = range.document();
    QTextCursor at(range);
    at.setPosition(range.selectionStart());
    // One step past the selection start, charFormat is the format of the first replaced character.
    at.movePosition(QTextCursor::NextCharacter);
    QTextCharFormat f = at.charFormat();  // the format of the first replaced character
    // The field keeps the look of the reference's first character and adds the instruction and a
    // new id to it.
    applyField(f, mergeFieldInstruction(name), nextFieldId(*document));
    setFieldText(range, text, f);
}

int createVariableFields(QTextDocument& document, const FieldTextProvider& textOf)
{
    const QList<TextRange> refs = findVariableReferences(document);
    QTextCursor c(&document);
    // The whole replacement becomes one undo step.
    c.beginEditBlock();
    // From the end, so that earlier positions stay valid.
    for (auto it = refs.crbegin(); it != refs.crend(); ++it) {
        // Working from the last reference back keeps the positions of the earlier ones unchanged.
        c.setPosition(it->start);
        c.setPosition(it->end, QTextCursor::KeepAnchor);
        // The name keeps its brackets: "[Name]" gives "[NAME]", and that is what the provider
        // receives.
        const QString name = it->text.toUpper();
        // Without a provider every field shows kEmptyFieldMark.
        replaceWithField(c, name, textOf ? textOf(name) : QString());
    }
    c.endEditBlock();
    // The count of references found, which is also the count of fields created.
    return int(refs.size());
}

QStringList fieldNames(const QTextDocument& document)
{
    QStringList names;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString n = it.fragment().charFormat().stringProperty(FieldName);
            // The name of each field is added at its first occurrence, which keeps document order.
            if (!n.isEmpty() && !names.contains(n))
                names.append(n);
        }
    return names;
}

QString findFieldContaining(const QTextDocument& document, const QString& part)
{
    // Searches in document order, so the first matching name wins.
    for (const QString& n : fieldNames(document))
        if (n.contains(part, Qt::CaseInsensitive))
            return n;
    return {};
}

QString fieldText(const QTextDocument& document, const QString& name)
{
    const QList<FieldRun> runs = runsOf(document, name);
    if (runs.isEmpty())
        return {};
    QTextCursor c(const_cast<QTextDocument*>(&document));
    c.setPosition(runs.front().start);
    c.setPosition(runs.front().end, QTextCursor::KeepAnchor);
    // The mark is removed, so an empty field reads as an empty string.
    return c.selectedText().remove(QChar(kEmptyFieldMark));
}

bool refreshField(QTextDocument& document, const QString& name, const QString& text)
{
    const QList<FieldRun> runs = runsOf(document, name);
    if (runs.isEmpty())
        return false;
    QTextCursor c(&document);
    c.beginEditBlock();
    // Runs are rewritten from the last back, so the positions of earlier runs stay valid while
    // later ones change length.
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        c.setPosition(it->start + 1);
        // The format is read from each run's first character before the run is replaced, so the
        // field keeps its name and id.
        const QTextCharFormat f = c.charFormat();
        c.setPosition(it->start);
        c.setPosition(it->end, QTextCursor::KeepAnchor);
        setFieldText(c, text, f);
    }
    c.endEditBlock();
    return true;
}

}  // namespace tavrin::richtext
