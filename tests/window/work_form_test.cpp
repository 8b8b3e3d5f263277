// The main window on the offscreen platform: start-up order, page changes
// with their scripts and notices, history, the navigation actions, the close
// sequence, placement and the saved position.
#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <QtCore/QCoreApplication>
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>

#include "actions/action_families.h"
#include "actions/registry_store.h"
#include "language/dialog_services.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "variables/variable_store.h"
#include "platform/path_resolver.h"
#include "window/page_list.h"
#include "window/publication_switch.h"
#include "hosts/publication_clock.h"
#include "window/runtime_dialogs.h"
#include "window/screen_saver.h"
#include "window/splash_screen.h"
#include "window/tray_icon.h"
#include "window/window_placement.h"
#include "window/work_form.h"

namespace tavrin {
namespace {

// Scripted dialog answers for the window: message and ask record their texts, ask returns answer,
// and password and show return passwordAnswer when one is set.
class FakeDialogs : public RuntimeDialogs {
public:
    QStringList messages;
    // -1 is the answer the tests treat as Esc, meaning the question was refused.
    int answer = -1;
    std::optional<QString> passwordAnswer;
    void message(const QString& title, const QString& text) override { messages.append(title + u':' + text); }
    int ask(const QString&, const QString& text, const QStringList&, const QString&) override
    {
        messages.append(text);
        return answer;
    }
    std::optional<QString> password(const QString&, const QString&) override { return passwordAnswer; }
    QStringList shown;  // the texts of the other dialogs through the door
    // The window asks for passwords through the one dialog door.
    DialogResult show(const DialogRequest& request) override
    {
        // Only non-password requests are recorded, so shown holds the help and error texts that
        // later tests inspect.
        if (request.kind != DialogKind::Password)
            shown.append(request.text);
        // Any other kind of request, or a password request with no answer set, is cancelled; that
        // makes a password check fail.
        if (request.kind != DialogKind::Password || !passwordAnswer)
            return DialogResult::cancel();
        DialogResult result;
        result.cancelled = false;
        // A password answer comes back as button 1 with the prepared text, which the exit password
        // test compares against the description.
        result.button = 1;
        result.text = *passwordAnswer;
        return result;
    }
};

// Description lines; "¶" in a script line is written as the 0xB6 join.
QByteArray description(std::initializer_list<const char*> lines)
{
    QByteArray out;
    // Every line, the last one included, gets a CRLF ending.
    for (const char* line : lines) {
        QByteArray l(line);
        // The source literal is UTF-8, so the pilcrow arrives as two bytes and is narrowed to the
        // single 0xB6 byte that joins script lines.
        l.replace("\xC2\xB6", "\xB6");
        out += l + "\r\n";
    }
    return out;
}

QByteArray threePages(std::initializer_list<const char*> extra = {})
{
    // The extra lines sit between the header settings and MASTERPAGE, so they come before every
    // page entry. The pages are named First, Second and Third.
    QByteArray d = description({"Title=Test", "ScreenWidth=200", "ScreenHeight=100", "ShowErrors=No"});
    d += description(extra);
    d += description({"MASTERPAGE", "NEWPAGE=First", "NEWPAGE=Second", "NEWPAGE=Third"});
    return d;
}

class WorkFormTest : public ::testing::Test {
protected:
    // store is declared before interpreter, so it is already built when the interpreter takes it.
    WorkFormTest() : interpreter(store)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        // Errors are kept out of dialogs, so scripts that fail only leave their text in the
        // LastError variable.
        store.setShowErrors(false);
    }

    // Builds a container with the description as its RUNTIME.PUB member, then lets containerSetup
    // add members or header fields. It writes the result to a new pubN.exe, so each start reads a
    // file of its own.
    QString pack(const QByteArray& desc, quint8 singleInstance = 0)
    {
        test::FixtureContainer c;
        c.singleInstance = singleInstance;
        c.add("RUNTIME.PUB", desc, false, 1);
        if (containerSetup)
            containerSetup(c);
        return c.writeTo(temp.file(QStringLiteral("pub%1.exe").arg(++packed)));
    }

