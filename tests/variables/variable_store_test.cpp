/*
 * Exercises VariableStore only through its public calls, with fakes that record what leaves it:
 * the listener keeps each broadcast as "[NAME]=value", the dialog keeps shown texts, the debug
 * link keeps events and the host keeps writes. Each test builds on the fixture's wiring, then
 * checks values read back through lookupVariable against the recorded lists. The order of the
 * recorded entries is part of every expectation. The last test checks TVarStringList's name index
 * on its own, against a std::map reference.
 */
#include "variables/variable_store.h"
#include "support/temp_folder.h"
#include "variable_fakes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <csignal>
#include <map>
#include <random>
#include <gtest/gtest.h>
#include "qstring_print.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Wires one VariableStore to the recording fakes before each test, so every broadcast, dialog and
// host write made by the store lands in a list a test can compare.
class StoreTest : public ::testing::Test {
protected:
    // A fixed decimal symbol and a clock that always returns the same moment make typed
    // conversions and anything taken from the current time repeatable on any machine.
    StoreTest()
    {
        store.setChangeListener(&listener);
        store.setErrorDialog(&dialog);
        store.system().setHost(&host);
        store.system().setLocaleDecimalSymbol(u'.');
        store.system().setClock([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); });
    }
    // Reads through lookupVariable, so results include system variables such as [PageNumber] and
    // the "#" character names, not only stored globals.
    QString value(const char* name) { return store.lookupVariable(QString::fromLatin1(name)); }
    // [LastError] is read like any other variable; an empty string means no error is pending.
    QString lastError() { return value("LastError"); }

    VariableStore store;
    RecordingListener listener;
    RecordingErrorDialog dialog;
    FakeSystemHost host;
};

}  // namespace

// Brackets are optional and a missing "]" is tolerated; assigning the empty string deletes the
// entry, and that deletion is still broadcast with an empty value.
TEST_F(StoreTest, AssignCreatesUpdatesAndDeletes)
{
    store.assignVariable(u"[A]", "1");
    store.assignVariable(u"a", "2");  // names compare without case
    EXPECT_EQ(value("A"), "2");
    // One entry only, because "a" and "[A]" name the same variable.
    EXPECT_EQ(store.globals().size(), 1);
    store.assignVariable(u"[A", "");
    EXPECT_EQ(value("A"), "");
    EXPECT_EQ(store.globals().size(), 0);
    // Broadcast names are bracketed and upper-cased, whatever spelling was assigned.
    EXPECT_EQ(listener.changes, (QStringList{"[A]=1", "[A]=2", "[A]="}));
}

// An assignment that leaves the value unchanged is stored silently, with no second broadcast.
TEST_F(StoreTest, SameValueIsNotBroadcast)
{
    store.assignVariable(u"X", "5");
    store.assignVariable(u"X", "5");
    EXPECT_EQ(listener.changes, QStringList{"[X]=5"});
}

TEST_F(StoreTest, EmptyValueForMissingNameStillBroadcasts)
{
    // Nothing is stored for an absent name, yet the empty assignment is broadcast once.
    store.assignVariable(u"Nothing", "");
    EXPECT_EQ(store.globals().size(), 0);
    EXPECT_EQ(listener.changes, QStringList{"[NOTHING]="});
}

// Clearing [LastError] takes a shortcut when it is absent: the result must be
// what any other assignment of an empty value gives (broadcast when
// something listens to it, removed when present).
TEST_F(StoreTest, ClearingLastErrorAsAnyAssignment)
{
    // Watched-only limits broadcasts to watched names; the steps below go through absent and
    // present [LastError], both watched and unwatched.
    store.setBroadcastWatchedOnly(true);
    store.clearLastErrorText();  // absent, shown nowhere: nothing to tell
    EXPECT_TRUE(listener.changes.isEmpty());
    store.watchVariable(QStringLiteral("LastError"));
    store.clearLastErrorText();  // absent, but shown
    EXPECT_EQ(listener.changes, QStringList{"[LASTERROR]="});
    store.setLastErrorText(QStringLiteral("failed"));
    store.unwatchVariable(QStringLiteral("LastError"));
    store.clearLastErrorText();  // present, shown nowhere: removed silently
    EXPECT_FALSE(store.hasVariable(u"LastError"));
    // The second entry comes from setting the text while still watched; the removal after
    // unwatching adds nothing.
    EXPECT_EQ(listener.changes, (QStringList{"[LASTERROR]=", "[LASTERROR]=failed"}));
    store.setBroadcastWatchedOnly(false);
    store.clearLastErrorText();  // every name is told again
    // With watched-only off, even clearing an absent [LastError] is broadcast, giving a third
    // entry.
    EXPECT_EQ(listener.changes.size(), 3);
}

