#pragma once
// The one door through which every dialog of the runtime passes: the
// publication dialog (message boxes, alerts, the exit question, runtime error
// and notice messages, the exception report), the input box, the file open,
// file save and folder boxes, and the password form. The engine builds a
// DialogRequest with everything a user (or a headless driver) needs to answer
// it, and gets back a DialogResult. The window layer shows it with Qt; the
// headless driver answers from its scenario and writes
//     dialog "TITLE" "TEXT" -> "ANSWER"
// with dialogAnswerText(); tests use fakes. QtCore only.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "hosts/host_ref.h"

namespace tavrin {

enum class DialogKind {
    // The publication dialog as such (callers that pass their own buttons,
    // e.g. the Exit question or the debug break point).
    Publication,
    AlertBox,         // the AlertBox action: one L_OK button
    MessageBox,       // the MessageBox action: the publication's button list
    ErrorMessage,     // a runtime error or notice message ([LastError] display, load failures)
    ExceptionReport,  // an exception caught by an action, dialog, pop-up or object
    InputBox,         // text entry with L_OK and L_CANCEL
    FileOpenBox,
    FileSaveBox,
    FolderBox,
    Password,  // the password form (start and exit passwords)
    // The find dialog: a text field (initialText) and the buttons Find
    // First, Find Next and Close. It stays open across searches: each
    // press of Find First or Find Next returns (with the field's text) and
    // the dialog is shown again after the search; Close, Escape or a
    // dialog left alone end it.
    Find,
};

struct DialogRequest {
    DialogKind kind = DialogKind::Publication;
    QString title;
    // As the publication wrote it: "|" joins lines (the display turns each
    // into a line break, the transcript keeps it). The input box's prompt,
    // the password form's message.
    QString text;
    // Button captions in order (at most 50 for the publication dialog).
    // Input box and password form: {L_OK, L_CANCEL}. File and folder boxes:
    // empty.
    QStringList buttons;
    // 1-based number of the button Enter presses, 0 for none (a publication
    // dialog without buttons). A headless driver with no queued answer takes
    // it; for the input box it means "OK with initialText".
    int defaultButton = 0;
    // Input box: the text the edit box starts with. File save box: the name
    // preset in the name field.
    QString initialText;
    // Password form: the prompt beside the masked edit box (L_PWORDPROMPT).
    QString prompt;
    // The dialog image (ALERTBOXIMAGE, MSGBOXIMAGE, EXITBOXIMAGE) as the
    // publication names it (it may be an embedded file); empty or not
    // loadable: the built-in icon.
    QString image;
    // File boxes: the filter as the publication wrote it (pairs of
    // description and pattern separated by "|"), and the same converted to
    // the "Description (*.a *.b)" lines a Qt file dialog takes
    // (see convertFileFilter).
    QString filter;
    QStringList nameFilters;
    // File and folder boxes: the folder the dialog starts in (host path).
    QString folder;
    // File open box: several files may be chosen.
    bool multiple = false;
    // The find dialog: a search is under way (Find Next can go on).
    bool searching = false;
    // The find dialog: the hit just shown, on the screen, which the dialog
    // must not cover (see findFormTopClearOf); empty: none.
    QRect keepClear;
};

struct DialogResult {
    // Escape, Cancel, the window's close button or a failure while showing.
    bool cancelled = true;
    // 1-based number of the button that closed the dialog; 0 when cancelled
    // or when the dialog has no buttons.
    int button = 0;
    // Input box: the text entered. Password form: the text typed. Folder
    // box: the folder's host path. File boxes: the first file's host path.
    QString text;
    // File open box: every chosen file's host path, in order.
    QStringList paths;