    StartResult start(const QByteArray& desc, StartupOptions options = {})
    {
        // The old window goes first: its destructor unhooks itself from the
        // interpreter and the store, which would unhook the new one.
        form.reset();
        form = std::make_unique<TWorkForm>(WorkFormServices{&store, &interpreter, &clock, &dialogs, &registry});
        form->setTrayIconFactory(trays);
        // The listener writes notices into the Order variable as leaveN, enteringN, shownN or
        // closingN followed by a semicolon. The expected Order strings in the tests are made of
        // these entries mixed with the text written by the scripts.
        form->addNoticeListener([this](PageNotice n, int page, const QString&) {
            static const QHash<int, const char*> names = {{int(PageNotice::Leaving), "leave"},
                                                          {int(PageNotice::Entering), "entering"},
                                                          {int(PageNotice::Shown), "shown"},
                                                          {int(PageNotice::Closing), "closing"}};
            // Page 0 and any other notice kind are ignored, so only real page numbers and the four
            // named notices appear.
            if (page > 0 && names.contains(int(n)))
                store.assignVariable(QStringLiteral("Order"),
                                     var("Order") + QString::fromLatin1(names.value(int(n))) + QString::number(page) +
                                         u';');
        });
        if (options.publicationFile.isEmpty())
            options.publicationFile = pack(desc);
        // The splash is always off here, so the start does not wait for its minimum display time.
        options.showSplash = false;
        const StartResult r = form->createPublication(options);
        if (r != StartResult::Started)
            return r;
        form->showPublication();
        QElapsedTimer t;
        t.start();
        // Events are processed in 20 ms slices for at most 5000 ms until the first paint. Page and
        // startup scripts that run after that paint have therefore already run when start returns.
        while (!form->firstPaintDone() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return r;
    }

    void run(const QString& script)
    {
        // Runs the script as an ObjectClick with the fixed page and object arguments shown, which
        // is the route every run() call in these tests takes.
        interpreter.runScript(script, 0, event_kind::ObjectClick, 2, QStringLiteral("Button"));
    }
    QString var(const char* name) { return store.lookupVariable(QString::fromLatin1(name)); }
    // Page indexes count from 1 for the first page, as every test below expects.
    int page() const { return form->pageList()->pageIndex(); }

    test::TempFolder temp;
    VariableStore store;
    Interpreter interpreter;
    VirtualClock clock;
    FakeDialogs dialogs;
    MemoryRegistryStore registry;
    // form is declared after the services it points to, so on teardown it is destroyed before
    // them.
    std::unique_ptr<TWorkForm> form;
    int packed = 0;
    // Extra members and header fields of the next container.
    std::function<void(test::FixtureContainer&)> containerSetup;
    TrayIconFactory trays;  // null: the desktop's (none offscreen)
};

TEST_F(WorkFormTest, StartupScriptRunsAfterTheFirstPageIsDrawnAndBeforeItsEnterScript)
{
    // Only a Shown notice for page 1 comes before the startup script; the start produces no
    // Entering notice that the listener records.
    QByteArray d = description({"Title=Test", "ShowErrors=No", "STARTUPACTION=SetVar \"[Order]\" \"[Order]startup;\"",
                                "MASTERPAGE", "NEWPAGE=First", "PGENTERACTION=SetVar \"[Order]\" \"[Order]enter1;\"",
                                "NEWPAGE=Second"});
    ASSERT_EQ(start(d), StartResult::Started);
    EXPECT_TRUE(form->startupActionDone());
    EXPECT_EQ(var("Order"), QStringLiteral("shown1;startup;enter1;"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page(), 1);
}

TEST_F(WorkFormTest, StartupScriptRunsOnceEvenWithoutAnEnterScript)
{
    // Math adds 1 to Runs. Going back to First must not repeat the startup script, so Runs stays
    // at 1.
    ASSERT_EQ(start(threePages({"STARTUPACTION=Math \"[Runs]+1\" \"0\" \"[Runs]\""})), StartResult::Started);
    run(QStringLiteral("GotoPage \"Second\""));
    run(QStringLiteral("GotoPage \"First\""));
    EXPECT_EQ(var("Runs"), QStringLiteral("1"));
}

TEST_F(WorkFormTest, PageChangeRunsScriptsAndNoticesInOrder)
{
    // The page-change script receives the page name in PageChangeName with the page's own casing,
    // even though the script asked for "second".
    QByteArray d = description({"Title=Test", "ShowErrors=No",
                                "PAGECHANGEACTION=SetVar \"[Order]\" \"[Order]change([PageChangeName]);\"",
                                "MASTERPAGE", "NEWPAGE=First", "PGEXITACTION=SetVar \"[Order]\" \"[Order]exit1;\"",
                                "NEWPAGE=Second", "PGENTERACTION=SetVar \"[Order]\" \"[Order]enter2;\""});
    ASSERT_EQ(start(d), StartResult::Started);
    // Clears the notices from the start, so only the change to Second is checked.
    store.assignVariable(QStringLiteral("Order"), QString());
    run(QStringLiteral("GotoPage \"second\""));
    EXPECT_EQ(page(), 2);
    // The order is: page-change script, exit script of the old page, Leaving, Entering, Shown, and
    // then the enter script of the new page.
    EXPECT_EQ(var("Order"), QStringLiteral("change(Second);exit1;leave1;entering2;shown2;enter2;"));
    // PageChangeName is emptied once the change is over.
    EXPECT_EQ(var("PageChangeName"), QString());
}

TEST_F(WorkFormTest, PageEffectPlaysBetweenTheExitAndEnterScriptsOnTheClock)
{
    QByteArray d = description({"Title=Test", "ShowErrors=No", "MASTERPAGE", "NEWPAGE=First",
                                "PGEXITACTION=SetVar \"[Order]\" \"[Order]exit1;\"", "NEWPAGE=Second",
                                "PAGEEFFECT=wipe down", "EFFECTSPEED=9", "PAGECOLOR=255",
                                "PGENTERACTION=SetVar \"[Order]\" \"[Order]enter2;\"", "NEWPAGE=Third",
                                "PAGEEFFECT=Nobody's", "EFFECTSPEED=2"});
    ASSERT_EQ(start(d), StartResult::Started);
    (void)clock.takeOwed();
    store.assignVariable(QStringLiteral("Order"), QString());
    // The number of children is kept so the test can check that the effect's overlay widget has
    // been removed afterwards.
    const int children = int(form->pageList()->children().size());
    run(QStringLiteral("GotoPage \"Second\""));
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(var("Order"), QStringLiteral("exit1;leave1;entering2;shown2;enter2;"));
    // Wipe Down at speed 9 (k = 5, pause 11) over the page list's height:
    // one frame per 5 rows, each frame's pause owed to the clock.
    const int height = form->pageList()->height();
    // One frame per 5 rows, counting the last partial step: for a height of 100 that is (100 + 5)
    // / 5 = 21 frames, or 231 ms owed.
    const int frames = (height + 5) / 5;
    EXPECT_EQ(clock.takeOwed(), qint64(frames) * 11);
    EXPECT_EQ(int(form->pageList()->children().size()), children) << "the overlay is gone";
    // The new page is on the screen: page 2 is red.
    const QImage shown = form->pageList()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    // An effect nobody knows shows the page at once; the current page
    // again plays nothing.
    run(QStringLiteral("GotoPage \"Third\""));
    // Third's unknown effect name owes nothing.
    EXPECT_EQ(clock.takeOwed(), 0);
    run(QStringLiteral("GotoPage \"Second\""));
    EXPECT_GT(clock.takeOwed(), 0);
    run(QStringLiteral("GotoPage \"Second\""));
    // A GotoPage to the page already shown owes nothing, because it plays no effect.
    EXPECT_EQ(clock.takeOwed(), 0);
}

TEST_F(WorkFormTest, PageChangeScriptCancelsOrRedirects)
{
    // The page-change script empties PageChangeName when the target is Second, which cancels the
    // change. For Third it puts in the name Nowhere, and that page does not exist.
    ASSERT_EQ(start(threePages(
                  {"PAGECHANGEACTION=If \"[PageChangeName]\" \"=\" \"Second\"¶SetVar \"[PageChangeName]\" \"\"¶"
                   "EndIf¶If \"[PageChangeName]\" \"=\" \"Third\"¶SetVar \"[PageChangeName]\" \"Nowhere\"¶EndIf"})),
              StartResult::Started);
    run(QStringLiteral("GotoPage \"Second\""));
    EXPECT_EQ(page(), 1);  // cancelled
    run(QStringLiteral("GotoPage \"Third\""));
    EXPECT_EQ(page(), 1);
    // The redirect to a page that does not exist leaves the first page in place and sets this
    // error text.
    EXPECT_EQ(var("LastError"), QStringLiteral("This page does not exist."));
}

TEST_F(WorkFormTest, NavigationActions)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    struct Case {
        const char* script;
        int page;
        // This field holds the text that LastError must contain for the row; nullptr means
        // LastError must be empty.
        const char* error;  // contained in [LastError]; nullptr: empty
    } cases[] = {
        {"GotoPrevPage", 1, nullptr},
        {"GotoNextPage", 2, nullptr},
        {"GotoLastPage", 3, nullptr},
        {"GotoNextPage", 3, nullptr},
        {"GotoFirstPage", 1, nullptr},
        {"GotoPageNum \"3\"", 3, nullptr},
        {"GotoPageNum \"0\"", 3, "\"0\"\rThis page does not exist."},
        {"GotoPageNum \"two\"", 3, "\"two\"\rThis page does not exist."},
        {"GotoPageNum \"4\"", 3, "\"4\"\rThis page does not exist."},
        {"GotoPage \"Nowhere\"", 3, "\"Nowhere\"\rThis page does not exist."},
        {"GotoPage \"THIRD\"", 3, nullptr},
        {"GotoPage \"second\"", 2, nullptr},
    };
    for (const Case& c : cases) {
        // LastError is cleared before each row, so an error from an earlier row cannot satisfy a
        // later one.
        store.clearLastErrorText();
        run(QString::fromUtf8(c.script));
        SCOPED_TRACE(c.script);
        EXPECT_EQ(page(), c.page);
        if (c.error) {
            EXPECT_TRUE(var("LastError").contains(QString::fromUtf8(c.error))) << qPrintable(var("LastError"));
        } else {
            EXPECT_EQ(var("LastError"), QString());
        }
    }
}

TEST_F(WorkFormTest, GotoTheCurrentPageDoesNothing)
{
    // Changes is never assigned, so going to the current page must not run the page-change script
    // at all.
    ASSERT_EQ(start(threePages({"PAGECHANGEACTION=Math \"[Changes]+1\" \"0\" \"[Changes]\""})), StartResult::Started);
    run(QStringLiteral("GotoPage \"First\""));
    EXPECT_EQ(var("Changes"), QString());
}

TEST_F(WorkFormTest, ReturnToPageWalksBack)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // Two actions in one script are separated by CRLF, which leaves Second and First in the
    // history.
    run(QStringLiteral("GotoPage \"Second\"\r\nGotoPage \"Third\""));
    EXPECT_EQ(page(), 3);
    run(QStringLiteral("ReturnToPage"));
    EXPECT_EQ(page(), 2);
    run(QStringLiteral("ReturnToPage"));
    EXPECT_EQ(page(), 1);
    // Only the first page's own entry from the start is left; it is consumed.
    run(QStringLiteral("ReturnToPage"));
    EXPECT_EQ(page(), 1);
    // The third ReturnToPage stays on page 1 and empties the history; the fourth finds nothing and
    // does nothing.
    EXPECT_TRUE(form->history().isEmpty());
    run(QStringLiteral("ReturnToPage"));
    EXPECT_EQ(page(), 1);
}

TEST_F(WorkFormTest, HistoryHoldsTheLast25LeftPages)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // Thirty alternating moves each leave a page, but the history keeps only the most recent 25 of
    // them.
    for (int i = 0; i < 30; ++i)
        run(i % 2 ? QStringLiteral("GotoPrevPage") : QStringLiteral("GotoNextPage"));
    EXPECT_EQ(form->history().entries().size(), 25);
}

