// HTTP through the real network host against a server of the test's own:
// bodies, posts, size queries, redirects, refusals as "code text", time-outs,
// cancels, and downloads that replace the old file only when complete.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>

#include "fake_network_host.h"
#include "local_servers.h"
#include "network/qt_network_host.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

// Each test gets a fresh server, network host, watch and temporary folder. `run` always passes the
// one shared watch, so progress values from several runs in a test accumulate in watch.values.
class HttpTransferTest : public ::testing::Test {
protected:
    HttpResult run(HttpRequest request) { return host.transfer(request, watch); }
    // Only the address is set; every other field keeps its default, which the first test shows to
    // be a GET.
    HttpRequest get(const char* path)
    {
        HttpRequest r;
        r.address = server.url(QString::fromLatin1(path));
        return r;
    }
    // The files in the test folder (a temporary left behind shows here).
    QStringList files() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden); }

    TestHttpServer server;
    QtNetworkHost host;
    RecordingWatch watch;
    TempFolder temp;
};

TEST_F(HttpTransferTest, GetCollectsTheBodyAndAsksWithoutCache)
{
    // A route's handler gets the request as the server saw it and the socket to answer on.
    // `respond` writes the status, reason, body and any extra header lines.
    server.route("/page", [](const HttpRequestSeen&, QTcpSocket& s) {
        TestHttpServer::respond(s, 200, "OK", "hello there", {"Content-Type: text/plain; charset=utf-8"});
    });
    HttpRequest r = get("/page?a=1");
    r.userAgent = QStringLiteral("My Publication");
    const HttpResult result = run(r);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "hello there");
    // The size is the length of "hello there", 11 bytes.
    EXPECT_EQ(result.size, 11);
    EXPECT_EQ(result.contentType, QStringLiteral("text/plain; charset=utf-8"));
    ASSERT_EQ(server.requests().size(), 1);
    const HttpRequestSeen& seen = server.requests()[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/page?a=1");
    // The seen headers are looked up by lower-case names, whatever case the host sent.
    EXPECT_EQ(seen.headers.value("user-agent"), "My Publication");
    EXPECT_EQ(seen.headers.value("accept"), "*/*");
    EXPECT_EQ(seen.headers.value("cache-control"), "no-cache");
}

TEST_F(HttpTransferTest, PostSendsTheFormAsWritten)
{
    server.route("/form", [](const HttpRequestSeen& r, QTcpSocket& s) {
        TestHttpServer::respond(s, 200, "OK", "got " + r.body);
    });
    HttpRequest r = get("/form");
    r.kind = HttpRequest::Kind::Post;
    // The form data is already encoded. The server must receive it byte for byte, with "+" and
    // "%C3%B6" untouched and the empty field kept.
    r.postData = "name=Ann+Smith&city=K%C3%B6ln&empty=";
    const HttpResult result = run(r);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.body, "got name=Ann+Smith&city=K%C3%B6ln&empty=");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(server.requests()[0].body, "name=Ann+Smith&city=K%C3%B6ln&empty=");
}

// Writes a status line, the given headers and "Connection: close" with no body, then closes. This
// is the shape of an answer to HEAD.
void headOnly(QTcpSocket& s, const QByteArray& headers)
{
    s.write("HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n");
    s.disconnectFromHost();
}

TEST_F(HttpTransferTest, SizeQueriesAskOnlyForTheHeaders)
{
    server.route("/sized", [](const HttpRequestSeen&, QTcpSocket& s) { headOnly(s, "Content-Length: 123456\r\n"); });
    server.route("/unsized", [](const HttpRequestSeen&, QTcpSocket& s) { headOnly(s, ""); });
    HttpRequest r = get("/sized");
    r.kind = HttpRequest::Kind::SizeQuery;
    HttpResult result = run(r);
    EXPECT_EQ(server.requests().last().method, "HEAD");
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.size, 123456);

    r = get("/unsized");
    r.kind = HttpRequest::Kind::SizeQuery;
    result = run(r);
    EXPECT_EQ(result.status, 200);
    // When the headers give no Content-Length, the size is -1 and this is not an error.
    EXPECT_EQ(result.size, -1);
    EXPECT_EQ(result.error, QString());
    // A size query reports no progress at all, so the shared watch stays empty.
    EXPECT_TRUE(watch.values.isEmpty());
}

