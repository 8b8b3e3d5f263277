#pragma once
// A small HTTP/1.0 file server on 127.0.0.1 for conformance cases that
// transfer files: it serves one folder (GET and HEAD; 404 for anything
// else) on a port the system picks, from a thread of its own, so the runner
// can wait on the driver meanwhile. Connections are answered one at a time
// and closed after each reply.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <thread>

namespace tavrin::test {

class CaseHttpServer {
public:
    explicit CaseHttpServer(const QString& folder);
    ~CaseHttpServer();
    CaseHttpServer(const CaseHttpServer&) = delete;
    CaseHttpServer& operator=(const CaseHttpServer&) = delete;
    // 0 when the server could not start.
    int port() const { return port_; }

private:
    void serve();
    QByteArray reply(const QByteArray& request) const;

    QString folder_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tavrin::test
