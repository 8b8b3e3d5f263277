/*
 * Carries out the network host's work with Qt. transfer builds a request from HttpRequest and
 * starts a GET, POST or HEAD on one shared QNetworkAccessManager. It then runs the event loop
 * through waitWithEvents until the reply finishes, streaming each block either into an AtomicFile
 * or into the result body and reporting progress to the TransferWatch. The current request's
 * credentials sit in members that the authenticationRequired handler reads, so transfer resets
 * them before every request. Mail goes to a fresh SmtpClient per job, and links go to the given
 * opener or the desktop.
 */
#include "network/qt_network_host.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QAuthenticator>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkInformation>
#include <QtNetwork/QNetworkProxyFactory>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <optional>

#include "network/event_wait.h"
#include "network/smtp_client.h"
#include "platform/atomic_file.h"

namespace tavrin {

namespace {

// The address as a URL: a missing scheme means HTTP; host:port, user info
// and queries are kept as written.
QUrl transferUrl(const QString& address)
{
    QString text = address.trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    return QUrl(text, QUrl::TolerantMode);
}

QString statusError(int code, const QString& reason)
{
    // Any code with an empty reason phrase gets the fallback text: 404 gives "404 File not
    // found!", while 403 with "Forbidden" gives "403 Forbidden".
    return QString::number(code) + QLatin1Char(' ') + (reason.isEmpty() ? QStringLiteral("File not found!") : reason);
}

}  // namespace

QtNetworkHost::QtNetworkHost(LinkOpener openLink)
    : opener_(std::move(openLink)), manager_(std::make_unique<QNetworkAccessManager>())
{
    // http_proxy, https_proxy and no_proxy as the desktop sets them.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Redirects are followed, except those that go from HTTPS to HTTP.
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The handler runs while transfer waits in the event loop. Leaving the authenticator untouched
    // lets Qt end the request as refused.
    QObject::connect(manager_.get(), &QNetworkAccessManager::authenticationRequired, this,
                     [this](QNetworkReply*, QAuthenticator* auth) {
                         // Offered once: wrong credentials end in the
                         // server's refusal instead of a loop.
                         if (user_.isEmpty() || credentialsOffered_)
                             return;
                         credentialsOffered_ = true;
                         auth->setUser(user_);
                         auth->setPassword(password_);
                     });
}

QtNetworkHost::~QtNetworkHost() = default;

bool QtNetworkHost::connected()
{
    // Where the platform has no way to tell, the computer counts as
    // connected (a transfer then finds out for itself).
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return true;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    // Local means a local network without internet access, which counts as not connected.
    case QNetworkInformation::Reachability::Local: return false;
    default: return true;
    }
}

