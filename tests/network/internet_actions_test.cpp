// The Internet and mail actions as script lines: what they read from the
// script's variables, what they write back, the one-at-a-time rule, cancels
// from scripts, and a page change that abandons the wait. The real network
// host talks to the test's own servers; a fake one checks what is asked.
#include <QtCore/QDir>
#include <QtCore/QTimer>

#include "actions/file_action_services.h"
#include "fake_network_host.h"
#include "language/script_fixture.h"
#include "local_servers.h"
#include "network/qt_network_host.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

// Records every request in seen and answers from the answers queue in order: an empty queue or the
// word "Cancel" gives a cancel, and any other text is entered as the reply.
class FakeDialogs : public DialogHost {
public:
    QList<DialogRequest> seen;
    QStringList answers;
    DialogResult show(const DialogRequest& r) override
    {
        seen.append(r);
        if (answers.isEmpty())
            return DialogResult::cancel();
        const QString a = answers.takeFirst();
        return a == u"Cancel" ? DialogResult::cancel() : DialogResult::entered(a);
    }
};

// The constructor wires in the dialog and file services only; no network host is set until a test
// calls useRealNetwork or useFakeNetwork, so a test that calls neither runs with no network at
// all.
class InternetActionsTest : public ScriptTest {
protected:
    InternetActionsTest()
    {
        dialogServices.host = dialogs;
        dialogServices.appTitle = QStringLiteral("The Tour");
        interpreter.services().dialogs = dialogServices;
        fileServices.resolver = &resolver;
        interpreter.services().fileActions = fileServices;
    }
    // `text` with %1 as the server's address.
    void runAt(const char* text)
    {
        run(QString::fromUtf8(text).replace(QStringLiteral("%URL"), server.url(QString())));
    }
    void useRealNetwork() { interpreter.services().network = real; }
    void useFakeNetwork() { interpreter.services().network = fake; }

    TestHttpServer server;
    QtNetworkHost real;
    FakeNetworkHost fake;
    FakeDialogs dialogs;
    DialogServices dialogServices;
    TempFolder temp;
    // Members are built in declaration order, so temp must stay above resolver, which takes temp's
    // path.
    PathResolver resolver{temp.path()};
    FileActionServices fileServices;
};

// Routes shared by several tests. /latin sends the raw byte 0xE9 with no charset. /sized and
// /unsized write their own headers with no body and close, so only the headers carry the size or
// the lack of it.
void routeCommon(TestHttpServer& server)
{
    server.route("/page", [](const HttpRequestSeen&, QTcpSocket& s) {
        TestHttpServer::respond(s, 200, "OK", QStringLiteral("hello Köln").toUtf8(),
                                {"Content-Type: text/html; charset=utf-8"});
    });
    server.route("/latin",
                 [](const HttpRequestSeen&, QTcpSocket& s) { TestHttpServer::respond(s, 200, "OK", "caf\xe9"); });
    server.route("/form", [](const HttpRequestSeen& r, QTcpSocket& s) {
        TestHttpServer::respond(s, 200, "OK", "got " + r.body);
    });
    server.route("/sized", [](const HttpRequestSeen&, QTcpSocket& s) {
        s.write("HTTP/1.1 200 OK\r\nContent-Length: 123456\r\nConnection: close\r\n\r\n");
        s.disconnectFromHost();
    });
    server.route("/unsized", [](const HttpRequestSeen&, QTcpSocket& s) {
        s.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        s.disconnectFromHost();
    });
}

