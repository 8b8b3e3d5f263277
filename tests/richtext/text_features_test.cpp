// What the text objects use of the engine: loading either kind of text,
// visible text, bookmarks, hyperlinks, variable fields and search.
#include <gtest/gtest.h>

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>

#include "richtext/rich_text_format.h"
#include "richtext/rtf_writer.h"
#include "richtext/text_loading.h"
#include "richtext/text_search.h"
#include "richtext/variable_fields.h"
#include "richtext_fixtures.h"

namespace {

using namespace tavrin::richtext;
using tavrin::test::describe;
using tavrin::test::readDocument;

TEST(TextLoading, DetectsTheKindOfText)
{
    // Each case gives the bytes, the requested kind, whether RTF is expected to have been
    // detected, and the plain text the document must end up with. Leading white space still counts
    // as RTF, CR LF and a lone CR both become a newline, and the Plain kind keeps RTF source as
    // literal text.
    const struct {
        const char* name;
        QByteArray bytes;
        TextKind kind;
        bool rtf;
        const char* text;
    } cases[] = {
        {"rtf", "{\\rtf1 \\b x}", TextKind::Automatic, true, "x"},
        {"rtf after white space", "\r\n {\\rtf1 x}", TextKind::Automatic, true, "x"},
        {"plain with CR LF", "one\r\ntwo\r\n", TextKind::Automatic, false, "one\ntwo\n"},
        {"plain with LF and CR", "a\nb\rc", TextKind::Automatic, false, "a\nb\nc"},
        {"plain in Windows-1252", "caf\xe9 \x80", TextKind::Automatic, false, "café €"},
        {"plain in UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "caf\xc3\xa9",
         TextKind::Automatic, false, "café"},
        {"rtf text loaded as plain", "{\\rtf1 x}", TextKind::Plain, false, "{\\rtf1 x}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        const LoadResult r = loadText(doc, c.bytes, c.kind);
        // Every case here must load; only the forced-RTF load below is expected to fail.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.wasRtf, c.rtf);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
    }
    QTextDocument doc;
    // Forcing the RTF kind on bytes that are not RTF fails instead of falling back to plain text,
    // and the result carries an error message.
    const LoadResult bad = loadText(doc, "plain", TextKind::Rtf);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST(TextLoading, PlainTextInAnotherCodePage)
{
    QTextDocument doc;
    RtfReadOptions options;
    // The code page in the read options also governs plain text loaded with the Automatic kind,
    // not only RTF.
    options.codePage = 1251;
    loadText(doc, "\xcf\xf0\xe8", TextKind::Automatic, options);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("При"));
}

TEST(TextLoading, VisibleTextLeavesOutHiddenTextAndMarks)
{
    // \v starts hidden text that runs until \plain; the space after \plain is its delimiter and
    // the next space is text, so the visible text reads "More a", followed by "b" once the
    // bookmark mark is dropped. \line and \par both become a newline.
    auto doc = readDocument(R"({\rtf1 \uldb More\v GotoPage "Two"\plain  a{\*\bkmkstart B}b\line c\par next})");
    EXPECT_EQ(visibleText(*doc), QStringLiteral("More ab\nc\nnext"));
    QTextCursor sel(doc.get());
    sel.setPosition(2);
    // The selection spans six document positions but yields four characters: the positions taken
    // by the hidden target are left out.
    sel.setPosition(8, QTextCursor::KeepAnchor);
    EXPECT_EQ(visibleText(sel), QStringLiteral("re a"));
    // A cursor without a selection gives an empty string, not the whole document.
    EXPECT_EQ(visibleText(QTextCursor(doc.get())), QString());
}

TEST(TextLoading, Bookmarks)
{
    auto doc =
        readDocument(R"({\rtf1 intro\par {\*\bkmkstart Second}{\*\bkmkend Second}text\par{\*\bkmkstart Third}x})");
    // The result is a character position: "intro" fills 0 to 4, the paragraph break is 5, so the
    // empty bookmark before "text" sits at 6.
    EXPECT_EQ(findBookmark(*doc, QStringLiteral("Second")), 6);
    EXPECT_EQ(findBookmark(*doc, QStringLiteral("second")), 6) << "names compare without case";
    // The bookmark with only a start mark still resolves; its position lies in block 2, the third
    // paragraph.
    EXPECT_EQ(doc->findBlock(findBookmark(*doc, QStringLiteral("Third"))).blockNumber(), 2);
    EXPECT_EQ(findBookmark(*doc, QStringLiteral("Missing")), -1);
}

TEST(TextLoading, HyperlinkAtAPosition)
{
    auto doc = readDocument(
        R"({\rtf1 x \uldb M\b or\b0 e\v GotoPage "Two"\plain  y {\field{\*\fldinst HYPERLINK "http://h/"}{\fldrslt web}} z})");
    const QString text = doc->toPlainText();
    // In "x More", x is 0, the space 1 and "M" 2, so position 3 falls on the first "o"; the link
    // still reports its full extent starting at 2.
    const Hyperlink caret = hyperlinkAt(*doc, 3);
    EXPECT_EQ(caret.text, QStringLiteral("More")) << "a link spans runs of different formats";
    EXPECT_EQ(caret.target, QStringLiteral("GotoPage \"Two\""));
    EXPECT_EQ(caret.start, 2);
    const Hyperlink field = hyperlinkAt(*doc, int(text.indexOf(QLatin1String("web"))) + 1);
    EXPECT_EQ(field.text, QStringLiteral("web"));
    EXPECT_EQ(field.target, QStringLiteral("http://h/"));
    // Position 0 is plain "x", and a position far past the end gives the same no-link result
    // instead of failing.
    EXPECT_EQ(hyperlinkAt(*doc, 0).start, -1);
    EXPECT_EQ(hyperlinkAt(*doc, 100000).start, -1);
}

// Gathers the texts of the found ranges so a whole result list is compared in one expectation.
QStringList texts(const QList<TextRange>& ranges)
{
    QStringList out;
    for (const TextRange& r : ranges)
        out << r.text;
    return out;
}

TEST(VariableFields, FindsReferences)
{
    // Balanced nesting is kept whole, an unbalanced opening leaves only the innermost closed pair,
    // protected or hidden text is never a reference, a paragraph break ends a candidate, a stray
    // "]" is ignored, and protected text inside brackets cancels the pair around it. A format
    // change inside keeps the reference, and the space after \b is only its delimiter, so the text
    // reads "[Bold part]".
    const struct {
        const char* rtf;
        QStringList refs;
    } cases[] = {
        {R"({\rtf1 Count: [Count] of [Total].})", {"[Count]", "[Total]"}},
        {R"({\rtf1 nested [A[B]] stays whole})", {"[A[B]]"}},
        {R"({\rtf1 unbalanced [A[B] only the inner})", {"[B]"}},
        {R"({\rtf1 open [A and never closed})", {}},
        {R"({\rtf1 {\protect [P]} [Q]})", {"[Q]"}},
        {R"({\rtf1 {\v [Hidden]} [Shown]})", {"[Shown]"}},
        {R"({\rtf1 [Split\par Across]})", {}},
        {R"({\rtf1 [Bold \b part] ok})", {"[Bold part]"}},
        {R"({\rtf1 stray ] then [A] ] and [B]})", {"[A]", "[B]"}},
        {R"({\rtf1 [[A] and [[B]]})", {"[A]", "[[B]]"}},
        {R"({\rtf1 [A{\protect x}B] [C{\protect ]}D]})", {}},
        {R"({\rtf1 [X {\protect p} [Y]]})", {"[Y]"}},
    };
    for (const auto& c : cases) {
        auto doc = readDocument(c.rtf);
        EXPECT_EQ(texts(findVariableReferences(*doc)), c.refs) << c.rtf;
    }
}

// A hostile text of unmatched "[" (a description line may hold millions):
// each one is looked at once, not rescanned to the end of the paragraph.
TEST(VariableFields, ManyUnmatchedOpeningBrackets)
{
    QTextDocument doc;
    // 400000 "[" followed by "[Last]": the only closed pair starts right after the run, so its
    // start is 400000, and the trailing "[" is left unmatched.
    QString text(400000, QLatin1Char('['));
    text += QStringLiteral("[Last] and [");
    doc.setPlainText(text);
    const QList<TextRange> refs = findVariableReferences(doc);
    ASSERT_EQ(refs.size(), 1);
    EXPECT_EQ(refs[0].text, QStringLiteral("[Last]"));
    EXPECT_EQ(refs[0].start, 400000);
}

TEST(VariableFields, CreateRefreshAndLookUp)
{
    auto doc = readDocument(R"({\rtf1 You have \b [Count]\b0  of [total] points; [Count] again.})");
    QStringList asked;
    // The callback is called once per occurrence with the name upper-cased, so "[Count]" is asked
    // twice as "[COUNT]"; the return value is the text put in place of each reference.
    const int made = createVariableFields(*doc, [&](const QString& name) {
        asked << name;
        return name == QLatin1String("[COUNT]") ? QStringLiteral("12") : QStringLiteral("40");
    });
    // Three fields are made from three references, even though two of them share a name.
    EXPECT_EQ(made, 3);
    EXPECT_EQ(asked.count(QStringLiteral("[COUNT]")), 2);
    EXPECT_TRUE(asked.contains(QStringLiteral("[TOTAL]"))) << "field names are upper-cased";
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("You have 12 of 40 points; 12 again."));
    EXPECT_EQ(
        describe(*doc),
        QStringLiteral("You have |12{b field:[COUNT]}| of |40{field:[TOTAL]}| points; |12{field:[COUNT]}| again."));
    // Each field name is listed once, however many occurrences it has.
    EXPECT_EQ(fieldNames(*doc), (QStringList{"[COUNT]", "[TOTAL]"}));
    // "total" finds "[TOTAL]", so the match ignores case; no match gives an empty string.
    EXPECT_EQ(findFieldContaining(*doc, QStringLiteral("total")), QStringLiteral("[TOTAL]"));
    EXPECT_EQ(findFieldContaining(*doc, QStringLiteral("none")), QString());
    EXPECT_EQ(fieldText(*doc, QStringLiteral("[COUNT]")), QStringLiteral("12"));

    // A refresh rewrites every occurrence of the name and returns whether any field of that name
    // exists.
    EXPECT_TRUE(refreshField(*doc, QStringLiteral("[COUNT]"), QStringLiteral("1234")));
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("You have 1234 of 40 points; 1234 again."));
    EXPECT_EQ(
        describe(*doc),
        QStringLiteral("You have |1234{b field:[COUNT]}| of |40{field:[TOTAL]}| points; |1234{field:[COUNT]}| again."))
        << "the field keeps its format";
    // An unknown name returns false and leaves the document unchanged.
    EXPECT_FALSE(refreshField(*doc, QStringLiteral("[NONE]"), QStringLiteral("x")));

    // An empty value keeps the field, so it can be refreshed later.
    EXPECT_TRUE(refreshField(*doc, QStringLiteral("[TOTAL]"), QString()));
    EXPECT_EQ(fieldText(*doc, QStringLiteral("[TOTAL]")), QString());
    EXPECT_TRUE(refreshField(*doc, QStringLiteral("[TOTAL]"), QStringLiteral("7")));
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("You have 1234 of 7 points; 1234 again."));

