/*
 * Tests the checker that reads a publication's source folder, using a RUNTIME.PUB written into a
 * temporary `src` folder for each test. The tests compare `problemLines()` with exact messages.
 * Each message gives the description line, the key it belongs to, the script line (counted within
 * one pilcrow-joined value) and the fault. A helper asks the action registry for an action that
 * has no handler yet. That lets the compatibility test build a description naming it, and an
 * object type that still has no behaviour, whatever the current build supports. The last test also
 * runs `checkPublication` to see how those entries are printed before the summary.
 */
#include <gtest/gtest.h>

#include <QtCore/QTextStream>

#include "actions/action_families.h"
#include "description/key_table.h"
#include "description/object_support.h"
#include "language/action_registry.h"
#include "support/temp_folder.h"
#include "tools/pack/check.h"

using namespace tavrin;
using namespace tavrin::pack;
using tavrin::test::TempFolder;

namespace {

// An action of the table this build has no handler for yet, with as many
// parameters as it needs; empty when every action has one.
QString actionWithoutHandler()
{
    // The registry is built here and given only the built-in handlers, so an action left with a
    // null handler is one the table lists but nothing in this build runs.
    ActionRegistry registry;
    registerBuiltinActionHandlers(registry);
    // The first unhandled name in the order `listCommandNames` returns is the one used, so the
    // test follows whatever that order is.
    for (const QString& name : registry.listCommandNames()) {
        const Action* action = registry.findAction(name);
        if (!action || action->handler)
            continue;  // a block keyword, or an action this build runs
        QString line = action->name;
        // Each required parameter is filled with "1". For example, an action with minimum 2 gives
        // `Name "1" "1"`, so the checker finds no parameter-count fault in it.
        for (int i = 0; i < action->minimum; ++i)
            line += QStringLiteral(" \"1\"");
        return line;
    }
    // Callers treat the empty result as "nothing to test" and leave the action out of both the
    // description and the expected report.
    return QString();
}

// Writes the description, then checks the folder that holds it. An unreadable folder fails the
// test with the error text, but the report is still returned for the caller's own expectations.
CheckReport checkDescription(const TempFolder& t, const QByteArray& description)
{
    t.write(QStringLiteral("src/RUNTIME.PUB"), description);
    QString error;
    CheckReport report = checkSourceFolder(t.file(QStringLiteral("src")), &error);
    EXPECT_TRUE(report.readable) << qPrintable(error);
    return report;
}

}  // namespace

// Each fault a script can hold, with the line of the description it is on;
// names built at run time and what is right are not reported.
TEST(Check, ScriptFaults)
{
    TempFolder t;
    const QByteArray description = "Title=T\n"                                                  // 1
                                   "SubroutineAction=:Sub1\xC2\xB6Return\n"                     // 2
                                   "StartupAction=GotoLine \"Here\"\xC2\xB6:Here\xC2\xB6"       // 3: script lines 1-2
                                   "GotoLine \"Nowhere\"\xC2\xB6GoSub \"Sub1\"\xC2\xB6"         //    3-4
                                   "GoSub \"Sub2\"\xC2\xB6GoSub \"[Dyn]\"\xC2\xB6"              //    5-6
                                   "GotoPage \"Second\"\xC2\xB6GotoPage \"Third\"\xC2\xB6"      //    7-8
                                   "SetVar \"[A]\"\xC2\xB6SetVar \"[A]\" \"1\xC2\xB6"           //    9-10
                                   "Bogus \"x\"\xC2\xB6GotoLine \"3\"\xC2\xB6"                  //    11-12
                                   "GotoPage \"[Where]\"\xC2\xB6.Bogus comment\n"               //    13-14
                                   "NEWPAGE=Second\n"                                           // 4
                                   "OBJECTTYPE=3\n"                                             // 5
                                   "NAME=Button\n"                                              // 6
                                   "OBJACTION=GotoPage \"second\"\xC2\xB6GotoNextPage \"x\"\n"  // 7
                                   "MENUBEGIN\n"                                                // 8
                                   "MENUNAME=Quit\n"                                            // 9
                                   "MENUACTION=Exitt\n"                                         // 10
                                   "MENUEND\n";                                                 // 11
    const CheckReport report = checkDescription(t, description);
    EXPECT_EQ(report.problemLines(),
              (QStringList{
                  "RUNTIME.PUB:3: StartupAction=, script line 3: GotoLine: no label \"Nowhere\" in this script",
                  "RUNTIME.PUB:3: StartupAction=, script line 5: GoSub: no subroutine \"Sub2\" (a label of "
                  "SUBROUTINEACTION=)",
                  "RUNTIME.PUB:3: StartupAction=, script line 8: GotoPage: no page \"Third\"",
                  "RUNTIME.PUB:3: StartupAction=, script line 9: SetVar takes 2 parameters, not 1",
                  "RUNTIME.PUB:3: StartupAction=, script line 10: a double quote is left open",
                  "RUNTIME.PUB:3: StartupAction=, script line 11: unknown action \"Bogus\"",
                  "RUNTIME.PUB:7: OBJACTION= of object \"Button\" on page \"Second\", script line 2: GotoNextPage "
                  "takes 0 parameters, not 1",
                  "RUNTIME.PUB:10: MENUACTION= of menu item \"Quit\", script line 1: unknown action \"Exitt\"",
              }));
}