TEST_F(InternetActionsTest, GetAndPostWriteTheBody)
{
    useRealNetwork();
    routeCommon(server);
    // Each [LastError] is copied right after its own line, so a later failure cannot hide whether
    // an earlier line left it empty.
    runAt("InternetGet \"%URL/page\" \"[a]\" \"\"\r\nSetVar \"[ae]\" \"[LastError]\"\r\n"
          "InternetGet \"%URL/latin\" \"[b]\" \"HideProgress\"\r\n"
          "InternetPost \"%URL/form\" \"name=Ann+Smith&x=1\" \"[c]\"\r\nSetVar \"[ce]\" \"[LastError]\"\r\n"
          "InternetGet \"%URL/missing\" \"[d]\" \"\"");
    EXPECT_EQ(var(QStringLiteral("a")), QStringLiteral("hello Köln"));
    EXPECT_EQ(var(QStringLiteral("ae")), QString());
    EXPECT_EQ(var(QStringLiteral("b")), QStringLiteral("café")) << qPrintable(var(QStringLiteral("b")));
    EXPECT_EQ(var(QStringLiteral("c")), QStringLiteral("got name=Ann+Smith&x=1"));
    EXPECT_EQ(var(QStringLiteral("ce")), QString());
    // A 404 leaves the target variable empty and sets LastError to the status line.
    EXPECT_EQ(var(QStringLiteral("d")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("404 Not Found"));
    // The requests are logged in order, so index 2 is the InternetPost and index 0 the first
    // InternetGet.
    ASSERT_EQ(server.requests().size(), 4);
    EXPECT_EQ(server.requests()[2].body, "name=Ann+Smith&x=1");
    // Header names are stored in lower case by TestHttpServer::serve, and the user agent is the
    // dialog services' appTitle.
    EXPECT_EQ(server.requests()[0].headers.value("user-agent"), "The Tour");
}

TEST_F(InternetActionsTest, SizeAndExistence)
{
    useRealNetwork();
    routeCommon(server);
    runAt("InternetFileSize \"%URL/sized\" \"[s1]\"\r\nSetVar \"[s1e]\" \"[LastError]\"\r\n"
          "InternetFileSize \"%URL/missing\" \"[s2]\"\r\nSetVar \"[s2e]\" \"[LastError]\"\r\n"
          "InternetFileExists \"%URL/sized\" \"[e1]\"\r\n"
          "InternetFileExists \"%URL/unsized\" \"[e2]\"\r\n"
          "InternetFileExists \"%URL/missing\" \"[e3]\"\r\nSetVar \"[e3e]\" \"[LastError]\"\r\n"
          "InternetFileSize \"%URL/unsized\" \"[s3]\"");
    EXPECT_EQ(var(QStringLiteral("s1")), QStringLiteral("123456"));
    EXPECT_EQ(var(QStringLiteral("s1e")), QString());
    // A size query on a missing page gives -1 and reports the status line.
    EXPECT_EQ(var(QStringLiteral("s2")), QStringLiteral("-1"));
    EXPECT_EQ(var(QStringLiteral("s2e")), QStringLiteral("404 Not Found"));
    EXPECT_EQ(var(QStringLiteral("e1")), QStringLiteral("True"));
    // A page that answers exists, even when its server does not tell its size.
    EXPECT_EQ(var(QStringLiteral("e2")), QStringLiteral("True"));
    EXPECT_EQ(var(QStringLiteral("e3")), QStringLiteral("False"));
    // The missing page leaves [LastError] empty (the older error cleared).
    EXPECT_EQ(var(QStringLiteral("e3e")), QString());
    // A page with no Content-Length gives -1 for its size, and LastError names the missing size
    // rather than a status.
    EXPECT_EQ(var(QStringLiteral("s3")), QStringLiteral("-1"));
    EXPECT_EQ(lastError(), QStringLiteral("The server did not tell the size of the file."));
}

TEST_F(InternetActionsTest, DownloadFileWritesThroughTheResolverAndReportsProgress)
{
    useRealNetwork();
    server.route("/file", [](const HttpRequestSeen&, QTcpSocket& s) {
        TestHttpServer::respond(s, 200, "OK", QByteArray(20000, 'z'));
    });
    // got.bin already holds "old", so a successful download must replace it.
    temp.write(QStringLiteral("got.bin"), "old");
    runAt("DownloadFile \"%URL/file\" \"got.bin\" \"\"");
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(TempFolder::read(temp.file(QStringLiteral("got.bin"))), QByteArray(20000, 'z'));
    EXPECT_EQ(var(QStringLiteral("DownloadProgress")), QStringLiteral("100"));

    runAt("DownloadFile \"%URL/missing\" \"got.bin\" \"\"");
    EXPECT_EQ(lastError(), QStringLiteral("404 Not Found"));
    // A failed download leaves the file from the previous download as it was.
    EXPECT_EQ(TempFolder::read(temp.file(QStringLiteral("got.bin"))), QByteArray(20000, 'z'));
}

TEST_F(InternetActionsTest, AScriptCancelsADownloadThroughItsProgress)
{
    useRealNetwork();
    // The server sends a little, then a script (as a timer's would) asks
    // for the cancel, then the rest would follow.
    server.route("/file", [this](const HttpRequestSeen&, QTcpSocket& s) {
        // The headers promise 30000 bytes but only 1000 are sent before the cancel is asked for.
        s.write("HTTP/1.1 200 OK\r\nContent-Length: 30000\r\nConnection: close\r\n\r\n" + QByteArray(1000, 'a'));
        // This script runs while the outer DownloadFile is still waiting, the same way a timer's
        // script would.
        interpreter.runScript(QStringLiteral("SetVar \"[DownloadProgress]\" \"Cancel\""), 0, event_kind::Startup,
                              object_type::Publication, QString());
        // The socket is deleted once it disconnects, so the QPointer keeps the late write from
        // touching a freed socket.
        QPointer<QTcpSocket> socket(&s);
        QTimer::singleShot(200, &s, [socket] {
            if (socket)
                socket->write(QByteArray(29000, 'b'));
        });
    });
    temp.write(QStringLiteral("got.bin"), "old");
    runAt("DownloadFile \"%URL/file\" \"got.bin\" \"\"\r\nSetVar \"[after]\" \"done\"");
    // After a cancel the old file is kept, and the hidden-file listing shows that no partial or
    // temporary file is left behind.
    EXPECT_EQ(TempFolder::read(temp.file(QStringLiteral("got.bin"))), "old");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("got.bin")});
    EXPECT_EQ(var(QStringLiteral("after")), QStringLiteral("done"));
    // A cancel from a script runs on to the next line and does not count as an error.
    EXPECT_EQ(lastError(), QString());
}