// With the window attached only names something shows are broadcast;
// watches are counted and compare without regard to case.
TEST_F(StoreTest, WatchedOnlyBroadcastsTheNamesSomethingShows)
{
    store.setBroadcastWatchedOnly(true);
    store.watchVariable(QStringLiteral("Score"));
    // A second watch in another case raises the same name's count to two, so one unwatch later
    // still leaves it watched.
    store.watchVariable(QStringLiteral("SCORE"));
    store.assignVariable(u"score", "1");
    // Neither this unwatched change nor the following delete of an absent, unwatched name reaches
    // the listener.
    store.assignVariable(u"Other", "2");
    store.assignVariable(u"Missing", "");
    EXPECT_EQ(listener.changes, QStringList{"[SCORE]=1"});
    store.unwatchVariable(QStringLiteral("Score"));
    store.assignVariable(u"Score", "3");  // one watch is left
    EXPECT_EQ(listener.changes.size(), 2);
    store.unwatchVariable(QStringLiteral("score"));
    // Both watches are gone now, so "4" is stored but not broadcast.
    store.assignVariable(u"Score", "4");
    EXPECT_EQ(listener.changes.size(), 2);
    // A watcher of every name (menu captions) sees everything while it asks.
    store.watchEveryVariable(true);
    store.assignVariable(u"Other", "5");
    store.watchEveryVariable(false);
    // With the catch-all watch off again, only explicit watches count, so "6" is silent.
    store.assignVariable(u"Other", "6");
    EXPECT_EQ(listener.changes, (QStringList{"[SCORE]=1", "[SCORE]=3", "[OTHER]=5"}));
    // The values themselves are stored whoever watches.
    EXPECT_EQ(value("Other"), QStringLiteral("6"));
    EXPECT_EQ(value("Score"), QStringLiteral("4"));
}

TEST_F(StoreTest, NameWithEqualsSignIsFoundAgain)
{
    // Mended: entries were split at the first "=", losing such names.
    store.assignVariable(u"[a=b]", "v");
    // The whole "a=b" is the name, and the second assignment updates that same entry instead of
    // adding one.
    EXPECT_EQ(value("a=b"), "v");
    store.assignVariable(u"[a=b]", "w");
    EXPECT_EQ(store.globals().size(), 1);
    EXPECT_EQ(value("a=b"), "w");
}

TEST_F(StoreTest, NestedNamesAreResolved)
{
    store.assignVariable(u"i", "2");
    // Inner brackets are resolved first: [i] yields "2", so [Arr[i]] names [Arr2].
    store.assignVariable(u"[Arr[i]]", "x");
    EXPECT_EQ(value("Arr2"), "x");
    store.assignVariable(u"Total]", "3");  // one "[" is added in front
    EXPECT_EQ(value("Total"), "3");
}

TEST_F(StoreTest, LocalScopesStack)
{
    store.assignVariable(u"G", "global");
    // The returned value holds the caller's scope and must be moved back into leaveLocalScope to
    // restore it; scopes nest like a stack.
    auto outer = store.enterLocalScope();
    // The last argument true defines L as a local of the current scope; it returns true because L
    // is new there.
    EXPECT_TRUE(store.defineVariable(u"L", u"String", u"", true));
    store.assignVariable(u"L", "outer");
    // An Undefined local is still created, unlike a new global Undefined name, which DefineRules
    // shows being refused.
    store.defineVariable(u"G", u"Undefined", u"", true);  // a local G hides the global one
    store.assignVariable(u"G", "local");
    EXPECT_EQ(value("G"), "local");
    {
        // The LocalScope object opens a fresh scope here and closes it at the closing brace, as
        // the values read after the brace show.
        LocalScope inner(store);
        EXPECT_EQ(value("L"), "");  // the callee never sees its caller's locals
        EXPECT_EQ(value("G"), "global");
        store.defineVariable(u"L", u"Integer", u"", true);
        // An Integer local starts at its empty value "0".
        EXPECT_EQ(value("L"), "0");
    }
    EXPECT_EQ(value("L"), "outer");
    // After leaving, the local L is gone and G again reads the global value.
    store.leaveLocalScope(std::move(outer));
    EXPECT_EQ(value("L"), "");
    EXPECT_EQ(value("G"), "global");
}

