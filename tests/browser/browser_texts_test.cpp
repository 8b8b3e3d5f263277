// The browser's texts without the web engine: web addresses, page calls
// with their prefixes and escapes, and the JavaScript texts' quoting.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonArray>

#include "browser/browser_texts.h"

namespace tavrin::test {
namespace {

using namespace browser_texts;

TEST(BrowserTexts, WebAddresses)
{
    const struct {
        const char* address;
        // The answer isWebAddress must give for the address beside it.
        bool web;
    } cases[] = {
        {"http://example.com", true}, {"HTTP:/x", true},        {"HTTPS:\\x", true},
        {"WWW.example.com", true},    {"www.example.com", false},  // case-sensitive, as the object tests it
        {"page.htm", false},          {"C:\\Pub\\page.htm", false}, {"FILE://C:/x.htm", false},
        {"tavrin-ie:page.htm", false}, {"ftp://host/x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWebAddress(QString::fromLatin1(c.address)), c.web) << c.address;
}

// pageCallScript takes the address and the publication's title. "TAVRIN:" in any case, or the
// prefix made from the title ("My Book" gives "mybook:" in lower or upper case), yields the rest
// of the address with its escapes decoded; "%20" and "%22" become a space and a quote. With an
// empty title there is no title prefix, so "MyBook:" yields nothing.
TEST(BrowserTexts, PageCallsByPrefix)
{
    const struct {
        const char* address;
        const char* title;
        const char* script;  // null: no page call
    } cases[] = {
        {"TAVRIN:AlertBox%20%22Hi%22%20%22x%22", "", "AlertBox \"Hi\" \"x\""},
        {"tavrin:GotoNextPage", "", "GotoNextPage"},
        {"mybook:GotoNextPage", "My Book", "GotoNextPage"},
        {"MYBOOK:GotoNextPage", "My Book", "GotoNextPage"},
        {"MyBook:GotoNextPage", "", nullptr},
        // Titles that name an address scheme never make ordinary links
        // into scripts.
        {"http://example.com/", "HTTP", nullptr},
        {"http://example.com/", "h t t p", nullptr},
        {"file:///tmp/x.htm", "File", nullptr},
        {"about:blank", "About", nullptr},
        {"tavrin-ie:page.htm", "Tavrin-IE", nullptr},
        {"http://example.com/", "", nullptr},
        {"tavrin-ie:page.htm", "", nullptr},
    };
    // Rows run in order; the address goes into every message.
    for (const auto& c : cases) {
        const auto script = pageCallScript(QString::fromLatin1(c.address), QString::fromLatin1(c.title));
        // A null expected script means the optional must come back empty.
        if (!c.script) {
            EXPECT_FALSE(script) << c.address;
            continue;
        }
        // ASSERT_TRUE ends the whole test on the first missing script, so the next line never
        // dereferences an empty optional.
        ASSERT_TRUE(script) << c.address;
        EXPECT_EQ(*script, QString::fromLatin1(c.script)) << c.address;
    }
}

// In "%%41" the first '%' is not followed by two hex digits and stays, while "%41" after it
// decodes, giving "%A". Byte runs that form valid UTF-8 decode as UTF-8 ("%C3%A9" gives é); other
// bytes are read one by one as Windows-1252, so "%E9" gives é and "%80" gives the euro sign. The
// paragraph sign becomes "\r\n" whether it comes as the single byte B6 or as UTF-8 C2 B6.
TEST(BrowserTexts, PageCallEscapes)
{
    const struct {
        const char* text;
        QString decoded;
    } cases[] = {
        {"%41%42", QStringLiteral("AB")},
        // Malformed escapes stay as written.
        {"100%", QStringLiteral("100%")},
        {"%zz%4", QStringLiteral("%zz%4")},
        {"%%41", QStringLiteral("%A")},
        // UTF-8, and bytes that are no UTF-8 as Windows-1252.
        {"%C3%A9t%C3%A9", QStringLiteral("\u00E9t\u00E9")},
        {"caf%E9", QStringLiteral("caf\u00E9")},
        {"%80", QStringLiteral("\u20AC")},
        // The paragraph sign separates lines.
        {"A%B6B", QStringLiteral("A\r\nB")},
        {"A%C2%B6B", QStringLiteral("A\r\nB")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePageCall(QString::fromLatin1(c.text)), c.decoded) << c.text;
}

// The title is upper-cased, its spaces are removed and a colon is added. An empty or blank title
// gives no prefix. So does a title that would make an address scheme such as "HTTPS:", which is
// why the "HTTP" and "h t t p" titles in PageCallsByPrefix produce no script.
TEST(BrowserTexts, TitlePrefix)
{
    EXPECT_EQ(titlePrefix(QStringLiteral("My Book")), QStringLiteral("MYBOOK:"));
    EXPECT_FALSE(titlePrefix(QString()));
    EXPECT_FALSE(titlePrefix(QStringLiteral("   ")));
    EXPECT_FALSE(titlePrefix(QStringLiteral("https")));
}

// Only the first "tavrin-ie:" is removed; a second one stays, and other addresses come back
// unchanged.
TEST(BrowserTexts, FirstLibrarySchemeRemoved)
{
    EXPECT_EQ(withoutLibraryScheme(QStringLiteral("tavrin-ie:a.htm")), QStringLiteral("a.htm"));
    EXPECT_EQ(withoutLibraryScheme(QStringLiteral("tavrin-ie:tavrin-ie:a")), QStringLiteral("tavrin-ie:a"));
    EXPECT_EQ(withoutLibraryScheme(QStringLiteral("http://x/")), QStringLiteral("http://x/"));
}

TEST(BrowserTexts, JavaScriptStringsRoundTrip)
{
    // Quotes, backslashes, line breaks and the separators JavaScript
    // counts as line ends survive as one string literal.
    const QString hostile = QStringLiteral("He said \"hi\"\\ </script>\r\nline\u2028two'\u0001");
    // The literal must be one quoted JavaScript string whose escapes also parse as JSON.
    const QString literal = jsString(hostile);
    // Neither U+2028 nor a raw line feed may appear unescaped, or the literal would break across
    // lines in a script.
    EXPECT_FALSE(literal.contains(QChar(0x2028)));
    EXPECT_FALSE(literal.contains(u'\n'));
    // Wrapping the literal in brackets gives a one-element JSON array. Parsing it back proves the
    // literal is double-quoted and uses only escapes JSON accepts, and comparing proves that
    // nothing was lost.
    const QJsonDocument back = QJsonDocument::fromJson((u'[' + literal + u']').toUtf8());
    ASSERT_TRUE(back.isArray());
    EXPECT_EQ(back.array().at(0).toString(), hostile);
}

TEST(BrowserTexts, ElementScriptSplitsFrameAndElement)
{
    // The frame and element names are split at the dot and each part is trimmed, so " main . field
    // " becomes "main" and "field". The value and the two flags follow as written.
    const QString s = elementScript(QStringLiteral(" main . field "), QStringLiteral("v"), true, false);
    // On failure the last 60 characters of the script are printed, which is where the argument
    // list sits.
    EXPECT_TRUE(s.endsWith(QStringLiteral("(\"main\",\"field\",\"v\",true,false)"))) << qPrintable(s.right(60));
    // With no dot the frame is empty and the whole name is the element; a null value becomes "".
    const QString whole = elementScript(QStringLiteral("field"), QString(), false, false);
    EXPECT_TRUE(whole.endsWith(QStringLiteral("(\"\",\"field\",\"\",false,false)")));
}

TEST(BrowserTexts, PageScriptReplacesBars)
{
    // Each '|' becomes a carriage return inside the quoted string. It is written as the
    // two-character escape \r, so "a=1|b=2" shows up as "a=1\rb=2" with a backslash.
    const QString s = pageScript(QStringLiteral("a=1|b=2"));
    EXPECT_TRUE(s.contains(QStringLiteral("\"a=1\\rb=2\""))) << qPrintable(s);
}

}  // namespace
}  // namespace tavrin::test