// With a plug-in library in the publication an unknown action may be one
// of its own: said so.
TEST(Check, UnknownActionsWithAPlugIn)
{
    // pack.ini gives tools.dll kind 10. With that file in the folder, an unknown action's message
    // gains the plug-in proviso instead of being a plain unknown-action fault.
    TempFolder t;
    t.write(QStringLiteral("src/tools.dll"), "MZ");
    t.write(QStringLiteral("src/pack.ini"), "[kinds]\ntools.dll=10\n");
    const CheckReport report = checkDescription(t, "Title=T\nStartupAction=PlugInThing \"1\"\n");
    EXPECT_EQ(report.problemLines(),
              QStringList{"RUNTIME.PUB:2: StartupAction=, script line 1: unknown action "
                          "\"PlugInThing\" (unless a plug-in library adds it)"});
}

TEST(Check, ObjectNames)
{
    TempFolder t;
    const QByteArray description = "Title=T\n"          // 1
                                   "MASTERPAGE\n"       // 2
                                   "OBJECTTYPE=3\n"     // 3
                                   "NAME=Next\n"        // 4
                                   "NEWPAGE=One\n"      // 5
                                   "OBJECTTYPE=3\n"     // 6
                                   "NAME=Next\n"        // 7: on another page than the master's: fine
                                   "OBJECTTYPE=8\n"     // 8
                                   "NAME=next\n"        // 9: the same name on one page
                                   "OBJECTTYPE=8\n"     // 10
                                   "NAME=Say \"hi\"\n"  // 11
                                   "OBJECTTYPE=8\n"     // 12
                                   "NAME=[Label]\n"     // 13
                                   "NEWPAGE=Two\n"      // 14
                                   "OBJECTTYPE=3\n"     // 15
                                   "NAME=Next\n";       // 16: another page: fine
    const CheckReport report = checkDescription(t, description);
    // The clash message points back to the first object's NAME= line (7), and only the later
    // object is reported.
    EXPECT_EQ(report.problemLines(),
              (QStringList{
                  "RUNTIME.PUB:9: a second object named \"next\" on page \"One\" (the first at line 7); scripts "
                  "reach only the first",
                  "RUNTIME.PUB:11: object name \"Say \"hi\"\" has a double quote; scripts cannot name it",
                  "RUNTIME.PUB:13: object name \"[Label]\" has a square bracket; scripts cannot name it",
              }));
}

// What the publication uses that this build cannot run yet is listed apart
// from its problems, and counted once per action or type.
TEST(Check, CompatibilityReport)
{
    TempFolder t;
    // Empty when every action has a handler; the description and the expected list then leave the
    // action out.
    const QString missing = actionWithoutHandler();
    // An object type this build still shows as a plain box, if any is left.
    int plain = 0;
    // Stops at the first type from kFirstObjectType up that has no behaviour; `plain` stays 0 when
    // every type has one.
    for (int n = int(kFirstObjectType); n <= int(kLastObjectType) && !plain; ++n)
        if (!objectTypeHasBehaviour(ObjectType(n)))
            plain = n;
    QByteArray description = "Title=T\nNEWPAGE=One\n";  // 1-2
    if (plain)
        description += QStringLiteral("OBJECTTYPE=%1\nNAME=Movie\nOBJECTTYPE=%1\nNAME=Movie2\n").arg(plain).toUtf8();  // 3-6
    else
        description += "OBJECTTYPE=5\nNAME=Box\nOBJECTTYPE=5\nNAME=Box2\n";
    description += "OBJECTTYPE=3\nNAME=Button\n";  // has its behaviour
    if (!missing.isEmpty())
        description += "OBJACTION=" + missing.toUtf8() + "\xC2\xB6" + missing.toUtf8() + "\n";  // line 9
    const CheckReport report = checkDescription(t, description);
    // Unsupported actions and types go to `report.unsupported` only; the problem list must stay
    // empty.
    EXPECT_TRUE(report.problems.isEmpty()) << qPrintable(report.problemLines().join(u'\n'));
    QStringList expected;
    if (!missing.isEmpty())
        expected.append(QStringLiteral("action %1: 2 lines, first RUNTIME.PUB:9").arg(missing.section(u' ', 0, 0)));
    if (plain)
        expected.append(QStringLiteral("object type %1 (%2): 2 objects, first RUNTIME.PUB:4")
                            .arg(plain)
                            .arg(description::objectClassName(plain)));
    EXPECT_EQ(report.unsupported, expected);

    // --check prints them before its summary; they are not problems.
    QString text;
    QTextStream out(&text);
    QString error;
    // A folder with no problems returns 0 even though it uses features this build cannot run.
    EXPECT_EQ(checkPublication(t.file(QStringLiteral("src")), false, out, &error), 0);
    out.flush();
    if (!expected.isEmpty()) {
        // The unsupported entries lead the output under their heading, each indented by two
        // spaces.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Not run by this build yet:\n  ") + expected.first()))
            << qPrintable(text);
    }
    EXPECT_TRUE(text.endsWith(QStringLiteral(" objects: no problems found\n"))) << qPrintable(text);
}
