/*
 * Hosts an edit page object whose inner control is a one-line QLineEdit or a multi-line
 * QPlainTextEdit, chosen by MultiLine and rebuilt when the properties that shape the control
 * change. The EditMask property text is translated by convertEditMask into a Qt input mask plus a
 * per-position literal map, which editText uses to strip literals. Typed text flows into the bound
 * variable and the change script, and variable changes flow back through setFromVariable. The
 * guard flags building_ and updatingFromVariable_ stop each direction from echoing into the other.
 * An event filter on the editor handles focus loss, file drops and, for multi-line edits, key
 * rules that a validator would give a line edit.
 */
#include "objects/edit_field.h"

#include <QtGui/QValidator>
#include <QtWidgets/QLineEdit>
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtWidgets/QPlainTextEdit>

#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace P = property;

// Stored in [LastError] when focus leaves a masked line edit whose entry is incomplete.
const char* const kIncompleteMaskText = "Invalid input value. Use ESC to abandon changes.";

namespace {

// Used when MaxLength is zero or negative, and also as the cap on larger values: MaxLength 70000
// gives 60000.
constexpr int kDefaultMaxLength = 60000;

// Upper or lower case for typed letters, digits only for a numbers field.
class EditCaseValidator : public QValidator {
public:
    EditCaseValidator(int charCase, bool digitsOnly, QObject* parent)
        : QValidator(parent), charCase_(charCase), digitsOnly_(digitsOnly)
    {}
    // Never returns Intermediate: input is either rejected outright or case-converted in place and
    // accepted; charCase 1 means upper, 2 lower, and anything else leaves the case alone.
    State validate(QString& input, int&) const override
    {
        // isDigit alone also passes digits from other scripts; the below-128 test limits input to
        // '0' through '9'.
        if (digitsOnly_)
            for (QChar c : std::as_const(input))
                if (!(c.isDigit() && c.unicode() < 128))
                    return Invalid;
        if (charCase_ == 1)
            input = input.toUpper();
        else if (charCase_ == 2)
            input = input.toLower();
        return Acceptable;
    }

private:
    int charCase_;
    bool digitsOnly_;
};

// Normalises every line break to CRLF, e.g. "a\rb\r\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc";
// converting CRLF and lone CR to LF first keeps existing CRLF pairs from doubling.
QString toCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

// Reads "mask;keepLiterals;blank", e.g. "(999);0;_" gives qtMask "(000);_" and literal
// [true,false,false,false,true].
EditMask convertEditMask(const QString& text)
{
    EditMask m;
    const QStringList fields = text.split(u';');
    const QString mask = fields.value(0);
    // An empty mask leaves qtMask empty, which clears any Qt input mask and makes editText return
    // the plain text.
    if (mask.isEmpty())
        return m;
    // Any second field other than "0" keeps the literals in the value.
    if (fields.size() > 1)
        m.keepLiterals = fields.at(1).trimmed() != QLatin1String("0");
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        m.blank = fields.at(2).at(0);
    // Qt mask meta-characters, including ';' which separates Qt's blank character; a literal that
    // is one of these gets a backslash.
    static const QString kQtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        auto input = [&](QChar qt) {
            m.qtMask.append(qt);
            m.literal.append(false);
        };
        auto literal = [&](QChar ch) {
            if (kQtSpecial.contains(ch))
                m.qtMask.append(u'\\');
            m.qtMask.append(ch);
            m.literal.append(true);
        };
        switch (c.unicode()) {
        // The source mask and Qt swap the meanings of '0' and '9'.
        case '0': input(u'9'); break;  // digit, required
        case '9': input(u'0'); break;  // digit, optional
        case '#': input(u'#'); break;
        case 'L': input(u'A'); break;  // letter, required
        case 'l': input(u'a'); break;
        case 'A': input(u'N'); break;  // letter or digit, required
        case 'a': input(u'n'); break;
        case 'C': input(u'X'); break;  // any character, required
        case 'c': input(u'x'); break;
        // Case switches add no entry to literal, so literal stays aligned with displayed
        // positions, as are Qt's own case switches.
        case '>': m.qtMask.append(u'>'); break;
        case '<':
            // The pair "<>" turns case conversion off, which Qt writes as '!'.
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                m.qtMask.append(u'!');
                ++i;
            } else {
                m.qtMask.append(u'<');
            }
            break;
        case '!': break;  // blanks trimmed: not used here
        case '\\':
            // A trailing backslash with nothing after it is dropped.
            if (i + 1 < mask.size())
                literal(mask.at(++i));
            break;
        default: literal(c); break;
        }
    }
    // Qt takes the character after ';' as the blank shown in empty positions.
    m.qtMask.append(u';');
    m.qtMask.append(m.blank);
    return m;
}

