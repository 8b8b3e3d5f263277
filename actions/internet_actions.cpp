// CheckInternetConnection ... SendMail: the connection tests, opening an
// address on the desktop, the HTTP transfers and sending mail. The actions
// read the script's parameters and variables, keep the rule that only one
// network action runs at a time and write the results; the network host
// (hosts/network_host.h) does the talking, with the event loop running, so
// the windows stay alive while the script waits.
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

#include <optional>

#include "actions/action_data_access.h"
#include "actions/action_families.h"
#include "actions/file_operations.h"
#include "actions/mail_message.h"
#include "hosts/dialog_host.h"
#include "hosts/network_host.h"
#include "hosts/transfer_progress.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/interpreter.h"
#include "platform/file_errors.h"
#include "variables/variable_limits.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Main-thread state: an HTTP action or a mail is running. Mail keeps a flag
// of its own as well, with the same effect.
int networkBusy = 0;
bool mailBusy = false;

class BusyFlag {
public:
    explicit BusyFlag(bool mail) : mail_(mail)
    {
        ++networkBusy;
        if (mail_)
            mailBusy = true;
    }
    ~BusyFlag()
    {
        --networkBusy;
        if (mail_)
            mailBusy = false;
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool mail_;
};

// The one-at-a-time rule: true (with [LastError] set) when another network
// action runs.
bool refusedWhileBusy(ActionCall& call)
{
    if (networkBusy == 0 && !mailBusy)
        return false;
    call.variables().setLastErrorText(QStringLiteral("Only one Internet action is allowed at a time."));
    return true;
}

NetworkHost& network(ActionCall& call)
{
    return *call.services.network;
}

QString variable(ActionCall& call, const char* name)
{
    return call.variables().lookupVariable(QString::fromLatin1(name));
}

int numberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// What the script's side of a transfer watches: a progress variable that a
// script may set to "Cancel", the progress window (when shown) and its Cancel
// button, and the run's surroundings (the page it was started on, the
// window, the publication), whose change abandons it.
class ScriptWatch final : public TransferWatch {
public:
    ScriptWatch(ActionCall& call, QString progressVariable, std::optional<TransferProgressText> window = {})
        : call_(call), variable_(std::move(progressVariable)), window_(std::move(window)),
          interpreter_(call.run.interpreter()), generation_(interpreter_.generation()),
          page_(call.services.host->currentPageName())
    {}