TEST_F(WorkFormTest, PageKeysNavigate)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // Keys go to the page list widget, which handles navigation keys: PageDown and PageUp move by
    // one page and stop at the ends, while End and Home jump to the last and first page.
    auto press = [&](Qt::Key key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(form->pageList(), &e);
    };
    press(Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);
    press(Qt::Key_End);
    EXPECT_EQ(page(), 3);
    press(Qt::Key_PageDown);
    EXPECT_EQ(page(), 3);
    press(Qt::Key_Home);
    EXPECT_EQ(page(), 1);
    press(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1);
}

TEST_F(WorkFormTest, SlideShowRunsOnTheClock)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // The second argument is the interval in milliseconds; nothing changes until the clock moves
    // on by it.
    run(QStringLiteral("StartSlideShow \"All\" \"1000\" \"\" \"\""));
    EXPECT_EQ(page(), 1);
    clock.advance(1000);
    EXPECT_EQ(page(), 2);
    clock.advance(1000);
    EXPECT_EQ(page(), 3);
}

TEST_F(WorkFormTest, ShutdownScriptThatSaysFalseKeepsTheWindowOpen)
{
    // The shutdown script copies ShutdownSource into Source, and the Allow variable decides the
    // ShutdownStatus the script hands back.
    ASSERT_EQ(start(threePages(
                  {"SHUTDOWNACTION=SetVar \"[Source]\" \"[ShutdownSource]\"¶SetVar \"[ShutdownStatus]\" \"[Allow]\""})),
              StartResult::Started);
    // A shutdown status of FALSE keeps the window open.
    store.assignVariable(QStringLiteral("Allow"), QStringLiteral("FALSE"));
    run(QStringLiteral("Exit \"\" \"\""));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->closing());
    // An Exit action reports its source as Tavrin, and after the sequence both shutdown variables
    // are empty and shutdownSource() is back to 0.
    EXPECT_EQ(var("Source"), QStringLiteral("Tavrin"));
    EXPECT_EQ(var("ShutdownStatus"), QString());
    EXPECT_EQ(var("ShutdownSource"), QString());
    EXPECT_EQ(form->shutdownSource(), 0);

    store.assignVariable(QStringLiteral("Allow"), QStringLiteral("true"));
    EXPECT_TRUE(form->close());
    // A close() call reports the source as Windows, and with Allow set to "true" the close goes
    // ahead.
    EXPECT_EQ(var("Source"), QStringLiteral("Windows"));
    EXPECT_TRUE(form->closing());
}

TEST_F(WorkFormTest, CloseRunsTheExitScriptAndBlocksLaterScripts)
{
    ASSERT_EQ(start(description({"Title=T", "ShowErrors=No", "MASTERPAGE", "NEWPAGE=First",
                                 "PGEXITACTION=SetVar \"[Left]\" \"yes\""})),
              StartResult::Started);
    // Closing runs the current page's exit script.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(var("Left"), QStringLiteral("yes"));
    // Once the window is closing, later scripts are refused, so Late stays empty.
    form->runWindowScript(QStringLiteral("SetVar \"[Late]\" \"1\""), QString(), 0, event_kind::Idle);
    EXPECT_EQ(var("Late"), QString());
}

// The user closes the window while a script loops without end: every running
// script ends, so the program can exit instead of spinning hidden.
TEST_F(WorkFormTest, ClosingEndsAScriptThatLoopsWithoutEnd)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // The close is scheduled for 20 ms later. For it to fire, events must be dispatched while the
    // loop below runs, and the test needs that, because n must stay below the loop's own exit
    // count.
    QTimer::singleShot(20, form.get(), [this] { form->closeByUser(); });
    run(QStringLiteral("SetVar \"[n]\" \"0\"\r\nWhile \"1\" \"=\" \"1\"\r\nMath \"[n]+1\" \"0\" \"[n]\"\r\n"
                       "IfEx \"[n] > 3000000\"\r\nExitWhile\r\nEndIf\r\nEndWhile\r\nSetVar \"[After]\" \"ran\""));
    EXPECT_TRUE(form->closing());
    EXPECT_FALSE(form->isVisible());
    EXPECT_LT(var("n").toInt(), 3000000);
    // The line after the loop never runs, because the close ends the whole script and not just the
    // loop.
    EXPECT_EQ(var("After"), QString());
}

TEST_F(WorkFormTest, ExitWithAQuestionAnsweredNoKeepsThePublication)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // With the Esc answer the window stays. Only the question text is recorded, because ask stores
    // text and not the title.
    dialogs.answer = -1;  // Esc
    run(QStringLiteral("Exit \"Leaving\" \"Really?\""));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.messages, QStringList{"Really?"});
    // Answer 0 accepts the question, and the window closes.
    dialogs.answer = 0;
    run(QStringLiteral("Exit \"Leaving\" \"Really?\""));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WorkFormTest, ExitPasswordMustMatch)
{
    ASSERT_EQ(start(threePages({"EXITPASSWORD=secret"})), StartResult::Started);
    // The exit password is asked for through the dialog's show route; a wrong answer makes close()
    // return false.
    dialogs.passwordAnswer = QStringLiteral("guess");
    EXPECT_FALSE(form->close());
    dialogs.passwordAnswer = QStringLiteral("secret");
    EXPECT_TRUE(form->close());
}

TEST_F(WorkFormTest, SwitchesBAndK)
{
    StartupOptions options;
    // The start page name is matched without regard to case, and bypassPrintDialog reaches the
    // settings as bypassPrintDlg.
    options.startPageName = QStringLiteral("THIRD");
    options.bypassPrintDialog = true;
    ASSERT_EQ(start(threePages(), options), StartResult::Started);
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(form->settings().bypassPrintDlg);
}

TEST_F(WorkFormTest, KWithAnUnknownPageStartsAtPageOne)
{
    StartupOptions options;
    options.startPageName = QStringLiteral("NOWHERE");
    ASSERT_EQ(start(threePages(), options), StartResult::Started);
    EXPECT_EQ(page(), 1);
}

