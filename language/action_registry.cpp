/*
 * Keeps groups of actions and transition effects, with a name index over the actions. The
 * constructor fills a built-in group from the built-in table and records each built-in by
 * identifier. Other groups are made with createActionGroup and filled through addAction and
 * addEffect. Every name comparison goes through lookupKey. The index keeps the first action of
 * each name and is rebuilt in full when a group is freed; version_ rises with each change to it.
 */
#include "language/action_registry.h"

namespace tavrin {

bool Action::isBuiltin() const
{
    // An action with no group counts as built-in.
    return group == nullptr || group->kind == group_kind::Builtin;
}

QString ActionRegistry::lookupKey(const QString& name)
{
    // Names compare ignoring ASCII case only; other letters must match.
    QString key = name;
    // Example: "GoToPage" and "gotopage" both give "GOTOPAGE"; a non-ASCII letter is kept as it
    // is.
    for (QChar& c : key) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(char16_t(u - 32));
    }
    return key;
}

ActionRegistry::ActionRegistry()
{
    ActionGroup& group = createActionGroup(QStringLiteral("_TVK"), QString(), group_kind::Builtin);
    for (const BuiltinActionRow& row : builtinActionTable()) {
        // Each row's kinds are read up to its maximum; a row whose identifier falls outside
        // builtinById_ is added but unknown to builtin() and bindHandler().
        Action* action = addAction(group, row.identifier, QString::fromLatin1(row.name),
                                   std::span<const quint8>(row.kinds.data(), row.maximum), row.minimum, row.maximum);
        action->flags = row.flags;
        if (row.identifier >= 0 && size_t(row.identifier) < builtinById_.size())
            builtinById_[size_t(row.identifier)] = action;
    }
}

ActionRegistry::~ActionRegistry()
{
    freeAllActionGroups();
}

ActionGroup& ActionRegistry::createActionGroup(const QString& name, const QString& fileName, quint8 kind)
{
    auto group = std::make_unique<ActionGroup>();
    group->name = name;
    group->fileName = fileName;
    group->kind = kind;
    groups_.push_back(std::move(group));
    return *groups_.back();
}

Action* ActionRegistry::addAction(ActionGroup& group, qint32 identifier, const QString& name,
                                  std::span<const quint8> kinds, quint8 minimum, quint8 maximum)
{
    // Only built-in groups may use identifier 0; other groups get nullptr and nothing is added.
    if (identifier == 0 && group.kind != group_kind::Builtin)
        return nullptr;
    auto action = std::make_unique<Action>();
    action->name = name;
    // Spaces are dropped, so "Go To Page" is stored as "GoToPage".
    action->name.remove(QLatin1Char(' '));
    action->identifier = identifier;
    // Kinds are copied up to the smallest of the given count, maximum and kMaxParameters.
    const size_t count = std::min<size_t>({kinds.size(), size_t(maximum), size_t(kMaxParameters)});
    for (size_t i = 0; i < count; ++i)
        action->kinds[i] = kinds[i];
    action->minimum = minimum;
    action->maximum = maximum;
    action->group = &group;
    Action* added = action.get();
    group.actions.push_back(std::move(action));
    // A later action never hides an earlier one of the same name.
    const QString key = lookupKey(added->name);
    if (!index_.contains(key)) {
        index_.insert(key, added);
        // version_ changes only when the index does.
        ++version_;
    }
    return added;
}

void ActionRegistry::addEffect(ActionGroup& group, qint32 identifier, const QString& name)
{
    group.effects.push_back(TransitionEffect{name, identifier});
}

const Action* ActionRegistry::findAction(const QString& command) const
{
    return index_.value(lookupKey(command), nullptr);
}

ActionGroup* ActionRegistry::findGroupByName(const QString& name) const
{
    // A linear search; the first match in creation order wins.
    for (const auto& group : groups_)
        if (lookupKey(group->name) == lookupKey(name))
            return group.get();
    return nullptr;
}

ActionGroup* ActionRegistry::findGroupByFile(const QString& fileName) const
{
    for (const auto& group : groups_)
        if (lookupKey(group->fileName) == lookupKey(fileName))
            return group.get();
    return nullptr;
}

FoundEffect ActionRegistry::findEffect(const QString& name) const
{
    const QString key = lookupKey(name);
    // Groups are searched in creation order, and the first effect of that name wins.
    for (const auto& group : groups_)
        for (const TransitionEffect& effect : group->effects)
            if (lookupKey(effect.name) == key)
                return {group.get(), &effect};
    return {};
}

QStringList ActionRegistry::listCommandNames() const
{
    // The block keywords come first, then every action in group order, duplicates included.
    QStringList names{QStringLiteral("ELSE"),    QStringLiteral("ENDIF"),    QStringLiteral("ENDWHILE"),
                      QStringLiteral("ENDLOOP"), QStringLiteral("DEBUGOFF"), QStringLiteral("DEBUGON")};
    for (const auto& group : groups_)
        for (const auto& action : group->actions)
            names.append(action->name);
    return names;
}

void ActionRegistry::freeActionGroup(ActionGroup& group)
{
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if (it->get() != &group)
            continue;
        std::unique_ptr<ActionGroup> owned = std::move(*it);
        groups_.erase(it);
        // Freeing the built-in group empties the identifier table, so builtin() then returns
        // nullptr.
        if (owned->kind == group_kind::Builtin)
            builtinById_.fill(nullptr);
        rebuildIndex();
        // unload runs after the index stops pointing into the group, while `owned` still holds its
        // actions until the function returns.
        if (owned->kind == group_kind::Plugin && owned->unload)
            owned->unload();
        return;
    }
}

void ActionRegistry::freeAllActionGroups()
{
    // Frees from the front, so the built-in group, made in the constructor, goes first.
    while (!groups_.empty())
        freeActionGroup(*groups_.front());
}

Action* ActionRegistry::builtin(qint32 identifier) const
{
    if (identifier < 0 || size_t(identifier) >= builtinById_.size())
        return nullptr;
    return builtinById_[size_t(identifier)];
}

bool ActionRegistry::bindHandler(const char* name, ActionHandler handler)
{
    const QString key = lookupKey(QString::fromLatin1(name));
    // Only built-ins recorded in builtinById_ can be bound; the first one whose name matches gets
    // the handler.
    for (Action* action : builtinById_) {
        if (action && lookupKey(action->name) == key) {
            action->handler = handler;
            return true;
        }
    }
    return false;
}

void ActionRegistry::rebuildIndex()
{
    index_.clear();
    // Walk backwards so that the first of two equal names is the one kept.
    for (auto g = groups_.rbegin(); g != groups_.rend(); ++g)
        for (auto a = (*g)->actions.rbegin(); a != (*g)->actions.rend(); ++a)
            index_.insert(lookupKey((*a)->name), a->get());
    // version_ rises on every rebuild, even when the names are unchanged.
    ++version_;
}

}  // namespace tavrin