TEST_F(InternetActionsTest, OnlyOneInternetActionAtATime)
{
    useRealNetwork();
    // While the first transfer waits, another script tries a second one and
    // a mail; both are refused and the first goes on undisturbed.
    server.route("/slow", [this](const HttpRequestSeen&, QTcpSocket& s) {
        // This nested script runs from inside the route, while the outer InternetGet still waits
        // for this very response.
        run(QString::fromUtf8("SetVar \"[inner]\" \"untouched\"\r\n"
                              "InternetGet \"%1/page\" \"[inner]\" \"\"\r\nSetVar \"[innerError]\" \"[LastError]\"\r\n"
                              "SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\"\r\n"
                              "SetVar \"[mailError]\" \"[LastError]\"")
                .arg(server.url(QString())));
        // The answer goes out only after the nested attempts, so both of them hit the busy rule.
        TestHttpServer::respond(s, 200, "OK", "first");
    });
    routeCommon(server);
    runAt("InternetGet \"%URL/slow\" \"[outer]\" \"\"\r\nSetVar \"[outerError]\" \"[LastError]\"");
    EXPECT_EQ(var(QStringLiteral("outer")), QStringLiteral("first"));
    EXPECT_EQ(var(QStringLiteral("outerError")), QString()) << qPrintable(var(QStringLiteral("outerError")));
    EXPECT_EQ(var(QStringLiteral("inner")), QStringLiteral("untouched"));
    EXPECT_EQ(var(QStringLiteral("innerError")), QStringLiteral("Only one Internet action is allowed at a time."));
    EXPECT_EQ(var(QStringLiteral("mailError")), QStringLiteral("Only one Internet action is allowed at a time."));
    // The flag is down again afterwards.
    runAt("InternetGet \"%URL/page\" \"[again]\" \"\"");
    EXPECT_EQ(var(QStringLiteral("again")), QStringLiteral("hello Köln"));
}

