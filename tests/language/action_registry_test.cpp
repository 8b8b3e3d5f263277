/*
 * Checks the built-in action table and the ActionRegistry built on it. It covers table
 * consistency, lookup that ignores case, parameter ranges and flags, plugin groups that add and
 * then free their actions, the ordered list of command names, and binding handlers by name. Plugin
 * actions are added on top of the fixed built-in rows without hiding them, and handlers are
 * attached afterwards by registerBuiltinActionHandlers or a HandlerBinder. The last test prints
 * how many rows have a handler.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <QtCore/QSet>

#include "actions/action_families.h"
#include "language/action_registry.h"

namespace tavrin {
namespace {

TEST(ActionTable, HoldsEveryBuiltinOnceWithConsistentRows)
{
    const auto table = builtinActionTable();
    // There are 201 rows with identifiers in 1..202 and 32 excluded, so every remaining identifier
    // must be used exactly once, as the set sizes confirm.
    ASSERT_EQ(table.size(), 201u);
    QSet<int> ids;
    QSet<QString> names;
    for (const BuiltinActionRow& row : table) {
        EXPECT_GE(row.identifier, 1) << row.name;
        EXPECT_LE(row.identifier, 202) << row.name;
        EXPECT_NE(row.identifier, 32) << row.name;
        EXPECT_LE(row.minimum, row.maximum) << row.name;
        // Slots below maximum hold a kind in 1..10, and every slot from maximum up to
        // kMaxParameters must be 0.
        for (int i = 0; i < kMaxParameters; ++i) {
            if (i < row.maximum) {
                EXPECT_GE(row.kinds[size_t(i)], 1) << row.name << " kind " << i;
                EXPECT_LE(row.kinds[size_t(i)], 10) << row.name << " kind " << i;
            } else {
                EXPECT_EQ(row.kinds[size_t(i)], 0) << row.name << " kind " << i;
            }
        }
        ids.insert(row.identifier);
        // Names are compared upper-cased, so two rows that differ only in case would count as
        // duplicates.
        names.insert(QString::fromLatin1(row.name).toUpper());
    }
    EXPECT_EQ(ids.size(), 201);
    EXPECT_EQ(names.size(), 201);
}

TEST(ActionRegistry, FindsActionsIgnoringAsciiCaseButNotSpaces)
{
    ActionRegistry registry;
    // Case is ignored but spaces are not removed, so "Goto Page" and the empty command find
    // nothing.
    struct Case {
        const char* command;
        int identifier;  // 0: not found
    } cases[] = {
        {"gotopage", 17},      {"GOTOPAGE", 17},  {"GotoPage", 17}, {"Goto Page", 0}, {"setvar", 46},
        {"GetArrayInfo", 194}, {"FileSize", 202}, {"Nothing", 0},   {"", 0},
    };
    for (const Case& c : cases) {
        const Action* action = registry.findAction(QString::fromLatin1(c.command));
        if (c.identifier == 0) {
            EXPECT_EQ(action, nullptr) << c.command;
        } else {
            ASSERT_NE(action, nullptr) << c.command;
            EXPECT_EQ(action->identifier, c.identifier) << c.command;
            EXPECT_TRUE(action->isBuiltin());
        }
    }
}

TEST(ActionRegistry, ParameterRangesAndKindsComeFromTheTable)
{
    ActionRegistry registry;
    // firstKinds gives the first three kind slots; Return takes no parameters, so all three are 0.
    struct Case {
        const char* name;
        int minimum, maximum;
        std::array<quint8, 3> firstKinds;
    } cases[] = {
        {"Balloon", 1, 4, {2, 3, 3}},        {"SearchStr", 3, 4, {1, 1, 6}}, {"Run", 3, 5, {1, 1, 1}},
        {"ClearVariables", 0, 1, {6, 0, 0}}, {"Math", 3, 3, {3, 3, 6}},      {"Return", 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Action* action = registry.findAction(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->minimum, c.minimum) << c.name;
        EXPECT_EQ(action->maximum, c.maximum) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(int(action->kind(i)), c.firstKinds[size_t(i)]) << c.name << " kind " << i;
    }
    // The flags come from the same rows: StopSlideShow has PageChange and Exit does not.
    EXPECT_TRUE(registry.findAction(QStringLiteral("Call"))->has(action_flag::ExtraParams));
    EXPECT_TRUE(registry.findAction(QStringLiteral("SetVar"))->has(action_flag::Raw));
    EXPECT_TRUE(registry.findAction(QStringLiteral("FileWrite"))->has(action_flag::Restricted));
    EXPECT_TRUE(registry.findAction(QStringLiteral("StopSlideShow"))->has(action_flag::PageChange));
    EXPECT_FALSE(registry.findAction(QStringLiteral("Exit"))->has(action_flag::PageChange));
}

TEST(ActionRegistry, PluginActionsComeAfterBuiltinsAndNeverHideThem)
{
    ActionRegistry registry;
    ActionGroup& plugin =
        registry.createActionGroup(QStringLiteral("Extras"), QStringLiteral("/x/extras.so"), group_kind::Plugin);
    const quint8 kinds[] = {1, 3};
    // The version must differ after addAction.
    const quint64 before = registry.version();
    // The space in "Do Thing" is dropped from the stored name, and the lookup then works in any
    // case.
    Action* own = registry.addAction(plugin, 7, QStringLiteral("Do Thing"), kinds, 1, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name, QStringLiteral("DoThing"));
    EXPECT_NE(registry.version(), before);
    EXPECT_EQ(registry.findAction(QStringLiteral("DOTHING")), own);
    EXPECT_FALSE(own->isBuiltin());

    // A plugin action named like a built-in is accepted, but lookups keep returning the built-in
    // GotoPage, identifier 17.
    Action* shadow = registry.addAction(plugin, 8, QStringLiteral("GotoPage"), kinds, 1, 1);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(registry.findAction(QStringLiteral("GotoPage"))->identifier, 17);
    EXPECT_TRUE(registry.findAction(QStringLiteral("GotoPage"))->isBuiltin());

    // Identifier 0 is refused with nullptr.
    EXPECT_EQ(registry.addAction(plugin, 0, QStringLiteral("Ignored"), kinds, 0, 0), nullptr);
    EXPECT_EQ(registry.findGroupByName(QStringLiteral("EXTRAS")), &plugin);
    // Groups are found by name or by file path, both without regard to case.
    EXPECT_EQ(registry.findGroupByFile(QStringLiteral("/X/EXTRAS.SO")), &plugin);

    registry.addEffect(plugin, 3, QStringLiteral("Swirl"));
    EXPECT_EQ(registry.findEffect(QStringLiteral("swirl")).effect->identifier, 3);

    bool unloaded = false;
    plugin.unload = [&] { unloaded = true; };
    // Freeing the group calls its unload callback and drops its actions; the built-in GotoPage is
    // untouched.
    registry.freeActionGroup(plugin);
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(registry.findAction(QStringLiteral("DoThing")), nullptr);
    EXPECT_EQ(registry.findAction(QStringLiteral("GotoPage"))->identifier, 17);
}

TEST(ActionRegistry, CommandNamesStartWithTheBlockKeywords)
{
    ActionRegistry registry;
    const QStringList names = registry.listCommandNames();
    // Six block keywords come first, then the 201 table names in table order.
    ASSERT_EQ(names.size(), 6 + 201);
    EXPECT_EQ(names.mid(0, 7),
              (QStringList{"ELSE", "ENDIF", "ENDWHILE", "ENDLOOP", "DEBUGOFF", "DEBUGON", "GotoPage"}));
    EXPECT_EQ(names.last(), QStringLiteral("GetArrayInfo"));
}

TEST(ActionRegistry, FamiliesBindTheirHandlersByName)
{
    ActionRegistry registry;
    // Rows start without handlers; registerBuiltinActionHandlers fills them in by name.
    EXPECT_EQ(registry.findAction(QStringLiteral("If"))->handler, nullptr);
    registerBuiltinActionHandlers(registry);
    for (const char* name : {"If",
                             "IfEx",
                             "While",
                             "WhileEx",
                             "ExitWhile",
                             "Loop",
                             "ExitLoop",
                             "GotoLine",
                             "GoSub",
                             "Return",
                             "Math",
                             "ShowErrors",
                             "DebugBreakPoint",
                             "SetVar",
                             "DefineVar",
                             "ClearVariables",
                             "SaveVariables",
                             "LoadVariables",
                             "DeleteArray",
                             "GetArrayInfo"})
        EXPECT_NE(registry.findAction(QString::fromLatin1(name))->handler, nullptr) << name;
    // bindHandler returns false for a name that has no row.
    EXPECT_FALSE(registry.bindHandler("NoSuchAction", nullptr));
}

TEST(ActionTable, EveryFamilyBindMatchesARow)
{
    ActionRegistry registry;
    // bindBuiltinActionHandlers returns the names that matched no row, so an empty list means
    // every family binding found its action.
    EXPECT_EQ(bindBuiltinActionHandlers(registry), QStringList());
}

TEST(ActionTable, ABindThatMatchesNoRowIsReported)
{
    ActionRegistry registry;
    HandlerBinder bind(registry);
    // A near name such as GotoPages matches no row and is reported. Unmatched names are listed in
    // call order, while GotoPage gets its handler.
    bind("GotoPage", [](ActionCall&) {});
    bind("GotoPages", [](ActionCall&) {});
    bind("NoSuchAction", [](ActionCall&) {});
    EXPECT_EQ(bind.unmatched(), (QStringList{"GotoPages", "NoSuchAction"}));
    EXPECT_NE(registry.findAction(QStringLiteral("GotoPage"))->handler, nullptr);
}

// Progress of the build: how many rows of the table have a handler. The
// test command prints this line.
TEST(ActionTable, HandlerCoverage)
{
    ActionRegistry registry;
    registerBuiltinActionHandlers(registry);
    int bound = 0;
    QStringList missing;
    for (const BuiltinActionRow& row : builtinActionTable()) {
        // builtin finds a row's action by identifier; a null handler puts the row's name on the
        // missing list.
        if (registry.builtin(row.identifier)->handler)
            ++bound;
        else
            missing.append(QString::fromLatin1(row.name));
    }
    const int total = int(builtinActionTable().size());
    std::printf("actions with a handler: %d of %d\n", bound, total);
    std::printf("actions without: %s\n", qPrintable(missing.join(QLatin1Char(' '))));
    // Handlers are only ever added: the 80 actions of the first release stay.
    EXPECT_GE(bound, 80);
}

}  // namespace
}  // namespace tavrin
