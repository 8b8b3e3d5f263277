// The SMTP dialogue against a server of the test's own: the exact
// transcript, the login and its fallback, refusals, a silent server, cancel,
// and the message's dot-stuffing.
#include <gtest/gtest.h>

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslSocket>

#include "fake_network_host.h"
#include "local_servers.h"
#include "network/smtp_client.h"

namespace tavrin::test {
namespace {

class SmtpClientTest : public ::testing::Test {
protected:
    // Each test starts from a job aimed at the fixture's own server, which is already listening
    // when the constructor body runs, so its port is known.
    SmtpClientTest()
    {
        job.server = QStringLiteral("127.0.0.1");
        job.port = server.port();
        job.greetingHost = QStringLiteral("example.com");
        job.sender = QStringLiteral("ann@example.com");
        job.recipients = {QStringLiteral("bob@x.org"), QStringLiteral("carol@y.org")};
        // The message holds a line that is only a dot, a line starting with one, and a last line
        // with no break, so the stuffing and the end of data are both exercised.
        job.message = "Subject: Hi\r\n\r\nline one\r\n.\r\n.two\r\nthree";
        job.replyTimeoutMs = 5000;
    }
    MailResult send()
    {
        // A new client per call, so one test can send more than once; run returns after the
        // dialogue, the server answering meanwhile on the same event loop.
        SmtpClient client(job, watch);
        return client.run();
    }

    TestSmtpServer server;
    MailJob job;
    RecordingWatch watch;
};

QStringList dialogue(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out.append(QString::fromUtf8(l));
    return out;
}

TEST_F(SmtpClientTest, TheWholeDialogueWithLogin)
{
    job.user = QStringLiteral("ann");
    job.password = QStringLiteral("secret");
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Sent) << qPrintable(result.reply);
    // After the message the client sends RSET before QUIT; the mail's text appears once as DATA
    // TEXT rather than line by line.
    EXPECT_EQ(server.transcript(),
              dialogue({
                  "S: 220 test.local ESMTP",
                  "C: EHLO example.com",
                  "S: 250-test.local",
                  "S: 250 AUTH LOGIN",
                  "C: AUTH LOGIN",
                  "S: 334 VXNlcm5hbWU6",
                  "C: YW5u",
                  "S: 334 UGFzc3dvcmQ6",
                  "C: c2VjcmV0",
                  "S: 235 Authenticated",
                  "C: MAIL FROM:<ann@example.com>",
                  "S: 250 OK",
                  "C: RCPT TO:<bob@x.org>",
                  "S: 250 OK",
                  "C: RCPT TO:<carol@y.org>",
                  "S: 250 OK",
                  "C: DATA",
                  "S: 354 Go ahead",
                  "C: DATA TEXT",
                  "S: 250 Queued",
                  "C: RSET",
                  "S: 250 OK",
                  "C: QUIT",
                  "S: 221 Bye",
              }));
    // Every line that starts with "." is stuffed; the end is a line break,
    // ".", a line break after the last line's own break.
    EXPECT_EQ(server.message(), "Subject: Hi\r\n\r\nline one\r\n..\r\n..two\r\nthree\r\n\r\n");
    // A whole successful dialogue reports progress in ten steps of 10 up to 100.
    EXPECT_EQ(watch.values, (QList<qint64>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(SmtpClientTest, NoLoginWithoutCredentialsAndHeloForOldServers)
{
    // EHLO refused with 500 makes the client retry with HELO.
    server.override("EHLO", "500 Unknown command");
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Sent);
    const QStringList t = server.transcript();
    // mid(1, 4) skips the greeting at index 0.
    EXPECT_EQ(t.mid(1, 4),
              dialogue({"C: EHLO example.com", "S: 500 Unknown command", "C: HELO example.com", "S: 250 test.local"}));
    // No user is set, so no AUTH command is sent at all.
    EXPECT_FALSE(t.join(u'\n').contains(QStringLiteral("AUTH")));
}

TEST_F(SmtpClientTest, ARefusedLoginIsAccessDenied)
{
    job.user = QStringLiteral("ann");
    job.password = QStringLiteral("wrong");
    // The override prefix is compared case-insensitively with the start of a client line; the 535
    // it sends makes the login fail, after which the client must still say QUIT and must not start
    // a mail.
    server.override("D3JVBMC=", "535 Authentication failed");
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::AccessDenied);
    EXPECT_FALSE(server.transcript().join(u'\n').contains(QStringLiteral("MAIL FROM")));
    EXPECT_TRUE(server.sawQuit());
}

TEST_F(SmtpClientTest, TheOlderLoginIsAcceptedOnlyOnSuccess)
{
    job.user = QStringLiteral("ann");
    job.password = QStringLiteral("secret");
    // With AUTH LOGIN refused the client falls back to USER and PASS, and 230 to PASS counts as
    // logged in.
    server.override("AUTH LOGIN", "502 Not implemented");
    server.override("USER", "331 Password required");
    server.override("PASS", "230 Logged in");
    EXPECT_EQ(send().outcome, MailResult::Outcome::Sent);
    EXPECT_TRUE(server.transcript().contains(QStringLiteral("C: USER ann")));
    EXPECT_TRUE(server.transcript().contains(QStringLiteral("C: PASS secret")));

    // A second server, the same except for 530 to PASS, shows that this fallback is accepted only
    // on success.
    TestSmtpServer refusing;
    job.port = refusing.port();
    refusing.override("AUTH LOGIN", "502 Not implemented");
    refusing.override("USER", "331 Password required");
    refusing.override("PASS", "530 Not logged in");
    EXPECT_EQ(send().outcome, MailResult::Outcome::AccessDenied);
    EXPECT_FALSE(refusing.transcript().join(u'\n').contains(QStringLiteral("MAIL FROM")));
}

TEST_F(SmtpClientTest, ARefusedRecipientReportsTheServersTextAndResets)
{
    // Only the second recipient is refused; the prefix is written in capitals since matching
    // ignores case.
    server.override("RCPT TO:<CAROL", "550 5.1.1 No such user");
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Refused);
    EXPECT_EQ(result.reply, QStringLiteral("550 5.1.1 No such user"));
    const QStringList t = server.transcript();
    // After the refusal the client resets and quits, and the result carries the server's reply
    // text unchanged.
    EXPECT_EQ(t.mid(t.size() - 6),
              dialogue({"C: RCPT TO:<carol@y.org>", "S: 550 5.1.1 No such user", "C: RSET", "S: 250 OK", "C: QUIT",
                        "S: 221 Bye"}));
    // An exact element match, so DATA TEXT, the recorded message, would not count.
    EXPECT_FALSE(t.contains(QStringLiteral("C: DATA")));
}

TEST_F(SmtpClientTest, ARefusedMessageReportsTheServersText)
{
    server.override("<END OF DATA>", "554 Message rejected as spam");
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Refused);
    EXPECT_EQ(result.reply, QStringLiteral("554 Message rejected as spam"));
}

