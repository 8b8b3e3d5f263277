/*
 * Runs scripts through the ScriptTest fixture and then checks the variable store. It covers
 * SetVar, DefineVar, the array actions, ClearVariables, SaveVariables and LoadVariables, and also
 * Math and counted loops. Each script is joined from its lines, run as a start-up action, and read
 * back by variable name. Failures are seen through the LastError variable.
 */
#include "script_fixture.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

using VariableActionsTest = ScriptTest;

TEST_F(VariableActionsTest, SetVarEvaluatesUnlessTheVariableHoldsText)
{
    set(QStringLiteral("i"), QStringLiteral("2"));
    // With i set to 2, "[Arr[i]]" names Arr2. "3*4" is evaluated to 12 for x but kept as text for
    // s, which is defined as String. A leading "!" stores the rest literally, and an empty value
    // removes gone.
    run(lines({"SetVar \"[x]\" \"3*4\"", "DefineVar \"[s]\" \"String\" \"\" \"\" \"3*4\"", "SetVar \"[Arr[i]]\" \"x\"",
               "SetVar \"[lit]\" \"!5-3\"", "SetVar \"[gone]\" \"1\"", "SetVar \"[gone]\" \"\""}));
    EXPECT_EQ(var(QStringLiteral("x")), QStringLiteral("12"));
    EXPECT_EQ(var(QStringLiteral("s")), QStringLiteral("3*4"));
    EXPECT_EQ(var(QStringLiteral("Arr2")), QStringLiteral("x"));
    EXPECT_EQ(var(QStringLiteral("lit")), QStringLiteral("5-3"));
    EXPECT_FALSE(store.hasVariable(u"gone"));
}

TEST_F(VariableActionsTest, DefineVarKeepsAnExistingDefinition)
{
    // An Integer variable refuses "12abc": it keeps its initial 0, and LastError holds the
    // message.
    run(lines({"DefineVar \"[N]\" \"Integer\" \"\" \"\" \"\"", "SetVar \"[N]\" \"12abc\""}));
    EXPECT_EQ(var(QStringLiteral("N")), QStringLiteral("0"));
    EXPECT_EQ(lastError(), QStringLiteral("\"12abc\" is not a valid integer value."));
    // The second DefineVar for D leaves the first definition and its value 2, shown with three
    // decimals as "2.000".
    run(lines({"DefineVar \"[D]\" \"Decimal\" \"3\" \"\" \"2\"", "DefineVar \"[D]\" \"Decimal\" \"3\" \"\" \"9\""}));
    EXPECT_EQ(var(QStringLiteral("D")), QStringLiteral("2.000"));
}

TEST_F(VariableActionsTest, ArraysAreCountedAndDeleted)
{
    // Filling Arr1..Arr5 gives bounds 1 and 5 and a count of 5. After DeleteArray with "3", the
    // lowest index is 4 and two elements remain. An array that was never filled reports an empty
    // lower bound and a count of 0.
    run(lines({"Loop \"1\" \"5\" \"[i]\"", "SetVar \"[Arr[i]]\" \"v[i]\"", "EndLoop",
               "GetArrayInfo \"[Arr]\" \"[lo]\" \"[hi]\" \"[n]\"", "DeleteArray \"[Arr]\" \"3\"",
               "GetArrayInfo \"[Arr]\" \"[lo2]\" \"[hi2]\" \"[n2]\"",
               "GetArrayInfo \"[None]\" \"[lo3]\" \"[hi3]\" \"[n3]\""}));
    EXPECT_EQ(var(QStringLiteral("lo")), QStringLiteral("1"));
    EXPECT_EQ(var(QStringLiteral("hi")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("lo2")), QStringLiteral("4"));
    EXPECT_EQ(var(QStringLiteral("n2")), QStringLiteral("2"));
    EXPECT_EQ(var(QStringLiteral("lo3")), QString());
    EXPECT_EQ(var(QStringLiteral("n3")), QStringLiteral("0"));
}