TEST_F(StoreTest, TypedAssignments)
{
    // Each row's columns are traced below. Decimal keeps the places its format gives, so with "3"
    // the value "2" becomes "2.000", while format "x" gives two places and "2.345" rounds to
    // "2.35". Currency drops the "$" and "E" in these rows: "-$5.5" becomes -5.50 and "1E3"
    // becomes 13.00. A date format fixes the order of the fields but not the separator.
    // "2/30/2004" is refused as no such day. A type name with blanks and other case still matches.
    struct Case {
        const char* type;
        const char* format;
        const char* empty;  // value right after the definition
        const char* assigned;
        const char* stored;
        const char* error;  // [LastError] after the assignment, "" for none
    } cases[] = {
        {"Integer", "", "0", "12", "12", ""},
        {"Integer", "", "0", "12abc", "0", "\"12abc\" is not a valid integer value."},
        {"Integer", "", "0", "99999999999", "0", "\"99999999999\" is not a valid integer value."},
        {"Currency", "", "0.00", "-$5.5", "-5.50", ""},
        {"Currency", "", "0.00", "1E3", "13.00", ""},
        {"Decimal", "3", "0.000", "2", "2.000", ""},
        {"Decimal", "x", "0.00", "2.345", "2.35", ""},
        {"Boolean", "", "False", "yes", "True", ""},
        {"Boolean", "", "False", "UNCHECKED", "False", ""},
        {"Boolean", "", "False", "maybe", "False", "\"maybe\" is not a valid boolean value."},
        {"Date", "yyyy-mm-dd", "", "2008/12/25", "2008-12-25", ""},
        {"Date", "yyyy-mm-dd", "", "12/25/2008", "", "\"12/25/2008\" is not a valid date value."},
        {"Date", "dd.mm.yyyy", "", "25/12/2008", "25.12.2008", ""},
        {"Date", "Default", "", "2/3/2004", "2/3/2004", ""},
        {"Date", "m/d/yyyy", "", "2/30/2004", "", "\"2/30/2004\" is not a valid date value."},
        {"String", "", "", "anything", "anything", ""},
        {" string ", "", "", "x", "x", ""},
    };
    // For every row the store is reset, V is defined as a global, then the empty value, the stored
    // value and [LastError] are checked, with the type and the input as failure context.
    for (const auto& c : cases) {
        store.resetVariables();
        ASSERT_TRUE(store.defineVariable(u"V", QString::fromLatin1(c.type), QString::fromLatin1(c.format), false))
            << c.type;
        EXPECT_EQ(value("V"), QString::fromLatin1(c.empty)) << c.type;
        store.assignVariable(u"V", QString::fromLatin1(c.assigned));
        EXPECT_EQ(value("V"), QString::fromLatin1(c.stored)) << c.type << " " << c.assigned;
        EXPECT_EQ(lastError(), QString::fromLatin1(c.error)) << c.type << " " << c.assigned;
    }
}

TEST_F(StoreTest, TypedVariableSurvivesEmptyValue)
{
    // Assigning "" to a typed variable keeps the entry and its type and sets the type's empty
    // value, unlike the deletion of an untyped name.
    store.defineVariable(u"N", u"Integer", u"", false);
    store.assignVariable(u"N", "7");
    store.assignVariable(u"N", "");
    EXPECT_EQ(value("N"), "0");
    EXPECT_EQ(store.variableType(u"[N]"), VarType::Integer);
}