bool QtNetworkHost::openLink(const QString& address)
{
    if (address.trimmed().isEmpty())
        return false;
    if (opener_)
        return opener_(address);
    // fromUserInput makes "host/page" an http URL and an existing path a file URL.
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

HttpResult QtNetworkHost::transfer(const HttpRequest& request, TransferWatch& watch)
{
    HttpResult result;
    QUrl url = transferUrl(request.address);
    const QString scheme = url.scheme().toLower();
    // transferUrl has already given scheme-less input "http", so this rejects only explicit other
    // schemes and addresses without a host.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        result.error = QStringLiteral("The address is not valid: ") + request.address;
        return result;
    }
    // A port outside 0 to 65535, such as -1, keeps the URL's own port.
    if (request.port >= 0 && request.port <= 65535)
        url.setPort(request.port);

    QNetworkRequest r(url);
    if (!request.userAgent.isEmpty())
        r.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    r.setRawHeader("Accept", "*/*");
    // Always from the server, never from a cache.
    r.setRawHeader("Cache-Control", "no-cache");
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A time-out of 0 or less falls back to 60000 ms of silence.
    r.setTransferTimeout(request.timeoutMs > 0 ? request.timeoutMs : kDefaultTimeoutMs);
    // Credentials of an earlier transfer are not reused: the script's
    // variables of this one hold.
    manager_->clearAccessCache();
    user_ = request.user;
    password_ = request.password;
    credentialsOffered_ = false;

    QNetworkReply* reply = nullptr;
    switch (request.kind) {
    case HttpRequest::Kind::Get: reply = manager_->get(r); break;
    case HttpRequest::Kind::Post:
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = manager_->post(r, request.postData);
        break;
    case HttpRequest::Kind::SizeQuery: reply = manager_->head(r); break;
    }
    // Deletes the reply on every return path.
    std::unique_ptr<QNetworkReply> owner(reply);

    // Gives 0 until the response headers have arrived.
    const auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // POST and HEAD always collect into the body; a GET only writes to a file when a target is
    // named.
    const bool toFile = request.kind == HttpRequest::Kind::Get && !request.targetFile.isEmpty();
    std::optional<AtomicFile> file;
    QString fileError;
    bool abortedByUs = false;
    bool tooLarge = false;
    qint64 received = 0;
    const auto stop = [&] {
        abortedByUs = true;
        reply->abort();
    };
    // The file is opened only when a successful response sends its first block, or at the end on
    // success.
    const auto openTarget = [&] {
        if (file)
            return true;
        file.emplace(request.targetFile);
        if (file->open())
            return true;
        fileError = file->errorString();
        return false;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (abortedByUs)
            return;
        const QByteArray block = reply->readAll();
        // The body of a refusal is not the file asked for.
        if (status() >= 300 || block.isEmpty())
            return;
        if (toFile) {
            if (!openTarget() || !file->write(block)) {
                if (fileError.isEmpty())
                    fileError = file->errorString();
                stop();
                return;
            }
        } else {
            // With a limit of 1000, a body of 900 and a block of 200, the total of 1100 stops the
            // transfer.
            if (result.body.size() + block.size() > request.maxBodyBytes) {
                tooLarge = true;
                stop();
                return;
            }
            result.body += block;
        }
        received += block.size();
        bool known = false;
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A known length gives a percentage: 250 of 1000 bytes reports 25, capped at 100. An
        // unknown length reports the negative byte count, -250.
        const qint64 value = known && total > 0 ? qMin<qint64>(100, received * 100 / total) : -received;
        if (!watch.progress(value)) {
            result.cancelled = true;
            stop();
        }
    });

    // No time-out is passed here: the request's transfer time-out ends a silent server instead.
    if (waitWithEvents([reply] { return reply->isFinished(); }, 0, watch) == WaitEnd::Abandoned) {
        result.cancelled = true;
        stop();
    }
    // After this, no readyRead handler can touch the locals that the lambdas capture.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);

    result.status = status();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    result.size = known ? length : -1;
    if (result.cancelled)
        return result;  // the old file is kept (the temporary goes with `file`)
    if (tooLarge) {
        result.body.clear();
        result.error = bodyTooLargeError(request.maxBodyBytes);
        return result;
    }
    if (!fileError.isEmpty()) {
        result.error = fileError;
        return result;
    }
    const int code = result.status;
    // Status is checked before reply->error, so an HTTP refusal reports its code and reason rather
    // than Qt's error text.
    if (code >= 300) {
        result.error = statusError(code, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return result;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // A cancel that transfer did not cause comes from the transfer time-out.
        result.error = reply->error() == QNetworkReply::OperationCanceledError && !abortedByUs
            ? QStringLiteral("The server did not answer in time.")
            : reply->errorString();
        return result;
    }
    // No error but also no status code is reported as "404 File not found!".
    if (code < 100) {
        result.error = statusError(404, QString());
        return result;
    }
    if (toFile) {
        // An empty body still gives the (empty) file.
        if (!openTarget() || !file->commit()) {
            result.error = fileError.isEmpty() ? file->errorString() : fileError;
            return result;
        }
    }
    return result;
}

MailResult QtNetworkHost::sendMail(const MailJob& job, TransferWatch& watch)
{
    // Each mail gets its own client, so no session state carries over between jobs.
    SmtpClient client(job, watch);
    return client.run();
}

}  // namespace tavrin