TTavrinEditField::TTavrinEditField(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinInput(parent, context, objType)
{
    rebuildEditor();
}

QLineEdit* TTavrinEditField::lineEdit() const
{
    // qobject_cast yields null for the other editor kind, so after a build exactly one of lineEdit
    // and multiLineEdit is non-null.
    return qobject_cast<QLineEdit*>(innerControl());
}
QPlainTextEdit* TTavrinEditField::multiLineEdit() const
{
    return qobject_cast<QPlainTextEdit*>(innerControl());
}

int TTavrinEditField::maxLength() const
{
    const int n = value(P::MaxLength).toInt();
    return n > 0 ? qMin(n, kDefaultMaxLength) : kDefaultMaxLength;
}

void TTavrinEditField::rebuildEditor()
{
    // The text survives the swap between one-line and multi-line; on the first build there is no
    // control yet, so it starts empty.
    const QString kept = innerControl() ? editText() : QString();
    // Setting the kept text fires textChanged; building_ keeps that from reaching the variable or
    // scripts.
    building_ = true;
    QWidget* editor = nullptr;
    if (multiLine()) {
        auto* e = new QPlainTextEdit(this);
        e->setFrameShape(QFrame::NoFrame);
        e->setLineWrapMode(value(P::WordWrap).toBool() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        const bool bars = value(P::ScrollBar).toBool();
        e->setVerticalScrollBarPolicy(bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(bars && !value(P::WordWrap).toBool() ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
        // The plain-text edit holds LF breaks, so stored CRLF pairs are reduced to LF before it
        // takes the text.
        e->setPlainText(QString(kept).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        connect(e, &QPlainTextEdit::textChanged, this, [this] { textChangedByEdit(); });
        // Drops on a QPlainTextEdit arrive at its viewport, not the edit itself, so both are
        // filtered.
        e->viewport()->installEventFilter(this);  // drops land on the viewport
        editor = e;
    } else {
        auto* e = new QLineEdit(this);
        e->setFrame(false);
        e->setText(kept);
        connect(e, &QLineEdit::textChanged, this, [this] { textChangedByEdit(); });
        editor = e;
    }
    editor->setFont(font());
    editor->installEventFilter(this);
    setInnerControl(editor);
    // Only a line edit gets these settings; a multi-line edit gets them from filterMultiLineKey.
    applyEditSettings();
    building_ = false;
}

void TTavrinEditField::applyEditSettings()
{
    QLineEdit* e = lineEdit();
    if (!e)
        return;
    const bool numbers = value(P::NumbersOnly).toBool();
    e->setMaxLength(maxLength());
    e->setInputMask(convertEditMask(text(P::EditMask)).qtMask);
    // A masked entry starts at its first position.
    if (!e->inputMask().isEmpty())
        e->setCursorPosition(0);
    if (value(P::PasswordMode).toBool()) {
        e->setEchoMode(QLineEdit::Password);
        // Every character shows as "*".
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    } else {
        e->setEchoMode(QLineEdit::Normal);
        e->setStyleSheet(QString());
    }
    // The old validator is removed so that a field that no longer needs digit or case rules ends
    // up with none.
    delete e->validator();
    const int charCase = value(P::CharCase).toInt();
    if (numbers || charCase == 1 || charCase == 2)
        e->setValidator(new EditCaseValidator(charCase, numbers, e));
}

bool TTavrinEditField::acceptValue(QByteArrayView p, QVariant& v)
{
    // CharCase is accepted only when valueInRange allows it for the range 0 to 2.
    if (p == P::CharCase)
        return valueInRange(v, 0, 2);
    // A password or digits-only field has no edit mask; digits are never hidden.
    if (p == P::PasswordMode && v.toBool())
        setValue(P::EditMask, QString());
    // Turning NumbersOnly on clears both the mask and password mode.
    if (p == P::NumbersOnly && v.toBool()) {
        setValue(P::EditMask, QString());
        setValue(P::PasswordMode, false);
    }
    return true;
}

void TTavrinEditField::valueChanged(QByteArrayView p)
{
    // Nothing is rebuilt while a build is already under way.
    if (building_)
        return;
    // These properties change the editor kind or its scroll and wrap setup, so the control is made
    // again; the others only reapply the line edit settings.
    if (p == P::MultiLine || p == P::WordWrap || p == P::ScrollBar || p == P::NumbersOnly) {
        rebuildEditor();
    } else if (p == P::MaxLength || p == P::EditMask || p == P::PasswordMode || p == P::CharCase) {
        applyEditSettings();
    }
}

void TTavrinEditField::layoutInner()
{
    QWidget* editor = innerControl();
    if (!editor)
        return;
    const QRect area = clientRect();
    if (multiLine()) {
        editor->setGeometry(area);
        return;
    }
    // A single line sits across the middle, as high as its font.
    const int lw = qMax(0, lineWidth());
    // The line is centred in the client height: with a height of 30 and a text height of 16, its
    // top is 15 - 8 = 7; with a line width of 1, it is inset 5 pixels and made 2 + 5 = 7 pixels
    // narrower.
    const int textHeight = QFontMetrics(font()).height();
    editor->setGeometry(area.left() + lw + 4, area.height() / 2 - textHeight / 2, qMax(0, area.width() - 2 * lw - 5),
                        textHeight + 1);
}

QString TTavrinEditField::editText() const
{
    if (QPlainTextEdit* e = multiLineEdit())
        return toCrLf(e->toPlainText());
    QLineEdit* e = lineEdit();
    if (!e)
        return QString();
    const EditMask mask = convertEditMask(text(P::EditMask));
    // With no mask, or when literals are kept, the line edit's text is the value.
    if (mask.qtMask.isEmpty() || mask.keepLiterals)
        return e->text();
    // Without the literals the text is the typed characters only.
    const QString shown = e->displayText();
    QString typed;
    // Walks the shown text and the literal map together, keeping only typed characters: "(12_)"
    // under "(000);0;_" gives "12".
    for (qsizetype i = 0; i < shown.size() && i < mask.literal.size(); ++i)
        if (!mask.literal.at(i) && shown.at(i) != mask.blank)
            typed.append(shown.at(i));
    return typed;
}

void TTavrinEditField::textChangedByEdit()
{
    // Without updatingFromVariable_, a variable pushed into the edit would be assigned back and
    // would run the change script.
    if (updatingFromVariable_ || building_ || reading())
        return;
    assignBoundVariable(*this, editText());
    if (!eventsSuspended())
        runObjectScript(text(P::ChangeAction), event_kind::EditChanged, script_mode::Deferred);
}

void TTavrinEditField::setFromVariable(const QString& v)
{
    // An unchanged value leaves the editor and its cursor untouched.
    if (editText() == v)
        return;
    // A numbers field keeps its text when the variable holds anything else.
    if (value(P::NumbersOnly).toBool() && !v.isEmpty() && !readWholeNumber(v, nullptr))
        return;
    updatingFromVariable_ = true;
    // Text longer than maxLength is cut: with a limit of 5, "abcdefg" shows as "abcde".
    const QString shown = v.left(maxLength());
    if (QPlainTextEdit* e = multiLineEdit()) {
        e->setPlainText(QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        e->moveCursor(QTextCursor::End);
        e->ensureCursorVisible();
    } else if (QLineEdit* e = lineEdit()) {
        e->setText(shown);
        e->end(false);
    }
    updatingFromVariable_ = false;
}

void TTavrinEditField::notice(ObjectNotice n, const QString& name)
{
    if (n == ObjectNotice::AfterLoad) {
        applyColours();
        // The initial text as written; putting it in is a change like any other.
        if (QPlainTextEdit* e = multiLineEdit())
            e->setPlainText(QString(txt()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else if (QLineEdit* e = lineEdit())
            e->setText(txt());
        updateTabStop();
        return;
    }
    if (n == ObjectNotice::VariableChanged) {
        // Only the change of this object's own bound variable is taken in.
        if (isBoundTo(*this, name))
            setFromVariable(boundVariableValue(*this));
        return;
    }
    TTavrinInput::notice(n, name);
}

// A multi-line edit has no validator: typed text gets the digits-only,
// letter-case and length rules here. Returns true when the key is handled.
bool TTavrinEditField::filterMultiLineKey(QPlainTextEdit& e, QKeyEvent& key)
{
    QString typed = key.text();
    // Control combinations and keys with no text go to the edit unchanged.
    if (typed.isEmpty() || key.modifiers().testFlag(Qt::ControlModifier))
        return false;
    if (typed.size() == 1 &&
        (typed[0] == u'\r' || typed[0] == u'\n' || typed[0] == u'\t' || typed[0].unicode() == 8 ||
         typed[0].unicode() == 127))
        return false;  // line breaks, tabs and deletions keep their meaning
    // Each typed character must be a digit; otherwise the whole key is swallowed.
    if (value(P::NumbersOnly).toBool()) {
        for (QChar c : typed)
            if (!c.isDigit())
                return true;  // swallowed
    }
    const int charCase = value(P::CharCase).toInt();
    if (charCase == 1)
        typed = typed.toUpper();
    else if (charCase == 2)
        typed = typed.toLower();
    QTextCursor cursor = e.textCursor();
    // The room counts the selection as freed, since typing replaces it: with a limit of 10, 9
    // characters and 2 selected, the room is 3.
    const qsizetype room = maxLength() - (e.toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart()));
    if (room <= 0)
        return true;
    typed.truncate(room);
    // When no rule altered the text, the edit inserts it itself; otherwise the altered text is
    // inserted here and the key is swallowed.
    if (typed == key.text())
        return false;  // nothing to change: let the edit take it
    cursor.insertText(typed);
    e.setTextCursor(cursor);
    return true;
}

bool TTavrinEditField::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-out is not consumed: after recording the error it still reaches the base filter.
    if (event->type() == QEvent::FocusOut && watched == innerControl()) {
        // An incomplete masked entry is only reported in [LastError].
        QLineEdit* e = lineEdit();
        if (e && !e->inputMask().isEmpty() && !e->hasAcceptableInput() && context())
            context()->variables().setLastErrorText(QString::fromLatin1(kIncompleteMaskText));
        if (e)
            e->deselect();
    }
    // Line edits are drop targets themselves; for the multi-line edit it is the viewport that gets
    // the drop.
    const bool dragTarget = watched == innerControl() || (multiLineEdit() && watched == multiLineEdit()->viewport());
    const QEvent::Type type = event->type();
    if (dragTarget && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        // Dropped files replace the text by their paths, one a line; dropped
        // text is left to the edit, which inserts it at the drop point.
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        // Only local files count; their paths use the platform's separators.
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(QDir::toNativeSeparators(url.toLocalFile()));
        // Accepting enter and move events lets the pointer show that a file drop is allowed here.
        if (!paths.isEmpty() && type != QEvent::Drop) {
            drop->acceptProposedAction();
            return true;
        }
        if (!paths.isEmpty()) {
            // The multi-line edit joins the paths with LF and the line edit with CRLF, matching
            // how each editor takes its text elsewhere in this file.
            if (QPlainTextEdit* e = multiLineEdit())
                e->setPlainText(paths.join(u'\n'));
            else if (QLineEdit* e = lineEdit())
                e->setText(paths.join(QStringLiteral("\r\n")));
            drop->acceptProposedAction();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == innerControl()) {
        // Only a handled key stops here; every other key goes on to the base filter and the edit.
        if (QPlainTextEdit* e = multiLineEdit(); e && filterMultiLineKey(*e, *static_cast<QKeyEvent*>(event)))
            return true;
    }
    return TTavrinInput::eventFilter(watched, event);
}

}  // namespace tavrin