TEST_F(StoreTest, DefineRules)
{
    // An unknown type name is refused, and the reason is put in [LastError].
    EXPECT_FALSE(store.defineVariable(u"X", u"Float", u"", false));
    EXPECT_EQ(lastError(), "\"Float\" is not a valid variable type.");
    // Mended: refused even while [LastError] exists (a typed [LastError]
    // could never be cleared, and an Integer one would loop on its own
    // conversion error).
    ASSERT_FALSE(lastError().isEmpty());
    EXPECT_FALSE(store.defineVariable(u"LastError", u"String", u"", false));
    EXPECT_EQ(lastError(), "Cannot change the type of global variable \"[LastError]\".");
    // A system name such as [Time] is refused in the same way, so no system variable can take a
    // type.
    EXPECT_FALSE(store.defineVariable(u"[Time]", u"Integer", u"", false));
    EXPECT_EQ(lastError(), "Cannot change the type of global variable \"[Time]\".");
    // A global Undefined definition of a new name does nothing.
    EXPECT_FALSE(store.defineVariable(u"U", u"Undefined", u"", false));
    EXPECT_EQ(store.globals().find(u"U"), nullptr);
    // Defining again with the same type and format keeps the value.
    EXPECT_TRUE(store.defineVariable(u"D", u"Decimal", u"2", false));
    store.assignVariable(u"D", "3");
    listener.changes.clear();
    // A definition that changes neither type nor format returns false, keeps "3.00" and sends no
    // broadcast.
    EXPECT_FALSE(store.defineVariable(u"D", u"Decimal", u"2", false));
    EXPECT_EQ(value("D"), "3.00");
    EXPECT_TRUE(listener.changes.isEmpty());
    // A new format converts the value.
    EXPECT_TRUE(store.defineVariable(u"D", u"Decimal", u"1", false));
    EXPECT_EQ(value("D"), "3.0");
    // A value that does not convert becomes the empty value of the new type.
    store.assignVariable(u"S", "hello");
    // "hello" does not convert to Integer, yet the call returns true because the type changed.
    EXPECT_TRUE(store.defineVariable(u"S", u"Integer", u"", false));
    EXPECT_EQ(value("S"), "0");
    // Undefined again drops the type record.
    EXPECT_TRUE(store.defineVariable(u"S", u"Undefined", u"", false));
    // variableType accepts the name with or without brackets.
    EXPECT_EQ(store.variableType(u"S"), VarType::Undefined);
}

TEST_F(StoreTest, RedefiningDateFormatRewritesTheDate)
{
    store.defineVariable(u"D", u"Date", u"m/d/yyyy", false);
    store.assignVariable(u"D", "12/25/2008");
    EXPECT_EQ(value("D"), "12/25/2008");
    // The stored text is read with the old m/d/yyyy format and written with the new one, so
    // 12/25/2008 becomes 2008-12-25.
    EXPECT_TRUE(store.defineVariable(u"D", u"Date", u"yyyy-mm-dd", false));
    EXPECT_EQ(value("D"), "2008-12-25");
}

TEST_F(StoreTest, ReadOnlySystemVariableIsRefused)
{
    listener.changes.clear();
    // A read-only system variable keeps its value, and the error message names it in brackets.
    store.assignVariable(u"[PageNumber]", "3");
    EXPECT_EQ(lastError(), "Cannot modify value of read-only global variable [PageNumber].");
    // Only the [LastError] change itself is broadcast.
    EXPECT_EQ(listener.changes,
              QStringList{"[LASTERROR]=Cannot modify value of read-only global variable [PageNumber]."});
}