TEST_F(InternetActionsTest, APageChangeAbandonsTheTransfer)
{
    useRealNetwork();
    QList<QPointer<QTcpSocket>> held;
    // /hang never answers. The sockets are kept in held, and the page name changes while the
    // action waits.
    server.route("/hang", [this, &held](const HttpRequestSeen&, QTcpSocket& s) {
        held.append(&s);
        host.pageName = QStringLiteral("Another page");
    });
    temp.write(QStringLiteral("got.bin"), "old");
    set(QStringLiteral("body"), QStringLiteral("before"));
    runAt("InternetGet \"%URL/hang\" \"[body]\" \"\"");
    // The abandoned InternetGet does not write to [body].
    EXPECT_EQ(var(QStringLiteral("body")), QStringLiteral("before"));
    // The name is cleared before the second run, and the /hang route sets it again.
    host.pageName.clear();
    runAt("DownloadFile \"%URL/hang\" \"got.bin\" \"\"");
    EXPECT_EQ(TempFolder::read(temp.file(QStringLiteral("got.bin"))), "old");
    // Nothing is left running: the next transfer may start.
    host.pageName.clear();
    routeCommon(server);
    runAt("InternetGet \"%URL/page\" \"[body]\" \"\"");
    EXPECT_EQ(var(QStringLiteral("body")), QStringLiteral("hello Köln"));
}

TEST_F(InternetActionsTest, WithoutANetworkEverythingFailsClearly)
{
    set(QStringLiteral("MailServer"), QStringLiteral("smtp.test"));
    // With no network host, every line fails in place and the script runs on to its end.
    run(lines({"CheckInternetConnection \"[c]\"", "ConnectToInternet \"[d]\"", "DisconnectFromInternet",
               "InternetGet \"http://example.com/\" \"[g]\" \"\"", "SetVar \"[ge]\" \"[LastError]\"",
               "SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\""}));
    EXPECT_EQ(var(QStringLiteral("c")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("d")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("ge")), QStringLiteral("Internet connection error."));
    EXPECT_EQ(lastError(), QStringLiteral("Internet connection error."));
}

TEST_F(InternetActionsTest, TheRequestTakesTheScriptsVariables)
{
    useFakeNetwork();
    struct Case {
        const char* timeout;
        const char* port;
        int timeoutMs;
        int portNumber;
    };
    // Each case gives the raw HTTPTimeOut and HTTPPort text and the numbers expected from it. Text
    // that is empty or not a number gives a timeout of 0 and a port of -1; a negative timeout also
    // gives 0.
    const Case cases[] = {{"2500", "8080", 2500, 8080}, {"abc", "x", 0, -1}, {"", "", 0, -1}, {"-5", "0", 0, 0}};
    for (const Case& c : cases) {
        fake.requests.clear();
        set(QStringLiteral("HTTPUserID"), QStringLiteral("ann"));
        set(QStringLiteral("HTTPUserPassword"), QStringLiteral("pw"));
        set(QStringLiteral("HTTPTimeOut"), QString::fromLatin1(c.timeout));
        set(QStringLiteral("HTTPPort"), QString::fromLatin1(c.port));
        // The spaces around the address in the script are trimmed before the request is made.
        run(lines({"InternetGet \" http://example.com/a \" \"[g]\" \"\""}));
        ASSERT_EQ(fake.requests.size(), 1);
        const HttpRequest& r = fake.requests[0];
        EXPECT_EQ(r.address, QStringLiteral("http://example.com/a"));
        EXPECT_EQ(r.userAgent, QStringLiteral("The Tour"));
        EXPECT_EQ(r.user, QStringLiteral("ann"));
        EXPECT_EQ(r.password, QStringLiteral("pw"));
        EXPECT_EQ(r.timeoutMs, c.timeoutMs) << c.timeout;
        EXPECT_EQ(r.port, c.portNumber) << c.port;
        EXPECT_EQ(r.kind, HttpRequest::Kind::Get);
    }
    fake.requests.clear();
    run(lines({"InternetFileSize \"http://example.com/a\" \"[s]\"",
               "InternetPost \"http://example.com/a\" \"k=v\" \"[p]\"",
               "DownloadFile \"http://example.com/a\" \"sub\\f.bin\" \"\""}));
    ASSERT_EQ(fake.requests.size(), 3);
    EXPECT_EQ(fake.requests[0].kind, HttpRequest::Kind::SizeQuery);
    EXPECT_EQ(fake.requests[1].kind, HttpRequest::Kind::Post);
    EXPECT_EQ(fake.requests[1].postData, "k=v");
    EXPECT_EQ(fake.requests[2].targetFile, resolver.resolve(QStringLiteral("sub\\f.bin")));
}