TEST_F(WorkFormTest, CommandLineTextReachesTheSystemVariable)
{
    StartupOptions options;
    options.programPath = QStringLiteral("/opt/tour");
    // The CommandLine variable joins the program path and the command-line text with a carriage
    // return, giving "/opt/tour\rone\rtwo".
    options.commandLineText = QStringLiteral("one\rtwo");
    ASSERT_EQ(start(threePages(), options), StartResult::Started);
    EXPECT_EQ(form->commandLineText(), QStringLiteral("one\rtwo"));
    EXPECT_EQ(var("CommandLine"), QStringLiteral("/opt/tour\rone\rtwo"));
}

TEST_F(WorkFormTest, AFileThatIsNoContainerFails)
{
    StartupOptions options;
    options.publicationFile = temp.write(QStringLiteral("plain.exe"), "not a container");
    EXPECT_EQ(start(QByteArray(), options), StartResult::Failed);
    // The prefix is 31 characters of text plus two carriage returns, so 33 in all; a length above
    // 34 means at least two more characters of detail follow it.
    EXPECT_TRUE(form->failureText().startsWith(QStringLiteral("Unable to access resource data.\r\r")));
    EXPECT_GT(form->failureText().size(), 34);
}

TEST_F(WorkFormTest, WindowPos8IsTheBottomRightOfTheWorkArea)
{
    ASSERT_EQ(start(threePages({"WINDOWPOS=8", "WINDOWPROPS=13"})), StartResult::Started);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    // Both right edges are computed as x plus width, so the frame's outer edge meets the work
    // area's edge exactly.
    EXPECT_EQ(frame.x() + frame.width(), work.x() + work.width());
    EXPECT_EQ(frame.y() + frame.height(), work.y() + work.height());
    // WINDOWPROPS=13: fixed size, no minimize button.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowTitleHint);
}

TEST_F(WorkFormTest, SavedPositionOffEveryScreenLandsOnThePrimaryScreen)
{
    // A saved position far off every screen, at (-9000, -9000), must be replaced by anchor 3,
    // which is the work area's top-left, as the anchor table shows.
    registry.setValue(RegistryRoot::CurrentUser, {QStringLiteral("Software"), QStringLiteral("TourTest")},
                      QStringLiteral("Pos"), RegistryValue::string(QStringLiteral("-9000,-9000,300,200,0")));
    ASSERT_EQ(start(threePages({"WINDOWREGKEY=HKEY_CURRENT_USER\\Software\\TourTest\\Pos", "WINDOWPOS=3"})),
              StartResult::Started);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.intersects(form->frameGeometry()));
    EXPECT_EQ(form->frameGeometry().topLeft(), work.topLeft());
    // The end writes the position back.
    form->move(work.x() + 7, work.y() + 9);
    ASSERT_TRUE(form->close());
    const auto saved = registry.value(RegistryRoot::CurrentUser,
                                      {QStringLiteral("Software"), QStringLiteral("TourTest")}, QStringLiteral("Pos"));
    ASSERT_TRUE(saved);
    // Only the leading x and y are checked, because the frame's size on the offscreen platform is
    // not fixed by the test.
    EXPECT_TRUE(saved->text.startsWith(QStringLiteral("%1,%2,").arg(work.x() + 7).arg(work.y() + 9)))
        << qPrintable(saved->text);
}

TEST_F(WorkFormTest, MenuItemsRunTheirScriptsAndWriteTheirVariables)
{
    // The nested menu flattens into three records in description order: Go, Next and Sound.
    ASSERT_EQ(start(description({"Title=T", "ShowErrors=No", "MENUBEGIN", "MENUNAME=Go", "MENUTEXT=&Go", "MENUBEGIN",
                                 "MENUNAME=Next", "MENUTEXT=Next page", "MENUACTION=GotoNextPage", "MENUKEY=34",
                                 "MENUNAME=Sound", "MENUTEXT=Sound [Volume]", "MENUSTATE=15", "MENUVAR=SoundOn",
                                 "MENUEND", "MENUEND", "MASTERPAGE", "NEWPAGE=A", "NEWPAGE=B"})),
              StartResult::Started);
    const auto& items = form->menuItems();
    ASSERT_EQ(items.size(), 3u);
    // Sound's MENUSTATE starts it checked, which writes "Checked" into its MENUVAR at start.
    EXPECT_EQ(var("SoundOn"), QStringLiteral("Checked"));  // automatic check at start
    ASSERT_TRUE(items[1].qaction);
    items[1].qaction->trigger();
    EXPECT_EQ(page(), 2);
    // Triggering the checked item unchecks it, which empties the variable.
    items[2].qaction->trigger();  // unchecks
    EXPECT_EQ(var("SoundOn"), QString());
    store.assignVariable(QStringLiteral("Volume"), QStringLiteral("loud"));
    // The caption's [Volume] is expanded again when the variable changes, without rebuilding the
    // menu.
    EXPECT_EQ(items[2].qaction->text(), QStringLiteral("Sound loud"));
}

TEST_F(WorkFormTest, PageBackgroundsAndTheMasterPage)
{
    ASSERT_EQ(start(description({"Title=T", "ScreenWidth=100", "ScreenHeight=50", "ShowErrors=No", "MASTERPAGE",
                                 "NEWPAGE=Red", "PAGECOLOR=255", "NEWPAGE=Alone", "PAGECOLOR=65280",
                                 "SHOWMASTERPAGE=No", "NEWPAGE=Gradient", "PAGESTYLE=1", "PAGEGRADIENT1=0",
                                 "PAGEGRADIENT2=16777215", "PAGEGRADIENTDIR=0"})),
              StartResult::Started);
    auto pixel = [&](int x, int y) { return form->pageList()->grab().toImage().pixelColor(x, y); };
    // PAGECOLOR 255 shows as red and 65280 as green; the master surface paints the current page's
    // background.
    EXPECT_EQ(pixel(10, 10), QColor(255, 0, 0));  // the master surface paints the page's colour
    // The master surface is reparented to the page being shown.
    EXPECT_EQ(form->pageList()->masterSurface()->parentWidget(), form->pageList()->pageAt(1));
    run(QStringLiteral("GotoPage \"Alone\""));
    EXPECT_EQ(pixel(10, 10), QColor(0, 255, 0));
    // A page with SHOWMASTERPAGE=No moves the master surface off itself to pageAt(0).
    EXPECT_EQ(form->pageList()->masterSurface()->parentWidget(), form->pageList()->pageAt(0));
    run(QStringLiteral("GotoPage \"Gradient\""));
    // Gradient direction 0 runs from the first colour on the left to the second on the right
    // across the 100 pixel width.
    EXPECT_LT(pixel(1, 25).red(), 20);    // horizontal: dark on the left
    EXPECT_GT(pixel(98, 25).red(), 230);  // light on the right
}

// --- timers on the virtual clock -------------------------------------------

