#pragma once
#include <unordered_map>
// The variable store: the global list, the local list of the running script
// (a stack of scopes), the system-variable table behind them, typed variables,
// [LastError], arrays, saving and loading, and the change broadcast.
// Lookup order is always local, global, system. Names compare
// case-insensitively. Main thread only.
#include "platform/code_page.h"
#include "variables/system_variables.h"
#include "variables/variable_events.h"
#include "variables/variable_limits.h"
#include "variables/variable_list.h"
#include "variables/variable_types.h"
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <memory>
#include <optional>

namespace tavrin {

class PublicationFiles;

struct ArrayBounds {
    bool found = false;
    qint64 lowest = 0;
    qint64 highest = 0;
    int count = 0;  // an index both local and global counts twice
};

// "Now" of one substitution: taken on first use, then the same for every
// clock variable of that text.
class Moment {
public:
    explicit Moment(const SystemVariables& system) : system_(system) {}
    const QDateTime& get() const
    {
        if (!now_)
            now_ = system_.now();
        return *now_;
    }

private:
    const SystemVariables& system_;
    // Empty until used: most substitutions read no clock, and an empty
    // QDateTime still costs a construction and a destruction.
    mutable std::optional<QDateTime> now_;
};

class VariableStore {
public:
    VariableStore();
    ~VariableStore();
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    // --- wiring -----------------------------------------------------------
    SystemVariables& system() { return system_; }
    const SystemVariables& system() const { return system_; }
    void setChangeListener(VariableChangeListener* listener) { listener_ = listener; }
    // Changes are broadcast for every name unless the listener asks for the
    // names something shows only (objects' texts, menu captions): building
    // and routing a broadcast costs more than the assignment itself, and
    // most variables of a script are shown nowhere. Watches are counted, so
    // two watchers of one name are kept apart; names compare as variables do
    // (without regard to case).
    void setBroadcastWatchedOnly(bool on) { watchedOnly_ = on; }
    void watchVariable(const QString& storedName);
    void unwatchVariable(const QString& storedName);
    // Everything is broadcast while at least one watcher asks for all.
    void watchEveryVariable(bool on) { everyWatchers_ += on ? 1 : -1; }
    bool broadcasts(const QString& storedName) const;
    void setDebugLink(VariableDebugLink* link) { debug_ = link; }
    void setErrorDialog(ErrorDialogHost* dialog) { errorDialog_ = dialog; }
    void setPublicationFiles(PublicationFiles* files) { files_ = files; }
    PublicationFiles* publicationFiles() const { return files_; }
    // The code page of [#n].
    void setCodePage(const CodePage* codePage) { codePage_ = codePage ? codePage : &CodePage::windows1252(); }
    const CodePage& codePage() const { return *codePage_; }
    // SHOWERRORS= and the ShowErrors action.
    void setShowErrors(bool on) { showErrors_ = on; }
    bool showErrors() const { return showErrors_; }
    // Set by the interpreter while it reports a script error to the debugger.
    void setErrorDialogSuppressed(bool on) { errorDialogSuppressed_ = on; }

    QChar decimalSymbol() const { return system_.decimalSymbol(); }
    ConversionContext conversionContext() const;

    // --- names and values -------------------------------------------------
    // "Total", "[Total" and "[Total]" all give "Total"; inner references are
    // replaced by their values.
    QString normalizeVariableName(QStringView nameText);
    // The value of a stored name: local, global, system, then "#n"; empty
    // when none. `moment` is the substitution's "now".
    QString lookupVariable(QStringView storedName, const Moment& moment) const;
    QString lookupVariable(QStringView storedName) const;
    // The stored value of a local or global variable, read in place (no
    // copy); nullptr when neither exists (a system variable or "#n" may
    // still give a value through lookupVariable).
    const QString* storedValue(QStringView storedName) const;
    // Whether a local or global variable of that stored name exists.
    bool hasVariable(QStringView storedName) const;

    void assignVariable(QStringView nameText, const QString& value);
    // The same; a plain name is shared instead of copied.
    void assignVariable(const QString& nameText, const QString& value);
    bool defineVariable(QStringView nameText, QStringView typeName, QStringView format, bool local);
    // 0..6 of the local or global variable; 0 when absent or untyped.
    VarType variableType(QStringView nameText);

    void setLastErrorText(const QString& text);
    void clearLastErrorText();

    // --- lists ------------------------------------------------------------
    // Clears the "|"-separated variables, or every global variable.
    void clearVariableList(QStringView list);
    // Writes the global list; [LastError] is cleared or gets the failure.
    void saveVariablesToFile(const QString& hostPath);
    // `path` is a publication file name: a library member or a file.
    void loadVariablesFromFile(const QString& path);
    // Assigns the variables of a file's text (the format SaveVariables writes).
    void loadVariablesFromText(const QString& text);

    ArrayBounds findArrayBounds(QStringView prefixText);
    // DeleteArray: every existing element from the lowest index up to the
    // highest (or `lastIndex` unless it is "All") is deleted.
    void deleteArray(QStringView prefixText, QStringView lastIndex);

    // Scopes: every script run enters one when it starts and leaves it with
    // the saved list when it ends.
    std::unique_ptr<TVarStringList> enterLocalScope();
    void leaveLocalScope(std::unique_ptr<TVarStringList> saved);
    void resetVariables();

    const TVarStringList& globals() const { return globals_; }
    const TVarStringList* locals() const { return locals_.get(); }

private:
    struct Found;
    void assignStored(const QString& name, const QString& value);
    void updateEntry(TVarStringList& list, VariableEntry& entry, const QString& value, bool& notify,
                     const QString*& broadcastValue);
    void broadcast(const QString& storedName, const QString& value);
    QString lookupHashChar(QStringView storedName) const;

    SystemVariables system_;
    TVarStringList globals_;
    std::unique_ptr<TVarStringList> locals_;
    VariableChangeListener* listener_ = nullptr;
    std::unordered_map<QString, int, FoldedNameHash, FoldedNameEqual> watched_;
    bool watchedOnly_ = false;
    int everyWatchers_ = 0;
    VariableDebugLink* debug_ = nullptr;
    ErrorDialogHost* errorDialog_ = nullptr;
    PublicationFiles* files_ = nullptr;
    const CodePage* codePage_ = &CodePage::windows1252();
    bool showErrors_ = true;
    bool errorDialogSuppressed_ = false;
};

// Opens a local scope for the lifetime of a script run.
class LocalScope {
public:
    explicit LocalScope(VariableStore& store) : store_(store), saved_(store.enterLocalScope()) {}
    ~LocalScope() { store_.leaveLocalScope(std::move(saved_)); }
    LocalScope(const LocalScope&) = delete;
    LocalScope& operator=(const LocalScope&) = delete;

private:
    VariableStore& store_;
    std::unique_ptr<TVarStringList> saved_;
};

}  // namespace tavrin
