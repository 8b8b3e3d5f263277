/*
 * Local servers for the network tests, both bound to a free port on the loopback address.
 * TestHttpServer collects each connection's bytes until one whole request (headers plus a
 * Content-Length body) has arrived, records it, then hands the socket to the route for its path or
 * answers 404. TestSmtpServer answers line by line from answerTo, which checks overrides_ first
 * and then a small built-in dialogue with a two-step AUTH LOGIN. After a 354 answer to DATA, it
 * collects the message up to the lone-dot line. Every line in both directions goes into
 * transcript_.
 */
#include "local_servers.h"

#include <QtNetwork/QHostAddress>

namespace tavrin::test {

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system pick a free port, which url reads back with port().
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Every connection waiting in the queue is served, not just the first.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void TestHttpServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer and the answered flag belong to this one connection, and are shared through the
    // lambda copies for as long as it lives.
    auto buffer = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, answered] {
        *buffer += socket->readAll();
        // After the one answer, later bytes are still drained but ignored.
        if (*answered)
            return;
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpRequestSeen request;
        // Lines are split on LF and trimmed, which also drops the CR of each CRLF.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // A request with no Content-Length counts as having an empty body. Until the whole body
        // has arrived, nothing is recorded.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        *answered = true;
        requests_.append(request);
        // The query string is ignored when picking a route.
        const QByteArray path = request.path.split('?').value(0);
        if (routes_.contains(path))
            routes_[path](request, *socket);
        else
            respond(*socket, 404, "Not Found", "no such page");
    });
}

void TestHttpServer::respond(QTcpSocket& socket, int status, const QByteArray& reason, const QByteArray& body,
                             const QList<QByteArray>& headers, bool length)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
    for (const QByteArray& h : headers)
        out += h + "\r\n";
    // The raw routes /sized and /unsized write their own headers instead of using this, to control
    // Content-Length.
    if (length)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    socket.write(out);
    // Closing after the body is what tells the client the response has ended.
    socket.disconnectFromHost();
}

TestSmtpServer::TestSmtpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

void TestSmtpServer::reply(QTcpSocket& socket, const QByteArray& text)
{
    // An empty answer sends nothing and logs nothing.
    if (text.isEmpty())
        return;
    // A multi-line answer is logged one line at a time and sent with CRLF line ends.
    for (const QByteArray& line : text.split('\n'))
        transcript_.append(QStringLiteral("S: ") + QString::fromUtf8(line.trimmed()));
    QByteArray out = text;
    out.replace("\n", "\r\n");
    socket.write(out + "\r\n");
}

QByteArray TestSmtpServer::answerTo(const QByteArray& line)
{
    const QByteArray upper = line.toUpper();
    // Overrides are matched against the upper-cased line, so only upper-case prefixes can match.
    for (const auto& [prefix, answer] : overrides_)
        if (upper.startsWith(prefix))
            return answer;
    // The two lines after AUTH LOGIN are taken as the credentials, whatever they say.
    if (authStep_ == 1) {
        authStep_ = 2;
        return "334 UGFzc3dvcmQ6";
    }
    if (authStep_ == 2) {
        authStep_ = 0;
        return "235 Authenticated";
    }
    if (upper.startsWith("EHLO"))
        return "250-test.local\n250 AUTH LOGIN";
    if (upper.startsWith("HELO"))
        return "250 test.local";
    if (upper.startsWith("AUTH LOGIN")) {
        authStep_ = 1;
        return "334 VXNlcm5hbWU6";
    }
    if (upper.startsWith("DATA"))
        return "354 Go ahead";
    if (upper.startsWith("QUIT"))
        return "221 Bye";
    return "250 OK";
}

void TestSmtpServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    reply(*socket, "220 test.local ESMTP");
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // buffer_ and inData_ are members, so every connection shares them.
        buffer_ += socket->readAll();
        // Loops to handle every complete line already buffered, not just one per readyRead.
        for (;;) {
            if (inData_) {
                const qsizetype end = buffer_.indexOf("\r\n.\r\n");
                if (end < 0)
                    return;
                // The message keeps the CRLF before the lone dot, and that dot line's five bytes
                // are removed.
                message_ = buffer_.left(end + 2);
                buffer_.remove(0, end + 5);
                inData_ = false;
                transcript_.append(QStringLiteral("C: DATA TEXT"));
                // The end of DATA goes through answerTo as "<END OF DATA>", so an override can
                // target it. The default 250 OK is reported as 250 Queued.
                const QByteArray answer = answerTo("<END OF DATA>");
                reply(*socket, answer.startsWith("250 OK") ? QByteArray("250 Queued") : answer);
                continue;
            }
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 2);
            transcript_.append(QStringLiteral("C: ") + QString::fromUtf8(line));
            const QByteArray answer = answerTo(line);
            reply(*socket, answer);
            // Message mode starts only when DATA was answered with 354, so an override that
            // refuses DATA keeps the dialogue in command mode.
            if (line.toUpper().startsWith("DATA") && answer.startsWith("354"))
                inData_ = true;
            if (line.toUpper() == "QUIT") {
                quit_ = true;
                socket->disconnectFromHost();
                // Nothing buffered after QUIT is handled.
                return;
            }
        }
    });
}

}  // namespace tavrin::test