TEST_F(WorkFormTest, IdleTimerRunsTheReturnActionAndInputRestartsIt)
{
    ASSERT_EQ(start(threePages({"AUTORETURN=Yes", "RETURNTIME=5", "RETURNACTION=SetVar \"[Idle]\" \"[Idle]x\""})),
              StartResult::Started);
    // With RETURNTIME=5 the return action fires at exactly 5000 ms and not one millisecond
    // earlier.
    clock.advance(4999);
    EXPECT_EQ(var("Idle"), QString());
    clock.advance(1);
    EXPECT_EQ(var("Idle"), QStringLiteral("x"));
    clock.advance(3000);
    // A key restarts the interval: 5 s from now, not 2 s.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // A key at 8000 ms restarts the interval, so the next firing comes at 13000 ms instead of
    // 10000 ms.
    QCoreApplication::sendEvent(form->pageList(), &press);
    clock.advance(4999);
    EXPECT_EQ(var("Idle"), QStringLiteral("x"));
    clock.advance(1);
    EXPECT_EQ(var("Idle"), QStringLiteral("xx"));
    // So does a page change.
    clock.advance(4000);
    // At 17000 ms the page change restarts the interval as well, so the action fires at 22000 ms
    // instead of 18000 ms.
    run(QStringLiteral("GotoPage \"Second\""));
    clock.advance(4999);
    EXPECT_EQ(var("Idle"), QStringLiteral("xx"));
    clock.advance(1);
    EXPECT_EQ(var("Idle"), QStringLiteral("xxx"));
}

TEST_F(WorkFormTest, IdleTimerNeedsAutoReturnAndAScript)
{
    const struct {
        const char* autoReturn;
        const char* action;
    } cases[] = {{"AUTORETURN=No", "RETURNACTION=SetVar \"[Idle]\" \"x\""}, {"AUTORETURN=Yes", "RETURNACTION="}};
    for (const auto& c : cases) {
        ASSERT_EQ(start(threePages({c.autoReturn, "RETURNTIME=1", c.action})), StartResult::Started);
        clock.advance(120000);
        EXPECT_EQ(var("Idle"), QString()) << c.autoReturn << ' ' << c.action;
        // The window is dropped before the next case starts its own.
        form.reset();
    }
}

TEST_F(WorkFormTest, UpdateTimerAnnouncesTheTimeEachSecondAndTheDateAfterMidnight)
{
    // Half a second before the clock reaches 23:59:59, so the first tick after 1000 ms lands at
    // 23:59:59.5 and the next one crosses midnight.
    clock.setTimeOfDay(QTime(23, 59, 58, 500));
    ASSERT_EQ(start(threePages()), StartResult::Started);
    QStringList announced;
    form->addNoticeListener([&](PageNotice n, int page, const QString& variable) {
        // Only page 1's bracketed names are collected, in the order they are announced.
        if (n == PageNotice::VariableChanged && page == 1 && variable.startsWith(u'['))
            announced.append(variable);
    });
    const QStringList time{"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]", "[SECOND]"};
    const QStringList date{"[DATESHORT]", "[DATELONG]", "[MONTH]", "[MONTHNUM]", "[DAY]", "[DAYNUM]", "[YEAR]"};
    clock.advance(999);
    EXPECT_TRUE(announced.isEmpty());
    clock.advance(1);  // 23:59:59.5
    EXPECT_EQ(announced, time);
    announced.clear();
    clock.advance(1000);  // 00:00:00.5: midnight passed
    // Crossing midnight announces the time names first and then the date names; later ticks
    // announce the time names only.
    EXPECT_EQ(announced, time + date);
    announced.clear();
    clock.advance(1000);
    EXPECT_EQ(announced, time);
}

TEST_F(WorkFormTest, UpdateTimerOff)
{
    ASSERT_EQ(start(threePages({"USEUPDATETIMER=No"})), StartResult::Started);
    int announced = 0;
    form->addNoticeListener([&](PageNotice n, int, const QString&) { announced += n == PageNotice::VariableChanged; });
    clock.advance(5000);
    EXPECT_EQ(announced, 0);
}

// --- activation scripts -------------------------------------------------------

TEST_F(WorkFormTest, ActivateAndDeactivateScriptsArePosted)
{
    ASSERT_EQ(start(threePages(
                  {"ACTIVATEACTION=SetVar \"[Log]\" \"[Log]on,\"", "DEACTIVATEACTION=SetVar \"[Log]\" \"[Log]off,\""})),
              StartResult::Started);
    // Drains what the start posted before Log is cleared, so only the two events sent below are
    // counted.
    QCoreApplication::processEvents();
    store.assignVariable(QStringLiteral("Log"), QString());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    // The activate script is posted, so it has not run while the activation event is being
    // handled.
    EXPECT_EQ(var("Log"), QString());  // not inside the activation itself
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(form.get(), &deactivate);
    QCoreApplication::sendPostedEvents();
    // Flushing the posted events runs the two scripts in the order the events were sent.
    EXPECT_EQ(var("Log"), QStringLiteral("on,off,"));
}

// --- splash screen --------------------------------------------------------------

TEST(SplashScreenTest, ProgressAndTheMinimumTimeOnTheClock)
{
    const struct {
        qint64 loading;   // time the description took to read
        qint64 closedAt;  // clock when the splash has closed
    } cases[] = {{400, 1600}, {1500, 1600}, {2000, 2100}};
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (const auto& c : cases) {
        VirtualClock clock;
        SplashScreen splash(image, QString(), clock);
        EXPECT_TRUE(splash.isVisible());
        splash.setProgress(50);
        EXPECT_EQ(splash.progress(), 50);
        clock.advance(c.loading);
        splash.finish();
        EXPECT_EQ(clock.nowMs(), c.closedAt) << c.loading;
        // finish() sets the progress to its top value of 110, and setProgress clamps values into 0
        // to 110.
        EXPECT_EQ(splash.progress(), 110);
        EXPECT_FALSE(splash.isVisible());
    }
    VirtualClock clock;
    // A splash with no image shows text instead and clamps its progress the same way.
    SplashScreen text(QImage(), QStringLiteral("Please wait"), clock);
    text.setProgress(500);
    EXPECT_EQ(text.progress(), 110);
    text.setProgress(-3);
    EXPECT_EQ(text.progress(), 0);
}

// --- tray icon ------------------------------------------------------------------

class FakeTray : public TrayIcon {
public:
    QString toolTip;
    QMenu* menu = nullptr;
    bool shown = false;
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenu(QMenu* m) override { menu = m; }
    void show() override { shown = true; }
};

