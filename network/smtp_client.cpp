/*
 * Sends one mail over SMTP on a QSslSocket, in the order run drives it: connect, read the 220
 * greeting, greet with EHLO or HELO, upgrade with STARTTLS when both sides can, log in, then run
 * one MAIL/RCPT/DATA transaction. Every wait for the server goes through waitWithEvents with the
 * job's reply time-out. A step that cannot go on throws a Failure carrying the MailResult to
 * return, and run catches it to reset and quit the session or, on cancel, only abort. Replies are
 * read line by line from buffer_, which keeps any bytes past the current reply for the next read.
 */
#include "network/smtp_client.h"

#include <QtNetwork/QSslSocket>

#include "network/event_wait.h"

namespace tavrin {

// Ends the dialogue with its outcome.
class SmtpClient::Failure {
public:
    Failure(MailResult::Outcome outcome, QString text) : result{outcome, std::move(text)} {}
    MailResult result;
};

// When tls is not System or Qt has no TLS backend, tlsAvailable_ is false and neither implicit TLS
// nor STARTTLS is tried.
SmtpClient::SmtpClient(const MailJob& job, TransferWatch& watch, Tls tls)
    : job_(job), watch_(watch), socket_(std::make_unique<QSslSocket>()),
      tlsAvailable_(tls == Tls::System && QSslSocket::supportsSsl())
{}

SmtpClient::~SmtpClient() = default;

QByteArray SmtpClient::dotStuffed(const QByteArray& message)
{
    QByteArray out;
    // Reserves room for roughly one added byte per 64, plus two.
    out.reserve(message.size() + message.size() / 64 + 2);
    // Each line ends in CRLF and a leading dot is doubled: "a\n.b" gives "a\r\n..b\r\n". A
    // trailing newline adds one empty line.
    for (const QByteArray& line : message.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.startsWith('.'))
            out += '.';
        out += text;
        out += "\r\n";
    }
    return out;
}

bool SmtpClient::connectToServer()
{
    // Port 465 is encrypted from the first byte, but only with a TLS backend; otherwise that port
    // is also connected in plain.
    const bool implicitTls = job_.port == 465 && tlsAvailable_;
    if (implicitTls)
        socket_->connectToHostEncrypted(job_.server, quint16(job_.port));
    else
        socket_->connectToHost(job_.server, quint16(job_.port));
    bool failed = false;
    // The flag ends the wait at once on a socket error instead of at the time-out.
    QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred, socket_.get(), [&failed] { failed = true; });
    const auto ready = [&] {
        return failed || (implicitTls ? socket_->isEncrypted() : socket_->state() == QAbstractSocket::ConnectedState);
    };
    const WaitEnd end = waitWithEvents(ready, job_.replyTimeoutMs, watch_);
    // Disconnected so the handler cannot reach the local `failed` after return.
    QObject::disconnect(socket_.get(), &QAbstractSocket::errorOccurred, nullptr, nullptr);
    if (end == WaitEnd::Abandoned)
        throw Failure(MailResult::Outcome::Cancelled, QString());
    return end == WaitEnd::Done && !failed;
}