TEST_F(InternetActionsTest, InternetLinkDropsTheFragmentExceptForMail)
{
    useFakeNetwork();
    // The fragment is cut from web links only; mailto links keep it whatever the case of the
    // scheme.
    run(lines({"InternetLink \"https://example.com/page#part\"", "InternetLink \"mailto:ann@example.com#x\"",
               "InternetLink \"MAILTO:a@b.c#y\"", "InternetLink \"https://example.com/plain\""}));
    EXPECT_EQ(fake.links,
              (QStringList{QStringLiteral("https://example.com/page"), QStringLiteral("mailto:ann@example.com#x"),
                           QStringLiteral("MAILTO:a@b.c#y"), QStringLiteral("https://example.com/plain")}));
    EXPECT_EQ(lastError(), QString());
    // With links closed, InternetLink fails with the no-connection error. Opening them again
    // clears LastError on the next success.
    fake.linksOpen = false;
    run(lines({"InternetLink \"https://example.com/\""}));
    EXPECT_EQ(lastError(), QStringLiteral("No connection to the Internet is available."));
    fake.linksOpen = true;
    run(lines({"InternetLink \"https://example.com/\""}));
    EXPECT_EQ(lastError(), QString());
}

TEST_F(InternetActionsTest, SendMailChecksItsFieldsFirst)
{
    useFakeNetwork();
    set(QStringLiteral("MailServer"), QStringLiteral("smtp.test"));
    struct Case {
        const char* to;
        const char* from;
        const char* error;
    };
    const Case cases[] = {
        {"bob@x.org", "", "\"From\" field not specified."},
        {"bob@x.org", "Ann", "\"From\" address not complete."},
        {"bob@x.org", "Ann <ann>", "\"From\" address not complete."},
        {"", "ann@example.com", "\"SendTo\" field not specified."},
        {" | ,", "ann@example.com", "\"SendTo\" field not specified."},
    };
    for (const Case& c : cases) {
        run(QStringLiteral("SendMail \"%1\" \"%2\" \"S\" \"M\" \"\"")
                .arg(QString::fromUtf8(c.to), QString::fromUtf8(c.from)));
        EXPECT_EQ(lastError(), QString::fromUtf8(c.error)) << c.to << " / " << c.from;
    }
    // No case reached the mail host, so the fields are checked before anything is sent.
    EXPECT_TRUE(fake.mails.isEmpty());
    // An attachment that cannot be read stops the mail before it is sent.
    run(lines({"SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"missing.txt\""}));
    EXPECT_TRUE(lastError().startsWith(QStringLiteral("The attachment \"missing.txt\" cannot be read")));
    EXPECT_TRUE(fake.mails.isEmpty());
}