TEST_F(HttpTransferTest, RedirectsAreFollowed)
{
    // /old redirects with an absolute Location and /moved with a relative one; both must end at
    // /new.
    const QByteArray target = server.url(QStringLiteral("/new")).toLatin1();
    server.route("/old", [target](const HttpRequestSeen&, QTcpSocket& s) {
        TestHttpServer::respond(s, 302, "Found", "", {"Location: " + target});
    });
    server.route("/moved", [](const HttpRequestSeen&, QTcpSocket& s) {
        TestHttpServer::respond(s, 301, "Moved Permanently", "", {"Location: /new"});
    });
    server.route("/new",
                 [](const HttpRequestSeen&, QTcpSocket& s) { TestHttpServer::respond(s, 200, "OK", "arrived"); });
    for (const char* path : {"/old", "/moved"}) {
        const HttpResult result = run(get(path));
        EXPECT_EQ(result.error, QString()) << path;
        EXPECT_EQ(result.body, "arrived") << path;
        EXPECT_EQ(result.status, 200) << path;
    }
}

TEST_F(HttpTransferTest, RefusalsGiveTheCodeAndItsText)
{
    struct Case {
        int status;
        QByteArray reason;
        QString error;
    };
    // When the server sends an empty reason, the error is built from the code and "File not
    // found!", as the last case expects.
    const Case cases[] = {
        {404, "Not Found", QStringLiteral("404 Not Found")},
        {403, "Forbidden", QStringLiteral("403 Forbidden")},
        {503, "Service Unavailable", QStringLiteral("503 Service Unavailable")},
        {500, "", QStringLiteral("500 File not found!")},
    };
    for (const Case& c : cases) {
        // The route is registered again under the same path on each pass. Capturing `c` by
        // reference is valid because `c` outlives the run that uses it.
        server.route("/refused", [&c](const HttpRequestSeen&, QTcpSocket& s) {
            TestHttpServer::respond(s, c.status, c.reason, "an error page");
        });
        const HttpResult result = run(get("/refused"));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.status, c.status);
        // The error page is not the body asked for.
        EXPECT_EQ(result.body, QByteArray());
    }
}

TEST_F(HttpTransferTest, ASilentServerTimesOut)
{
    // The handler keeps the socket and never answers. QPointer in `held` avoids a dangling pointer
    // if the socket is deleted.
    QList<QPointer<QTcpSocket>> held;
    server.route("/hang", [&held](const HttpRequestSeen&, QTcpSocket& s) { held.append(&s); });
    HttpRequest r = get("/hang");
    r.timeoutMs = 300;
    const HttpResult result = run(r);
    EXPECT_EQ(result.error, QStringLiteral("The server did not answer in time."));
    // `cancelled` stays false, which tells a time-out apart from a cancel or an abandoned wait.
    EXPECT_FALSE(result.cancelled);
}

TEST_F(HttpTransferTest, FailuresOfTheConnectionGiveThePlatformsText)
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server right away leaves a local port
    // where nothing listens.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest r;
    r.address = QStringLiteral("http://127.0.0.1:%1/x").arg(port);
    const HttpResult result = run(r);
    EXPECT_FALSE(result.error.isEmpty());
    // The error is the platform's connection text, not an HTTP code with its text.
    EXPECT_FALSE(result.error.startsWith(QStringLiteral("404")));

    // An empty address, a scheme other than HTTP, and a scheme with no host are all refused before
    // any connection is made.
    for (const char* address : {"", "ftp://127.0.0.1/x", "http://"}) {
        HttpRequest bad;
        bad.address = QString::fromLatin1(address);
        EXPECT_TRUE(run(bad).error.startsWith(QStringLiteral("The address is not valid"))) << address;
    }
}

TEST_F(HttpTransferTest, ThePortVariableOverridesTheAddresssPort)
{
    server.route("/p", [](const HttpRequestSeen&, QTcpSocket& s) { TestHttpServer::respond(s, 200, "OK", "port ok"); });
    HttpRequest r;
    // The address names port 1; r.port must replace it, or the request would not reach the server.
    r.address = QStringLiteral("127.0.0.1:1/p");  // no scheme: HTTP
    r.port = server.port();
    EXPECT_EQ(run(r).body, "port ok");
}

TEST_F(HttpTransferTest, CredentialsAnswerTheServersChallenge)
{
    server.route("/private", [](const HttpRequestSeen& r, QTcpSocket& s) {
        // The handler compares Authorization with "Basic " plus base64 of "ann:secret". Anything
        // else gets a 401 with a Basic challenge.
        if (r.headers.value("authorization") == "Basic " + QByteArray("ann:secret").toBase64())
            TestHttpServer::respond(s, 200, "OK", "welcome");
        else
            TestHttpServer::respond(s, 401, "Unauthorized", "", {"WWW-Authenticate: Basic realm=\"test\""});
    });
    HttpRequest r = get("/private");
    r.user = QStringLiteral("ann");
    r.password = QStringLiteral("secret");
    EXPECT_EQ(run(r).body, "welcome");
    // A wrong password and no user both end with the server's refusal as "code text".
    r.password = QStringLiteral("wrong");
    EXPECT_EQ(run(r).error, QStringLiteral("401 Unauthorized"));
    r.user.clear();
    EXPECT_EQ(run(r).error, QStringLiteral("401 Unauthorized"));
}

