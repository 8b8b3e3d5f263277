#pragma once
// A headless interpreter over a real variable store, with a host that
// records what the window would be asked to do.
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "actions/action_families.h"
#include "language/action_call.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "variables/variable_store.h"

namespace tavrin::test {

class RecordingHost : public InterpreterHost {
public:
    QString subroutines;
    int testRun = 0;
    QStringList exceptions;
    QStringList breakPoints;
    QStringList scriptErrors;
    QString pageName;
    int idleRestarts = 0;

    void restartIdleTimer() override { ++idleRestarts; }
    int testRunMode() const override { return testRun; }
    QString subroutineText() const override { return subroutines; }
    void showExceptionBox(const QString& message) override { exceptions.append(message); }
    void showBreakPointDialog(const QString& text) override { breakPoints.append(text); }
    QString currentPageName() const override { return pageName; }
    void reportScriptError(const QString& text) override { scriptErrors.append(text); }
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() : interpreter(store)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        interpreter.setHost(&host);
        store.setShowErrors(false);
    }

    // Runs a script as the publication's start-up action.
    void run(const QString& script, quint8 flags = 0)
    {
        interpreter.runScript(script, flags, event_kind::Startup, object_type::Publication, QString());
    }
    QString var(const QString& name) { return store.lookupVariable(name); }
    QString lastError() { return var(QStringLiteral("LastError")); }
    void set(const QString& name, const QString& value) { store.assignVariable(name, value); }

public:
    VariableStore store;
    Interpreter interpreter;
    RecordingHost host;
};

// Joins lines with CR LF, as scripts are stored.
inline QString lines(std::initializer_list<const char*> text)
{
    QStringList list;
    for (const char* line : text)
        list.append(QString::fromUtf8(line));
    return list.join(QStringLiteral("\r\n"));
}

}  // namespace tavrin::test