TEST_F(InternetActionsTest, SendMailAsksForAMissingServer)
{
    useFakeNetwork();
    const QString mail = QStringLiteral("SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\"");
    // With no MailServer set, SendMail asks for one in an input box; cancelling that box ends the
    // action with an error.
    dialogs.answers = {QStringLiteral("Cancel")};
    run(mail);
    EXPECT_EQ(lastError(), QStringLiteral("An email server was not specified."));
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].kind, DialogKind::InputBox);
    EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Sending e-mail..."));
    EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("Mail server:"));
    EXPECT_TRUE(fake.mails.isEmpty());

    set(QStringLiteral("MailServer"), QStringLiteral("detect"));
    set(QStringLiteral("MailPort"), QStringLiteral("abc"));
    dialogs.answers = {QStringLiteral("smtp.test")};
    run(mail);
    EXPECT_EQ(lastError(), QString());
    // The server typed into the box is written back to [MailServer], so the next SendMail does not
    // ask again.
    EXPECT_EQ(var(QStringLiteral("MailServer")), QStringLiteral("smtp.test"));
    ASSERT_EQ(fake.mails.size(), 1);
    EXPECT_EQ(fake.mails[0].server, QStringLiteral("smtp.test"));
    EXPECT_EQ(fake.mails[0].port, 25);
    // The greeting host is the domain part of the From address.
    EXPECT_EQ(fake.mails[0].greetingHost, QStringLiteral("example.com"));

    // Set by the script: no question.
    set(QStringLiteral("MailPort"), QStringLiteral("2525"));
    run(mail);
    // Still two: no question was asked this time.
    EXPECT_EQ(dialogs.seen.size(), 2);
    ASSERT_EQ(fake.mails.size(), 2);
    EXPECT_EQ(fake.mails[1].port, 2525);
}

TEST_F(InternetActionsTest, SendMailReportsEachOutcome)
{
    useFakeNetwork();
    using O = MailResult::Outcome;
    struct Case {
        O outcome;
        const char* reply;
        const char* error;
        bool serverKept;
    };
    // Each outcome from the fake mail host and the LastError it must produce. Refused and Failed
    // pass the server's reply through, and only ConnectFailed clears [MailServer].
    const Case cases[] = {
        {O::Sent, "", "", true},
        {O::NoConnection, "", "Internet connection error.", true},
        {O::ConnectFailed, "refused", "Unable to connect to email host: smtp.test", false},
        {O::AccessDenied, "", "Access denied!", true},
        {O::Cancelled, "", "SendMail Canceled.", true},
        {O::Refused, "550 No such user", "550 No such user", true},
        {O::Failed, "The mail server did not answer in time.", "The mail server did not answer in time.", true},
    };
    for (const Case& c : cases) {
        set(QStringLiteral("MailServer"), QStringLiteral("smtp.test"));
        fake.mailAnswer = {c.outcome, QString::fromUtf8(c.reply)};
        run(lines({"SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\""}));
        EXPECT_EQ(lastError(), QString::fromUtf8(c.error));
        EXPECT_EQ(var(QStringLiteral("MailServer")), c.serverKept ? QStringLiteral("smtp.test") : QString());
        // [MailProgress] is emptied after every SendMail, whatever the outcome.
        EXPECT_EQ(var(QStringLiteral("MailProgress")), QString());
    }
}