// Each cap refuses the assignment, keeps the old value and says why.
TEST_F(StoreTest, ValuesNamesAndCountAreCapped)
{
    store.assignVariable(u"[Big]", "old");
    // One character over the cap is refused: the message gives the length 16777217 against the
    // maximum 16777216, and "old" stays.
    store.assignVariable(u"[Big]", QString(kMaxVariableValueLength + 1, u'x'));
    EXPECT_EQ(value("Big"), "old");
    EXPECT_TRUE(lastError().startsWith("The value for [Big] is too long: 16777217 characters, at most 16777216."))
        << lastError().toStdString();
    // A value of exactly kMaxVariableValueLength is accepted.
    store.assignVariable(u"[Big]", QString(kMaxVariableValueLength, u'y'));
    EXPECT_EQ(value("Big").size(), kMaxVariableValueLength) << "the cap itself is allowed";

    store.clearLastErrorText();
    const QString longName = QString(kMaxVariableNameLength + 1, u'n');
    // A name one character past kMaxVariableNameLength is refused before any entry is created.
    store.assignVariable(longName, "1");
    EXPECT_FALSE(store.hasVariable(longName));
    EXPECT_TRUE(lastError().contains("is too long: 4097 characters, at most 4096.")) << lastError().toStdString();
    // defineVariable applies the same name cap and returns false.
    EXPECT_FALSE(store.defineVariable(longName, u"Integer", u"", false));
    store.clearLastErrorText();
    // A name of exactly the maximum length is accepted with no error.
    store.assignVariable(QString(kMaxVariableNameLength, u'n'), "1");
    EXPECT_EQ(lastError(), "");
}

TEST_F(StoreTest, VariableCountIsCapped)
{
    // The listener is detached so that the million assignments below are not recorded.
    store.setChangeListener(nullptr);
    // Starting at the current size fills the globals exactly to kMaxVariableCount.
    for (int i = store.globals().size(); i < kMaxVariableCount; ++i)
        store.assignVariable(QStringLiteral("[E%1]").arg(i), "1");
    ASSERT_EQ(store.globals().size(), kMaxVariableCount);
    store.assignVariable(u"[OneMore]", "1");
    EXPECT_EQ(value("OneMore"), "");
    EXPECT_TRUE(lastError().startsWith("Too many variables: [OneMore] is not created, at most 1000000"))
        << lastError().toStdString();
    // Existing variables still change; [LastError] is always taken (one
    // past the cap); deleting makes room.
    store.assignVariable(u"[E5]", "2");
    EXPECT_EQ(value("E5"), "2");
    // The refusal above created [LastError] past the cap, hence kMaxVariableCount + 1 entries.
    EXPECT_EQ(store.globals().size(), kMaxVariableCount + 1);
    store.assignVariable(u"[E5]", "");
    // Two deletions bring the count from cap + 1 to cap - 1, leaving room for [OneMore].
    store.assignVariable(u"[E6]", "");
    store.assignVariable(u"[OneMore]", "1");
    EXPECT_EQ(value("OneMore"), "1");
}

TEST_F(StoreTest, WritableSystemVariableGoesToTheHostAndAlwaysBroadcasts)
{
    // A writable system variable's value goes to the host. Both equal assignments are written and
    // broadcast, unlike the repeated ordinary value in SameValueIsNotBroadcast.
    store.assignVariable(u"PubTitle", "Tour");
    store.assignVariable(u"PubTitle", "Tour");
    EXPECT_EQ(host.writes, (QStringList{"PubTitle=Tour", "PubTitle=Tour"}));
    EXPECT_EQ(listener.changes, (QStringList{"[PUBTITLE]=Tour", "[PUBTITLE]=Tour"}));
    EXPECT_EQ(value("PubTitle"), "Tour");
}

TEST_F(StoreTest, SystemNamesAreNotTakenOverByAssignments)
{
    // Each loaded line is applied as an assignment, so a line naming a read-only system variable
    // fails exactly as a direct assignment would.
    store.loadVariablesFromText("Self=mine\r\n");
    EXPECT_EQ(value("Self"), "");  // the write went to the read-only entry
    EXPECT_EQ(lastError(), "Cannot modify value of read-only global variable [Self].");
}

TEST_F(StoreTest, LastErrorShowsTheDialogWhenSwitchedOn)
{
    RecordingDebugLink debug;
    store.setDebugLink(&debug);
    store.setLastErrorText("Boom");
    store.setLastErrorText("Boom");  // shown again though unchanged
    store.setShowErrors(false);
    // With setShowErrors(false) the text is stored but no dialog is shown.
    store.setLastErrorText("Quiet");
    store.setShowErrors(true);
    store.setErrorDialogSuppressed(true);
    // While the dialog is suppressed it stays hidden, but the debug link still records the error
    // as "error Debugger".
    store.setLastErrorText("Debugger");
    store.setErrorDialogSuppressed(false);
    // Clearing the error shows no dialog; only the two "Boom" texts were shown.
    store.clearLastErrorText();
    EXPECT_EQ(dialog.shown, (QStringList{"Boom", "Boom"}));
    EXPECT_TRUE(debug.events.contains("error Debugger"));
    EXPECT_EQ(lastError(), "");
}