    static DialogResult cancel() { return {}; }
    static DialogResult pressed(int button) { return {false, button, {}, {}}; }
    static DialogResult entered(const QString& text) { return {false, 1, text, {}}; }
    static DialogResult chosen(const QStringList& paths)
    {
        return {paths.isEmpty(), paths.isEmpty() ? 0 : 1, paths.value(0), paths};
    }
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Shows the dialog modally (the calling script waits) and returns what it
    // returned. Never throws: a failure while showing counts as cancelled.
    virtual DialogResult show(const DialogRequest& request) = 0;
};

// The ANSWER of the transcript line: "Cancel" for a cancelled dialog; else
// the caption of the button that closed it (publication dialogs), the text
// an input box or password form returned, or the path(s) a file or folder
// box returned (several files joined by ";" as FileOpenBox writes them).
inline QString dialogAnswerText(const DialogRequest& request, const DialogResult& result)
{
    if (result.cancelled)
        return QStringLiteral("Cancel");
    switch (request.kind) {
    case DialogKind::InputBox:
    case DialogKind::Password:
    case DialogKind::FolderBox:
    case DialogKind::FileSaveBox: return result.text;
    // The button pressed and the text searched for ("Find Next: word");
    // Close alone.
    case DialogKind::Find:
        return result.button >= 3 ? request.buttons.value(result.button - 1)
                                  : request.buttons.value(result.button - 1) + QStringLiteral(": ") + result.text;
    case DialogKind::FileOpenBox: return result.paths.isEmpty() ? result.text : result.paths.join(QLatin1Char(';'));
    default: return request.buttons.value(result.button - 1);
    }
}

// The dialog kinds whose answer is a button.
inline bool dialogAnswersWithButton(DialogKind kind)
{
    switch (kind) {
    case DialogKind::InputBox:
    case DialogKind::Password:
    case DialogKind::FolderBox:
    case DialogKind::FileSaveBox:
    case DialogKind::FileOpenBox: return false;
    default: return true;
    }
}

// The result a scripted answer gives (the driver's `answer TEXT`): "Cancel"
// cancels any dialog that has no button captioned "Cancel"; a publication
// dialog takes the first button whose caption equals the text without regard
// to case (no such button: cancelled); text and path dialogs return the text
// (a file open box splits it at ";"). The find dialog takes a button's
// caption as a press of that button with the text in the field, and any
// other text as that text typed into the field and Enter (Find First).
inline DialogResult dialogResultForAnswer(const DialogRequest& request, const QString& answer)
{
    if (request.kind == DialogKind::Find) {
        for (int i = 0; i < request.buttons.size(); ++i)
            if (request.buttons.at(i).compare(answer, Qt::CaseInsensitive) == 0)
                return {false, i + 1, request.initialText, {}};
        if (answer == QLatin1String("Cancel"))
            return DialogResult::cancel();
        return DialogResult::entered(answer);
    }
    if (dialogAnswersWithButton(request.kind)) {
        for (int i = 0; i < request.buttons.size(); ++i)
            if (request.buttons.at(i).compare(answer, Qt::CaseInsensitive) == 0)
                return DialogResult::pressed(i + 1);
        return DialogResult::cancel();
    }
    if (answer == QLatin1String("Cancel"))
        return DialogResult::cancel();
    if (request.kind == DialogKind::FileOpenBox)
        return DialogResult::chosen(answer.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    return DialogResult::entered(answer);
}

// What a dialog left alone returns (the driver with no queued answer): the
// default button, or for text dialogs OK with the initial text (the password
// form, the path dialogs and the find dialog: cancelled, as nobody typed or
// chose anything).
inline DialogResult dialogDefaultResult(const DialogRequest& request)
{
    // The find dialog left alone closes: pressing its default button again
    // and again would search for ever.
    if (request.kind == DialogKind::Find)
        return DialogResult::cancel();
    if (dialogAnswersWithButton(request.kind))
        return request.defaultButton >= 1 && request.defaultButton <= request.buttons.size()
            ? DialogResult::pressed(request.defaultButton)
            : DialogResult::cancel();
    if (request.kind == DialogKind::InputBox)
        return DialogResult::entered(request.initialText);
    return DialogResult::cancel();
}

// A Windows filter ("Text files|*.txt;*.log|All files|*.*") as the lines of
// a Qt file dialog ("Text files (*.txt *.log)", "All files (*)"). A trailing
// description without a pattern takes "*"; "*.*" becomes "*" so that names
// without an extension show too; an empty filter gives no lines.
inline QStringList convertFileFilter(const QString& filter)
{
    QStringList lines;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patternText = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        QStringList patterns;
        for (QString p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
            if (!p.isEmpty() && !patterns.contains(p))
                patterns.append(p);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        if (description.isEmpty() && patternText.trimmed().isEmpty())
            continue;
        const QString shown = description.isEmpty() ? patterns.join(QLatin1Char(' ')) : description;
        // A description that already lists its patterns in brackets would
        // show them twice with Qt's own bracket; Qt reads the patterns from
        // the last bracket pair, so it gets ours.
        lines.append(shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return lines;
}

// No window layer: every dialog counts as cancelled.
class NullDialogHost final : public DialogHost {
public:
    DialogResult show(const DialogRequest&) override { return DialogResult::cancel(); }
};
template <>
DialogHost& nullHost<DialogHost>();

}  // namespace tavrin
