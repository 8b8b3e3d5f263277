#pragma once
// The mail SendMail hands to the SMTP client: the sender and recipients read
// from the script's texts, and the message text with its headers and MIME
// parts. Everything that varies between two runs (the clock, the random
// parts of the message id and the boundaries, the local host) comes in a
// MailStamp, so a test pins the exact text. QtCore only.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace tavrin {

struct MailAddress {
    QString name;     // the display name, without quotes
    QString address;  // without angle brackets
};

// "Name <addr>", "\"Name\" <addr>", "addr (Name)" or "addr". CR and LF are
// dropped, so no text can add a header line.
MailAddress parseMailAddress(const QString& text);
// The recipients of SendMail: separated by "," or "|", empty ones skipped.
QList<MailAddress> parseMailRecipients(const QString& text);

struct MailAttachment {
    QString fileName;  // the name the receiver sees (no folder)
    QString mimeType;
    QByteArray data;
};

struct MailContent {
    MailAddress from;
    QList<MailAddress> to;
    QString subject;
    QString body;  // lines separated by "|" as the script writes them
    QList<MailAttachment> attachments;
};

struct MailStamp {
    QDateTime now;
    QString localHost;                // the host name in the message id
    QString localAddress;             // eight hexadecimal digits of the local IPv4 address; empty: random
    std::function<quint32()> random;  // the random parts
};

// A stamp for a real message: the time now, this machine's name and
// address, a random source.
MailStamp currentMailStamp();

// A body that holds "<HTML>" in any letter case goes as HTML.
bool isHtmlBody(const QString& body);

// The whole message, lines joined by CR LF, without the final "." line and
// not yet dot-stuffed (the SMTP client does both).
QByteArray composeMail(const MailContent& content, const MailStamp& stamp);

// The MIME type of a file by its name's extension, "application/octet-stream"
// when none is known.
QString mimeTypeForFileName(const QString& fileName);

}  // namespace tavrin
