// The mail's text: headers, the MIME layout of plain, HTML and attached
// mail, addresses read from the script's texts, and header text that can
// neither break a line nor lose a character.
#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include "actions/mail_message.h"

namespace tavrin {
namespace {

// Fixes every varying input of composeMail so whole messages can be compared byte for byte; the
// shared counter makes each call of random return the next multiple of 0x11111111, starting at
// 0x11111111.
MailStamp fixedStamp()
{
    MailStamp stamp;
    // An offset of 3600 seconds appears as +0100 in the Date header.
    stamp.now = QDateTime(QDate(2026, 12, 13), QTime(6, 57, 58), QTimeZone(3600));
    stamp.localHost = QStringLiteral("host.test");
    stamp.localAddress = QStringLiteral("7F000001");
    auto next = std::make_shared<quint32>(0);
    // Each fresh stamp restarts the count, so in the expected texts the Message-ID takes 11111111,
    // the first boundary 22222222.33333333 and a nested second boundary 44444444.55555555.
    stamp.random = [next] { return ++*next * 0x11111111u; };
    return stamp;
}

MailContent basicContent()
{
    MailContent c;
    c.from = {QStringLiteral("Ann Smith"), QStringLiteral("ann@example.com")};
    // The bar separates recipients; the expected To header puts the second address on a folded
    // line that starts with a tab.
    c.to = parseMailRecipients(QStringLiteral("bob@x.org|Carol <carol@y.org>"));
    c.subject = QStringLiteral("Hello");
    // In the body the bar becomes CR LF, and composeMail leaves the leading dot of the second line
    // as it is, as the expected text shows.
    c.body = QStringLiteral("Line one|.dot line");
    return c;
}

QList<QByteArray> linesOf(const QByteArray& message)
{
    // Splitting on LF alone leaves each line's CR at its end, which attachmentData relies on.
    return message.split('\n');
}

TEST(MailMessage, PlainTextIsExact)
{
    // The plain body ends the message with no line break after its last line.
    const QByteArray expected = "Message-ID: <TV20261213$7F000001.$11111111@host.test>\r\n"
                                "From: \"Ann Smith\" <ann@example.com>\r\n"
                                "To: <bob@x.org>,\r\n"
                                "\t\"Carol\" <carol@y.org>\r\n"
                                "Subject: Hello\r\n"
                                "Date: Sun, 13 Dec 2026 06:57:58 +0100\r\n"
                                "MIME-Version: 1.0\r\n"
                                "Content-Type: text/plain;\r\n"
                                "\tcharset=\"iso-8859-1\"\r\n"
                                "Content-Transfer-Encoding: 8Bit\r\n"
                                "X-Priority: 3\r\n"
                                "\r\n"
                                "Line one\r\n"
                                ".dot line";
    EXPECT_EQ(composeMail(basicContent(), fixedStamp()), expected);
}

TEST(MailMessage, HtmlGoesAsAlternatives)
{
    MailContent c = basicContent();
    c.body = QStringLiteral("<html><body>Hi</body></HTML>");
    const QByteArray text = composeMail(c, fixedStamp());
    // Built from the fixed time of day and date and from the second and third random values.
    const QByteArray boundary = "----=_boundary_06_5758_20261213_22222222.33333333";
    // The plain alternative comes first and is empty here, its headers followed straight by the
    // next boundary; then comes the HTML part, its body unchanged down to the upper-case end tag.
    EXPECT_TRUE(text.contains(
        "Content-Type: multipart/alternative;\r\n\tboundary=\"" + boundary +
        "\"\r\nX-Priority: 3\r\n\r\n"
        "This is a multi-part message in MIME format.\r\n\r\n--" +
        boundary +
        "\r\n"
        "Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\nContent-Transfer-Encoding: 8Bit\r\n\r\n\r\n--" +
        boundary +
        "\r\nContent-Type: text/html;\r\n\tcharset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: 8Bit\r\n\r\n<html><body>Hi</body></HTML>\r\n\r\n--" +
        boundary + "--"))
        << text.constData();
    // The closing boundary is the last thing in the message, with no line break after it.
    EXPECT_TRUE(text.endsWith("--" + boundary + "--"));
}

TEST(MailMessage, HtmlIsFoundInAnyLetterCase)
{
    EXPECT_TRUE(isHtmlBody(QStringLiteral("x <HtMl> y")));
    // The word html alone is not enough; the tag must be there.
    EXPECT_FALSE(isHtmlBody(QStringLiteral("html without its tag")));
}

// The Base64 text of the attachment part named `name`, lines joined.
QByteArray attachmentData(const QByteArray& message, const QByteArray& name, int* longest)
{
    // Returns the decoded bytes of the part whose filename line matches; with no match it returns
    // a marker text that equals no expected data and leaves *longest as it was.
    const QList<QByteArray> lines = linesOf(message);
    qsizetype i = lines.indexOf("\tfilename=\"" + name + "\"\r");
    if (i < 0)
        return "(not found)";
    QByteArray data;
    *longest = 0;
    // i += 2 steps past the filename line and the blank line that ends the part's headers; the
    // loop stops at the next blank line, which holds only a CR.
    for (i += 2; i < lines.size() && lines[i] != "\r"; ++i) {
        // chopped drops the CR, so longest measures the Base64 text alone.
        const QByteArray line = lines[i].chopped(1);
        *longest = qMax(*longest, int(line.size()));
        data += line;
    }
    return QByteArray::fromBase64(data);
}

TEST(MailMessage, AttachmentsDecodeBackToTheirBytes)
{
    MailContent c = basicContent();
    QByteArray binary;
    // char(i * 7) wraps through many byte values, high ones included, so the round trip covers
    // more than ASCII.
    for (int i = 0; i < 700; ++i)
        binary.append(char(i * 7));
    c.attachments = {{QStringLiteral("data.bin"), QStringLiteral("application/octet-stream"), binary},
                     {QStringLiteral("note.txt"), QStringLiteral("text/plain"), "short"}};
    const QByteArray text = composeMail(c, fixedStamp());
    const QByteArray boundary = "----=_boundary_06_5758_20261213_22222222.33333333";
    EXPECT_TRUE(text.contains("Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary + "\"\r\n"));
    EXPECT_TRUE(text.contains("\r\n--" + boundary +
                              "\r\nContent-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"
                              "Content-Transfer-Encoding: 8Bit\r\n\r\nLine one\r\n.dot line\r\n"));
    EXPECT_TRUE(text.contains("Content-Type: application/octet-stream;\r\n\tname=\"data.bin\"\r\n"
                              "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
                              "\tfilename=\"data.bin\"\r\n\r\n"));
    int longest = 0;
    EXPECT_EQ(attachmentData(text, "data.bin", &longest), binary);
    // 700 bytes make 234 groups of 3, that is 936 Base64 characters, so the text spans several
    // lines and the full ones hold 76 characters.
    EXPECT_EQ(longest, 76);
    EXPECT_EQ(attachmentData(text, "note.txt", &longest), QByteArray("short"));
    EXPECT_TRUE(text.endsWith("\r\n--" + boundary + "--"));
}

TEST(MailMessage, HtmlWithAttachmentsNestsTheAlternatives)
{
    MailContent c = basicContent();
    c.body = QStringLiteral("<HTML>x</HTML>");
    c.attachments = {{QStringLiteral("a.txt"), QStringLiteral("text/plain"), "a"}};
    const QByteArray text = composeMail(c, fixedStamp());
    // The outer mixed part takes the boundary from the second and third random values, the inner
    // alternative the one from the fourth and fifth.
    EXPECT_TRUE(text.contains(
        "Content-Type: multipart/mixed;\r\n\tboundary=\"----=_boundary_06_5758_20261213_22222222.33333333\""));
    EXPECT_TRUE(text.contains(
        "Content-Type: multipart/alternative;\r\n\tboundary=\"----=_boundary_06_5758_20261213_44444444.55555555\""));
    // A closing boundary line is two dashes, the boundary and two more dashes, so here six dashes
    // lead.
    EXPECT_TRUE(text.contains("\r\n------=_boundary_06_5758_20261213_44444444.55555555--\r\n"));
}

TEST(MailMessage, HeaderTextCannotAddLines)
{
    MailContent c = basicContent();
    // Header values carrying CR LF must lose the break and keep the rest on the same header line.
    c.subject = QStringLiteral("Hi\r\nBcc: victim@example.com");
    c.from = parseMailAddress(QStringLiteral("Ann\r\nX-Evil: 1 <ann@example.com>"));
    const QByteArray text = composeMail(c, fixedStamp());
    EXPECT_TRUE(text.contains("\r\nSubject: HiBcc: victim@example.com\r\n"));
    // No line of the message may begin with the text that followed a break.
    EXPECT_FALSE(text.contains("\r\nBcc:"));
    EXPECT_FALSE(text.contains("\r\nX-Evil"));
}

TEST(MailMessage, NonAsciiTextIsEncodedNotLost)
{
    MailContent c = basicContent();
    c.subject = QStringLiteral("Grüße aus Köln, Ελλάδα");
    c.from.name = QStringLiteral("Zoë");
    c.body = QStringLiteral("Ελλάδα");
    const QByteArray text = composeMail(c, fixedStamp());
    // The subject as encoded words, folded; decoded it is the text again.
    const qsizetype at = text.indexOf("Subject: ");
    // 9 is the length of "Subject: "; the value runs up to the Date header, folded lines included.
    const QByteArray subject = text.mid(at + 9, text.indexOf("\r\nDate:") - at - 9);
    QString decoded;
    for (QByteArray word : subject.split(' ')) {
        word = word.trimmed();
        // Folding may spread the subject over several lines; trimmed removes the folding
        // whitespace left on each piece.
        ASSERT_TRUE(word.startsWith("=?utf-8?B?") && word.endsWith("?=")) << word.constData();
        // Each encoded word stays within 75 characters.
        ASSERT_LE(word.size(), 75);
        // 10 skips the "=?utf-8?B?" opening and 12 also drops the closing "?=", leaving the Base64
        // text.
        decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
    }
    EXPECT_EQ(decoded, c.subject);
    // A display name outside ASCII becomes one encoded word with no quotes around it.
    EXPECT_TRUE(text.contains("From: =?utf-8?B?" + QStringLiteral("Zoë").toUtf8().toBase64() + "?= <ann@example.com>"));
    // A body beyond ISO 8859-1 goes in UTF-8.
    EXPECT_TRUE(text.contains("\tcharset=\"utf-8\"\r\n"));
    // The body comes last, as its UTF-8 bytes unchanged.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Ελλάδα").toUtf8()));
}

TEST(MailMessage, AddressesAsScriptsWriteThem)
{
    struct Case {
        const char* text;
        const char* name;
        const char* address;
    };
    const Case cases[] = {
        {"ann@example.com", "", "ann@example.com"},
        {"Ann Smith <ann@example.com>", "Ann Smith", "ann@example.com"},
        {"\"Smith, Ann\" <ann@example.com>", "Smith, Ann", "ann@example.com"},
        {"ann@example.com (Ann Smith)", "Ann Smith", "ann@example.com"},
        {"  <ann@example.com>  ", "", "ann@example.com"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const MailAddress a = parseMailAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(a.name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(a.address, QString::fromUtf8(c.address)) << c.text;
    }
    // Bars and commas both separate; the empty entries between and after them are dropped, leaving
    // two.
    const QList<MailAddress> list = parseMailRecipients(QStringLiteral("a@x.org|, B <b@y.org> ,|"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].address, QStringLiteral("a@x.org"));
    EXPECT_EQ(list[1].name, QStringLiteral("B"));
}

TEST(MailMessage, MimeTypesByExtension)
{
    EXPECT_EQ(mimeTypeForFileName(QStringLiteral("a.png")), QStringLiteral("image/png"));
    // An extension with no known type falls back to octet-stream.
    EXPECT_EQ(mimeTypeForFileName(QStringLiteral("a.unknownext")), QStringLiteral("application/octet-stream"));
}

}  // namespace
}  // namespace tavrin
