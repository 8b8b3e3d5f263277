#pragma once
// The interfaces through which the variable store tells the rest of the
// runtime about changes: the variable-changed broadcast (objects, menus and
// windows redisplay text holding a variable), the debugger link, and the
// error dialog shown when [LastError] is set.
#include <QtCore/QString>

namespace tavrin {

class VariableChangeListener {
public:
    virtual ~VariableChangeListener() = default;
    // `name` is "[" + the stored name in upper case + "]"; `value` the new
    // value (empty for a deleted variable).
    virtual void variableChanged(const QString& name, const QString& value) = 0;
};

// The debugger link's view of the store; every method is optional.
class VariableDebugLink {
public:
    virtual ~VariableDebugLink() = default;
    virtual bool isActive() const { return false; }
    virtual void variableAdded(const QString& name, const QString& value) {}
    virtual void variableUpdated(const QString& name, const QString& value) {}
    virtual void variableDeleted(const QString& name) {}
    virtual void variablesCleared() {}
    // A [LastError] text, sent while the link is active.
    virtual void errorMessage(const QString& text) {}
};

// Shows a [LastError] text in the publication's error dialog (title from the
// publication text L_ERRORTITLE, one L_OK button, the ALERTBOXIMAGE image).
class ErrorDialogHost {
public:
    virtual ~ErrorDialogHost() = default;
    virtual void showErrorDialog(const QString& text) = 0;
};

}  // namespace tavrin
