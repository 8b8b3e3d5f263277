#pragma once
// The vocabulary of the script language: every command a line may begin
// with, its identifier, its parameter counts and kinds, and the handler that
// runs it. The built-in actions come from one table (builtin_actions.cpp);
// plug-in libraries add groups of their own behind it. The interpreter, the
// debugger link's name list and the transition code all look actions up here.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "variables/substitution.h"  // ParameterKind

namespace tavrin {

struct ActionCall;

constexpr int kMaxParameters = 10;

// Properties of a built-in action that the interpreter acts on. They are
// columns of the one action table, so no other place lists these actions.
namespace action_flag {
constexpr quint16 Raw = 1;           // handed over unprepared; prepares its own parameters
constexpr quint16 Restricted = 2;    // refused in scripts from web pages
constexpr quint16 PageChange = 4;    // guarded by the page-change checks
constexpr quint16 OpensIf = 8;       // counted as a nested If block while skipping
constexpr quint16 OpensWhile = 16;   // counted as a nested While block while skipping
constexpr quint16 OpensLoop = 32;    // counted as a nested Loop block while skipping
constexpr quint16 ExtraParams = 64;  // any count of at least its maximum passes (Call)
}  // namespace action_flag

// A handler runs one action line. It receives the run, the prepared
// parameters and the engine services through the call record.
using ActionHandler = void (*)(ActionCall& call);

// One row of the built-in action table.
struct BuiltinActionRow {
    qint32 identifier;
    const char* name;
    quint8 minimum;
    quint8 maximum;
    std::array<quint8, kMaxParameters> kinds;
    quint16 flags;
};

// The 201 built-in actions in registration order.
std::span<const BuiltinActionRow> builtinActionTable();

struct ActionGroup;

struct Action {
    QString name;  // spaces removed
    qint32 identifier = 0;
    std::array<quint8, kMaxParameters> kinds{};
    quint8 minimum = 0;
    quint8 maximum = 0;
    quint16 flags = 0;
    ActionHandler handler = nullptr;
    ActionGroup* group = nullptr;

    bool isBuiltin() const;
    bool has(quint16 flag) const { return (flags & flag) != 0; }
    ParameterKind kind(int index) const
    {
        return index >= 0 && index < kMaxParameters ? ParameterKind(kinds[size_t(index)]) : ParameterKind::None;
    }
};

struct TransitionEffect {
    QString name;
    qint32 identifier = 0;
};

namespace group_kind {
constexpr quint8 Builtin = 0;
constexpr quint8 Plugin = 1;
}  // namespace group_kind

struct ActionGroup {
    QString name;      // "_TVK" for the built-in group
    QString fileName;  // the plug-in library; empty for the built-in group
    quint8 kind = group_kind::Builtin;
    // The plug-in side keeps its library and entry points here; freeing the
    // group calls unload.
    std::shared_ptr<void> pluginState;
    std::function<void()> unload;
    std::vector<std::unique_ptr<Action>> actions;  // registration order; addresses stay put
    std::vector<TransitionEffect> effects;

    int actionCount() const { return int(actions.size()); }
};

struct FoundEffect {
    const ActionGroup* group = nullptr;
    const TransitionEffect* effect = nullptr;
};

class ActionRegistry {
public:
    // Creates the built-in group from the table; handlers are bound later by
    // the action families (registerBuiltinActionHandlers in actions/).
    ActionRegistry();
    ~ActionRegistry();
    ActionRegistry(const ActionRegistry&) = delete;
    ActionRegistry& operator=(const ActionRegistry&) = delete;

    ActionGroup& createActionGroup(const QString& name, const QString& fileName, quint8 kind);
    // Appends an action; spaces are removed from the name and the first
    // maximum kinds are kept. Returns nothing for an identifier of 0 from a
    // plug-in group, which is ignored.
    Action* addAction(ActionGroup& group, qint32 identifier, const QString& name, std::span<const quint8> kinds,
                      quint8 minimum, quint8 maximum);
    void addEffect(ActionGroup& group, qint32 identifier, const QString& name);

    // Groups in list order, actions in registration order, the first whose
    // name equals the command ignoring ASCII case.
    const Action* findAction(const QString& command) const;
    ActionGroup* findGroupByName(const QString& name) const;
    ActionGroup* findGroupByFile(const QString& fileName) const;
    FoundEffect findEffect(const QString& name) const;
    // "ELSE" ... "DEBUGON", then every action name in registry order.
    QStringList listCommandNames() const;

    void freeActionGroup(ActionGroup& group);
    void freeAllActionGroups();

    // The built-in action with this identifier (nothing for unused numbers).
    Action* builtin(qint32 identifier) const;
    // Binds a family's handler to its row, found by the action's name, so
    // the table stays the one place that pairs names and identifiers; false
    // when no built-in action has that name.
    [[nodiscard]] bool bindHandler(const char* name, ActionHandler handler);

    const std::vector<std::unique_ptr<ActionGroup>>& groups() const { return groups_; }
    // Raised whenever a lookup may give another answer than before; cached
    // scripts re-resolve their commands when it changes.
    quint64 version() const { return version_; }

    static QString lookupKey(const QString& name);  // ASCII upper case

private:
    void rebuildIndex();

    std::vector<std::unique_ptr<ActionGroup>> groups_;
    QHash<QString, const Action*> index_;  // first action of each name
    std::array<Action*, 256> builtinById_{};
    quint64 version_ = 1;
};

}  // namespace tavrin
