// Other programs' windows on a real X server: the test starts Xvfb itself
// (and fails, naming the package, when it is missing) and makes windows of
// its own, or starts tavrin_test_xwindow, as the other program's.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>


#include "actions/program_runs.h"
#include "language/script_fixture.h"
#include "platform/posix_process_host.h"
#include "platform/x11_window_host.h"
#include "programs/eventually.h"
#include "support/temp_folder.h"
#include "utilities/utility_fakes.h"

// Last: Xlib's macros (None, Status ...) would change the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace tavrin::test {
namespace {

// An Xvfb of the test's own on a free display number, with a client
// connection of the test.
class XvfbServer {
public:
    // Empty when it started; else why not.
    QString start()
    {
        // findExecutable searches PATH and gives an empty string when Xvfb is not there, so the
        // caller fails the test with this install hint.
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QStringLiteral("Xvfb is missing: install the Debian package xvfb (scripts/setup)");
        // The search starts at 90 plus the pid modulo 100, so test processes running side by side
        // tend to pick different numbers. For example, pid 12345 starts at 135. The loop ends at
        // the first free number or at 300.
        for (int n = 90 + getpid() % 100; n < 300 && displayName.isEmpty(); ++n) {
            // Either Xvfb's Unix socket or its lock file means the number is held by another
            // server.
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            // Kept as Latin-1 bytes because XOpenDisplay and the DISPLAY variable take C strings.
            // Setting it also ends the loop.
            displayName = QStringLiteral(":%1").arg(n).toLatin1();
        }
        // "-nolisten tcp" leaves only the local socket open. The 800x600 root is the work area the
        // first test expects.
        server_.start(xvfb,
                      {QString::fromLatin1(displayName), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // Starting the process does not mean the server accepts connections yet, hence the polling
        // loop below.
        if (!server_.waitForStarted(5000))
            return QStringLiteral("Xvfb did not start");
        QElapsedTimer waited;
        waited.start();
        // Retries every 50 ms for up to 10 s until the server's socket answers.
        while (!(client = XOpenDisplay(displayName.constData())) && waited.elapsed() < 10000)
            QThread::msleep(50);
        if (!client)
            return QStringLiteral("Xvfb did not accept a connection on ") + QString::fromLatin1(displayName);
        return QString();
    }
    // The client connection is closed while the server still runs. The server then gets SIGTERM,
    // then SIGKILL after 5 s, and the last wait reaps it.
    ~XvfbServer()
    {
        if (client)
            XCloseDisplay(client);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000))
                server_.kill();
            server_.waitForFinished(5000);
        }
    }

    QByteArray displayName;
    // Owned here and closed in the destructor. The fixtures only copy the pointer.
    Display* client = nullptr;

private:
    QProcess server_;
};

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion in SetUp stops the test with the reason, for example the missing package.
        const QString problem = xvfb_.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        displayName_ = xvfb_.displayName;
        client_ = xvfb_.client;
    }

    // A mapped top-level window that says it belongs to process `pid`.
    Window makeWindow(unsigned long pid, int x, int y, int width, int height)
    {
        // The window is a direct child of the root, so it counts as a top-level window. The border
        // is 0 and the colours are 0.
        const Window w =
            XCreateSimpleWindow(client_, DefaultRootWindow(client_), x, y, unsigned(width), unsigned(height), 0, 0, 0);
        // With format 32, Xlib takes the data as an array of longs, so an unsigned long passed
        // with a count of 1 is the layout it expects.
        const Atom property = XInternAtom(client_, "_NET_WM_PID", False);
        XChangeProperty(client_, w, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapWindow(client_, w);
        // XSync waits until the server has the window and its property, so a query on another
        // connection already sees them.
        XSync(client_, False);
        return w;
    }

    // The root's children bottom to top.
    std::vector<Window> stacking()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> order;
        // XQueryTree lists the children bottom-most first. The list is freed with XFree, and a
        // failed query gives an empty vector.
        if (XQueryTree(client_, DefaultRootWindow(client_), &root, &parent, &children, &count) && children) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }

    XvfbServer xvfb_;
    QByteArray displayName_;
    Display* client_ = nullptr;
};