TEST_F(SmtpClientTest, ASilentServerTimesOut)
{
    // An empty reply makes the server answer MAIL FROM with nothing at all.
    server.override("MAIL FROM", "");
    job.replyTimeoutMs = 300;
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Failed);
    // After 300 ms without an answer the client gives up with this fixed text.
    EXPECT_EQ(result.reply, QStringLiteral("The mail server did not answer in time."));
}

TEST_F(SmtpClientTest, AnUnreachableServerIsAConnectFailure)
{
    // The port is taken from a listener that is then closed, so nothing accepts on it when the
    // client connects.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    job.port = closed.serverPort();
    closed.close();
    EXPECT_EQ(send().outcome, MailResult::Outcome::ConnectFailed);
}

TEST_F(SmtpClientTest, CancellingStopsTheMessage)
{
    // Returning false at 30 cancels: no further progress is reported and no message text reaches
    // the server.
    watch.onProgress = [](qint64 v) { return v < 30; };
    EXPECT_EQ(send().outcome, MailResult::Outcome::Cancelled);
    EXPECT_EQ(watch.values, (QList<qint64>{10, 20, 30}));
    EXPECT_TRUE(server.message().isEmpty());
}

TEST_F(SmtpClientTest, AnOfferedSecureConnectionIsTakenAndItsFailureReported)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    // The server offers STARTTLS but never completes the handshake: the mail
    // does not go in the clear.
    server.override("EHLO", "250-test.local\n250 STARTTLS");
    server.override("STARTTLS", "220 Ready to start TLS");
    // The server accepts STARTTLS but never speaks TLS, so the client's wait ends after 500 ms in
    // a failure and no mail command follows.
    job.replyTimeoutMs = 500;
    const MailResult result = send();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Failed);
    EXPECT_FALSE(result.reply.isEmpty());
    EXPECT_TRUE(server.transcript().contains(QStringLiteral("C: STARTTLS")));
    EXPECT_FALSE(server.transcript().join(u'\n').contains(QStringLiteral("MAIL FROM")));
}

TEST_F(SmtpClientTest, WithoutATlsBackendThePasswordIsNotSentToAServerOfferingSecurity)
{
    job.user = QStringLiteral("ann");
    job.password = QStringLiteral("secret");
    server.override("EHLO", "250-test.local\n250-STARTTLS\n250 AUTH LOGIN");
    // Tls::None makes the client act as if no TLS backend exists; with credentials and a server
    // offering STARTTLS it stops before AUTH and reports that the password was not sent.
    SmtpClient client(job, watch, SmtpClient::Tls::None);
    const MailResult result = client.run();
    EXPECT_EQ(result.outcome, MailResult::Outcome::Failed);
    EXPECT_TRUE(result.reply.contains(QStringLiteral("password was not sent"))) << qPrintable(result.reply);
    const QString said = server.transcript().join(u'\n');
    EXPECT_FALSE(said.contains(QStringLiteral("C: AUTH"))) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("C: STARTTLS"))) << qPrintable(said);
    EXPECT_TRUE(server.message().isEmpty());

    // Without a login the mail still goes to such a server.
    job.user.clear();
    job.password.clear();
    // The same server and TLS setting with the credentials cleared gives Sent.
    SmtpClient anonymous(job, watch, SmtpClient::Tls::None);
    EXPECT_EQ(anonymous.run().outcome, MailResult::Outcome::Sent);
}

TEST(SmtpDotStuffing, EveryLineStartingWithADot)
{
    // Even a text with no line break gets a closing CR LF after the stuffed dot.
    EXPECT_EQ(SmtpClient::dotStuffed("."), "..\r\n");
    // A bare LF becomes CR LF, a dot inside a line is left alone, and only dots at line starts are
    // doubled.
    EXPECT_EQ(SmtpClient::dotStuffed("a\r\n.b\nc.\r\n<p>\r\n."), "a\r\n..b\r\nc.\r\n<p>\r\n..\r\n");
}

}  // namespace
}  // namespace tavrin::test
