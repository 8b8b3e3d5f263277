#pragma once
// Variable fields: `[Name]` references in a document become merge fields
// whose shown text is supplied by the caller (the variable's value), and can
// be refreshed one at a time when a variable changes.
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

class QTextDocument;
class QTextCursor;

namespace tavrin::richtext {

struct TextRange {
    int start = 0, end = 0;
    QString text;
};

// Every "[" ... "]" of visible, unprotected text, extended until it holds as
// many "]" as "[" (so nested references stay whole), within one paragraph.
// An unbalanced "[" is not a reference.
QList<TextRange> findVariableReferences(const QTextDocument& document);

using FieldTextProvider = std::function<QString(const QString& fieldName)>;

// Replaces the range by a merge field with the name, showing `text`.
void replaceWithField(QTextCursor& range, const QString& name, const QString& text);

// Turns every reference into a field named by the upper-cased reference;
// returns how many.
int createVariableFields(QTextDocument& document, const FieldTextProvider& textOf);

// The names of the document's fields in document order, each once.
QStringList fieldNames(const QTextDocument& document);
// The first field whose name contains `part` (case-insensitive), or "".
QString findFieldContaining(const QTextDocument& document, const QString& part);
// The text a field shows now (of its first occurrence).
QString fieldText(const QTextDocument& document, const QString& name);
// Shows `text` in every occurrence of the field; false when there is none.
bool refreshField(QTextDocument& document, const QString& name, const QString& text);

}  // namespace tavrin::richtext
