#pragma once
// The single-instance channel: the first copy of a single-instance
// publication listens on a local socket that only the same user can reach;
// a second copy hands its command line over and ends.
#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace tavrin {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket for a publication: in the user's runtime folder (mode 0700),
    // named after the publication file's name without folder and extension.
    static QString socketPathFor(const QString& publicationFile);

    // A copy listens there: hands the command line over and returns true.
    static bool handOver(const QString& socketPath, const QString& commandLineText, int timeoutMs = 2000);
    // Listens; a stale socket of an ended copy is removed first, and so are
    // the stale sockets of other publications beside it.
    bool listen(const QString& socketPath);
    // Removes the instance sockets in `folder` that nobody listens on any
    // more (left by copies that were killed), of this user only, and older
    // than `minimumAgeSeconds` so that a copy that has just bound its socket
    // and not yet listened keeps it. Returns how many were removed.
    static int removeStaleSockets(const QString& folder, int minimumAgeSeconds = 10);
    void close();
    bool isListening() const;

    // Hand-overs larger than this are dropped.
    static constexpr qint64 kMaxMessageBytes = 1 << 20;

signals:
    void commandLineReceived(const QString& commandLineText);

private:
    void acceptConnection();
    QLocalServer* server_ = nullptr;
};

}  // namespace tavrin
