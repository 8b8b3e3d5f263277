/*
 * Builds the text of an outgoing mail from a MailContent and a MailStamp, and parses the sender
 * and recipient texts a script gives into MailAddress values. composeMail first writes the header
 * lines: message id, From, To, Subject, Date and MIME version. It then picks one of three body
 * layouts: a single plain part; a multipart/alternative with an empty plain part and the HTML; or
 * a multipart/mixed that holds either of those followed by one Base64 part per attachment. Every
 * time comes from stamp.now and every random piece from stamp.random. Lines collect in a list and
 * are joined only at the end.
 */
#include "actions/mail_message.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>

namespace tavrin {

namespace {

// Header text never holds a line break: one would start a header of its own.
QString oneLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool isAscii(const QString& text)
{
    // Printable ASCII and tab count; any other control character, or anything from 0x7f up, makes
    // the text need encoding.
    for (QChar c : text)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != QLatin1Char('\t')))
            return false;
    return true;
}

bool fitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// Non-ASCII header text as encoded words of UTF-8 in Base64, each short
// enough for a header line, folded onto continuation lines.
QByteArray headerText(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    qsizetype i = 0;
    while (i < text.size()) {
        // Twelve UTF-16 units make at most 36 bytes of UTF-8, which Base64 turns into 48
        // characters; the "=?utf-8?B?" and "?=" wrapping adds 12 more.
        qsizetype n = qMin<qsizetype>(12, text.size() - i);
        // A surrogate pair is never split between words. If the twelfth unit is a high surrogate,
        // the chunk stops one short, so 11 letters followed by an emoji give a word of 11 and then
        // one holding the 2-unit emoji.
        if (i + n < text.size() && text.at(i + n - 1).isHighSurrogate())
            --n;
        // Each word after the first goes on a continuation line that starts with a space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?utf-8?B?" + text.mid(i, n).toUtf8().toBase64() + "?=";
        i += n;
    }
    return out;
}

// "Name" <address>, or <address> alone; a non-ASCII name as encoded words
// (which must not stand in quotes).
QByteArray addressField(const MailAddress& a)
{
    const QByteArray address = "<" + a.address.toLatin1() + ">";
    if (a.name.isEmpty())
        return address;
    if (!isAscii(a.name))
        return headerText(a.name) + " " + address;
    QString name = a.name;
    // Double quotes are dropped so the name cannot end its quoted string early.
    name.remove(QLatin1Char('"'));
    return "\"" + name.toLatin1() + "\" " + address;
}

const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QByteArray dateField(const QDateTime& now)
{
    const QDate d = now.date();
    // offsetFromUtc is in seconds. For example, 5400 seconds gives offset 90 and the zone "+0130",
    // and -18000 gives "-0500".
    const int offset = now.offsetFromUtc() / 60;
    const int a = qAbs(offset);
    // dayOfWeek runs from 1 (Monday) to 7 and month from 1 to 12, hence the -1 on both indexes.
    // The names are fixed English, whatever the locale.
    return QString::asprintf("%s, %d %s %d %s %c%02d%02d", kDayNames[d.dayOfWeek() - 1], d.day(),
                             kMonthNames[d.month() - 1], d.year(), qPrintable(now.toString(u"hh:mm:ss")),
                             offset < 0 ? '-' : '+', a / 60, a % 60)
        .toLatin1();
}

QByteArray hex8(quint32 value)
{
    // Example: 0xabc gives "00000ABC"; a 32-bit value always fits eight digits.
    return QByteArray::number(value, 16).toUpper().rightJustified(8, '0');
}

QByteArray boundaryFor(const MailStamp& stamp)
{
    const QByteArray first = hex8(stamp.random());
    const QByteArray second = hex8(stamp.random());
    // Each call draws two fresh values from stamp.random, so an inner boundary gets its own random
    // part; the time of day and the date are in the boundary too.
    return "----=_boundary_" + stamp.now.toString(u"hh_mmss_yyyyMMdd_").toLatin1() + first + "." + second;
}

struct Text {
    QByteArray charset;
    QList<QByteArray> lines;
};

