/*
 * Serves files from one folder over HTTP/1.0 on a loopback port the kernel picks. The constructor
 * binds and listens, reads the chosen port back and only then starts the serving thread. That
 * thread accepts one connection at a time, reads up to the end of the request headers, lets reply
 * map the path into the folder, sends the answer and closes the socket. The destructor raises
 * stopping_, which serve checks after each poll of at most 100 ms, then joins the thread before
 * closing the listener.
 */
#include "case_http_server.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrin::test {

// The folder is made absolute because reply checks that each cleaned absolute path starts with it.
CaseHttpServer::CaseHttpServer(const QString& folder) : folder_(QDir(folder).absolutePath())
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // After any failure the listener is -1, port_ stays 0 and no thread is started, so port()
        // reports 0.
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

CaseHttpServer::~CaseHttpServer()
{
    // Joining before closing keeps serve from polling a descriptor that has already been closed.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

void CaseHttpServer::serve()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        QByteArray request;
        char buffer[4096];
        // Reads until the blank line that ends the headers, up to 64 KiB, waiting at most 2 s for
        // each read. Any request body is ignored.
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0)
                break;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        const QByteArray answer = reply(request);
        for (qsizetype sent = 0; sent < answer.size();) {
            // MSG_NOSIGNAL makes a client that hung up early cause a failed send rather than a
            // SIGPIPE that would end the whole process.
            const ssize_t n = ::send(client, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(client);
    }
}

QByteArray CaseHttpServer::reply(const QByteArray& request) const
{
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray method = words.value(0);
    QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(words.value(1)));
    // cleanPath resolves "..", so with folder /srv/f the request "/../g" becomes /srv/g and fails
    // the prefix check. A request for "/" yields the folder itself, which is not a file and gets
    // 404.
    path = QDir::cleanPath(folder_ + u'/' + path);
    QFile file(path);
    const bool inside = path.startsWith(folder_ + u'/');
    if ((method != "GET" && method != "HEAD") || !inside || !QFileInfo(path).isFile() ||
        !file.open(QIODevice::ReadOnly))
        return "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const QByteArray body = file.readAll();
    // Web pages are shown by a browser, everything else is data.
    const bool page = path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
    QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " +
        QByteArray(page ? "text/html" : "application/octet-stream") + "\r\nContent-Length: " +
        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    // A HEAD request gets the same headers, including the real Content-Length, but no body.
    return method == "HEAD" ? head : head + body;
}

}  // namespace tavrin::test
