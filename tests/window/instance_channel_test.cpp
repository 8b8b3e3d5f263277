// Two copies of a single-instance publication in one test: the second hands
// its command line to the first over a socket of the test's own folder.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "actions/action_families.h"
#include "actions/registry_store.h"
#include "language/interpreter.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "variables/variable_store.h"
#include "window/instance_channel.h"
#include "hosts/publication_clock.h"
#include "window/runtime_dialogs.h"
#include "window/work_form.h"

namespace tavrin {
namespace {

// Dialogs that put nothing on screen: ask answers -1 and password gives no value, so a publication
// started in a test never waits on a user.
class SilentDialogs : public RuntimeDialogs {
public:
    void message(const QString&, const QString&) override {}
    int ask(const QString&, const QString&, const QStringList&, const QString&) override { return -1; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
};

// Runs the Qt event loop in slices of up to 20 ms until done() holds or 5000 ms have passed. It
// reports nothing, so a timeout shows only as the expectation after it failing; without it the
// listening channel's events would not be processed.
template <typename Done>
void waitFor(Done done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(InstanceChannel, HandsTheCommandLineOver)
{
    test::TempFolder temp;
    const QString path = temp.file(QStringLiteral("a.sock"));
    InstanceChannel first;
    ASSERT_TRUE(first.listen(path));
    QString received;
    QObject::connect(&first, &InstanceChannel::commandLineReceived, [&](const QString& t) { received = t; });
    // The text holds a carriage return and a non-ASCII letter, so the check after the wait shows
    // both survive the trip unchanged.
    EXPECT_TRUE(InstanceChannel::handOver(path, QStringLiteral("one\rtwo ü")));
    waitFor([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QStringLiteral("one\rtwo ü"));
    // Nobody listens on another socket.
    EXPECT_FALSE(InstanceChannel::handOver(temp.file(QStringLiteral("b.sock")), QStringLiteral("x"), 200));
}

// A socket file nobody listens on, as a killed copy leaves it, last changed
// `ageSeconds` ago.
void leaveDeadSocket(const QString& path, int ageSeconds)
{
    const QByteArray name = QFile::encodeName(path);
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must leave at least one zeroed byte in sun_path to end the string; a failing assert
    // returns from this helper before any socket is made.
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding creates the socket file; closing without unlinking leaves it with no listener, the
    // state a killed copy leaves behind.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // Access and modification times both go back ageSeconds, so 60 makes a file last changed a
    // minute ago and 0 one changed just now.
    const struct timespec times[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(InstanceChannel, StaleSocketsOfKilledCopiesAreRemoved)
{
    test::TempFolder temp;
    InstanceChannel live;
    ASSERT_TRUE(live.listen(temp.file(QStringLiteral("tavrin-instance-live"))));
    leaveDeadSocket(temp.file(QStringLiteral("tavrin-instance-dead")), 60);
    leaveDeadSocket(temp.file(QStringLiteral("tavrin-instance-young")), 0);
    leaveDeadSocket(temp.file(QStringLiteral("someone-else")), 60);
    temp.write(QStringLiteral("tavrin-instance-file"), "not a socket");

    // Only the dead socket qualifies: live has a listener, young is too recent for the default
    // age, someone-else lacks the prefix and tavrin-instance-file is no socket.
    EXPECT_EQ(InstanceChannel::removeStaleSockets(temp.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("tavrin-instance-dead"))));
    for (const char* kept : {"tavrin-instance-live", "tavrin-instance-young", "someone-else", "tavrin-instance-file"})
        EXPECT_TRUE(QFileInfo::exists(temp.file(QString::fromLatin1(kept)))) << kept;
    // The one just made goes too once it is old enough to be stale.
    EXPECT_EQ(InstanceChannel::removeStaleSockets(temp.path(), 0), 1);
    EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("tavrin-instance-young"))));
    EXPECT_TRUE(InstanceChannel::handOver(temp.file(QStringLiteral("tavrin-instance-live")), QStringLiteral("x")));

    // A copy that starts to listen sweeps its folder.
    leaveDeadSocket(temp.file(QStringLiteral("tavrin-instance-other")), 60);
    // Listening sweeps the folder of its own socket, so the socket left a moment earlier is gone
    // once listen returns.
    InstanceChannel next;
    ASSERT_TRUE(next.listen(temp.file(QStringLiteral("tavrin-instance-next"))));
    EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("tavrin-instance-other"))));
}