// The body's lines ("|" and any line break separate them) in ISO 8859-1
// when every character fits, else in UTF-8 (nothing lost either way).
Text bodyText(const QString& body)
{
    QString text = body;
    // CR LF is replaced before a lone CR, so the pair becomes one break and not two, and "|" also
    // breaks. Example: "a|b\r\nc" gives the lines a, b and c.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    Text out;
    // One charset is chosen for the whole body, so a single character above 0xff switches every
    // line to UTF-8.
    const bool latin1 = fitsLatin1(text);
    out.charset = latin1 ? "iso-8859-1" : "utf-8";
    for (const QString& line : text.split(QLatin1Char('\n')))
        out.lines.append(latin1 ? line.toLatin1() : line.toUtf8());
    return out;
}

void textPartHeaders(QList<QByteArray>& out, const char* subtype, const QByteArray& charset)
{
    out.append(QByteArray("Content-Type: text/") + subtype + ";");
    out.append("\tcharset=\"" + charset + "\"");
    // The text lines follow as they are, in their charset, with no transfer encoding.
    out.append("Content-Transfer-Encoding: 8Bit");
}

// The plain and HTML alternatives (the plain one empty) after their preamble.
void alternativeParts(QList<QByteArray>& out, const QByteArray& boundary, const Text& html)
{
    // The plain alternative gets no text lines, and both alternatives carry the body's charset.
    out.append("This is a multi-part message in MIME format.");
    out.append("");
    out.append("--" + boundary);
    textPartHeaders(out, "plain", html.charset);
    out.append("");
    out.append("");
    out.append("--" + boundary);
    textPartHeaders(out, "html", html.charset);
    out.append("");
    out += html.lines;
    out.append("");
    out.append("--" + boundary + "--");
}

QByteArray quotedFileName(const QString& name)
{
    QString plain = oneLine(name);
    plain.remove(QLatin1Char('"'));
    if (!isAscii(plain))
        return "\"" + headerText(plain).replace("\r\n ", "") + "\"";
    return "\"" + plain.toLatin1() + "\"";
}

}  // namespace

MailAddress parseMailAddress(const QString& given)
{
    // Line breaks are dropped before anything else. Angle brackets take precedence over bracketed
    // comments.
    const QString text = oneLine(given).trimmed();
    MailAddress a;
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    // The ">" is searched for only after the "<", so one standing before it is not taken as the
    // close.
    const qsizetype close = open >= 0 ? text.indexOf(QLatin1Char('>'), open) : -1;
    if (open >= 0 && close > open) {
        a.address = text.mid(open + 1, close - open - 1).trimmed();
        // The name is whatever stands outside the brackets, before and after them. Example: "Ann
        // <a@b>" gives the name Ann and the address a@b.
        a.name = (text.left(open) + text.mid(close + 1)).trimmed();
    } else {
        // Comments in brackets are not part of the address; the first one
        // names its owner.
        static const QRegularExpression comment(QStringLiteral("\\(([^()]*)\\)"));
        const QRegularExpressionMatch m = comment.match(text);
        if (m.hasMatch())
            a.name = m.captured(1).trimmed();
        QString address = text;
        // This drops every bracketed comment, not only the first. Example: "a@b (Ann)" gives the
        // address a@b and the name Ann.
        address.remove(comment);
        a.address = address.trimmed();
    }
    a.name.remove(QLatin1Char('"'));
    a.name = a.name.trimmed();
    // A name still wrapped in round brackets loses them, as with "(Ann) <a@b>".
    if (a.name.startsWith(QLatin1Char('(')) && a.name.endsWith(QLatin1Char(')')))
        a.name = a.name.mid(1, a.name.size() - 2).trimmed();
    // An address is one word: whatever a script put around it goes.
    a.address.remove(QLatin1Char(' '));
    a.address.remove(QLatin1Char('<'));
    a.address.remove(QLatin1Char('>'));
    return a;
}

QList<MailAddress> parseMailRecipients(const QString& text)
{
    QString list = text;
    // Both separators are treated alike. In "a@b| ,c@d" the blank part passes split, but it is
    // dropped because its address comes back empty.
    list.replace(QLatin1Char('|'), QLatin1Char(','));
    QList<MailAddress> out;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const MailAddress a = parseMailAddress(part);
        if (!a.address.isEmpty())
            out.append(a);
    }
    return out;
}

MailStamp currentMailStamp()
{
    MailStamp stamp;
    stamp.now = QDateTime::currentDateTime();
    stamp.localHost = QSysInfo::machineHostName();
    // Each call draws a new value from Qt's global generator.
    stamp.random = [] { return QRandomGenerator::global()->generate(); };
    return stamp;
}

