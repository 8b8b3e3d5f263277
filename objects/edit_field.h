#pragma once
// TTavrinEditField: a masked single-line edit or a multi-line edit that
// keeps its variable equal to its text, runs its change script on every
// change by the user, and follows the variable silently.
#include "description/object_properties.h"
#include "objects/input_control.h"

class QLineEdit;
class QPlainTextEdit;

namespace tavrin {

// The edit mask of the description ("mask;keep literals;blank") in Qt's
// input mask language, and which characters of the shown text are literals.
struct EditMask {
    QString qtMask;            // empty: no mask
    QList<bool> literal;       // per shown character
    bool keepLiterals = true;  // the literals are part of the text
    QChar blank = u'_';
};
EditMask convertEditMask(const QString& mask);

// "Invalid input value. Use ESC to abandon changes."
extern const char* const kIncompleteMaskText;

class TTavrinEditField : public TTavrinInput {
public:
    TTavrinEditField(QWidget* parent, ObjectContext* context, ObjectType objType);

    // The text as the variable holds it (line breaks CR LF; without the
    // literals of a mask that does not keep them).
    QString editText() const;
    bool multiLine() const { return value(property::MultiLine).toBool(); }
    QLineEdit* lineEdit() const;
    QPlainTextEdit* multiLineEdit() const;

    void notice(ObjectNotice notice, const QString& text) override;

protected:
    void updateCursor() override { setCursor(Qt::IBeamCursor); }
    void valueChanged(QByteArrayView property) override;
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void layoutInner() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool filterMultiLineKey(QPlainTextEdit& edit, QKeyEvent& key);

private:
    void rebuildEditor();
    void applyEditSettings();
    void textChangedByEdit();
    void setFromVariable(const QString& value);
    int maxLength() const;

    bool updatingFromVariable_ = false;
    bool building_ = false;
};

}  // namespace tavrin