// tavrin_test_xwindow on the test's display: its lines as they come.
class WindowProgram {
public:
    WindowProgram(const QByteArray& display, const QString& title, const QString& windowClass)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DISPLAY is changed only in the child's environment, so the test process's own DISPLAY is
        // untouched.
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(TAVRIN_TEST_XWINDOW), {title, windowClass});
    }
    // The program is killed outright rather than asked to end, then given at most 5 s to exit.
    ~WindowProgram()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Waits (at most 10 s) for a line beginning with `prefix`; the lines
    // before it are kept in `seen`.
    QString waitForLine(const QString& prefix)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // Reads one line at a time and returns at the first match, so later lines stay
            // buffered for the next call.
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                seen << line;
                if (line.startsWith(prefix))
                    return line;
            }
            // Checked only after draining, so lines the program wrote just before exiting still
            // count.
            if (waited.elapsed() > 10000 || process_.state() == QProcess::NotRunning)
                return QString();
            // Blocks for at most 100 ms so that the deadline and exit checks run often.
            process_.waitForReadyRead(100);
        }
    }
    // Its window, once it shows (0 when it does not).
    quint64 waitForWindow()
    {
        const QString ready = waitForLine(QStringLiteral("ready "));
        // "ready 12345" gives mid(6) = "12345", which becomes 12345. With no ready line the string
        // is empty and toULongLong gives 0.
        return ready.mid(6).toULongLong();
    }
    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }
    QStringList seen;

private:
    QProcess process_;
};

// The second window is mapped last, so it starts on top. The geometry must read back exactly as
// created, and the work area must equal the 800x600 screen Xvfb was started with.
TEST_F(XvfbTest, FindsMovesRaisesAndLowersAnotherProgramsWindow)
{
    X11WindowHost host(displayName_);
    ASSERT_TRUE(host.supported());
    const Window first = makeWindow(4242, 10, 20, 200, 100);
    const Window second = makeWindow(4343, 50, 60, 120, 80);

    ASSERT_EQ(host.mainWindow(4242), quint64(first));
    ASSERT_EQ(host.mainWindow(4343), quint64(second));
    EXPECT_FALSE(host.mainWindow(1));
    EXPECT_EQ(host.geometry(first), QRect(10, 20, 200, 100));
    EXPECT_EQ(host.workArea(first), QRect(0, 0, 800, 600));

    ASSERT_TRUE(host.setGeometry(first, QRect(300, 200, 150, 90)));
    EXPECT_EQ(host.geometry(first), QRect(300, 200, 150, 90));
    // A rectangle of zero width is refused.
    EXPECT_FALSE(host.setGeometry(first, QRect(0, 0, 0, 10)));

    EXPECT_EQ(stacking().back(), second);
    ASSERT_TRUE(host.raise(first));
    // raise makes the window the last child in the stacking list, and lower makes it the first.
    EXPECT_EQ(stacking().back(), first);
    ASSERT_TRUE(host.lower(first));
    EXPECT_EQ(stacking().front(), first);
}

TEST_F(XvfbTest, FindsAProgramsWindowByProcessTitleAndClass)
{
    WindowProgram program(displayName_, QStringLiteral("Tavrin Test Window"), QStringLiteral("TavrinTestClass"));
    const quint64 window = program.waitForWindow();
    // If the program never reported its window, the failure shows every line it printed.
    ASSERT_NE(window, 0u) << program.seen.join(u'|').toStdString();
    X11WindowHost host(displayName_);
    // A window of the same process without XDND comes first in the list:
    // the one that takes dropped files is the main window.
    makeWindow(static_cast<unsigned long>(program.pid()), 0, 0, 20, 20);
    EXPECT_EQ(host.mainWindow(program.pid()), window);
    // findWindow matches the whole title without regard to case, or the class. A part of the title
    // or an empty string finds nothing.
    EXPECT_EQ(host.findWindow(QStringLiteral("tavrin test window")), window) << "title, without regard to case";
    EXPECT_EQ(host.findWindow(QStringLiteral("TAVRINTESTCLASS")), window) << "class";
    EXPECT_FALSE(host.findWindow(QStringLiteral("Tavrin Test")));
    EXPECT_FALSE(host.findWindow(QString()));
    EXPECT_TRUE(host.acceptsDrops(window));

    ASSERT_TRUE(host.setGeometry(window, QRect(100, 110, 300, 200)));
    EXPECT_EQ(host.geometry(window), QRect(100, 110, 300, 200));

    // A window of the class "TApplication" is never the main window.
    const Window hidden = makeWindow(4545, 0, 0, 10, 10);
    // WM_CLASS holds the instance name and the class as two NUL-terminated strings: "x\0" is 2
    // bytes and "TApplication\0" is 13, 15 in all.
    XChangeProperty(client_, hidden, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("x\0TApplication\0"), 15);
    XSync(client_, False);
    EXPECT_FALSE(host.mainWindow(4545));
}