TEST(InstanceChannel, SocketIsForTheSameUserOnly)
{
    test::TempFolder temp;
    const QString path = temp.file(QStringLiteral("c.sock"));
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(path));
    const QFileInfo info(path);
    EXPECT_FALSE(info.permission(QFileDevice::ReadOther) || info.permission(QFileDevice::WriteOther));
    EXPECT_FALSE(info.permission(QFileDevice::WriteGroup));
    // The folder socketPathFor picks must not be writable by others either; Tour.exe in /x and
    // tour.EXE in /y get the same path, so copies in other folders or letter case meet on one
    // socket.
    const QString folder = QFileInfo(InstanceChannel::socketPathFor(QStringLiteral("/x/Tour.exe"))).absolutePath();
    EXPECT_FALSE(QFileInfo(folder).permission(QFileDevice::WriteOther));
    EXPECT_EQ(InstanceChannel::socketPathFor(QStringLiteral("/x/Tour.exe")),
              InstanceChannel::socketPathFor(QStringLiteral("/y/tour.EXE")));
}

TEST(InstanceChannel, SecondCopyHandsOverAndTheFirstRunsCommandLineOnChange)
{
    test::TempFolder temp;
    test::FixtureContainer c;
    c.singleInstance = 1;
    // The publication's CommandLine_OnChange subroutine copies [CommandLine] into the variable
    // Got, the trace the test waits for.
    c.add("RUNTIME.PUB",
          "Title=One\r\nShowErrors=No\r\n"
          "SUBROUTINEACTION=:CommandLine_OnChange\xB6SetVar \"[Got]\" \"[CommandLine]\"\xB6Return\r\n"
          "MASTERPAGE\r\nNEWPAGE=A\r\n",
          false, 1);
    const QString file = c.writeTo(temp.file(QStringLiteral("one.exe")));
    StartupOptions options;
    options.publicationFile = file;
    options.programPath = QStringLiteral("/opt/one");
    options.instanceSocket = temp.file(QStringLiteral("one.sock"));
    options.showSplash = false;

    SilentDialogs dialogs;
    VirtualClock clock;
    MemoryRegistryStore registry;
    // Each copy gets its own variable store and interpreter, so only storeA can show the first
    // copy's reaction; the clock, dialogs and registry are shared.
    VariableStore storeA;
    Interpreter interpreterA(storeA);
    registerBuiltinActionHandlers(interpreterA.registry());
    TWorkForm first({&storeA, &interpreterA, &clock, &dialogs, &registry});
    ASSERT_EQ(first.createPublication(options), StartResult::Started);
    // The first copy's start is completed before the second copy starts, so the second finds it
    // there.
    first.completeStartWithoutPaint();

    VariableStore storeB;
    Interpreter interpreterB(storeB);
    registerBuiltinActionHandlers(interpreterB.registry());
    TWorkForm second({&storeB, &interpreterB, &clock, &dialogs, &registry});
    options.commandLineText = QStringLiteral("/kA\rnews.txt");
    EXPECT_EQ(second.createPublication(options), StartResult::HandedOver);

    // The second copy's start ends with the hand-over; the first reacts only as its events run,
    // hence the wait on Got.
    waitFor([&] { return !storeA.lookupVariable(QStringLiteral("Got")).isEmpty(); });
    EXPECT_EQ(first.commandLineText(), QStringLiteral("/kA\rnews.txt"));
    // Got holds [CommandLine]: the program path, a carriage return, then the handed text, while
    // commandLineText holds only the handed text.
    EXPECT_EQ(storeA.lookupVariable(QStringLiteral("Got")), QStringLiteral("/opt/one\r/kA\rnews.txt"));
}

}  // namespace
}  // namespace tavrin
