#pragma once
// A network host that records what it is asked and answers as told, for
// the tests of the actions' side (no sockets).
#include <QtCore/QStringList>

#include <functional>

#include "hosts/network_host.h"

namespace tavrin::test {

class FakeNetworkHost : public NetworkHost {
public:
    bool isConnected = true;
    bool linksOpen = true;
    QStringList links;
    QList<HttpRequest> requests;
    HttpResult answer;
    QList<MailJob> mails;
    MailResult mailAnswer{MailResult::Outcome::Sent, {}};
    // Runs while the transfer "waits" (e.g. a script started meanwhile).
    std::function<void(TransferWatch&)> during;

    bool connected() override { return isConnected; }
    bool openLink(const QString& address) override
    {
        links.append(address);
        return linksOpen;
    }
    HttpResult transfer(const HttpRequest& request, TransferWatch& watch) override
    {
        requests.append(request);
        if (during)
            during(watch);
        return answer;
    }
    MailResult sendMail(const MailJob& job, TransferWatch& watch) override
    {
        mails.append(job);
        if (during)
            during(watch);
        return mailAnswer;
    }
};

// A watch that records the progress values and answers as told.
class RecordingWatch : public TransferWatch {
public:
    QList<qint64> values;
    std::function<bool(qint64)> onProgress;
    std::function<bool()> giveUp;

    bool progress(qint64 value) override
    {
        values.append(value);
        return onProgress ? onProgress(value) : true;
    }
    bool abandoned() override { return giveUp && giveUp(); }
};

}  // namespace tavrin::test