TEST_F(VariableActionsTest, ClearVariablesTakesCommasAndBars)
{
    // A comma list clears only the named variables, and ClearVariables with no parameter clears
    // the rest.
    run(lines({"SetVar \"[A]\" \"1\"", "SetVar \"[B]\" \"1\"", "SetVar \"[C]\" \"1\"", "ClearVariables \"[A],[B]\""}));
    EXPECT_FALSE(store.hasVariable(u"A"));
    EXPECT_FALSE(store.hasVariable(u"B"));
    EXPECT_TRUE(store.hasVariable(u"C"));
    run(QStringLiteral("ClearVariables"));
    EXPECT_FALSE(store.hasVariable(u"C"));
}

TEST_F(VariableActionsTest, SavedVariablesLoadBack)
{
    // A value holding CR LF is saved, then overwritten after clearing, and it must load back
    // whole. So the saved file keeps line breaks inside a value.
    TempFolder folder;
    const QString path = folder.path() + QStringLiteral("/vars.txt");
    set(QStringLiteral("two"), QStringLiteral("a\r\nb"));
    run(QStringLiteral("SaveVariables \"%1\"").arg(path));
    EXPECT_EQ(lastError(), QString());
    run(lines({"ClearVariables", "SetVar \"[two]\" \"x\""}));
    run(QStringLiteral("LoadVariables \"%1\"").arg(path));
    EXPECT_EQ(var(QStringLiteral("two")), QStringLiteral("a\r\nb"));
}

// Parameters are cut into pieces once per script text, but their values are
// read on every pass: the same cached script sees each change, nested names
// included, and a name that comes out empty is handled as the full scan does.
TEST_F(VariableActionsTest, CachedScriptsSubstituteOnEveryRun)
{
    // On the first pass, A[i] with i=1 reads A1, so Out is "<one", and 4*2+4 gives 12. The count
    // of 7 globals shows that no variable named from E was created.
    const QString script = lines(
        {"SetVar \"[Out]\" \"[Pre][A[i]]\"", "Math \"[n]*2+[n]\" \"0\" \"[m]\"", "SetVar \"[E[[Nobody]]]\" \"x\""});
    set("Pre", "<");
    set("A1", "one");
    set("A2", "two");
    set("i", "1");
    set("n", "4");
    run(script);
    EXPECT_EQ(var("Out"), "<one");
    EXPECT_EQ(var("m"), "12");
    // "[E[[Nobody]]]": the empty inner name does not close its reference,
    // so the name stays open and is dropped; nothing is assigned.
    EXPECT_EQ(var("E"), "");
    EXPECT_EQ(store.globals().size(), 7);  // Pre, A1, A2, i, n, Out, m
    set("i", "2");
    set("Pre", "");
    set("n", "-5");
    // On the second pass, i=2 and an empty Pre give "two", and -5*2 + -5 gives -15. This shows the
    // values are read again on each run.
    run(script);
    EXPECT_EQ(var("Out"), "two");
    EXPECT_EQ(var("m"), "-15");
}

TEST_F(VariableActionsTest, CountedLoopFillsAnArray)
{
    // The sum after 44 steps is 990, still not above 1000, so the If first holds at i=45. ExitLoop
    // then leaves both the If and the loop, which is why A46 is never set.
    run(lines({"SetVar \"[c]\" \"0\"", "Loop \"1\" \"50\" \"[i]\"", "SetVar \"[A[i]]\" \"[i]\"",
               "Math \"[c] + [i]\" \"0\" \"[c]\"", "If \"[c]\" \">\" \"1000\"", "SetVar \"[Big]\" \"[i]\"", "ExitLoop",
               "EndIf", "EndLoop"}));
    EXPECT_EQ(lastError(), "");
    EXPECT_EQ(var("A1"), "1");
    EXPECT_EQ(var("A45"), "45");
    EXPECT_EQ(var("c"), "1035");  // 1 + ... + 45, the first sum above 1000
    EXPECT_EQ(var("Big"), "45");
    EXPECT_EQ(var("A46"), "");
}

}  // namespace
}  // namespace tavrin::test