bool isHtmlBody(const QString& body)
{
    // Only the literal tag "<HTML>" counts, so a body whose opening tag carries attributes, such
    // as "<html lang=...>", is not treated as HTML.
    return body.contains(QLatin1String("<HTML>"), Qt::CaseInsensitive);
}

QString mimeTypeForFileName(const QString& fileName)
{
    // The database is built once and kept for later calls; when a name matches several types, the
    // first one listed wins.
    static const QMimeDatabase db;
    const QList<QMimeType> types = db.mimeTypesForFileName(fileName);
    return types.isEmpty() ? QStringLiteral("application/octet-stream") : types.first().name();
}

QByteArray composeMail(const MailContent& content, const MailStamp& stamp)
{
    QList<QByteArray> out;
    // Random values are drawn in a fixed order: the local address (only when none is given), the
    // id's unique part, then two for each boundary. A test's random source therefore fixes the
    // whole text.
    const QByteArray localAddress = stamp.localAddress.isEmpty() ? hex8(stamp.random()) : stamp.localAddress.toLatin1();
    const QByteArray unique = hex8(stamp.random());
    // Line breaks and spaces are taken out of the host name before it goes into the id.
    QString host = oneLine(stamp.localHost);
    host.remove(QLatin1Char(' '));
    out.append("Message-ID: <TV" + stamp.now.toString(u"yyyyMMdd").toLatin1() + "$" + localAddress + ".$" + unique +
               "@" + host.toLatin1() + ">");
    out.append("From: " + addressField(content.from));
    QByteArray to;
    // Each further recipient follows a comma on a continuation line that starts with a tab; an
    // empty list leaves "To: " alone.
    for (const MailAddress& a : content.to) {
        if (!to.isEmpty())
            to += ",\r\n\t";
        to += addressField(a);
    }
    out.append("To: " + to);
    out.append("Subject: " + headerText(oneLine(content.subject)));
    out.append("Date: " + dateField(stamp.now));
    out.append("MIME-Version: 1.0");

    const Text text = bodyText(content.body);
    const bool html = isHtmlBody(content.body);
    // The outer boundary is drawn even when the layout uses none, so every layout uses random
    // values the same way up to this point.
    const QByteArray boundary = boundaryFor(stamp);
    if (content.attachments.isEmpty()) {
        if (!html) {
            // In a single-part message the text headers join the mail headers directly, followed
            // by a blank line and the body lines.
            textPartHeaders(out, "plain", text.charset);
            out.append("X-Priority: 3");
            out.append("");
            out += text.lines;
        } else {
            out.append("Content-Type: multipart/alternative;");
            out.append("\tboundary=\"" + boundary + "\"");
            out.append("X-Priority: 3");
            out.append("");
            alternativeParts(out, boundary, text);
        }
    } else {
        out.append("Content-Type: multipart/mixed;");
        out.append("\tboundary=\"" + boundary + "\"");
        out.append("X-Priority: 3");
        out.append("");
        out.append("This is a multi-part message in MIME format.");
        out.append("");
        out.append("--" + boundary);
        if (html) {
            // A second boundary is made for the alternative part nested inside the mixed one.
            const QByteArray inner = boundaryFor(stamp);
            out.append("Content-Type: multipart/alternative;");
            out.append("\tboundary=\"" + inner + "\"");
            out.append("");
            alternativeParts(out, inner, text);
        } else {
            textPartHeaders(out, "plain", text.charset);
            out.append("");
            out += text.lines;
        }
        for (const MailAttachment& file : content.attachments) {
            out.append("");
            out.append("--" + boundary);
            out.append("Content-Type: " + oneLine(file.mimeType).toLatin1() + ";");
            // The attachment's name is written both here and as the disposition's filename.
            out.append("\tname=" + quotedFileName(file.fileName));
            out.append("Content-Transfer-Encoding: base64");
            out.append("Content-Disposition: attachment;");
            out.append("\tfilename=" + quotedFileName(file.fileName));
            out.append("");
            const QByteArray encoded = file.data.toBase64();
            // Base64 goes out in lines of 76 characters, the last one possibly shorter; empty data
            // gives no lines.
            for (qsizetype i = 0; i < encoded.size(); i += 76)
                out.append(encoded.mid(i, 76));
        }
        out.append("");
        out.append("--" + boundary + "--");
    }
    // No CR LF follows the last line.
    return out.join("\r\n");
}

}  // namespace tavrin
