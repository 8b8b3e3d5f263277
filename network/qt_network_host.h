#pragma once
// The network host of the running publication: HTTP and HTTPS through
// QNetworkAccessManager (redirects followed, proxies from the environment, a
// time-out on a silent server), downloads written through AtomicFile so a
// failed or cancelled one keeps the old file, mail through SmtpClient, and
// links through the desktop (QDesktopServices), or through an opener given
// instead (the headless driver records them).
#include <QtCore/QObject>

#include <functional>
#include <memory>

#include "hosts/network_host.h"

class QNetworkAccessManager;

namespace tavrin {

class QtNetworkHost final : public QObject, public NetworkHost {
public:
    using LinkOpener = std::function<bool(const QString& address)>;
    // `openLink` empty: the desktop opens links.
    explicit QtNetworkHost(LinkOpener openLink = {});
    ~QtNetworkHost() override;

    bool connected() override;
    bool openLink(const QString& address) override;
    HttpResult transfer(const HttpRequest& request, TransferWatch& watch) override;
    MailResult sendMail(const MailJob& job, TransferWatch& watch) override;

    // The time-out of a server that sends nothing when the script gives none.
    static constexpr int kDefaultTimeoutMs = 60000;

private:
    LinkOpener opener_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    // The running request's credentials, offered once when the server asks.
    QString user_, password_;
    bool credentialsOffered_ = false;
};

}  // namespace tavrin