TEST_F(WorkFormTest, MenuItemActionsFindItemsDepthFirstInTheMenuBarThenTheTrayMenu)
{
    // A tray application has a tray menu besides its menu bar.
    trays = [](QWidget*, const QIcon&) { return std::make_unique<FakeTray>(); };
    containerSetup = [](test::FixtureContainer& c) { c.runMode = 2; };
    ASSERT_EQ(
        start(description(
            {"Title=T",       "ShowErrors=No", "MENUBEGIN",         "MENUNAME=File",    "MENUTEXT=File",    "MENUBEGIN",
             "MENUNAME=Sub",  "MENUTEXT=Sub",  "MENUBEGIN",         "MENUNAME=Dup",     "MENUTEXT=Deep",    "MENUEND",
             "MENUNAME=Line", "MENUTEXT=-",    "MENUEND",           "MENUNAME=Dup",     "MENUTEXT=Top",     "MENUEND",
             "TRAYMENUBEGIN", "MENUNAME=Dup",  "MENUTEXT=Tray dup", "MENUNAME=Restore", "MENUTEXT=Restore", "MENUEND",
             "MASTERPAGE",    "NEWPAGE=A"})),
        StartResult::Started);
    const auto& items = form->menuItems();
    // Finds a record by caption and throws if none matches, so a wrong caption fails the test
    // loudly.
    const auto item = [&](const char* caption) -> const MenuItemRecord& {
        for (const MenuItemRecord& r : items)
            if (r.caption == QLatin1String(caption))
                return r;
        throw std::logic_error(std::string("no such item ") + caption);
    };
    // The search ignores case, and only the first match in depth-first order is changed: Deep,
    // inside File and Sub, comes before the later top-level Dup and the tray's Dup.
    run(QStringLiteral("HideMenuItem \"dup\""));
    EXPECT_EQ(var("LastError"), QString());
    ASSERT_TRUE(item("Deep").qaction);
    EXPECT_FALSE(item("Deep").qaction->isVisible()) << "depth first: inside File/Sub before the later top item";
    EXPECT_TRUE(item("Top").qaction->isVisible());
    EXPECT_TRUE(item("Tray dup").qaction->isVisible());
    EXPECT_EQ(item("Deep").state & 1, 0) << "the record keeps the state for a rebuilt menu";

    // Restore is found only in the tray menu, which is searched after the menu bar.
    run(QStringLiteral("DisableMenuItem \"RESTORE\""));
    ASSERT_TRUE(item("Restore").qaction);
    EXPECT_FALSE(item("Restore").qaction->isEnabled()) << "the tray menu after the menu bar";
    run(QStringLiteral("EnableMenuItem \"Restore\"\r\nShowMenuItem \"Dup\""));
    EXPECT_TRUE(item("Restore").qaction->isEnabled());
    EXPECT_TRUE(item("Deep").qaction->isVisible());

    // Hiding a separator counts as finding an item, which clears the stale LastError, but the
    // separator stays visible.
    run(QStringLiteral("SetVar \"[LastError]\" \"old\"\r\nHideMenuItem \"Line\""));
    EXPECT_EQ(var("LastError"), QString()) << "a separator is found";
    EXPECT_TRUE(item("-").qaction->isVisible()) << "and stays as it is";
    run(QStringLiteral("EnableMenuItem \"Du\""));
    // A partial name matches nothing, and the error uses "||" as its separator, unlike the
    // carriage return used in page errors.
    EXPECT_EQ(var("LastError"), QStringLiteral("\"Du\"||This menu item does not exist."));
}

TEST_F(WorkFormTest, TrayPublicationWithoutStartupScriptStartsHiddenInTheTray)
{
    FakeTray* tray = nullptr;
    trays = [&](QWidget*, const QIcon&) {
        auto t = std::make_unique<FakeTray>();
        tray = t.get();
        return t;
    };
    containerSetup = [](test::FixtureContainer& c) { c.runMode = 2; };
    // The tray tooltip is the part of the title before "|".
    ASSERT_EQ(start(description({"Title=Short name|the long part", "ScreenWidth=100", "ScreenHeight=50",
                                 "ShowErrors=No", "TRAYMENUBEGIN", "MENUNAME=Open", "MENUTEXT=Open",
                                 "MENUACTION=SetVar \"[Chosen]\" \"yes\"", "MENUEND", "MASTERPAGE", "NEWPAGE=One"})),
              StartResult::Started);
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->shown);
    EXPECT_EQ(tray->toolTip, QStringLiteral("Short name"));
    ASSERT_NE(tray->menu, nullptr);
    ASSERT_EQ(tray->menu->actions().size(), 1);
    tray->menu->actions().first()->trigger();
    EXPECT_EQ(var("Chosen"), QStringLiteral("yes"));
    EXPECT_TRUE(form->firstPaintDone());
    // A tray publication with no startup script finishes its first paint but stays hidden until
    // onRestore is called.
    EXPECT_FALSE(form->isVisible());
    tray->onRestore();  // the left button on the icon
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WorkFormTest, TrayPublicationWithStartupScriptGoesToTheTrayUnlessToldNot)
{
    const struct {
        const char* startup;
        bool visible;
    } cases[] = {{"STARTUPACTION=SetVar \"[Started]\" \"yes\"", false},
                 {"STARTUPACTION=SetVar \"[StartInSystemTray]\" \"false\"", true}};
    for (const auto& c : cases) {
        trays = [](QWidget*, const QIcon&) { return std::make_unique<FakeTray>(); };
        containerSetup = [](test::FixtureContainer& fc) { fc.runMode = 2; };
        ASSERT_EQ(start(threePages({c.startup})), StartResult::Started);
        EXPECT_EQ(form->isVisible(), c.visible) << c.startup;
        EXPECT_TRUE(form->startupActionDone());
        form.reset();
        // Variables are reset so the second case does not see the first case's values.
        store.resetVariables();
    }
}

TEST_F(WorkFormTest, TrayPublicationOnADesktopWithoutATrayShowsItsWindow)
{
    // A factory that returns no icon stands for a desktop without a tray, and the window must then
    // show itself.
    trays = [](QWidget*, const QIcon&) { return std::unique_ptr<TrayIcon>(); };
    containerSetup = [](test::FixtureContainer& c) { c.runMode = 2; };
    ASSERT_EQ(start(threePages()), StartResult::Started);
    EXPECT_EQ(form->trayIcon(), nullptr);
    EXPECT_TRUE(form->isVisible());
}

// --- window shape -----------------------------------------------------------------