// A body sent in `parts`, one every 20 ms; `length` false leaves the length
// out.
void sendInParts(QTcpSocket& s, const QList<QByteArray>& parts, bool length, qint64 announced = -1)
{
    // The announced length is `announced` when given (0 or more), else the true total. For
    // threeParts() that total is 3000 bytes.
    qint64 total = 0;
    for (const QByteArray& p : parts)
        total += p.size();
    QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (length)
        head += "Content-Length: " + QByteArray::number(announced >= 0 ? announced : total) + "\r\n";
    s.write(head + "\r\n");
    // Each timer is parented to the socket and checks the QPointer, so a part is never written to
    // a socket that is already gone.
    QPointer<QTcpSocket> socket(&s);
    for (int i = 0; i < parts.size(); ++i)
        QTimer::singleShot(20 * (i + 1), &s, [socket, part = parts[i], last = i + 1 == parts.size()] {
            if (!socket)
                return;
            socket->write(part);
            socket->flush();
            if (last)
                socket->disconnectFromHost();
        });
}

QList<QByteArray> threeParts()
{
    return {QByteArray(1000, 'a'), QByteArray(1000, 'b'), QByteArray(1000, 'c')};
}

// With a known size, progress is a percentage from 0 to 100 that never falls and ends at 100.
TEST_F(HttpTransferTest, DownloadsReportPercentagesWhenTheSizeIsKnown)
{
    server.route("/file", [](const HttpRequestSeen&, QTcpSocket& s) { sendInParts(s, threeParts(), true); });
    HttpRequest r = get("/file");
    r.targetFile = temp.write(QStringLiteral("target.bin"), "old content");
    const HttpResult result = run(r);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(TempFolder::read(r.targetFile), threeParts().join());
    ASSERT_FALSE(watch.values.isEmpty());
    EXPECT_EQ(watch.values.last(), 100);
    for (qsizetype i = 0; i < watch.values.size(); ++i) {
        EXPECT_GE(watch.values[i], 0);
        EXPECT_LE(watch.values[i], 100);
        if (i > 0) {
            EXPECT_GE(watch.values[i], watch.values[i - 1]);
        }
    }
    // Only the target remains in the folder, so the download's temporary file was renamed or
    // removed.
    EXPECT_EQ(files(), QStringList{QStringLiteral("target.bin")});
}

TEST_F(HttpTransferTest, DownloadsCountBytesNegativeWhenTheSizeIsUnknown)
{
    server.route("/stream", [](const HttpRequestSeen&, QTcpSocket& s) { sendInParts(s, threeParts(), false); });
    HttpRequest r = get("/stream");
    r.targetFile = temp.file(QStringLiteral("new.bin"));
    const HttpResult result = run(r);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.size, -1);
    EXPECT_EQ(TempFolder::read(r.targetFile), threeParts().join());
    ASSERT_FALSE(watch.values.isEmpty());
    // With no length, progress is the count of bytes received, made negative; the three parts end
    // at -3000.
    EXPECT_EQ(watch.values.last(), -3000);
    for (qint64 v : watch.values)
        EXPECT_LT(v, 0);
}

TEST_F(HttpTransferTest, ACancelledDownloadKeepsTheOldFile)
{
    server.route("/file", [](const HttpRequestSeen&, QTcpSocket& s) { sendInParts(s, threeParts(), true); });
    HttpRequest r = get("/file");
    r.targetFile = temp.write(QStringLiteral("target.bin"), "old content");
    // Answering false to the first progress report cancels, so exactly one value is recorded and
    // the old file stays.
    watch.onProgress = [](qint64) { return false; };
    const HttpResult result = run(r);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(watch.values.size(), 1);
    EXPECT_EQ(TempFolder::read(r.targetFile), "old content");
    EXPECT_EQ(files(), QStringList{QStringLiteral("target.bin")});
}