TEST_F(StoreTest, DebugLinkHearsAdditionsChangesAndDeletions)
{
    RecordingDebugLink debug;
    store.setDebugLink(&debug);
    store.assignVariable(u"A", "1");
    store.assignVariable(u"A", "2");
    store.assignVariable(u"A", "");
    auto saved = store.enterLocalScope();
    store.defineVariable(u"L", u"String", u"", true);
    store.leaveLocalScope(std::move(saved));
    store.resetVariables();
    // A new name gives "add", a change gives "set" and a deletion gives "del". A defined local is
    // reported too, and leaving its scope reports its deletion. resetVariables gives a single
    // "clear".
    EXPECT_EQ(debug.events, (QStringList{"add A=1", "set A=2", "del A", "add L=", "del L", "clear"}));
}

TEST_F(StoreTest, ClearVariableList)
{
    store.assignVariable(u"A", "1");
    store.assignVariable(u"B", "2");
    store.assignVariable(u" 2", "3");
    // The blank belongs to the second name: " [B]" names " " + [B], " 2".
    store.clearVariableList(u"[A]| [B]");
    EXPECT_EQ(value("A"), "");
    // [B] is untouched because the second list item named " 2", not B.
    EXPECT_EQ(value("B"), "2");
    EXPECT_EQ(value(" 2"), "");

    store.resetVariables();
    store.assignVariable(u"A", "1");
    store.defineVariable(u"N", u"Integer", u"", false);
    store.assignVariable(u"N", "5");
    store.defineVariable(u"F", u"Boolean", u"", false);
    store.assignVariable(u"F", "True");
    store.assignVariable(u"B", "2");
    auto saved = store.enterLocalScope();
    store.defineVariable(u"L", u"String", u"", true);
    store.assignVariable(u"L", "kept");
    // A list of blanks only clears every global: untyped ones are deleted and typed ones take
    // their empty value. The local L in the current scope is left alone.
    store.clearVariableList(u"  ");
    EXPECT_EQ(value("A"), "");
    EXPECT_EQ(value("B"), "");
    EXPECT_EQ(value("N"), "0");
    EXPECT_EQ(value("F"), "True");  // "" is no boolean: the value stays
    EXPECT_EQ(lastError(), "\"\" is not a valid boolean value.");
    EXPECT_EQ(value("L"), "kept");
    store.leaveLocalScope(std::move(saved));
}

TEST_F(StoreTest, ArraysAndBounds)
{
    store.assignVariable(u"Arr2", "x");
    store.assignVariable(u"Arr-1", "y");
    store.assignVariable(u"Arrow", "not an element");
    store.assignVariable(u"Arr", "not an element either");
    // Elements are the array name followed by an integer, negative ones included; "Arrow" and the
    // bare "Arr" are not counted, so the bounds are -1 to 2 with two elements.
    auto b = store.findArrayBounds(u"[Arr]");
    EXPECT_TRUE(b.found);
    EXPECT_EQ(b.lowest, -1);
    EXPECT_EQ(b.highest, 2);
    EXPECT_EQ(b.count, 2);
    EXPECT_FALSE(store.findArrayBounds(u"Nope").found);
    // For an absent array, count is zero as well as found being false.
    EXPECT_EQ(store.findArrayBounds(u"Nope").count, 0);

    store.deleteArray(u"Arr", u"1");
    EXPECT_EQ(value("Arr-1"), "");
    EXPECT_EQ(value("Arr2"), "x");
    // "All" removes every remaining element but leaves names like "Arrow" that are no elements.
    store.deleteArray(u"Arr", u"All");
    EXPECT_EQ(value("Arr2"), "");
    EXPECT_EQ(value("Arrow"), "not an element");
}