TEST_F(InternetActionsTest, SendMailLoginAndCancelThroughMailProgress)
{
    useFakeNetwork();
    set(QStringLiteral("MailServer"), QStringLiteral("smtp.test"));
    set(QStringLiteral("MailUserID"), QStringLiteral("ann"));
    bool keptGoing = true, gaveUp = false;
    // Runs inside the fake send. [MailProgress] starts at "0", each progress call writes its
    // number, and once a script sets "Cancel" the next call returns false and the watch counts as
    // abandoned.
    fake.during = [&](TransferWatch& watch) {
        EXPECT_EQ(var(QStringLiteral("MailProgress")), QStringLiteral("0"));
        EXPECT_TRUE(watch.progress(10));
        EXPECT_EQ(var(QStringLiteral("MailProgress")), QStringLiteral("10"));
        set(QStringLiteral("MailProgress"), QStringLiteral("Cancel"));
        keptGoing = watch.progress(20);
        gaveUp = watch.abandoned();
    };
    run(lines({"SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\""}));
    EXPECT_FALSE(keptGoing);
    EXPECT_TRUE(gaveUp);
    // Only a user name: no login.
    ASSERT_EQ(fake.mails.size(), 1);
    EXPECT_EQ(fake.mails[0].user, QString());
    set(QStringLiteral("MailUserPassword"), QStringLiteral("pw"));
    fake.during = nullptr;
    run(lines({"SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\""}));
    ASSERT_EQ(fake.mails.size(), 2);
    EXPECT_EQ(fake.mails[1].user, QStringLiteral("ann"));
    EXPECT_EQ(fake.mails[1].password, QStringLiteral("pw"));
}

TEST_F(InternetActionsTest, SendMailEndToEnd)
{
    useRealNetwork();
    TestSmtpServer smtp;
    set(QStringLiteral("MailServer"), QStringLiteral("127.0.0.1"));
    set(QStringLiteral("MailPort"), QString::number(smtp.port()));
    QByteArray binary;
    // char(i) wraps above 127, so the attachment covers every byte value, some of them twice.
    for (int i = 0; i < 300; ++i)
        binary.append(char(i));
    temp.write(QStringLiteral("data.bin"), binary);
    // Recipients are split on "|" and may carry display names. The body's "|" separators become
    // separate lines.
    run(lines({"SendMail \"bob@x.org|Carol <carol@y.org>\" \"Ann Smith <ann@example.com>\" \"Greetings\" "
               "\"Hello|.hidden|<p>\" \"data.bin\""}));
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(var(QStringLiteral("MailProgress")), QString());
    const QStringList t = smtp.transcript();
    EXPECT_TRUE(t.contains(QStringLiteral("C: EHLO example.com")));
    EXPECT_TRUE(t.contains(QStringLiteral("C: MAIL FROM:<ann@example.com>")));
    EXPECT_TRUE(t.contains(QStringLiteral("C: RCPT TO:<bob@x.org>")));
    EXPECT_TRUE(t.contains(QStringLiteral("C: RCPT TO:<carol@y.org>")));
    EXPECT_TRUE(smtp.sawQuit());
    const QByteArray m = smtp.message();
    EXPECT_TRUE(
        m.contains("\r\nFrom: \"Ann Smith\" <ann@example.com>\r\nTo: <bob@x.org>,\r\n\t\"Carol\" <carol@y.org>\r\n"
                   "Subject: Greetings\r\n"));
    // message() holds the raw DATA text, so a body line that starts with a dot arrives
    // dot-stuffed; either of two stuffed forms is accepted.
    EXPECT_TRUE(m.contains("\r\nHello\r\n...hidden\r\n<p>\r\n") || m.contains("\r\nHello\r\n..hidden\r\n<p>\r\n"));
    const qsizetype at = m.indexOf("filename=\"data.bin\"\r\n\r\n");
    ASSERT_GE(at, 0);
    // 23 is the length of filename="data.bin" (19 bytes) plus the blank line's four bytes, so
    // start is the first byte of the base64 text.
    const qsizetype start = at + 23;
    // The base64 runs to the next blank line, and its line breaks are removed before decoding.
    const QByteArray encoded = m.mid(start, m.indexOf("\r\n\r\n", start) - start).replace("\r\n", "");
    EXPECT_EQ(QByteArray::fromBase64(encoded), binary);
}

// Records each begin with its disableForms flag, each shown text and value, and the number of
// ends. cancelled() returns the cancel field.
class FakeProgress : public TransferProgressHost {
public:
    QList<bool> begins;
    int ends = 0;
    QList<QPair<TransferProgressText, qint64>> shown;
    bool cancel = false;
    void begin(bool disableForms) override { begins.append(disableForms); }
    void show(const TransferProgressText& text, qint64 value) override { shown.append({text, value}); }
    bool cancelled() const override { return cancel; }
    void end() override { ++ends; }
};