    bool progress(qint64 value) override
    {
        if (abandoned())
            return false;
        if (window_)
            call_.services.transferProgress->show(*window_, value);
        if (!variable_.isEmpty())
            call_.variables().assignVariable(variable_, QString::number(value));
        return true;
    }
    bool abandoned() override
    {
        if (!variable_.isEmpty() &&
            call_.variables().lookupVariable(variable_).trimmed().compare(u"Cancel", Qt::CaseInsensitive) == 0)
            return true;
        return call_.services.transferProgress->cancelled() || gone();
    }
    // The page changed, the window closes or another publication took over.
    bool gone() const
    {
        return interpreter_.abortAll() || interpreter_.generation() != generation_ ||
            call_.services.host->currentPageName() != page_ || QCoreApplication::closingDown();
    }

private:
    ActionCall& call_;
    QString variable_;
    std::optional<TransferProgressText> window_;
    Interpreter& interpreter_;
    quint64 generation_;
    QString page_;
};

bool hasOption(const QString& options, const char* word)
{
    return options.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// --- connection and links ---------------------------------------------------

void checkInternetConnectionAction(ActionCall& call)
{
    call.variables().assignVariable(call.parameter(1), network(call).connected() ? kTrue : kFalse);
}

void connectToInternetAction(ActionCall& call)
{
    // An always-on connection: there is nothing to dial, the answer is
    // whether it is there.
    call.variables().assignVariable(call.parameter(1), network(call).connected() ? kTrue : kFalse);
}

void disconnectFromInternetAction(ActionCall&)
{
    // No dial-up connection to hang up.
}

void internetLinkAction(ActionCall& call)
{
    QString address = call.parameter(1).trimmed();
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    if (hash >= 0 && !address.startsWith(u"mailto:", Qt::CaseInsensitive))
        address.truncate(hash);
    if (network(call).openLink(address))
        call.variables().clearLastErrorText();
    else
        call.variables().setLastErrorText(call.services.dialogs->text(u"L_INTERNETERROR"));
}

// --- HTTP -------------------------------------------------------------------

// The body as text: in the character set the response names, else UTF-8
// when it is valid UTF-8, else ISO 8859-1 (every byte kept).
QString bodyText(const QByteArray& body, const QString& contentType)
{
    const qsizetype at = contentType.indexOf(u"charset=", 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString name = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        name.remove(QLatin1Char('"'));
        QStringDecoder decoder(name.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) {
            QString text = decoder.decode(body);
            if (!decoder.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(body);
}

struct HttpCall {
    HttpRequest::Kind kind = HttpRequest::Kind::Get;
    QString target;  // DownloadFile: the publication's name of the file
    QString options;
};

// Runs one HTTP action; nothing when it was refused or abandoned.
std::optional<HttpResult> runHttp(ActionCall& call, const HttpCall& what, const QByteArray& postData = {})
{
    call.variables().clearLastErrorText();
    if (refusedWhileBusy(call))
        return std::nullopt;
    BusyFlag busy(false);
    const bool transfer = what.kind != HttpRequest::Kind::SizeQuery;
    const QString progressVariable = transfer ? QStringLiteral("DownloadProgress") : QString();
    if (transfer)
        call.variables().assignVariable(progressVariable, QStringLiteral("0"));

    HttpRequest request;
    request.kind = what.kind;
    request.address = call.parameter(1).trimmed();
    request.userAgent = call.services.dialogs->appTitle;
    request.user = variable(call, "HTTPUserID");
    request.password = variable(call, "HTTPUserPassword");
    request.timeoutMs = qMax(0, numberOr(variable(call, "HTTPTimeOut"), 0));
    request.port = numberOr(variable(call, "HTTPPort"), -1);
    request.postData = postData;
    // A body read into a variable is held to what a variable can hold.
    request.maxBodyBytes = kMaxVariableValueLength;
    if (!what.target.isEmpty())
        request.targetFile = fileContext(call).resolve(what.target);

    // Unless "Async", the forms take no input meanwhile; transfers show the
    // progress window at their first report unless "HideProgress".
    TransferProgressScope forms(*call.services.transferProgress, !hasOption(what.options, "Async"));
    std::optional<TransferProgressText> window;
    if (transfer && !hasOption(what.options, "HideProgress")) {
        const DialogServices& dialogs = *call.services.dialogs;
        QString prompt = dialogs.text(u"L_DONWLOADFILE");
        prompt.replace(QLatin1String("%s"), request.address);
        window = TransferProgressText{dialogs.appTitle, prompt, dialogs.text(u"L_CANCEL")};
    }
    ScriptWatch watch(call, progressVariable, window);
    HttpResult result = network(call).transfer(request, watch);
    if (watch.gone())
        return std::nullopt;
    return result;
}

// [LastError] tells this transfer's outcome, not that of a script that ran
// while it waited.
void reportHttpError(ActionCall& call, const HttpResult& result)
{
    if (result.error.isEmpty())
        call.variables().clearLastErrorText();
    else
        call.variables().setLastErrorText(result.error);
}

void downloadFileAction(ActionCall& call)
{
    if (call.parameter(2).trimmed().isEmpty()) {
        call.variables().setLastErrorText(QStringLiteral("No target file was given for the download."));
        return;
    }
    HttpCall what;
    what.target = call.parameter(2).trimmed();
    what.options = call.parameter(3);
    if (const auto result = runHttp(call, what))
        reportHttpError(call, *result);
}

void internetGetAction(ActionCall& call)
{
    HttpCall what;
    what.options = call.parameter(3);
    if (const auto result = runHttp(call, what)) {
        call.variables().assignVariable(call.parameter(2), bodyText(result->body, result->contentType));
        reportHttpError(call, *result);
    }
}

void internetPostAction(ActionCall& call)
{
    HttpCall what;
    what.kind = HttpRequest::Kind::Post;
    what.options = call.parameter(4);
    // The form data goes as the script wrote it ("name=value&..."), in UTF-8.
    if (const auto result = runHttp(call, what, call.parameter(2).toUtf8())) {
        call.variables().assignVariable(call.parameter(3), bodyText(result->body, result->contentType));
        reportHttpError(call, *result);
    }
}

void internetFileExistsAction(ActionCall& call)
{
    HttpCall what;
    what.kind = HttpRequest::Kind::SizeQuery;
    what.options = call.parameter(3);
    if (const auto result = runHttp(call, what)) {
        // A page that answers exists, whether or not its server tells its
        // length; the failure itself is not reported.
        const bool exists = result->error.isEmpty() && result->status >= 200 && result->status < 300;
        call.variables().assignVariable(call.parameter(2), exists ? kTrue : kFalse);
    }
}

void internetFileSizeAction(ActionCall& call)
{
    HttpCall what;
    what.kind = HttpRequest::Kind::SizeQuery;
    what.options = call.parameter(3);
    if (auto result = runHttp(call, what)) {
        if (result->error.isEmpty() && result->size < 0 && !result->cancelled)
            result->error = QStringLiteral("The server did not tell the size of the file.");
        call.variables().assignVariable(call.parameter(2),
                                        QString::number(result->error.isEmpty() ? result->size : qint64(-1)));
        reportHttpError(call, *result);
    }
}

// --- mail -------------------------------------------------------------------

// The name the client greets the server with: the sender's domain; a bare
// name gets the server's domain, an address literal its brackets.
QString greetingHost(const QString& senderAddress, const QString& server)
{
    QString host = senderAddress.section(QLatin1Char('@'), -1).trimmed();
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (ipv4.match(host).hasMatch() || host.contains(QLatin1Char(':')))
        return QLatin1Char('[') + host + QLatin1Char(']');
    if (!host.contains(QLatin1Char('.')))
        host += QLatin1Char('.') + server;
    return host;
}

// The attachments, each through the library or the path resolver; false
// with [LastError] set when one cannot be read.
bool readAttachments(ActionCall& call, const QString& list, QList<MailAttachment>& out)
{
    const FileContext ctx = fileContext(call);
    for (const QString& given : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString name = given.trimmed();
        if (name.isEmpty())
            continue;
        MailAttachment file;
        const QString member = embeddedMemberName(name);
        if (!member.isEmpty() && ctx.embedded && ctx.embedded->memberSize(member)) {
            QString error;
            std::optional<QByteArray> data = ctx.embedded->memberData(member, &error);
            if (!data) {
                call.variables().setLastErrorText(
                    QStringLiteral("The attachment \"%1\" cannot be read: %2")
                        .arg(name, error.isEmpty() ? fileErrorText(file_error::FileNotFound) : error));
                return false;
            }
            file.data = *data;
            file.fileName = member.section(QLatin1Char('\\'), -1);
        } else {
            const QString path = ctx.resolve(name);
            if (int code = readWholeFile(path, &file.data)) {
                call.variables().setLastErrorText(
                    QStringLiteral("The attachment \"%1\" cannot be read: %2").arg(name, fileErrorText(code)));
                return false;
            }
            file.fileName = QFileInfo(path).fileName();
        }
        file.mimeType = mimeTypeForFileName(file.fileName);
        out.append(file);
    }
    return true;
}

// The server from [MailServer], or asked for with the input box when there
// is none (an answer is kept for the next mail).
QString mailServer(ActionCall& call)
{
    QString server = variable(call, "MailServer").trimmed();
    if (server.compare(u"DETECT", Qt::CaseInsensitive) == 0) {
        // No registry of mail accounts to detect it from.
        server.clear();
        call.variables().assignVariable(QStringLiteral("MailServer"), QString());
    }
    if (server.isEmpty()) {
        const DialogServices& dialogs = *call.services.dialogs;
        DialogRequest r;
        r.kind = DialogKind::InputBox;
        r.title = dialogs.text(u"L_SENDEMAIL");
        r.text = dialogs.text(u"L_MAILSERVER");
        r.buttons = {dialogs.text(u"L_OK"), dialogs.text(u"L_CANCEL")};
        r.defaultButton = 1;
        r.initialText = server;
        const DialogResult answer = dialogs.show(r);
        if (!answer.cancelled) {
            server = answer.text.trimmed();
            if (!server.isEmpty())
                call.variables().assignVariable(QStringLiteral("MailServer"), server);
        }
    }
    return server;
}

void sendMailAction(ActionCall& call)
{
    if (refusedWhileBusy(call))
        return;
    BusyScope pointer(&*call.services.busy);
    BusyFlag busy(true);
    VariableStore& v = call.variables();
    v.clearLastErrorText();

    MailContent content;
    const QString senderText = call.parameter(2).trimmed();
    content.from = parseMailAddress(senderText);
    if (content.from.name.isEmpty())
        content.from.name = variable(call, "UserName");
    content.to = parseMailRecipients(call.parameter(1));
    content.subject = call.parameter(3);
    content.body = call.parameter(4);
    if (senderText.isEmpty() || content.from.address.isEmpty()) {
        v.setLastErrorText(QStringLiteral("\"From\" field not specified."));
        return;
    }
    if (!content.from.address.contains(QLatin1Char('@'))) {
        v.setLastErrorText(QStringLiteral("\"From\" address not complete."));
        return;
    }
    if (content.to.isEmpty()) {
        v.setLastErrorText(QStringLiteral("\"SendTo\" field not specified."));
        return;
    }
    if (!readAttachments(call, call.parameter(5), content.attachments))
        return;

    const QString server = mailServer(call);
    if (server.isEmpty()) {
        v.setLastErrorText(QStringLiteral("An email server was not specified."));
        return;
    }

    MailJob job;
    job.server = server;
    job.port = numberOr(variable(call, "MailPort"), 25);
    if (job.port <= 0 || job.port > 65535)
        job.port = 25;
    job.greetingHost = greetingHost(content.from.address, server);
    const QString user = variable(call, "MailUserID"), password = variable(call, "MailUserPassword");
    if (!user.isEmpty() && !password.isEmpty()) {
        job.user = user;
        job.password = password;
    }
    job.sender = content.from.address;
    for (const MailAddress& to : content.to)
        job.recipients.append(to.address);
    job.message = composeMail(content, currentMailStamp());

    const QString progress = QStringLiteral("MailProgress");
    v.assignVariable(progress, QStringLiteral("0"));
    TransferProgressScope forms(*call.services.transferProgress, false);
    std::optional<TransferProgressText> window;
    if (call.parameter(6).trimmed().compare(u"HideProgress", Qt::CaseInsensitive) != 0) {
        const DialogServices& dialogs = *call.services.dialogs;
        window = TransferProgressText{dialogs.appTitle, dialogs.text(u"L_SENDEMAIL"), dialogs.text(u"L_CANCEL")};
        call.services.transferProgress->show(*window, 0);
    }
    ScriptWatch watch(call, progress, window);
    const MailResult result = network(call).sendMail(job, watch);
    if (watch.gone())
        return;
    v.assignVariable(progress, QString());
    using O = MailResult::Outcome;
    switch (result.outcome) {
    case O::Sent: v.clearLastErrorText(); break;
    case O::NoConnection: v.setLastErrorText(internetConnectionError()); break;
    case O::ConnectFailed:
        v.setLastErrorText(QStringLiteral("Unable to connect to email host: ") + server);
        // Asked for again with the next mail.
        v.assignVariable(QStringLiteral("MailServer"), QString());
        break;
    case O::AccessDenied: v.setLastErrorText(QStringLiteral("Access denied!")); break;
    case O::Cancelled: v.setLastErrorText(QStringLiteral("SendMail Canceled.")); break;
    case O::Refused:
    case O::Failed: v.setLastErrorText(result.reply); break;
    }
}

}  // namespace

void registerInternetActions(HandlerBinder& bind)
{
    bind("CheckInternetConnection", checkInternetConnectionAction);
    bind("ConnectToInternet", connectToInternetAction);
    bind("DisconnectFromInternet", disconnectFromInternetAction);
    bind("InternetLink", internetLinkAction);
    bind("DownloadFile", downloadFileAction);
    bind("InternetGet", internetGetAction);
    bind("InternetPost", internetPostAction);
    bind("InternetFileExists", internetFileExistsAction);
    bind("InternetFileSize", internetFileSizeAction);
    bind("SendMail", sendMailAction);
}

}  // namespace tavrin