SmtpClient::Reply SmtpClient::readReply()
{
    // Lines until one whose fourth character is a space (or that has only
    // the code); the code is its first three characters.
    QStringList lines;
    for (;;) {
        // buffer_ may already hold lines left by an earlier read.
        qsizetype end = buffer_.indexOf('\n');
        while (end < 0) {
            bool closed = false;
            const WaitEnd wait = waitWithEvents(
                [&] {
                    if (socket_->bytesAvailable() > 0)
                        return true;
                    closed = socket_->state() != QAbstractSocket::ConnectedState;
                    return closed;
                },
                job_.replyTimeoutMs, watch_);
            if (wait == WaitEnd::Abandoned)
                throw Failure(MailResult::Outcome::Cancelled, QString());
            if (wait == WaitEnd::TimedOut)
                throw Failure(MailResult::Outcome::Failed, QStringLiteral("The mail server did not answer in time."));
            buffer_ += socket_->readAll();
            end = buffer_.indexOf('\n');
            // Bytes without a newline on an open socket just mean waiting again.
            if (end < 0 && closed)
                throw Failure(MailResult::Outcome::Failed, QStringLiteral("The mail server closed the connection."));
        }
        QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromUtf8(line));
        // "250-SIZE" continues the reply, while "250 OK" and a bare "250" end it. All lines are
        // joined, so greet searches the keywords of every EHLO line.
        if (line.size() <= 3 || line.at(3) == ' ') {
            Reply reply;
            bool ok = false;
            reply.code = line.left(3).toInt(&ok);
            // Code 0 matches no expected code, so an unreadable reply counts as a refusal in
            // expect.
            if (!ok)
                reply.code = 0;
            reply.text = lines.join(QLatin1Char(' '));
            return reply;
        }
    }
}

SmtpClient::Reply SmtpClient::command(const QByteArray& line)
{
    // Written without waiting: the event loop inside readReply sends the bytes.
    socket_->write(line + "\r\n");
    return readReply();
}

SmtpClient::Reply SmtpClient::expect(const QByteArray& line, int expected)
{
    // A null line only reads, for the greeting and the answer after the data.
    const Reply reply = line.isNull() ? readReply() : command(line);
    if (reply.code != expected)
        throw Failure(MailResult::Outcome::Refused, reply.text);
    return reply;
}

void SmtpClient::greet()
{
    const QByteArray host = job_.greetingHost.toUtf8();
    const Reply ehlo = command("EHLO " + host);
    if (ehlo.code == 250) {
        // A plain substring search over the whole joined EHLO reply.
        offersStartTls_ = ehlo.text.contains(QLatin1String("STARTTLS"), Qt::CaseInsensitive);
        return;
    }
    // A server of the old protocol.
    offersStartTls_ = false;
    // A refused HELO ends the dialogue as Refused.
    expect("HELO " + host, 250);
}

void SmtpClient::startTls()
{
    // Without an offer, on an already encrypted socket or without a TLS backend, the mail goes on
    // as it is.
    if (!offersStartTls_ || socket_->isEncrypted() || !tlsAvailable_)
        return;
    expect("STARTTLS", 220);
    bool failed = false;
    QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred, socket_.get(), [&failed] { failed = true; });
    socket_->startClientEncryption();
    const WaitEnd end = waitWithEvents([&] { return failed || socket_->isEncrypted(); }, job_.replyTimeoutMs, watch_);
    QObject::disconnect(socket_.get(), &QAbstractSocket::errorOccurred, nullptr, nullptr);
    if (end == WaitEnd::Abandoned)
        throw Failure(MailResult::Outcome::Cancelled, QString());
    if (end == WaitEnd::TimedOut)
        throw Failure(MailResult::Outcome::Failed, QStringLiteral("The mail server did not answer in time."));
    if (failed)
        throw Failure(MailResult::Outcome::Failed,
                      QStringLiteral("The secure connection to the mail server failed: ") + socket_->errorString());
    // A second EHLO over the encrypted connection reads offersStartTls_ afresh.
    greet();
}

void SmtpClient::authenticate()
{
    // No login is tried unless both user and password are given.
    if (job_.user.isEmpty() || job_.password.isEmpty())
        return;
    // A server that offers a secure connection expects the password only
    // over one: without a TLS backend it is not sent in the clear.
    if (offersStartTls_ && !socket_->isEncrypted())
        throw Failure(MailResult::Outcome::Failed,
                      QStringLiteral("The mail server offers a secure connection, which this system cannot make: "
                                     "the password was not sent."));
    const auto denied = [] { return Failure(MailResult::Outcome::AccessDenied, QString()); };
    const Reply login = command("AUTH LOGIN");
    // 334 is the server's prompt; user and password are sent in Base64, and 235 is success.
    if (login.code == 334) {
        if (command(job_.user.toUtf8().toBase64()).code != 334)
            throw denied();
        if (command(job_.password.toUtf8().toBase64()).code != 235)
            throw denied();
        return;
    }
    // The older login; only an answer of success lets the mail go.
    const Reply user = command("USER " + job_.user.toUtf8());
    // USER accepts 2xx or 3xx, while PASS below accepts only 2xx.
    if (user.code < 200 || user.code >= 400)
        throw denied();
    const Reply pass = command("PASS " + job_.password.toUtf8());
    if (pass.code < 200 || pass.code >= 300)
        throw denied();
}