TEST_F(StoreTest, DeleteArrayWithAHugeBoundVisitsOnlyExistingElements)
{
    store.assignVariable(u"A1", "x");
    store.assignVariable(u"A2147483647", "y");
    listener.changes.clear();
    // A bound at the int maximum still deletes both elements, and each deletion is broadcast, in
    // creation order.
    store.deleteArray(u"A", u"2147483647");
    EXPECT_EQ(store.globals().size(), 0);
    EXPECT_EQ(listener.changes, (QStringList{"[A1]=", "[A2147483647]="}));
}

TEST_F(StoreTest, SaveAndLoadRoundTrip)
{
    TempFolder folder;
    const QString path = folder.file("vars.txt");
    store.assignVariable(u"Text", "line1\r\nline2");
    store.assignVariable(u"N", "5");
    store.saveVariablesToFile(path);
    EXPECT_EQ(lastError(), "");
    // One "name=value\r\n" line per variable, in creation order and without brackets; the CR and
    // LF inside a value are written as [#13] and [#10].
    EXPECT_EQ(TempFolder::read(path), QByteArray("Text=line1[#13][#10]line2\r\nN=5\r\n"));

    store.resetVariables();
    // Loading into an existing Decimal N with one place converts the loaded "5" to "5.0".
    store.defineVariable(u"N", u"Decimal", u"1", false);
    store.loadVariablesFromFile(path);
    EXPECT_EQ(lastError(), "");
    EXPECT_EQ(value("Text"), "line1\r\nline2");
    EXPECT_EQ(value("N"), "5.0");
}

TEST_F(StoreTest, LoadTakesTheFirstValueOfARepeatedName)
{
    // The first value of a name wins, and a repeat in another case is ignored. A line with an
    // empty name is skipped.
    store.loadVariablesFromText("A=1\r\n[B]=2\r\na=3\r\n=skipped\r\nC\r\n");
    EXPECT_EQ(value("A"), "1");
    EXPECT_EQ(value("B"), "2");
    EXPECT_EQ(store.globals().find(u"C"), nullptr);  // "C" with no value deletes nothing, adds nothing
}

TEST_F(StoreTest, LoadFromLibraryMember)
{
    FakePublicationFiles files;
    files.contents.insert("embedded:\\\\\\vars.txt", "Z=9\r\n");
    store.setPublicationFiles(&files);
    // A path held by the fake publication files is read from them and not from disk.
    store.loadVariablesFromFile("embedded:\\\\\\vars.txt");
    EXPECT_EQ(value("Z"), "9");
}

TEST_F(StoreTest, SaveAndLoadFailuresSetLastError)
{
    TempFolder folder;
    store.assignVariable(u"A", "1");
    // The exact error text is not fixed here, only that a save into a missing folder and a load of
    // an absent file both set one.
    store.saveVariablesToFile(folder.file("missing/folder/vars.txt"));
    EXPECT_FALSE(lastError().isEmpty());
    store.clearLastErrorText();
    store.loadVariablesFromFile(folder.file("absent.txt"));
    EXPECT_FALSE(lastError().isEmpty());
}

