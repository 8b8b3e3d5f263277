#pragma once
// Our SMTP client: one mail through one server, the dialogue of the runtime
// (greeting, EHLO or HELO, STARTTLS when the server offers it, AUTH LOGIN
// with the USER/PASS fallback, MAIL FROM, RCPT TO for each recipient, DATA,
// the dot-stuffed message and the end dot, RSET, QUIT), each reply awaited
// with the event loop running and the job's time-out. Port 465 speaks TLS
// from the start.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

#include "hosts/network_host.h"

class QSslSocket;

namespace tavrin {

class SmtpClient {
public:
    // Whether secure connections can be made: the system's TLS backend, or
    // none (as on a system without one).
    enum class Tls { System, None };
    SmtpClient(const MailJob& job, TransferWatch& watch, Tls tls = Tls::System);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    MailResult run();

    // The message as sent after DATA: every line that starts with "." gets
    // a second one, lines end with CR LF.
    static QByteArray dotStuffed(const QByteArray& message);

private:
    struct Reply {
        int code = 0;  // 0: no reply (time-out, connection lost)
        QString text;
    };
    class Failure;

    bool connectToServer();
    Reply command(const QByteArray& line);
    Reply readReply();
    // The reply, or a Failure when its code is not `expected`.
    Reply expect(const QByteArray& line, int expected);
    void greet();
    void startTls();
    void authenticate();
    void transaction();
    void sendData(const QByteArray& data);
    void quit();

    const MailJob& job_;
    TransferWatch& watch_;
    std::unique_ptr<QSslSocket> socket_;
    QByteArray buffer_;
    bool offersStartTls_ = false;
    bool tlsAvailable_ = false;
    bool inTransaction_ = false;
};

}  // namespace tavrin
