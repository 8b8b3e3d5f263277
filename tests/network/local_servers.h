#pragma once
// Servers the network tests start on 127.0.0.1 inside the test program: a
// small HTTP server whose answers each test writes, and an SMTP server that
// answers the dialogue and records it. Both run on the test's event loop, so
// they answer while the code under test waits with events running.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>

namespace tavrin::test {

struct HttpRequestSeen {
    QByteArray method, path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

class TestHttpServer : public QObject {
public:
    // Answers one request on `socket`; may answer later or never.
    using Handler = std::function<void(const HttpRequestSeen&, QTcpSocket&)>;

    TestHttpServer();
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const;
    void route(const QByteArray& path, Handler handler) { routes_[path] = std::move(handler); }
    const QList<HttpRequestSeen>& requests() const { return requests_; }

    // A whole answer; the connection closes after it. `length` false leaves
    // out Content-Length (the body ends with the connection).
    static void respond(QTcpSocket& socket, int status, const QByteArray& reason, const QByteArray& body,
                        const QList<QByteArray>& headers = {}, bool length = true);

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QByteArray, Handler> routes_;
    QList<HttpRequestSeen> requests_;
};

class TestSmtpServer : public QObject {
public:
    TestSmtpServer();
    quint16 port() const { return server_.serverPort(); }
    // The reply to a command that starts with `prefix` (case-insensitive),
    // instead of the usual one; "" sends nothing (a server that hangs).
    void override(const QByteArray& prefix, const QByteArray& reply) { overrides_.append({prefix.toUpper(), reply}); }
    // "C: line" for every line the client sent (the message as "C: DATA
    // TEXT" once, with its text in message()), "S: reply" for every reply.
    const QStringList& transcript() const { return transcript_; }
    const QByteArray& message() const { return message_; }
    bool sawQuit() const { return quit_; }

private:
    void serve(QTcpSocket* socket);
    void reply(QTcpSocket& socket, const QByteArray& text);
    QByteArray answerTo(const QByteArray& line);

    QTcpServer server_;
    QList<QPair<QByteArray, QByteArray>> overrides_;
    QStringList transcript_;
    QByteArray message_;
    QByteArray buffer_;
    bool inData_ = false;
    bool quit_ = false;
    int authStep_ = 0;
};

}  // namespace tavrin::test
