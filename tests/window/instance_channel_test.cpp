// Two copies of a single-instance publication in one test: the second hands
// its command line to the first over a socket of the test's own folder.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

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

class SilentDialogs : public RuntimeDialogs {
public:
    void message(const QString&, const QString&) override {}
    int ask(const QString&, const QString&, const QStringList&, const QString&) override { return -1; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
};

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
    EXPECT_TRUE(InstanceChannel::handOver(path, QStringLiteral("one\rtwo ü")));
    waitFor([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QStringLiteral("one\rtwo ü"));
    // Nobody listens on another socket.
    EXPECT_FALSE(InstanceChannel::handOver(temp.file(QStringLiteral("b.sock")), QStringLiteral("x"), 200));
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
    VariableStore storeA;
    Interpreter interpreterA(storeA);
    registerBuiltinActionHandlers(interpreterA.registry());
    TWorkForm first({&storeA, &interpreterA, &clock, &dialogs, &registry});
    ASSERT_EQ(first.createPublication(options), StartResult::Started);
    first.completeStartWithoutPaint();

    VariableStore storeB;
    Interpreter interpreterB(storeB);
    registerBuiltinActionHandlers(interpreterB.registry());
    TWorkForm second({&storeB, &interpreterB, &clock, &dialogs, &registry});
    options.commandLineText = QStringLiteral("/kA\rnews.txt");
    EXPECT_EQ(second.createPublication(options), StartResult::HandedOver);

    waitFor([&] { return !storeA.lookupVariable(QStringLiteral("Got")).isEmpty(); });
    EXPECT_EQ(first.commandLineText(), QStringLiteral("/kA\rnews.txt"));
    EXPECT_EQ(storeA.lookupVariable(QStringLiteral("Got")), QStringLiteral("/opt/one\r/kA\rnews.txt"));
}

}  // namespace
}  // namespace tavrin
