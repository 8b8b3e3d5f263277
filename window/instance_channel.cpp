/*
 * Lets a later copy of a publication pass its command line to the first copy over a local socket.
 * socketPathFor gives one path per publication name. The first copy calls listen() there, which
 * sweeps stale sockets and opens a server only the same user can reach. A later copy calls
 * handOver(), and a true return means the line was sent. Each accepted connection collects bytes
 * until the peer disconnects, then decodes one QDataStream string and emits commandLineReceived.
 */
#include "window/instance_channel.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavrin {

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent)
{}
InstanceChannel::~InstanceChannel()
{
    close();
}

QString InstanceChannel::socketPathFor(const QString& publicationFile)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // No runtime folder: a private one of our own under the temp folder.
        folder = QDir::tempPath() + QStringLiteral("/tavrin-%1").arg(::getuid());
        // Owner-only permissions are set every time, whether mkpath made the folder or found it.
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The name part keeps the socket name short and free of odd characters.
    QString base = QFileInfo(publicationFile).completeBaseName().toLower();
    // The lower-cased base name is hashed, so paths that differ only in folder or case share a
    // socket. The hex is cut to 16 characters, so with the 16-character prefix every socket file
    // name is 32 characters.
    const QByteArray hash = QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/tavrin-instance-") + QString::fromLatin1(hash);
}

bool InstanceChannel::handOver(const QString& socketPath, const QString& commandLineText, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // QDataStream frames the string with its length, and acceptConnection reads it back with the
    // same operator.
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << commandLineText;
    socket.write(payload);
    socket.flush();
    // Each wait is bounded by timeoutMs; once connected, the result is true even if a wait runs
    // out.
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

namespace {

constexpr char kSocketPrefix[] = "tavrin-instance-";

// True when connecting is refused: the socket file is there, nobody listens.
bool nobodyListens(int dirFd, const char* name)
{
    // connect() wants a path; the folder's descriptor keeps it short.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(dirFd) + "/" + name;
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A path that would not fit sun_path with its terminating zero counts as not refused, so that
    // file is kept.
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Non-blocking, so connect returns at once; any outcome other than ECONNREFUSED keeps the
    // file, whether a listener, a full backlog or another error.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int rc = ::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
    const bool refused = rc != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

}  // namespace

int InstanceChannel::removeStaleSockets(const QString& folder, int minimumAgeSeconds)
{
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        // Only names starting with the prefix are checked; sizeof minus one leaves out the
        // terminating zero.
        if (std::strncmp(entry->d_name, kSocketPrefix, sizeof kSocketPrefix - 1) != 0)
            continue;
        struct stat st;
        // Skips entries that cannot be examined, are not sockets, belong to another effective
        // user, or were modified less than minimumAgeSeconds ago. Symbolic links are examined
        // themselves, not followed.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < minimumAgeSeconds)
            continue;
        // A socket counts only when the connection was refused and the unlink succeeded.
        if (nobodyListens(dirFd, entry->d_name) && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool InstanceChannel::listen(const QString& socketPath)
{
    // Any earlier server is closed first. The sweep covers every instance socket in the folder,
    // not only this path.
    close();
    removeStaleSockets(QFileInfo(socketPath).absolutePath());
    server_ = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath)) {
        // A copy that ended without cleaning up leaves its socket file; no
        // copy answered on it (the caller tried), so it is stale.
        QLocalServer::removeServer(socketPath);
        if (!server_->listen(socketPath)) {
            delete server_;
            server_ = nullptr;
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
    return true;
}

void InstanceChannel::close()
{
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
}

bool InstanceChannel::isListening() const
{
    return server_ && server_->isListening();
}

void InstanceChannel::acceptConnection()
{
    // Every pending connection is taken on each signal, not only one.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each connection has its own buffer, shared by both handlers so it lives as long as
        // either of them.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            // Past kMaxMessageBytes (1 MiB) the socket is aborted; the disconnect handler then
            // sees the oversized buffer and drops it.
            if (buffer->size() > kMaxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // deleteLater, because the socket is still inside its own signal.
            socket->deleteLater();
            if (buffer->isEmpty() || buffer->size() > kMaxMessageBytes)
                return;
            QDataStream in(*buffer);
            QString text;
            in >> text;
            // A truncated or malformed stream leaves the status not Ok, and nothing is emitted.
            if (in.status() == QDataStream::Ok)
                emit commandLineReceived(text);
        });
    }
}

}  // namespace tavrin