TEST_F(InternetActionsTest, TheProgressWindowAndTheFormsFollowTheOptions)
{
    useFakeNetwork();
    FakeProgress progress;
    interpreter.services().transferProgress = progress;
    // Each fake transfer reports one progress value of 50.
    fake.during = [](TransferWatch& watch) { watch.progress(50); };
    run(lines({"InternetGet \"http://example.com/\" \"[g]\" \"\""}));
    // With no options the transfer begins with the forms disabled and ends once.
    EXPECT_EQ(progress.begins, QList<bool>{true});
    EXPECT_EQ(progress.ends, 1);
    ASSERT_EQ(progress.shown.size(), 1);
    EXPECT_EQ(progress.shown[0].first.title, QStringLiteral("The Tour"));
    EXPECT_EQ(progress.shown[0].first.prompt, QStringLiteral("Downloading file..."));
    EXPECT_EQ(progress.shown[0].first.cancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(progress.shown[0].second, 50);

    // The publication's text names the address in place of its "%s".
    dialogServices.texts.insert(QStringLiteral("L_DONWLOADFILE"), QStringLiteral("Loading %s now"));
    run(lines({"DownloadFile \"http://example.com/a.zip\" \"a.zip\" \"\""}));
    ASSERT_EQ(progress.shown.size(), 2);
    EXPECT_EQ(progress.shown[1].first.prompt, QStringLiteral("Loading http://example.com/a.zip now"));

    progress.shown.clear();
    progress.begins.clear();
    // The options are matched in any case. ASYNC begins without disabling the forms, hideprogress
    // shows nothing, and the size query begins with the forms disabled but shows no value.
    run(lines({"InternetGet \"http://example.com/\" \"[g]\" \"hideprogress,ASYNC\"",
               "InternetFileSize \"http://example.com/\" \"[s]\""}));
    EXPECT_EQ(progress.begins, (QList<bool>{false, true}));
    EXPECT_TRUE(progress.shown.isEmpty());
    // Four ends in all, two from the earlier runs and one from each of these lines, so end is
    // called even when nothing was shown.
    EXPECT_EQ(progress.ends, 4);

    // The window's Cancel cancels.
    bool keptGoing = true, gaveUp = false;
    fake.during = [&](TransferWatch& watch) {
        keptGoing = watch.progress(10);
        gaveUp = watch.abandoned();
    };
    // The window's cancel makes the next progress call return false and marks the watch abandoned,
    // as a script's cancel does.
    progress.cancel = true;
    run(lines({"InternetGet \"http://example.com/\" \"[g]\" \"\""}));
    EXPECT_FALSE(keptGoing);
    EXPECT_TRUE(gaveUp);
}

TEST_F(InternetActionsTest, SendMailShowsItsProgressUnlessHidden)
{
    useFakeNetwork();
    FakeProgress progress;
    interpreter.services().transferProgress = progress;
    set(QStringLiteral("MailServer"), QStringLiteral("smtp.test"));
    run(lines({"SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\""}));
    // SendMail begins without disabling the forms and shows its prompt at 0.
    EXPECT_EQ(progress.begins, QList<bool>{false});
    ASSERT_EQ(progress.shown.size(), 1);
    EXPECT_EQ(progress.shown[0].first.prompt, QStringLiteral("Sending e-mail..."));
    EXPECT_EQ(progress.shown[0].second, 0);
    // With hideprogress as a sixth argument the mail is still sent, and begin and end still run,
    // but nothing is shown.
    run(lines({"SendMail \"bob@x.org\" \"ann@example.com\" \"S\" \"M\" \"\" \"hideprogress\""}));
    EXPECT_EQ(progress.shown.size(), 1);
    EXPECT_EQ(progress.ends, 2);
    EXPECT_EQ(fake.mails.size(), 2);
}

}  // namespace
}  // namespace tavrin::test