TEST_F(XvfbTest, TypesKeysIntoAnotherProgramsWindow)
{
    WindowProgram program(displayName_, QStringLiteral("Keys"), QStringLiteral("keys"));
    const quint64 window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.seen.join(u'|').toStdString();
    X11WindowHost host(displayName_);
    QString error;
    // Letters with and without Shift, punctuation with Shift, a named key
    // with a count, Enter, a held modifier, and a character this keyboard
    // has no key for.
    const auto strokes = parseKeyText(QStringLiteral("aB!{TAB 2}~{SHIFTDN}x{SHIFTUP}y\u00e9{ESC}"), &error);
    ASSERT_TRUE(strokes) << error.toStdString();
    ASSERT_TRUE(host.sendKeys(window, *strokes, &error)) << error.toStdString();
    // Escape is the last stroke, so once it arrives every earlier line is in seen.
    ASSERT_FALSE(program.waitForLine(QStringLiteral("keysym Escape")).isEmpty())
        << program.seen.join(u'|').toStdString();
    QStringList keys;
    for (const QString& line : program.seen)
        if (line.startsWith(QLatin1String("key")))
            keys << line;
    // Shift is pressed for the capital and the exclamation mark, and held
    // down by the word.
    EXPECT_EQ(keys,
              (QStringList{"key a", "keysym Shift_L", "key B", "keysym Shift_L", "key !", "keysym Tab", "keysym Tab",
                           "keysym Return", "keysym Shift_L", "key X", "key y", "keysym eacute", "keysym Escape"})) << program.seen.join(u'|').toStdString();
}