    // Fields survive writing and reading, and are not references again.
    auto back = readDocument(writeRtf(*doc));
    EXPECT_EQ(fieldNames(*back), (QStringList{"[COUNT]", "[TOTAL]"}));
    EXPECT_TRUE(refreshField(*back, QStringLiteral("[COUNT]"), QStringLiteral("5")));
    EXPECT_EQ(back->toPlainText(), QStringLiteral("You have 5 of 7 points; 5 again."));
    // After the round trip the former references are fields, so none of them is found as a
    // reference.
    EXPECT_TRUE(findVariableReferences(*back).isEmpty());
}

TEST(VariableFields, ReplaceAFoundRange)
{
    auto doc = readDocument(R"({\rtf1 Dear NAME, hello})");
    QTextCursor found = findText(*doc, QStringLiteral("NAME"));
    ASSERT_FALSE(found.isNull());
    // The found selection is replaced by the value and becomes a field of the given name.
    replaceWithField(found, QStringLiteral("[USER]"), QStringLiteral("Ann"));
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("Dear Ann, hello"));
    EXPECT_EQ(fieldNames(*doc), QStringList{QStringLiteral("[USER]")});
}

TEST(TextSearch, FindsWithWildcardsAndSkipsHiddenAndProtectedText)
{
    // The hidden and protected groups each contain another "fox", so a match there would show the
    // search failing to skip them.
    auto doc =
        readDocument(R"({\rtf1 The quick brown fox{\v  hidden fox} {\protect secret fox} jumps\par over the fox})");
    const QString plain = doc->toPlainText();
    const struct {
        const char* pattern;
        int from;
        SearchOptions options;
        const char* match;  // nullptr: none
        int at;
    } cases[] = {
        {"quick", 0, {}, "quick", 4},
        {"QUICK", 0, {}, "quick", 4},
        {"QUICK", 0, {Qt::CaseSensitive, false}, nullptr, -1},
        {"q*k", 0, {}, "quick", 4},
        {"b*n f", 0, {}, "brown f", 10},
        {"secret", 0, {}, nullptr, -1},
        {"hidden", 0, {}, nullptr, -1},
        {"fox", 20, {}, "fox", int(plain.lastIndexOf(QLatin1String("fox")))},
        {"fox", int(plain.size()), {Qt::CaseInsensitive, true}, "fox", int(plain.lastIndexOf(QLatin1String("fox")))},
        {"quick*over", 0, {}, nullptr, -1},  // not across paragraphs
        {"missing", 0, {}, nullptr, -1},
        {"", 0, {}, nullptr, -1},
        {"(.*)", 0, {}, nullptr, -1},  // no regular expression syntax
    };
    for (const auto& c : cases) {
        // No match gives a null cursor; a match comes back as a selection whose start is checked.
        const QTextCursor m = findText(*doc, QString::fromUtf8(c.pattern), c.from, c.options);
        if (!c.match) {
            EXPECT_TRUE(m.isNull()) << c.pattern;
            continue;
        }
        ASSERT_FALSE(m.isNull()) << c.pattern;
        EXPECT_EQ(m.selectedText(), QString::fromUtf8(c.match)) << c.pattern;
        EXPECT_EQ(m.selectionStart(), c.at) << c.pattern;
    }
}

}  // namespace