QByteArray png(const QImage& image)
{
    // Encodes the image as PNG bytes in memory, so it can be packed as a container member.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(WorkFormTest, ShapeFileGivesTheWindowItsRegionAndSize)
{
    // Left half red, right half the transparent colour (white); an alpha
    // image keeps its opaque pixels.
    QImage keyed(40, 20, QImage::Format_RGB32);
    keyed.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            keyed.setPixel(x, y, qRgb(255, 0, 0));
    // In the alpha image the opaque half is on the right, so its inside and outside points are the
    // mirror of the keyed image's.
    QImage alpha(40, 20, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            alpha.setPixel(x, y, qRgba(0, 0, 255, 255));
    const struct {
        QImage image;
        QPoint inside, outside;
    } cases[] = {{keyed, {5, 5}, {30, 5}}, {alpha, {30, 5}, {5, 5}}};
    for (const auto& c : cases) {
        const QByteArray data = png(c.image);
        // data is captured by reference; it outlives the start call made in the same loop pass.
        containerSetup = [&](test::FixtureContainer& fc) {
            fc.add("shape.png", data, false, 3);
            // The member's width and height are recorded in the container alongside the PNG data.
            fc.members.last().width = 40;
            fc.members.last().height = 20;
        };
        ASSERT_EQ(start(description({"Title=T", "ScreenWidth=100", "ScreenHeight=50", "ShowErrors=No", "WINDOWSTYLE=2",
                                     "SHAPEFILE=shape.png", "SHAPETRANSCOLOR=16777215", "MASTERPAGE", "NEWPAGE=One"})),
                  StartResult::Started);
        // A shaped window takes the image's 40 by 20 size and ignores ScreenWidth and
        // ScreenHeight.
        EXPECT_EQ(form->pageList()->size(), QSize(40, 20));
        const QRegion mask = form->mask();
        EXPECT_TRUE(mask.contains(c.inside));
        EXPECT_FALSE(mask.contains(c.outside));
        // The window is the image's size, and its region stops short of the
        // last column and row.
        EXPECT_EQ(form->size(), QSize(40, 20));
        EXPECT_FALSE(mask.contains(QPoint(39, 19)));
        form.reset();
    }
}

TEST_F(WorkFormTest, NoShapeOutsideStyle2)
{
    containerSetup = [](test::FixtureContainer& fc) {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        fc.add("shape.png", png(image), false, 3);
    };
    ASSERT_EQ(start(threePages({"SHAPEFILE=shape.png", "SHAPETRANSCOLOR=16777215"})), StartResult::Started);
    // The shape file applies only with WINDOWSTYLE=2; without it the mask stays empty.
    EXPECT_TRUE(form->mask().isEmpty());
}

// --- F1 and the help file -------------------------------------------------------------

class FakeHelp : public HelpViewer {
public:
    QStringList files;
    QByteArray content;
    bool ok = true;
    // Records each requested file, reads its content if it can be opened, and fails with "cannot
    // show" and the file name when ok is false.
    bool showHelp(const QString& file, const QString&, QString& error) override
    {
        files.append(file);
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            content = f.readAll();
        if (!ok)
            error = QStringLiteral("cannot show ") + file;
        return ok;
    }
};

TEST_F(WorkFormTest, F1OpensTheHelpFile)
{
    FakeHelp help;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Without variables the name is obtained: the embedded member extracted.
    containerSetup = [](test::FixtureContainer& c) { c.add("manual.html", "<p>help</p>"); };
    ASSERT_EQ(start(threePages({"HELPFILE=manual.html"})), StartResult::Started);
    // The viewer is installed after the start, so only F1 presses after this point reach it.
    interpreter.services().dialogs->help = help;
    help.files.clear();
    QCoreApplication::sendEvent(form->pageList(), &f1);
    ASSERT_EQ(help.files.size(), 1);
    EXPECT_EQ(help.content, QByteArray("<p>help</p>"));
    // A viewer that fails says why.
    help.ok = false;
    QCoreApplication::sendEvent(form->pageList(), &f1);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    // A failing viewer's error text reaches the user through the dialog's show route.
    EXPECT_TRUE(dialogs.shown.last().startsWith(QStringLiteral("cannot show ")));
}

TEST_F(WorkFormTest, F1WithVariablesInTheHelpFileName)
{
    const QString folder = temp.path();
    QFile file(folder + QStringLiteral("/guide.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("guide");
    file.close();
    // The help file name holds a variable and a backslash, and its case differs from the file on
    // disk.
    ASSERT_EQ(start(threePages({"HELPFILE=[HelpFolder]\\GUIDE.TXT"})), StartResult::Started);
    // HelpFolder is set after the start, so the name is expanded when F1 is pressed.
    store.assignVariable(QStringLiteral("HelpFolder"), folder);
    FakeHelp help;
    interpreter.services().dialogs->help = help;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(form->pageList(), &f1);
    ASSERT_EQ(help.files.size(), 1);
    EXPECT_EQ(help.content, QByteArray("guide"));  // found without regard to case
}

TEST_F(WorkFormTest, F1WithoutHelpFileOrWithAMissingOne)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    FakeHelp help;
    interpreter.services().dialogs->help = help;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(form->pageList(), &f1);
    // With no HELPFILE, F1 does nothing.
    EXPECT_TRUE(help.files.isEmpty());
    form.reset();
    ASSERT_EQ(start(threePages({"HELPFILE=nowhere.chm"})), StartResult::Started);
    interpreter.services().dialogs->help = help;
    QCoreApplication::sendEvent(form->pageList(), &f1);
    // A help file that cannot be found never reaches the viewer; instead a dialog text names the
    // file.
    EXPECT_TRUE(help.files.isEmpty());
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().contains(QStringLiteral("nowhere.chm")));
}

// --- cursors ----------------------------------------------------------------------------

TEST_F(WorkFormTest, HotSpotAndDragCursors)
{
    ASSERT_EQ(start(threePages()), StartResult::Started);
    // With no cursor settings the hot spot cursor is a pointing hand and the drag cursor a closed
    // hand.
    EXPECT_EQ(form->hotSpotCursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->dragCursor().shape(), Qt::ClosedHandCursor);
    form.reset();
    containerSetup = [](test::FixtureContainer& c) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::black);
        c.add("hand.png", png(image), false, 3);
    };
    ASSERT_EQ(start(threePages({"HOTSPOTCURSOR=hand.png", "DRAGCURSOR=missing.png"})), StartResult::Started);
    // A packed image becomes a bitmap cursor, and a missing file keeps the default cursor.
    EXPECT_EQ(form->hotSpotCursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form->dragCursor().shape(), Qt::ClosedHandCursor);
}


// --- screen-saver modes ------------------------------------------------------------------

class ScreenSaverTest : public WorkFormTest {
public:  // the input helpers, for the cases' lambdas
    ScreenSaverTest()
    {
        // Run mode 1 in the container marks each publication in these tests as a screen saver.
        containerSetup = [](test::FixtureContainer& c) { c.runMode = 1; };
    }
    ~ScreenSaverTest() override
    {
        // The hidden cursor and the held keyboard go with the window.
        if (form && !form->closing())
            form->close();
    }
    StartResult startAs(int mode, std::initializer_list<const char*> extra = {},
                        const char* pages = "NEWPAGE=Config")
    {
        StartupOptions options;
        options.screenSaverMode = mode;
        options.startPageName = QStringLiteral("THIRD");  // a configure start ignores K
        QByteArray d = threePages(extra);
        d += description({pages});
        return start(d, options);
    }
    void mouseMove(QPoint global)
    {
        // Mouse and key input goes to the window handle with global coordinates, so the window
        // sees the input as coming from the whole screen.
        QMouseEvent e(QEvent::MouseMove, form->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(form->windowHandle(), &e);
    }
    void key(Qt::Key k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(form->windowHandle(), &e);
    }
    void button()
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->windowHandle(), &e);
    }
    bool ended()
    {
        // The event queue is drained twice before closing() is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return form->closing();
    }
};