TEST_F(XvfbTest, DropsFilesOnAWindowThatTakesThem)
{
    WindowProgram program(displayName_, QStringLiteral("Drop"), QStringLiteral("drop"));
    const quint64 window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.seen.join(u'|').toStdString();
    X11WindowHost host(displayName_);
    QString error;
    ASSERT_TRUE(host.dropFiles(window, {QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/c.png")}, &error))
        << error.toStdString();
    // Files become file URIs with the space percent-encoded: "a b.txt" becomes "a%20b.txt".
    EXPECT_EQ(program.waitForLine(QStringLiteral("drop ")),
              QStringLiteral("drop file:///tmp/a%20b.txt file:///tmp/c.png"));

    // A window without XDND refuses.
    const Window plain = makeWindow(1, 0, 0, 10, 10);
    EXPECT_FALSE(host.acceptsDrops(plain));
    EXPECT_FALSE(host.dropFiles(plain, {QStringLiteral("/tmp/x")}, &error));
    EXPECT_EQ(error, QStringLiteral("Application does not accept dropped files."));
}

TEST_F(XvfbTest, ADisabledWindowGetsNoClicksAndClosesWhenAsked)
{
    WindowProgram program(displayName_, QStringLiteral("Input"), QStringLiteral("input"));
    const quint64 window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.seen.join(u'|').toStdString();
    X11WindowHost host(displayName_);
    ASSERT_TRUE(host.setGeometry(window, QRect(0, 0, 200, 200)));
    // XTest moves the pointer to (50,50) on the current screen (-1), then presses and releases
    // button 1. That point is inside the window placed at 0,0 with size 200x200. XSync makes sure
    // the events are processed before the next step.
    auto click = [this] {
        XTestFakeMotionEvent(client_, -1, 50, 50, CurrentTime);
        XTestFakeButtonEvent(client_, 1, True, CurrentTime);
        XTestFakeButtonEvent(client_, 1, False, CurrentTime);
        XSync(client_, False);
    };
    ASSERT_TRUE(host.setInputEnabled(window, false));
    // A second disable must succeed without stacking up, since a single enable afterwards lets the
    // next click through.
    ASSERT_TRUE(host.setInputEnabled(window, false)) << "twice is once";
    click();
    ASSERT_TRUE(host.setInputEnabled(window, true));
    click();
    // The first click went to the shield: the window saw only the second,
    // and the key typed after it (which marks the end).
    QString error;
    ASSERT_TRUE(host.sendKeys(window, *parseKeyText(QStringLiteral("z"), &error), &error)) << error.toStdString();
    ASSERT_FALSE(program.waitForLine(QStringLiteral("key z")).isEmpty());
    EXPECT_EQ(program.seen.filter(QStringLiteral("button")), QStringList{QStringLiteral("button 1")});

    ASSERT_TRUE(host.requestClose(window));
    EXPECT_EQ(program.waitForLine(QStringLiteral("close")), QStringLiteral("close"));
    EXPECT_TRUE(program.process().waitForFinished(10000));
    // A bare window from makeWindow does not take part in the close protocol, so the request is
    // refused.
    EXPECT_FALSE(host.requestClose(makeWindow(1, 0, 0, 10, 10))) << "a window without WM_DELETE_WINDOW";
}

// The program actions with real programs on a real display: a window
// program started by Run, reached by its run number and by its class.
class WindowActionsOnX : public ScriptTest {
protected:
    // clock is declared before wait, so it is already built when wait is constructed from it.
    WindowActionsOnX() : wait(clock) {}
    void SetUp() override
    {
        const QString problem = xvfb.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        // A null value means DISPLAY was unset, and TearDown then unsets it instead of setting it
        // empty.
        oldDisplay_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", xvfb.displayName);  // for the programs started
        // Created here because the display name is known only after Xvfb has started.
        windows = std::make_unique<X11WindowHost>(xvfb.displayName);
        EngineServices& s = interpreter.services();
        s.clock = clock;
        s.wait = wait;
        s.processes = processes;
        s.programs = runs;
        s.windows = *windows;
    }
    void TearDown() override
    {
        if (!oldDisplay_.isNull())
            qputenv("DISPLAY", oldDisplay_);
        else
            qunsetenv("DISPLAY");
        // Ends every program the runs started, then clears the runs and removes the windows
        // service before the fixture's window host is destroyed.
        for (const auto& [number, program] : runs.runs)
            processes.terminate(program.pid, 0);
        runs.clear();
        interpreter.services().windows.reset();
    }
    // The program's log once it holds a line beginning with `prefix` (at
    // most 10 s).
    QStringList logUntil(const QString& prefix)
    {
        QStringList lines;
        // The whole file is read again on each try because the program keeps appending to it. A
        // log that cannot be opened yet counts as not ready. The last lines read are returned even
        // when the prefix never shows up.
        eventually([&] {
            QFile file(log);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& line : lines)
                if (line.startsWith(prefix))
                    return true;
            return false;
        });
        return lines;
    }

    XvfbServer xvfb;
    VirtualClock clock;
    ClockScriptWait wait;
    PosixProcessHost processes;
    ProgramRuns runs;
    std::unique_ptr<X11WindowHost> windows;
    TempFolder folder;
    // Declared after folder, so the folder exists when its path is used here.
    QString log = folder.path() + QStringLiteral("/window.log");

private:
    QByteArray oldDisplay_;
};

TEST_F(WindowActionsOnX, RunWritesTheWindowHandleAndTheActionsReachTheWindow)
{
    // The second argument is the program's command line: title EditMe, class TavrinEdit and the
    // log path. The last argument names the variable that receives the run number.
    run(QStringLiteral("Run \"%1\" \"EditMe TavrinEdit %2\" \"LoadComplete\" \"\" \"[Prog]\"")
            .arg(QStringLiteral(TAVRIN_TEST_XWINDOW), log));
    ASSERT_EQ(lastError(), QString()) << lastError().toStdString();
    const auto window = windows->findWindow(QStringLiteral("EditMe"));
    ASSERT_TRUE(window);
    EXPECT_EQ(var(QStringLiteral("Prog.WinHandle")), QString::number(*window));
    // The first run gets the number 0.
    EXPECT_EQ(var(QStringLiteral("Prog")), QStringLiteral("0"));

    // By class (no program or process has that name), then by run number.
    run(lines({"SetWindowPos \"TavrinEdit\" \"10\" \"20\" \"300\" \"200\"",
               "GetWindowPos \"[Prog]\" \"[l]\" \"[t]\" \"[w]\" \"[h]\""}));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_EQ(QStringList({var("l"), var("t"), var("w"), var("h")}).join(u','), QStringLiteral("10,20,300,200"));

    run(QStringLiteral("SendKeys \"[Prog]\" \"Hi{TAB}~\""));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    // "Hi{TAB}~" gives Shift with H, then i, Tab, and "~" as Return.
    EXPECT_EQ(logUntil(QStringLiteral("keysym Return")).filter(QStringLiteral("key")),
              (QStringList{"keysym Shift_L", "key H", "key i", "keysym Tab", "keysym Return"}));

    run(QStringLiteral("DropFile \"[Prog]\" \"/tmp/one.txt|/tmp/two.txt\""));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_TRUE(
        logUntil(QStringLiteral("drop ")).contains(QStringLiteral("drop file:///tmp/one.txt file:///tmp/two.txt")));

    run(lines({"DisableApp \"[Prog]\"", "SetVar \"[E1]\" \"[LastError]\"", "EnableApp \"[Prog]\"",
               "SetVar \"[E2]\" \"[LastError]\"", "SendMenuCommand \"[Prog]\" \"File,Open\"",
               "SetVar \"[E3]\" \"[LastError]\""}));
    EXPECT_EQ(var("E1"), QString());
    EXPECT_EQ(var("E2"), QString());
    // Disabling and enabling set no error, while choosing a menu item sets this message in
    // LastError instead of stopping the script.
    EXPECT_EQ(var("E3"), QStringLiteral("Choosing another program's menu items is not supported on this display."));

    // A key the syntax does not know stops the script as an interpreter
    // error.
    run(lines({"SendKeys \"[Prog]\" \"{NOPE}\"", "SetVar \"[after]\" \"ran\""}));
    EXPECT_TRUE(lastError().contains(QStringLiteral("Invalid key"))) << lastError().toStdString();
    // The line after the bad key never ran.
    EXPECT_EQ(var("after"), QString());

    run(QStringLiteral("CloseApp \"[Prog]\" \"RequestClose\""));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_TRUE(logUntil(QStringLiteral("close")).contains(QStringLiteral("close")));
    const qint64 pid = var(QStringLiteral("Prog.ProcessID")).toLongLong();
    ASSERT_TRUE(eventually([&] { return processes.exitCode(pid).has_value(); }));
    // The test expects the run's exit code, and the handle to be cleared, only after virtual time
    // has passed. Advancing the virtual clock by 500 ms allows this without waiting in real time.
    clock.advance(500);
    EXPECT_EQ(var(QStringLiteral("Prog.ExitCode")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("Prog.WinHandle")), QString());
}

TEST(X11WindowHost, WithoutADisplayItIsUnsupported)
{
    // No server runs on :9999, so every call fails, and dropFiles still gives error text.
    X11WindowHost host(QByteArray(":9999"));
    EXPECT_FALSE(host.supported());
    EXPECT_FALSE(host.mainWindow(1));
    EXPECT_FALSE(host.raise(1));
    EXPECT_FALSE(host.findWindow(QStringLiteral("x")));
    QString error;
    EXPECT_FALSE(host.dropFiles(1, {QStringLiteral("/tmp/x")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tavrin::test