void SmtpClient::sendData(const QByteArray& data)
{
    // In tenths, each reported once the server has it.
    const QList<QByteArray> lines = data.split('\n');
    const qsizetype count = lines.size();
    qsizetype sent = 0;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        const qsizetype upTo = count * tenth / 10;
        QByteArray chunk;
        for (; sent < upTo; ++sent) {
            chunk += lines.at(sent);
            if (sent + 1 < count)
                chunk += '\n';
        }
        socket_->write(chunk);
        const WaitEnd end = waitWithEvents(
            [&] { return socket_->bytesToWrite() == 0 || socket_->state() != QAbstractSocket::ConnectedState; },
            job_.replyTimeoutMs, watch_);
        // A false answer from progress counts as a cancel.
        if (end == WaitEnd::Abandoned || !watch_.progress(tenth * 10))
            throw Failure(MailResult::Outcome::Cancelled, QString());
        if (end == WaitEnd::TimedOut)
            throw Failure(MailResult::Outcome::Failed, QStringLiteral("The mail server did not answer in time."));
    }
}

void SmtpClient::transaction()
{
    // Set first, so a failure at any step of the transaction makes run send RSET.
    inTransaction_ = true;
    expect("MAIL FROM:<" + job_.sender.toUtf8() + ">", 250);
    for (const QString& to : job_.recipients) {
        // Each recipient must be accepted; the first refusal ends the mail.
        const Reply reply = command("RCPT TO:<" + to.toUtf8() + ">");
        // 251: the server forwards it.
        if (reply.code != 250 && reply.code != 251)
            throw Failure(MailResult::Outcome::Refused, reply.text);
    }
    expect("DATA", 354);
    QByteArray data = dotStuffed(job_.message);
    // The end: a line break, a single ".", a line break.
    data += "\r\n.\r\n";
    sendData(data);
    // The 250 after the final dot means the server has taken the mail.
    expect(QByteArray(), 250);
    // Cleared before RSET, so a failing RSET is not answered with a second one.
    inTransaction_ = false;
    expect("RSET", 250);
}

void SmtpClient::quit()
{
    // The mail has gone: the server's goodbye changes nothing.
    try {
        // The reply code is ignored and a failure is swallowed.
        command("QUIT");
    } catch (const Failure&) {}
}

MailResult SmtpClient::run()
{
    try {
        // A failed connection is returned at once, without any QUIT.
        if (!connectToServer())
            return {MailResult::Outcome::ConnectFailed, socket_->errorString()};
        try {
            expect(QByteArray(), 220);
            greet();
            startTls();
            authenticate();
            transaction();
        } catch (const Failure& failure) {
            if (failure.result.outcome == MailResult::Outcome::Cancelled) {
                // A cancel aborts at once, with neither RSET nor QUIT.
                socket_->abort();
                return failure.result;
            }
            // The server may still listen: the open transaction is reset and
            // the session ended politely.
            if (socket_->state() == QAbstractSocket::ConnectedState) {
                try {
                    if (inTransaction_)
                        command("RSET");
                } catch (const Failure&) {}
                quit();
            }
            socket_->abort();
            return failure.result;
        }
        quit();
        socket_->disconnectFromHost();
        socket_->abort();
        return {MailResult::Outcome::Sent, QString()};
    } catch (const Failure& failure) {
        socket_->abort();
        return failure.result;
    }
}

}  // namespace tavrin
