#include "window/instance_channel.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <memory>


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
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The name part keeps the socket name short and free of odd characters.
    QString base = QFileInfo(publicationFile).completeBaseName().toLower();
    const QByteArray hash = QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/tavrin-instance-") + QString::fromLatin1(hash);
}

bool InstanceChannel::handOver(const QString& socketPath, const QString& commandLineText, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << commandLineText;
    socket.write(payload);
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool InstanceChannel::listen(const QString& socketPath)
{
    close();
    server_ = new QLocalServer(this);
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
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            if (buffer->isEmpty() || buffer->size() > kMaxMessageBytes)
                return;
            QDataStream in(*buffer);
            QString text;
            in >> text;
            if (in.status() == QDataStream::Ok)
                emit commandLineReceived(text);
        });
    }
}

}  // namespace tavrin
