/*
 * A headless test rig that drives dialog and pop-up actions without any window. A fake dialog door
 * answers each request from a queue of answer strings, using the same answer and default rules a
 * scripted host relies on, and keeps every request and a one-line transcript. A fake pop-up host
 * logs each call as text and returns outcomes set in its fields. The test fixture ties a variable
 * store, an interpreter, the door and the pop-up host together; tests queue answers, call run()
 * with script lines, then read variables and what the fakes recorded.
 */
#pragma once
// A headless interpreter with a dialog door and a pop-up host that answer
// from queues and record every request, as a scripted driver would.
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <deque>

#include "actions/action_families.h"
#include "language/dialog_services.h"
#include "language/interpreter.h"
#include "hosts/popup_host.h"
#include "language/script_kinds.h"
#include "variables/variable_store.h"

namespace tavrin::test {

class FakeDialogHost : public DialogHost {
public:
    std::deque<QString> answers;  // scripted answers; none: the default result
    QList<DialogRequest> requests;
    QStringList transcript;  // dialog "TITLE" "TEXT" -> "ANSWER"

    // The default result is worked out first and replaced only when an answer is queued, so each
    // call uses up at most one answer. The transcript line renders the answer from the result, so
    // a cancelled dialog reads Cancel whatever text was queued.
    DialogResult show(const DialogRequest& request) override
    {
        requests.append(request);
        DialogResult result = dialogDefaultResult(request);
        if (!answers.empty()) {
            result = dialogResultForAnswer(request, answers.front());
            answers.pop_front();
        }
        transcript.append(QStringLiteral("dialog \"%1\" \"%2\" -> \"%3\"")
                              .arg(request.title, request.text, dialogAnswerText(request, result)));
        return result;
    }
};

// Each override appends one line listing its arguments and returns a fixed outcome. popupResult
// answers balloon and stickyNote, menuChoice answers menu, imageLoads answers popUpImage,
// imageWindow and textWindow, and objectExists answers customWindow.
class FakePopupHost : public PopupHost {
public:
    QStringList calls;
    int popupResult = popup_result::Confirmed;
    int menuChoice = 0;
    bool imageLoads = true;
    bool objectExists = true;

    int balloon(const QString& text, int left, int top, int displayTime) override
    {
        calls.append(QStringLiteral("balloon %1 %2 %3 %4").arg(text).arg(left).arg(top).arg(displayTime));
        return popupResult;
    }
    int stickyNote(int left, int top, const QString& text, int displayTime) override
    {
        calls.append(QStringLiteral("note %1 %2 %3 %4").arg(left).arg(top).arg(text).arg(displayTime));
        return popupResult;
    }
    PopUpImageOutcome popUpImage(int left, int top, const QString& file, int displayTime, const QString& effect,
                                 int speed) override
    {
        calls.append(QStringLiteral("image %1 %2 %3 %4 %5 %6")
                         .arg(left)
                         .arg(top)
                         .arg(file)
                         .arg(displayTime)
                         .arg(effect)
                         .arg(speed));
        return imageLoads ? PopUpImageOutcome::Shown : PopUpImageOutcome::NotLoaded;
    }
    int menu(int left, int top, const QStringList& items) override
    {
        calls.append(QStringLiteral("menu %1 %2 %3").arg(left).arg(top).arg(items.join(u',')));
        return menuChoice;
    }
    bool imageWindow(const QString& title, int left, int top, const QString& file) override
    {
        calls.append(QStringLiteral("imagewindow %1 %2 %3 %4").arg(title).arg(left).arg(top).arg(file));
        return imageLoads;
    }
    bool textWindow(const QString& title, int left, int top, int width, int height, const QString& file,
                    const QString& options) override
    {
        calls.append(QStringLiteral("textwindow %1 %2 %3 %4 %5 %6 %7")
                         .arg(title)
                         .arg(left)
                         .arg(top)
                         .arg(width)
                         .arg(height)
                         .arg(file, options));
        return imageLoads;
    }
    CustomWindowOutcome customWindow(const QString& title, int left, int top, const QString& objectName,
                                     const QString& options) override
    {
        calls.append(
            QStringLiteral("customwindow %1 %2 %3 %4 %5").arg(title).arg(left).arg(top).arg(objectName, options));
        return objectExists ? CustomWindowOutcome::Opened : CustomWindowOutcome::NoSuchObject;
    }
    void closeWindow(const QString& name) override { calls.append(QStringLiteral("close ") + name); }
    void closeCustomWindow(const QString& name) override { calls.append(QStringLiteral("closecustom ") + name); }
};

class DialogScriptTest : public ::testing::Test {
protected:
    // Built-in action handlers are registered before any script can run. The dialog services get
    // the fake door, the application title and both box images before they are handed to the
    // interpreter, together with the pop-up host.
    DialogScriptTest() : interpreter(store)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        interpreter.setHost(&host);
        store.setShowErrors(false);
        services.host = door;
        services.appTitle = QStringLiteral("Tour");
        services.alertBoxImage = QStringLiteral("alert.png");
        services.msgBoxImage = QStringLiteral("msg.png");
        // Tests change services after construction (texts, host, help, helpFile) and expect the
        // interpreter's dialog actions to see those changes.
        interpreter.services().dialogs = services;
        interpreter.services().popups = popups;
    }

    // The lines are joined with CRLF into one script and run as a Startup event of the Publication
    // object. Variables stay in store between runs, so one test can run several scripts in turn
    // and check each result.
    void run(std::initializer_list<const char*> lines)
    {
        QStringList list;
        for (const char* line : lines)
            list.append(QString::fromUtf8(line));
        interpreter.runScript(list.join(QStringLiteral("\r\n")), 0, event_kind::Startup, object_type::Publication,
                              QString());
    }
    QString var(const QString& name) { return store.lookupVariable(name); }
    void set(const QString& name, const QString& value) { store.assignVariable(name, value); }

public:
    // Declaration order matters here: store must come before interpreter, because the constructor
    // initialises interpreter from it.
    VariableStore store;
    Interpreter interpreter;
    InterpreterHost host;
    FakeDialogHost door;
    FakePopupHost popups;
    DialogServices services;
};

}  // namespace tavrin::test