TEST_F(StoreTest, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    const QString path = folder.write("vars.txt", "Old=1\r\n");
    store.assignVariable(u"Big", QString(4096, u'x'));
    // A file size limit makes the write fail half way, whatever our rights.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that exceeding the size limit makes the write fail with an error
    // instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    store.saveVariablesToFile(path);
    // The limit and handler are restored right after the save, so the rest of the run writes
    // freely.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(lastError().isEmpty());
    // The old contents survive, so the target is not cut short before the new contents are written
    // out in full.
    EXPECT_EQ(TempFolder::read(path), QByteArray("Old=1\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"vars.txt"});  // no temporary left
}

// A link stays a link (the file it names is saved) and a device is written
// through, its error reported: neither is replaced by a regular file.
TEST_F(StoreTest, SaveWritesThroughLinksAndDevices)
{
    TempFolder folder;
    const QString real = folder.write("real.txt", "Old=1\r\n");
    const QString link = folder.file("link.txt");
    // The link's target is relative, so it resolves inside the temporary folder.
    ASSERT_EQ(::symlink("real.txt", QFile::encodeName(link).constData()), 0);
    store.assignVariable(u"A", "1");
    store.saveVariablesToFile(link);
    EXPECT_EQ(lastError(), "");
    // The path is still a symbolic link after the save, and the new contents landed in the file it
    // names.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempFolder::read(real), QByteArray("A=1\r\n"));

    const QString full = folder.file("full");  // like /dev/full; needs root
    // Without the right to create the device node, the test ends here without failing.
    if (::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        return;
    store.saveVariablesToFile(full);
    // The error text is the system's message for ENOSPC, as strerror gives it.
    EXPECT_EQ(lastError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(full).constData(), &st), 0);
    // lstat shows the path is still a character device after the failed write.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(StoreTest, HashCharacterOnlyWhenNoVariableHasTheName)
{
    // With no such variable, "#" and a number give the character with that code; "#300" gives
    // U+00FF and a non-number gives U+0000.
    EXPECT_EQ(value("#65"), "A");
    EXPECT_EQ(value("#300"), QString(QChar(0xFF)));
    EXPECT_EQ(value("#x"), QString(QChar(0)));
    EXPECT_EQ(value("#128"), QString(QChar(0x20AC)));  // the code page's euro sign
    // Once a variable named "#65" exists, its value wins over the character rule.
    store.assignVariable(u"#65", "mine");
    EXPECT_EQ(value("#65"), "mine");
}

// The list's index against a plain reference: many names appended, a random
// half removed (so runs of slots close up behind removals), the rest found
// in any letter case, the removed ones gone, the order of creation kept.
TEST(VariableList, IndexAgreesWithReferenceAfterAppendsAndRemovals)
{
    TVarStringList list;
    std::map<QString, QString> reference;  // upper-cased name -> value
    // A fixed seed makes the names and the removals the same on every run.
    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i) {
        // The random suffix 0..6 varies the names; the reference is keyed by upper case to match
        // the list's case-blind lookup.
        const QString name = QStringLiteral("v%1_%2").arg(i).arg(random() % 7);
        list.append(name, QString::number(i));
        reference[name.toUpper()] = QString::number(i);
    }
    for (int round = 0; round < 2; ++round) {
        for (auto it = reference.begin(); it != reference.end();) {
            if (random() % 2 == 0) {
                // Removal succeeds under a lower-case spelling; a second removal under another
                // spelling fails because the entry is gone.
                EXPECT_TRUE(list.remove(it->first.toLower()));
                EXPECT_FALSE(list.remove(it->first));
                it = reference.erase(it);
            } else {
                ++it;
            }
        }
        for (int i = 0; i < 500; ++i) {  // appends reuse the freed slots
            const QString name = QStringLiteral("w%1r%2").arg(i).arg(round);
            list.append(name, name);
            reference[name.toUpper()] = name;
        }
        // Sizes must agree after each round of removals and reuse of freed slots.
        ASSERT_EQ(list.size(), int(reference.size()));
        for (const auto& [name, value] : reference) {
            const VariableEntry* e = list.find(name);
            ASSERT_NE(e, nullptr) << qPrintable(name);
            EXPECT_EQ(e->value, value);
        }
        // Probes every "_0" spelling, which exists only for some i, so both hits and misses are
        // checked.
        for (int i = 0; i < 3000; ++i) {
            const QString name = QStringLiteral("v%1_%2").arg(i).arg(0);
            EXPECT_EQ(list.find(name) != nullptr, reference.count(name.toUpper()) == 1) << qPrintable(name);
        }
    }
    QStringList order;
    for (const VariableEntry& e : list.entries())
        order.append(e.name);
    // Creation order is kept: the first survivor is from the first batch and the last entry from
    // the last appended batch.
    EXPECT_TRUE(order.first().startsWith(u'v'));
    EXPECT_TRUE(order.last().startsWith(u'w'));
    list.clear();
    // After clear() the index finds nothing.
    EXPECT_EQ(list.find(u"w0r0"), nullptr);
    list.append(QStringLiteral("Ä"), QStringLiteral("x"));
    // Case-blind lookup covers non-ASCII letters too: "Ä" is found as "ä".
    EXPECT_NE(list.find(u"ä"), nullptr);
}