TEST_F(HttpTransferTest, AnAbandonedWaitEndsAtOnce)
{
    QList<QPointer<QTcpSocket>> held;
    server.route("/hang", [&held](const HttpRequestSeen&, QTcpSocket& s) { held.append(&s); });
    HttpRequest r = get("/hang");
    r.targetFile = temp.write(QStringLiteral("target.bin"), "old content");
    bool leave = false;
    // The server never answers, so only `abandoned()` turning true after 100 ms can end the wait.
    // It must end as cancelled and leave the old content.
    QTimer::singleShot(100, [&leave] { leave = true; });
    watch.giveUp = [&leave] { return leave; };
    const HttpResult result = run(r);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(TempFolder::read(r.targetFile), "old content");
}

TEST_F(HttpTransferTest, ABrokenOrRefusedDownloadKeepsTheOldFile)
{
    // Fewer bytes than announced, then the connection ends.
    server.route("/short",
                 [](const HttpRequestSeen&, QTcpSocket& s) { sendInParts(s, {QByteArray(100, 'x')}, true, 5000); });
    server.route("/missing", [](const HttpRequestSeen&, QTcpSocket& s) {
        TestHttpServer::respond(s, 404, "Not Found", "error page");
    });
    const QString target = temp.write(QStringLiteral("target.bin"), "old content");
    HttpRequest r = get("/short");
    r.targetFile = target;
    EXPECT_FALSE(run(r).error.isEmpty());
    EXPECT_EQ(TempFolder::read(target), "old content");
    r = get("/missing");
    r.targetFile = target;
    EXPECT_EQ(run(r).error, QStringLiteral("404 Not Found"));
    EXPECT_EQ(TempFolder::read(target), "old content");
    // Neither the short download nor the refused one leaves a temporary file behind.
    EXPECT_EQ(files(), QStringList{QStringLiteral("target.bin")});
}

TEST_F(HttpTransferTest, AnEmptyBodyGivesAnEmptyFile)
{
    // A complete 200 answer with no body replaces the old content with an empty file.
    server.route("/empty", [](const HttpRequestSeen&, QTcpSocket& s) { TestHttpServer::respond(s, 200, "OK", ""); });
    HttpRequest r = get("/empty");
    r.targetFile = temp.write(QStringLiteral("target.bin"), "old content");
    EXPECT_EQ(run(r).error, QString());
    EXPECT_EQ(TempFolder::read(r.targetFile), QByteArray());
}

TEST_F(HttpTransferTest, ACollectedBodyIsHeldToItsCap)
{
    const QByteArray big(300000, 'b');
    server.route("/big", [&big](const HttpRequestSeen&, QTcpSocket& s) { TestHttpServer::respond(s, 200, "OK", big); });
    struct Case {
        qint64 cap;
        bool read;
    } cases[] = {{299999, false}, {300000, true}, {1000, false}};
    for (const Case& c : cases) {
        HttpRequest r = get("/big");
        r.maxBodyBytes = c.cap;
        const HttpResult result = run(r);
        if (c.read) {
            EXPECT_EQ(result.error, QString()) << c.cap;
            EXPECT_EQ(result.body, big);
        } else {
            // A refused body gives the text of bodyTooLargeError for that cap and an empty body.
            EXPECT_EQ(result.error, bodyTooLargeError(c.cap)) << c.cap;
            EXPECT_TRUE(result.body.isEmpty()) << c.cap;
        }
    }
    // A file target is written through, whatever the cap.
    HttpRequest r = get("/big");
    r.maxBodyBytes = 1000;
    r.targetFile = temp.file(QStringLiteral("big.bin"));
    EXPECT_EQ(run(r).error, QString());
    EXPECT_EQ(TempFolder::read(r.targetFile), big);
}

TEST_F(HttpTransferTest, AnUnwritableTargetIsReported)
{
    server.route("/file", [](const HttpRequestSeen&, QTcpSocket& s) { TestHttpServer::respond(s, 200, "OK", "data"); });
    HttpRequest r = get("/file");
    // The folders in this path do not exist under the temporary folder, so the target cannot be
    // created.
    r.targetFile = temp.file(QStringLiteral("no/such/folder/target.bin"));
    EXPECT_FALSE(run(r).error.isEmpty());
}

TEST_F(HttpTransferTest, LinksGoToTheOpenerGiven)
{
    QStringList opened;
    // This host passes links to the opener given here, which records them and reports success.
    QtNetworkHost recording([&opened](const QString& a) {
        opened.append(a);
        return true;
    });
    EXPECT_TRUE(recording.openLink(QStringLiteral("https://example.com/a")));
    // A blank address returns false and never reaches the opener, so only the real address is
    // recorded.
    EXPECT_FALSE(recording.openLink(QStringLiteral("  ")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/a")});
}

}  // namespace
}  // namespace tavrin::test
