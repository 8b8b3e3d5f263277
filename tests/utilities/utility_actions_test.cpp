/*
 * Runs short scripts through the ScriptTest interpreter with each utility host replaced by a
 * recording fake, then checks what the fakes recorded, the virtual clock and the variables the
 * scripts set. The constructor puts the fakes into the interpreter's services before any test runs
 * a script. ClockScriptWait moves the VirtualClock to each due timer instead of sleeping, so a
 * delay returns at once while clock.nowMs() still shows the time it covered. The records build up
 * across runs within a test and are cleared by hand where a fresh count is needed.
 */
#include <QtCore/QFile>

#include "language/script_fixture.h"
#include "support/temp_folder.h"
#include "utility_fakes.h"

namespace tavrin::test {
namespace {

class UtilityActionsTest : public ScriptTest {
protected:
    UtilityActionsTest() : wait(clock)
    {
        EngineServices& s = interpreter.services();
        s.clock = clock;
        s.wait = wait;
        s.random = random;
        s.pointer = pointer;
        s.icons = icons;
    }

    // Declared before wait, whose constructor binds to it: members are built in declaration order,
    // so moving this below wait would hand wait an unbuilt clock.
    VirtualClock clock;
    ClockScriptWait wait;
    FixedRandom random;
    FakePointer pointer;
    FakeIcons icons;
};

TEST_F(UtilityActionsTest, DelayWaitsOnThePublicationClock)
{
    run(lines({"Delay \"0\"", "Delay \"soon\""}));
    // "0" and the non-number "soon" both end without any wait and leave the clock at 0.
    EXPECT_TRUE(wait.waits.empty());
    EXPECT_EQ(clock.nowMs(), 0);

    run(QStringLiteral("Delay \"250\""));
    ASSERT_EQ(wait.waits.size(), 1u);
    EXPECT_FALSE(wait.waits[0]);
    EXPECT_EQ(clock.nowMs(), 250);
    // The delay's timer is gone once it has waited.
    EXPECT_FALSE(clock.nextDue());

    // A negative delay becomes a busy wait of its absolute value, so 300 ms on top of the earlier
    // 250 gives 550.
    run(QStringLiteral("Delay \"-300\""));
    EXPECT_EQ(wait.busyWaits, std::vector<int>{300});
    EXPECT_EQ(clock.nowMs(), 550);
}

TEST_F(UtilityActionsTest, DelayEndsEarlyWhenAllScriptsAreAborted)
{
    // The timer fires at 100 ms inside the delay's wait and sets abort-all, so the wait stops
    // there: the clock shows 100 rather than 1000, and the SetVar after the delay never runs.
    auto abort = clock.createTimer([this] { interpreter.setAbortAll(true); });
    abort->start(100);
    run(lines({"Delay \"1000\"", "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(clock.nowMs(), 100);
    EXPECT_EQ(var(QStringLiteral("after")), QString());
}

TEST_F(UtilityActionsTest, SuspendHoldsInputUntilEveryTrueIsUndone)
{
    // "True" and "Yes" both count, raising the hold to 2. The first "False" leaves 1, so the first
    // delay still holds input. The second "False" reaches 0 and ends the hold before the last
    // delay.
    run(lines({"Suspend \"True\"", "Suspend \"Yes\"", "Suspend \"False\"", "Delay \"10\"", "Suspend \"False\"",
               "Delay \"10\""}));
    EXPECT_EQ(wait.waits, (std::vector<bool>{true, false}));
    // Only the release that brought the count to 0 ends the hold, dropping
    // the input.
    EXPECT_EQ(wait.holdsEnded, std::vector<bool>{false});
    EXPECT_EQ(interpreter.modalRunCount(), 0);

    wait.holdsEnded.clear();
    // An unknown suffix still reads as true, and the "+NoBuffer" release ends the hold with keep
    // set.
    run(lines({"Suspend \"true+x\"", "Suspend \"False+NoBuffer\""}));
    EXPECT_EQ(wait.holdsEnded, std::vector<bool>{true});
}

TEST_F(UtilityActionsTest, ARunLeavingASuspendGivesItsShareBack)
{
    // This run leaves with two holds taken. The next run's single release then finds nothing held,
    // and its delay waits without holding input.
    run(lines({"Suspend \"True\"", "Suspend \"True\""}));
    EXPECT_EQ(interpreter.modalRunCount(), 0);
    run(lines({"Suspend \"False\"", "Delay \"5\""}));
    EXPECT_EQ(wait.waits, std::vector<bool>{false});
}

TEST_F(UtilityActionsTest, RandomGivesZeroToTheMaximum)
{
    // FixedRandom returns next % range. "6" asks below(7) and gets 7 % 7 = 0. "2+3" is evaluated
    // to 5, asks below(6) and gets 1. "0", "-4" and "many" never reach the source and give 0,
    // which is why ranges holds only 7 and 6.
    random.next = 7;
    run(lines({"Random \"6\" \"[a]\"", "Random \"0\" \"[b]\"", "Random \"-4\" \"[c]\"", "Random \"many\" \"[d]\"",
               "Random \"2+3\" \"[e]\""}));
    EXPECT_EQ(random.ranges, (std::vector<quint64>{7, 6}));
    EXPECT_EQ(var(QStringLiteral("a")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("b")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("c")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("d")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("e")), QStringLiteral("1"));
}

TEST_F(UtilityActionsTest, DatesConvertBothWays)
{
    store.system().setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 0)); });
    run(lines({"DateToNum \"12/31/1999\" \"mdy\" \"[n]\"", "DateToNum \"12/31/1999\" \"dmy\" \"[bad]\"",
               "DateToNum \"3/4\" \"Default\" \"[short]\"", "NumToDate \"36526\" \"yyyy-mm-dd\" \"[d]\"",
               "NumToDate \"x\" \"yyyy-mm-dd\" \"[zero]\"", "NumToDate \"36526\" \"default\" \"[def]\""}));
    EXPECT_EQ(var(QStringLiteral("n")), QStringLiteral("36525"));
    // Under dmy the 31 is read as the month, so the date fails and the result is "Error".
    EXPECT_EQ(var(QStringLiteral("bad")), QStringLiteral("Error"));
    EXPECT_EQ(var(QStringLiteral("short")), QStringLiteral("45355"));  // 4 March 2024
    EXPECT_EQ(var(QStringLiteral("d")), QStringLiteral("2000-01-01"));
    EXPECT_EQ(var(QStringLiteral("zero")), QStringLiteral("1899-12-30"));
    EXPECT_EQ(var(QStringLiteral("def")), QStringLiteral("1/1/2000"));
}

TEST_F(UtilityActionsTest, SystemInfoReadsTheEnvironmentOrAVariable)
{
    // One name is set both as an environment variable and as a script variable, showing which
    // lookup each form of the parameter reaches. Percent marks read the environment. The bare
    // name, or a name with only a closing bracket, reads the variable. Unset names give empty
    // text.
    qputenv("TAVRIN_INFO_TEST", "from the environment");
    set(QStringLiteral("TAVRIN_INFO_TEST"), QStringLiteral("from the variable"));
    set(QStringLiteral("Name"), QStringLiteral("TAVRIN_INFO_TEST"));
    run(lines({"SystemInfo \"%TAVRIN_INFO_TEST%\" \"[env]\"", "SystemInfo \"TAVRIN_INFO_TEST\" \"[var]\"",
               "SystemInfo \"TAVRIN_INFO_TEST]\" \"[half]\"", "SystemInfo \"%NOT_SET_FOR_TAVRIN%\" \"[none]\"",
               "SystemInfo \"[Name]\" \"[indirect]\"", "SystemInfo \"Missing\" \"[missing]\""}));
    EXPECT_EQ(var(QStringLiteral("env")), QStringLiteral("from the environment"));
    EXPECT_EQ(var(QStringLiteral("var")), QStringLiteral("from the variable"));
    EXPECT_EQ(var(QStringLiteral("half")), QStringLiteral("from the variable"));
    EXPECT_EQ(var(QStringLiteral("none")), QString());
    // The parameter is substituted first, as every text parameter is.
    EXPECT_EQ(var(QStringLiteral("indirect")), QStringLiteral("from the variable"));
    EXPECT_EQ(var(QStringLiteral("missing")), QString());
}

TEST_F(UtilityActionsTest, LoadIconSetsTheTargetOrReportsTheFile)
{
    TempFolder folder;
    // Writes a file into the temporary folder and returns its full path. FakeIcons refuses data
    // beginning with "bad", so bad.ico is a readable file that the host rejects.
    const auto write = [&](const char* name, const QByteArray& data) {
        QFile f(folder.path() + u'/' + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    const QString good = write("good.ico", "icon bytes");
    const QString bad = write("bad.ico", "bad bytes");
    run(QStringLiteral("LoadIcon \"%1\" \"\"").arg(good));
    ASSERT_EQ(icons.set.size(), 1u);
    EXPECT_EQ(icons.set[0].first, IconTarget::Application);
    EXPECT_EQ(icons.set[0].second, QByteArray("icon bytes"));

    run(QStringLiteral("LoadIcon \"%1\" \"TrayIcon\"").arg(good));
    EXPECT_EQ(icons.set.size(), 1u);  // no tray icon: nothing
    icons.tray = true;
    // With a tray icon present, an empty file name still sets the tray icon, with empty data, and
    // the target name matches regardless of case.
    run(QStringLiteral("LoadIcon \"\" \"trayicon\""));
    ASSERT_EQ(icons.set.size(), 2u);
    EXPECT_EQ(icons.set[1].first, IconTarget::TrayIcon);
    EXPECT_TRUE(icons.set[1].second.isEmpty());

    // A rejected icon adds nothing to the record and leaves an error naming the file.
    run(QStringLiteral("LoadIcon \"%1\" \"\"").arg(bad));
    EXPECT_EQ(icons.set.size(), 2u);
    EXPECT_TRUE(lastError().contains(QStringLiteral("bad.ico"))) << lastError().toStdString();

    run(QStringLiteral("LoadIcon \"%1/none.ico\" \"\"").arg(folder.path()));
    EXPECT_TRUE(lastError().startsWith(QStringLiteral("Cannot open file"))) << lastError().toStdString();
    run(QStringLiteral("LoadIcon \"%1\" \"\"").arg(good));
    EXPECT_EQ(lastError(), QString());
}

TEST_F(UtilityActionsTest, ThePointerGlidesAndIsRead)
{
    pointer.at = QPoint(10, 10);
    // The pointer already sits at (10,10), so the first move glides nowhere. The second covers 16
    // on x in steps of 8, with y moving at half that rate, giving (18,12) and then (26,14).
    run(lines({"SetMousePos \"10\" \"10\"", "SetMousePos \"26\" \"14\"", "GetMousePos \"[x]\" \"[y]\"", "ClickMouse"}));
    ASSERT_EQ(pointer.glides.size(), 1u);  // the own position: no glide
    EXPECT_EQ(pointer.glides[0], (std::vector<QPoint>{{18, 12}, {26, 14}}));
    EXPECT_EQ(var(QStringLiteral("x")), QStringLiteral("26"));
    EXPECT_EQ(var(QStringLiteral("y")), QStringLiteral("14"));
    EXPECT_EQ(pointer.clicks, 1);
}

TEST_F(UtilityActionsTest, ACoordinateThatIsNoIntegerReadsAsZero)
{
    pointer.at = QPoint(8, 8);
    // Both coordinates read as 0, so the pointer ends at the origin and the script goes on to the
    // SetVar.
    run(lines({"SetMousePos \"left\" \"top\"", "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(pointer.at, QPoint(0, 0));
    EXPECT_EQ(var(QStringLiteral("after")), QStringLiteral("ran"));
}

}  // namespace
}  // namespace tavrin::test