TEST_F(ScreenSaverTest, RunFillsTheScreenOnTopWhateverTheDescriptionSays)
{
    // The description asks for a normal window, another window order and mouse exit, but Run mode
    // overrides the style, the order and NOCTRLALTDEL.
    ASSERT_EQ(startAs(saver_mode::Run, {"WINDOWSTYLE=0", "WINDOWORDER=2", "NOCTRLALTDEL=No", "MOUSEEXIT=Yes"}),
              StartResult::Started);
    EXPECT_TRUE(form->runningAsScreenSaver());
    EXPECT_EQ(form->settings().windowStyle, 1);
    EXPECT_EQ(form->settings().windowOrder, 1);
    EXPECT_TRUE(form->settings().noCtrlAltDel);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(page(), 3);  // the K switch counts as in any start
    // Run mode hides the cursor and grabs the keyboard, and closing the window releases both.
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(QWidget::keyboardGrabber(), form.get());
    form->close();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(ScreenSaverTest, WithMouseExitTheFirstMoveSetsTheRectangleAndAnyKeyOrButtonEnds)
{
    const QPoint first(200, 150);
    struct Case {
        const char* what;
        std::function<void(ScreenSaverTest&)> input;
        bool ends;
    } const cases[] = {
        {"the first move only", [&](ScreenSaverTest& t) { t.mouseMove(first); }, false},
        {"one pixel left, then up",
         [&](ScreenSaverTest& t) {
             t.mouseMove(first);
             t.mouseMove(first + QPoint(-1, 0));
             t.mouseMove(first + QPoint(0, -1));
         },
         false},
        {"one pixel right",
         [&](ScreenSaverTest& t) {
             t.mouseMove(first);
             t.mouseMove(first + QPoint(1, 0));
         },
         true},
        {"one pixel down",
         [&](ScreenSaverTest& t) {
             t.mouseMove(first);
             t.mouseMove(first + QPoint(0, 1));
         },
         true},
        {"two pixels left",
         [&](ScreenSaverTest& t) {
             t.mouseMove(first);
             t.mouseMove(first + QPoint(-2, 0));
         },
         true},
        {"a letter key", [](ScreenSaverTest& t) { t.key(Qt::Key_A); }, true},
        {"a mouse button", [](ScreenSaverTest& t) { t.button(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(startAs(saver_mode::Run, {"MOUSEEXIT=Yes"}), StartResult::Started);
        // Each case starts a new saver with MOUSEEXIT=Yes, applies its input, and then closes the
        // window before the next one.
        c.input(*this);
        EXPECT_EQ(ended(), c.ends);
        form->close();
    }
}

TEST_F(ScreenSaverTest, WithoutMouseExitOnlyEscEnds)
{
    // Without MOUSEEXIT the cursor is not hidden. Esc ends the saver even with ALLOWESC=No, while
    // moves, letters and buttons do nothing.
    ASSERT_EQ(startAs(saver_mode::Run, {"MOUSEEXIT=No", "ALLOWESC=No"}), StartResult::Started);
    mouseMove(QPoint(10, 10));
    mouseMove(QPoint(300, 300));
    key(Qt::Key_A);
    button();
    EXPECT_FALSE(ended());
    EXPECT_FALSE(QGuiApplication::overrideCursor());  // the cursor stays
    key(Qt::Key_Escape);
    EXPECT_TRUE(ended());
}

TEST_F(ScreenSaverTest, AShutdownScriptMayKeepItRunning)
{
    ASSERT_EQ(startAs(saver_mode::Run, {"MOUSEEXIT=Yes", "SHUTDOWNACTION=SetVar \"[ShutdownStatus]\" \"False\""}),
              StartResult::Started);
    // The key ends the saver, but the shutdown script's False keeps it visible and running.
    key(Qt::Key_A);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ScreenSaverTest, ConfigureStartsAtTheConfigPageInAMovableWindow)
{
    struct Case {
        int mode;
        const char* pages;
        int page;
    } const cases[] = {
        {saver_mode::Configure, "NEWPAGE=config", 4},  // page names compare without case
        {saver_mode::ConfigureOwned, "NEWPAGE=Config", 4},
        {saver_mode::Configure, "NEWPAGE=Settings", 1},  // no "Config": page 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        ASSERT_EQ(startAs(c.mode, {"WINDOWSTYLE=1", "WINDOWPROPS=0", "MOUSEEXIT=Yes"}, c.pages),
                  StartResult::Started);
        EXPECT_EQ(page(), c.page);
        EXPECT_FALSE(form->runningAsScreenSaver());
        // Configure modes force style 0, props 13 and no mouse exit, so a key does not end them.
        EXPECT_EQ(form->settings().windowStyle, 0);
        EXPECT_EQ(form->settings().windowProps, 13);
        EXPECT_FALSE(form->settings().mouseExit);
        key(Qt::Key_A);
        EXPECT_FALSE(ended());
        form->close();
    }
}

// --- containers dropped onto the player's window -----------------------------------------

TEST_F(WorkFormTest, ThePlayersWindowPlaysAContainerDroppedOntoIt)
{
    const QString next = pack(description({"Title=Next", "ShowErrors=No", "MASTERPAGE", "NEWPAGE=Elsewhere"}));
    const QString plain = temp.write(QStringLiteral("notes.pkg"), "no container");
    // Sends a drag-enter and then a drop with the given files, checks that both got the same
    // answer, and returns whether the drop was taken.
    auto drag = [&](const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls.append(QUrl::fromLocalFile(f));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
        QCoreApplication::processEvents();
        return drop.isAccepted();
    };
    StartupOptions player;
    player.acceptContainerDrops = true;
    ASSERT_EQ(start(threePages(), player), StartResult::Started);
    // A file that is not a container is refused, and so are two files or a file that does not
    // exist.
    EXPECT_FALSE(drag({plain}));
    EXPECT_FALSE(drag({next, next}));
    EXPECT_FALSE(drag({temp.path() + QStringLiteral("/missing.pkg")}));
    EXPECT_EQ(form->currentPageName(), QStringLiteral("First"));
    store.assignVariable(QStringLiteral("Kept"), QStringLiteral("1"));
    EXPECT_TRUE(drag({next}));
    EXPECT_EQ(form->currentPageName(), QStringLiteral("Elsewhere"));
    // Switching by drop starts the new publication with its variables cleared.
    EXPECT_EQ(var("Kept"), QString());  // a new publication starts clean

    // A publication that is its own program takes no container.
    ASSERT_EQ(start(threePages()), StartResult::Started);
    EXPECT_FALSE(drag({next}));
    EXPECT_EQ(form->currentPageName(), QStringLiteral("First"));
}

// --- switching: finding the file --------------------------------------------------------

TEST(PublicationSwitchTest, FindsTheFileAsNamedBesideThePublicationOrOnTheSearchPath)
{
    test::TempFolder temp;
    const QString pub = temp.path() + QStringLiteral("/pub");
    const QString bin = temp.path() + QStringLiteral("/bin");
    QDir().mkpath(pub + QStringLiteral("/sub"));
    QDir().mkpath(bin);
    auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(pub + QStringLiteral("/Next.pkg")));
    ASSERT_TRUE(touch(pub + QStringLiteral("/sub/deep.pkg")));
    ASSERT_TRUE(touch(bin + QStringLiteral("/onpath.pkg")));
    const PathResolver resolver(pub);
    // The search path separates folders with a colon; the first folder does not exist and is
    // skipped.
    const QString path = QStringLiteral("/nonexistent:") + bin;
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"sub\\deep.pkg", pub + QStringLiteral("/sub/deep.pkg")},   // as named, with a folder
        {"next.PKG", pub + QStringLiteral("/Next.pkg")},            // no folder: the publication's
        {"C:\\Gone\\Next.pkg", pub + QStringLiteral("/Next.pkg")},  // folder missing: its file name there
        {"onpath.pkg", bin + QStringLiteral("/onpath.pkg")},        // the search path
        {"missing.pkg", QString()},
        {"", QString()},
        {"sub\\", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findPublicationFile(QString::fromLatin1(c.name), resolver, path), c.expected) << c.name;
}

TEST(PublicationSwitchTest, OptionWordsAnywhereInAnyCase)
{
    const struct {
        const char* text;
        // The option words are found anywhere in the text and in any case, but a space inside a
        // word, as in "CLEAR VARS", stops the match.
        bool clear, close;
    } cases[] = {{"", false, false},
                 {"CLEARVARS", true, false},
                 {"closewindows", false, true},
                 {"x ClearVars,CloseWindows", true, true},
                 {"CLEAR VARS", false, false}};
    for (const auto& c : cases) {
        const SwitchOptions o = parseSwitchOptions(QString::fromLatin1(c.text));
        EXPECT_EQ(o.clearVariables, c.clear) << c.text;
        EXPECT_EQ(o.closeWindows, c.close) << c.text;
    }
}

}  // namespace
}  // namespace tavrin
