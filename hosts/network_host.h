#pragma once
// What the Internet and mail actions ask of the outside world: is there a
// connection, open an address in the desktop's browser or mail program, run
// one HTTP transfer, send one mail through an SMTP server. The actions read
// the script's parameters and variables, keep the one-at-a-time rule and
// write the results; the host talks to the network. Every call returns only
// when its work has ended, with the event loop running meanwhile so the
// windows stay alive (the watch is asked regularly whether to give up).
// QtCore only.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "hosts/host_ref.h"

namespace tavrin {

// The text of the failure when there is no network at all.
inline QString internetConnectionError()
{
    return QStringLiteral("Internet connection error.");
}

struct HttpRequest {
    enum class Kind {
        Get,        // the body is collected, or written to targetFile
        Post,       // postData sent as a form; the body is collected
        SizeQuery,  // only the headers: status and length
    };
    Kind kind = Kind::Get;
    QString address;
    QString userAgent;
    QString user, password;  // used when the server asks for them
    int timeoutMs = 0;       // 0: the host's default
    int port = -1;           // -1: the scheme's port
    QByteArray postData;
    // Get: the host path the body is written to (empty: collected in
    // HttpResult::body). The old file stays until the transfer is complete.
    QString targetFile;
    // A collected body larger than this ends the transfer with an error
    // instead of growing without bound (a file target is not held in memory).
    qint64 maxBodyBytes = 64 * 1024 * 1024;
};

// The failure when a collected body would pass HttpRequest::maxBodyBytes.
inline QString bodyTooLargeError(qint64 maxBodyBytes)
{
    return QStringLiteral("The answer is larger than %1 bytes and was not read.").arg(maxBodyBytes);
}

struct HttpResult {
    int status = 0;       // the HTTP status of the last response (0: none)
    qint64 size = -1;     // the announced length, -1 when not known
    QByteArray body;      // collected bodies
    QString contentType;  // the response's Content-Type
    // Empty on success; "404 Not Found" for a status of 300 or more, the
    // platform's text for a failure of the transfer itself.
    QString error;
    bool cancelled = false;  // the watch cancelled or gave up
};

struct MailJob {
    QString server;
    int port = 25;
    QString greetingHost;  // what the client calls itself in EHLO/HELO
    // Both given: the client authenticates.
    QString user, password;
    QString sender;  // the envelope sender's address
    QStringList recipients;
    // The message as composed (lines joined by CR LF); the client dot-stuffs
    // it on sending.
    QByteArray message;
    int replyTimeoutMs = 60000;
};

struct MailResult {
    enum class Outcome {
        Sent,
        NoConnection,   // no network at all
        ConnectFailed,  // the server could not be reached
        AccessDenied,   // the login was refused
        Refused,        // the server refused a command: reply holds its text
        Cancelled,      // the watch cancelled or gave up
        Failed,         // anything else (a time-out, a lost connection): reply says what
    };
    Outcome outcome = Outcome::NoConnection;
    QString reply;
};

// The caller's side of a running transfer.
class TransferWatch {
public:
    virtual ~TransferWatch() = default;
    // After each block: the percentage done, or minus the bytes so far while
    // the size is not known (mail: the percentage of the message sent).
    // False cancels.
    virtual bool progress(qint64 value) = 0;
    // Asked regularly while waiting: true gives up (a cancel asked for
    // between two blocks, the page changed, the window closes).
    virtual bool abandoned() = 0;
};

class NetworkHost {
public:
    virtual ~NetworkHost() = default;
    // Whether the computer counts as connected to the Internet (when the
    // platform cannot tell, it does).
    virtual bool connected() = 0;
    // Opens the address with the desktop (browser, mail program, the program
    // of a file). False when it cannot.
    virtual bool openLink(const QString& address) = 0;
    virtual HttpResult transfer(const HttpRequest& request, TransferWatch& watch) = 0;
    virtual MailResult sendMail(const MailJob& job, TransferWatch& watch) = 0;
};

// No network: not connected, nothing opens, every transfer fails with the
// connection error and no mail leaves.
class NullNetworkHost final : public NetworkHost {
public:
    bool connected() override { return false; }
    bool openLink(const QString&) override { return false; }
    HttpResult transfer(const HttpRequest&, TransferWatch&) override
    {
        HttpResult result;
        result.error = internetConnectionError();
        return result;
    }
    MailResult sendMail(const MailJob&, TransferWatch&) override { return {}; }
};
template <>
NetworkHost& nullHost<NetworkHost>();

}  // namespace tavrin
