#pragma once
// Field instructions: the hyperlinks and merge fields the engine understands
// (HYPERLINK "target" [\l "bookmark"], MERGEFIELD name); other fields keep
// their instruction and result text.
#include <QtCore/QString>
#include <QtGui/QTextCharFormat>

namespace tavrin::richtext {

struct FieldInstructionParts {
    QString type;      // upper-cased first word
    QString argument;  // the first argument, unquoted
    QString bookmark;  // HYPERLINK's \l switch
};

FieldInstructionParts parseFieldInstruction(const QString& instruction);

// Marks a run as the result of a field: the instruction and the field's id;
// a hyperlink becomes an anchor with its target ("#bookmark" for \l), a
// merge field gets its name.
void applyField(QTextCharFormat& format, const QString& instruction, int fieldId);

QString hyperlinkInstruction(const QString& target);
QString mergeFieldInstruction(const QString& name);

}  // namespace tavrin::richtext
