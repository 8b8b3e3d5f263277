// Text objects, scrolling articles and linked articles: the inner control's
// life with the page, live variable fields, hyperlinks (scripts with the
// line-break mark, bookmark jumps), caret-code files, the saved scroll
// position, ApplyFont, and chains flowing through their frames.
#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include "description/object_limits.h"
#include "object_fixture.h"
#include "objects/article.h"
#include "objects/flow_progress.h"
#include "objects/linked_article.h"
#include "objects/object_catalogue.h"
#include "objects/rich_text_view.h"
#include "objects/text_object.h"
#include "richtext/rich_text_format.h"
#include "richtext/text_loading.h"
#include "richtext/variable_fields.h"

namespace tavrin::test {
namespace {

// Type numbers passed to f.make; each test casts the result to the class of that type.
constexpr int kText = 8, kArticle = 2, kLinked = 24;

// Sets the variable and tells the objects that show it, as the window does.
void changeVariable(ObjectFixture& f, const QString& name, const QString& value)
{
    f.store.assignVariable(name, value);
    // Dependents are indexed by the upper-cased, bracketed name, e.g. "Name" becomes "[NAME]", the
    // same form fieldNames reports. Without the notice the store would change but no shown text
    // would.
    const QString key = u'[' + name.toUpper() + u']';
    for (TTavrinObj* o : f.context.index().dependents(key))
        o->notice(ObjectNotice::VariableChanged, key);
}

QString shown(TSpecialWPRichText* view)
{
    // Empty for a null view, i.e. an object whose page has not been entered.
    return view ? richtext::visibleText(*view->document()) : QString();
}

// Clicks the middle of the first character of `word` in the view.
void clickWord(TSpecialWPRichText* view, const QString& word)
{
    ASSERT_TRUE(view);
    QTextCursor c = view->document()->find(word);
    ASSERT_FALSE(c.isNull()) << qPrintable(word);
    // find() selects the whole word; moving to one past its start makes cursorRect the caret
    // between the first and second characters.
    c.setPosition(c.selectionStart() + 1);
    const QRect caret = view->cursorRect(c);
    // Two pixels left of that caret lands inside the first character, so the click hits the word
    // itself.
    const QPoint at(caret.left() - 2, caret.center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Press then release, sent straight to the viewport and not routed through the window. The
        // release reports no buttons held.
        QMouseEvent e(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    }
}

struct Files {
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The QFile closes on return, so the bytes are on disk before an object reads them.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// --- text object ------------------------------------------------------------------

TEST(TextObject, ControlLivesWhileThePageIsShown)
{
    ObjectFixture f;
    TestPage page({200, 100});
    auto* t = static_cast<TTavrinText*>(
        f.make(kText, &page, {10, 10, 150, 60},
               {{"Txt", QStringLiteral("{\\rtf1 Hello {\\b bold} world}")}, {"HorzMargin", 5}, {"VertMargin", 3}}));
    // No inner control exists before the page is entered.
    EXPECT_FALSE(t->richText());
    t->notice(ObjectNotice::PageEnter, {});
    ASSERT_TRUE(t->richText());
    EXPECT_EQ(shown(t->richText()), QStringLiteral("Hello bold world"));
    // Inside the border (1) and the margins.
    EXPECT_EQ(t->richText()->geometry(), QRect(6, 4, 138, 52));
    t->notice(ObjectNotice::PageLeave, {});
    // Leaving drops the control, but the object's own text is kept unchanged.
    EXPECT_FALSE(t->richText());
    EXPECT_EQ(t->txt(), QStringLiteral("{\\rtf1 Hello {\\b bold} world}"));
    // Plain text is shown as it is.
    setObjectProperty(*t, "Txt", QStringLiteral("just plain\r\nsecond"));
    t->notice(ObjectNotice::PageEnter, {});
    EXPECT_EQ(shown(t->richText()), QStringLiteral("just plain\nsecond"));
}

// A text of one unbroken word millions of characters long (a hostile
// description) is laid out only up to the layout limit; the object's text
// stays whole. Plain text and RTF alike.
TEST(TextObject, LaysOutAtMostTheLayoutLimit)
{
    ObjectFixture f;
    TestPage page({200, 100});
    // A 2 MiB word with no break points; the RTF variant wraps the same word in a minimal RTF
    // group.
    const QString word(2 * 1024 * 1024, u'x');
    for (const QString& text : {word, QStringLiteral("{\\rtf1 ") + word + u'}'}) {
        auto* t = static_cast<TTavrinText*>(f.make(kText, &page, {0, 0, 150, 60}, {{"Txt", text}}));
        t->notice(ObjectNotice::PageEnter, {});
        ASSERT_TRUE(t->richText());
        const QString laid = shown(t->richText());
        // The laid-out text lies within two characters below the limit, while txt() still holds
        // all of it.
        EXPECT_LE(laid.size(), kMaxLaidOutTextLength);
        EXPECT_GE(laid.size(), kMaxLaidOutTextLength - 2);
        EXPECT_TRUE(laid.startsWith(QStringLiteral("xxxx")));
        EXPECT_EQ(t->txt(), text);
    }
}

TEST(TextObject, VariableFieldsFollowTheirVariables)
{
    ObjectFixture f;
    TestPage page({200, 100});
    f.store.assignVariable(QStringLiteral("Name"), QStringLiteral("Ann"));
    auto* t = static_cast<TTavrinText*>(
        f.make(kText, &page, {0, 0, 200, 60}, {{"Txt", QStringLiteral("{\\rtf1 Hi [Name], [Other].}")}}));
    t->notice(ObjectNotice::PageEnter, {});
    // An unassigned variable shows as nothing.
    EXPECT_EQ(shown(t->richText()), QStringLiteral("Hi Ann, ."));
    // Field names come back upper-cased and bracketed, in text order.
    EXPECT_EQ(richtext::fieldNames(*t->richText()->document()), (QStringList{"[NAME]", "[OTHER]"}));
    changeVariable(f, QStringLiteral("Name"), QStringLiteral("Bartholomew"));
    EXPECT_EQ(shown(t->richText()), QStringLiteral("Hi Bartholomew, ."));
    changeVariable(f, QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_EQ(shown(t->richText()), QStringLiteral("Hi Bartholomew, x."));
    // The text itself keeps the reference.
    EXPECT_TRUE(t->txt().contains(QStringLiteral("[Name]")));
}

TEST(TextObject, HyperlinkRunsItsTargetWithLineBreaks)
{
    ObjectFixture f;
    TestPage page({300, 100});
    // Shown so the clicks reach a visible viewport.
    page.show();
    // The target: two lines joined by the line-break mark.
    auto* t = static_cast<TTavrinText*>(f.make(
        kText, &page, {0, 0, 300, 60},
        {{"Txt",
          QStringLiteral("{\\rtf1 Press {\\uldb Go}{\\v SetVar \"[A]\" \"1\"\\'b6SetVar \"[B]\" \"2\"} now}")}}));
    t->notice(ObjectNotice::PageEnter, {});
    ASSERT_TRUE(t->richText());
    EXPECT_EQ(shown(t->richText()), QStringLiteral("Press Go now"));
    clickWord(t->richText(), QStringLiteral("Go"));
    EXPECT_EQ(f.var("HyperlinkClickedText"), QStringLiteral("Go"));
    // The clicked text is recorded at once, but the script runs only once pending events are
    // processed by settle().
    EXPECT_EQ(f.var("A"), QString());  // deferred
    ObjectFixture::settle();
    EXPECT_EQ(f.var("A"), QStringLiteral("1"));
    EXPECT_EQ(f.var("B"), QStringLiteral("2"));
    // A click beside the link runs nothing.
    f.store.assignVariable(QStringLiteral("A"), QStringLiteral("0"));
    clickWord(t->richText(), QStringLiteral("now"));
    ObjectFixture::settle();
    EXPECT_EQ(f.var("A"), QStringLiteral("0"));
}

// A text taller than its object shows its first line after every load,
// refresh and page enter, and a hyperlink there takes a click given to the
// window at the link's place (routed by Qt as real input is, so a link
// scrolled out of view cannot be hit).
TEST(TextObject, TallTextShowsItsFirstLineAndItsLinkCanBeClicked)
{
    ObjectFixture f;
    TestPage page({300, 120});
    QString rtf = QStringLiteral("{\\rtf1 {\\uldb Start}{\\v SetVar \"[A]\" \"1\"} here");
    for (int i = 2; i <= 30; ++i)
        rtf += QStringLiteral("\\par line %1").arg(i);
    rtf += u'}';
    // 30 paragraphs at 50 px high make the text taller than its object, so there is somewhere to
    // scroll.
    auto* t = static_cast<TTavrinText*>(f.make(kText, &page, {10, 10, 200, 50}, {{"Txt", rtf}}));
    // The page is entered before it is shown, as the window does it.
    t->notice(ObjectNotice::PageEnter, {});
    page.show();
    ASSERT_TRUE(page.windowHandle());

    const auto firstLineShownAndLinkWorks = [&](const char* when) {
        SCOPED_TRACE(when);
        ObjectFixture::settle();
        TSpecialWPRichText* view = t->richText();
        ASSERT_TRUE(view);
        // Without overflow a scroll value of 0 would prove nothing.
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the text must be taller than the object";
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        EXPECT_EQ(view->firstVisibleLine(), 0);
        QTextCursor c = view->document()->find(QStringLiteral("Start"));
        ASSERT_FALSE(c.isNull());
        c.setPosition(c.selectionStart() + 2);
        const QRect caret = view->cursorRect(c);
        EXPECT_TRUE(view->viewport()->rect().contains(caret.center())) << "the first line is out of view";
        f.store.assignVariable(QStringLiteral("A"), QStringLiteral("0"));
        // Clicking through the window handle at page coordinates lets Qt route the click as real
        // input, so a link scrolled out of view would miss.
        const QPoint at = view->viewport()->mapTo(&page, caret.center());
        QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, at);
        ObjectFixture::settle();
        EXPECT_EQ(f.var("A"), QStringLiteral("1"));
    };
    const auto scrollToEnd = [&] {
        QScrollBar* bar = t->richText()->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_GT(bar->value(), 0);
    };

    firstLineShownAndLinkWorks("page enter");
    struct Case {
        const char* when;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"refresh", [&] { t->refreshText(); }},
        {"after load", [&] { t->notice(ObjectNotice::AfterLoad, {}); }},
        {"page enter again",
         [&] {
             t->notice(ObjectNotice::PageLeave, {});
             page.hide();
             t->notice(ObjectNotice::PageEnter, {});
             page.show();
         }},
        {"font applied", [&] { t->applyFont(1); }},
    };
    for (const Case& c : cases) {
        // Scrolling to the end before each action means a case that did not reset the scroll would
        // fail the value-0 check.
        scrollToEnd();
        c.act();
        firstLineShownAndLinkWorks(c.when);
    }
}

TEST(TextObject, ApplyFontAddsOrReplacesTheStyle)
{
    ObjectFixture f;
    TestPage page({200, 100});
    auto* t = static_cast<TTavrinText*>(f.make(kText, &page, {0, 0, 200, 60},
                                               {{"Txt", QStringLiteral("{\\rtf1 {\\b bold} {\\i it}}")},
                                                {"Font.Name", QStringLiteral("DejaVu Sans")},
                                                {"Font.Size", 15},
                                                {"Font.Style", 2}}));
    // Without a control the change waits for the page.
    t->applyFont(1);
    EXPECT_EQ(t->pendingFontChange(), 1);
    EXPECT_EQ(t->txt(), QStringLiteral("{\\rtf1 {\\b bold} {\\i it}}"));
    t->notice(ObjectNotice::PageEnter, {});
    auto formatOf = [&](const QString& word) {
        QTextCursor c = t->richText()->document()->find(word);
        return c.charFormat();
    };
    // Mode 1 adds the object's font to each run: "bold" keeps its weight and gains italic
    // (Font.Style 2 comes out as italic here) and the DejaVu Sans family.
    EXPECT_EQ(formatOf("bold").fontWeight(), QFont::Bold);  // added: bold stays, italic added
    EXPECT_TRUE(formatOf("bold").fontItalic());
    EXPECT_EQ(formatOf("bold").fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    // Mode 2 replaces: italic only, and the text is saved back as RTF.
    t->applyFont(2);
    EXPECT_TRUE(t->txt().startsWith(QStringLiteral("{\\rtf")));
    EXPECT_NE(formatOf("bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf("it").fontItalic());
    // Loose tolerance, since the point size goes through a pixel-based round trip.
    EXPECT_NEAR(formatOf("it").fontPointSize(), 15.0, 0.3);
}

// --- article ------------------------------------------------------------------------

TEST(Article, LoadsCaretCodeTextWithFieldsAndHiddenBookmarks)
{
    ObjectFixture f;
    Files files;
    // Caret code: ^B…^b is bold, [Who] is a live field, a single CRLF becomes a space, a blank
    // line starts a new paragraph and ^MEnd^m is a hidden bookmark.
    const QString path =
        files.write(QStringLiteral("story.txt"), "^BTitle^b for [Who]\r\nmore text\r\n\r\n^MEnd^mLast words\r\n");
    f.store.assignVariable(QStringLiteral("Who"), QStringLiteral("you"));
    TestPage page({300, 200});
    auto* a = static_cast<TTavrinArticle*>(f.make(kArticle, &page, {0, 0, 300, 200}, {{"TextFile", path}}));
    a->notice(ObjectNotice::PageEnter, {});
    ASSERT_TRUE(a->richText());
    // Each line end leaves a trailing space: "more text" plus CRLF gives "more text " before the
    // paragraph break.
    EXPECT_EQ(shown(a->richText()), QStringLiteral("Title for you more text \nLast words "));
    EXPECT_EQ(a->richText()->document()->find(QStringLiteral("Title")).charFormat().fontWeight(), QFont::Bold);
    changeVariable(f, QStringLiteral("Who"), QStringLiteral("them"));
    EXPECT_EQ(shown(a->richText()), QStringLiteral("Title for them more text \nLast words "));
    // A missing file leaves the article empty, without a message.
    setObjectProperty(*a, "TextFile", files.dir.filePath(QStringLiteral("missing.rtf")));
    // Setting a file that does not exist clears what is shown.
    EXPECT_EQ(shown(a->richText()), QString());
}

TEST(Article, FileNameWithVariablesReloadsWhenTheyChange)
{
    ObjectFixture f;
    Files files;
    files.write(QStringLiteral("a.rtf"), "{\\rtf1 first}");
    files.write(QStringLiteral("b.rtf"), "{\\rtf1 second}");
    f.store.assignVariable(QStringLiteral("Which"), QStringLiteral("a"));
    TestPage page({300, 200});
    auto* a = static_cast<TTavrinArticle*>(
        f.make(kArticle, &page, {0, 0, 300, 200},
               {{"TextFile", QDir(files.dir.path()).filePath(QStringLiteral("[Which].rtf"))}}));
    a->notice(ObjectNotice::PageEnter, {});
    EXPECT_EQ(shown(a->richText()), QStringLiteral("first"));
    changeVariable(f, QStringLiteral("Which"), QStringLiteral("b"));
    EXPECT_EQ(shown(a->richText()), QStringLiteral("second"));
}

QByteArray longText(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "Line " + QByteArray::number(i) + "\r\n";
    return text;
}

TEST(Article, BookmarkLinksAndTheSavedScrollPosition)
{
    ObjectFixture f;
    Files files;
    // A link to bookmark "Far" comes first, then the bookmark after 60 filler lines, then 20 more
    // lines so the bookmark can scroll to the top.
    QByteArray text = "^LTo the end=:Far^l\r\n" + longText(60) + "^MFar^mThe far place\r\n" + longText(20);
    const QString path = files.write(QStringLiteral("long.txt"), text);
    TestPage page({300, 120});
    page.show();
    auto* a = static_cast<TTavrinArticle*>(
        f.make(kArticle, &page, {0, 0, 300, 120}, {{"TextFile", path}, {"WordWrap", false}}));
    a->notice(ObjectNotice::PageEnter, {});
    ASSERT_TRUE(a->richText());
    EXPECT_EQ(a->richText()->firstVisibleLine(), 0);
    clickWord(a->richText(), QStringLiteral("To the end"));
    EXPECT_EQ(f.var("HyperlinkClickedText"), QStringLiteral("To the end"));
    const int far = a->richText()->firstVisibleLine();
    EXPECT_EQ(far, 61);  // the link line, 60 numbered lines, then the bookmark's line
    // An unknown bookmark changes nothing.
    a->jumpToBookmark(QStringLiteral("Nowhere"));
    EXPECT_EQ(a->richText()->firstVisibleLine(), far);
    // The arrow keys scroll one line.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(a->richText(), &up);
    EXPECT_EQ(a->richText()->firstVisibleLine(), far - 1);
    // Leaving and coming back restores the position.
    a->notice(ObjectNotice::PageLeave, {});
    EXPECT_FALSE(a->richText());
    // On leaving, the first visible line is kept on the object and restored on the next PageEnter.
    EXPECT_EQ(a->savedScrollPosition(), far - 1);
    a->notice(ObjectNotice::PageEnter, {});
    EXPECT_EQ(a->richText()->firstVisibleLine(), far - 1);
    // Changing the scroll bars reloads from the top.
    setObjectProperty(*a, "ScrollBars", false);
    EXPECT_EQ(a->richText()->firstVisibleLine(), 0);
    EXPECT_EQ(a->richText()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(Article, CopyGivesTheSelectionWithoutHiddenText)
{
    ObjectFixture f;
    Files files;
    const QString path = files.write(QStringLiteral("c.txt"), "See ^LMore=GotoPage \"X\"^l here\r\n");
    TestPage page({300, 100});
    auto* a = static_cast<TTavrinArticle*>(
        f.make(kArticle, &page, {0, 0, 300, 100}, {{"TextFile", path}, {"AllowCopy", true}}));
    a->notice(ObjectNotice::PageEnter, {});
    a->richText()->selectAll();
    // The link's hidden target is left out of the copy; only its visible word "More" is included.
    EXPECT_EQ(a->selectedText(), QStringLiteral("See More here "));
    // Copying is offered through a custom context menu only while AllowCopy is on.
    EXPECT_EQ(a->richText()->contextMenuPolicy(), Qt::CustomContextMenu);
    setObjectProperty(*a, "AllowCopy", false);
    EXPECT_EQ(a->richText()->contextMenuPolicy(), Qt::NoContextMenu);
}

// --- linked articles --------------------------------------------------------------------

struct RecordingProgress : FlowProgress {
    // Not owned; it points at the fixture's progress list.
    QStringList* log;
    explicit RecordingProgress(QStringList* l) : log(l) {}
    void start(int frames) override { log->append(QStringLiteral("start %1").arg(frames)); }
    void advance() override { log->append(QStringLiteral("advance")); }
};

class LinkedArticles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every flow in these tests reports into the progress list instead of a real progress
        // display.
        setFlowProgressFactory([this] { return std::make_unique<RecordingProgress>(&progress); });
    }
    // Reset so later tests do not get a progress object writing into this fixture's list after it
    // is destroyed.
    void TearDown() override { setFlowProgressFactory({}); }

    TTavrinLinkedArticle* frame(QWidget* page, QRect r, const QString& file)
    {
        return static_cast<TTavrinLinkedArticle*>(f.make(kLinked, page, r, {{"TextFile", file}}));
    }
    // Shows the frame's share whether or not its page is entered: the control's text if it exists,
    // otherwise txt() loaded into a scratch document.
    static QString frameText(TTavrinLinkedArticle* a)
    {
        if (a->richText())
            return shown(a->richText());
        QTextDocument doc;
        richtext::loadText(doc, a->txt().toLatin1());
        return richtext::visibleText(doc);
    }

    ObjectFixture f;
    Files files;
    QStringList progress;
};

TEST_F(LinkedArticles, TextFlowsThroughTheFramesInOrder)
{
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += "Paragraph " + QByteArray::number(i) + "\r\n\r\n";
    const QString path = files.write(QStringLiteral("flow.txt"), text);
    QWidget window;
    TestPage one({200, 100}, 0xFFFFFF), two({200, 100}, 0xFFFFFF);
    one.setParent(&window);
    two.setParent(&window);
    auto* a = frame(&one, {0, 0, 150, 60}, path);
    auto* b = frame(&two, {0, 0, 150, 60}, path);
    // a, b and c share one file and become one chain in creation order; "other" has its own file
    // and stays out.
    auto* c = frame(&two, {0, 60, 150, 400}, path);
    auto* other = frame(&one, {0, 60, 150, 30}, QStringLiteral("other.rtf"));
    // Only the first page is entered; b and c flow while their control does not exist.
    a->notice(ObjectNotice::PageEnter, {});  // the first page is shown
    for (TTavrinLinkedArticle* x : {a, b, c, other})
        x->notice(ObjectNotice::AfterLoad, {});
    EXPECT_EQ(a->linkNext(), b);
    EXPECT_EQ(b->linkPrev(), a);
    EXPECT_EQ(c->linkPrev(), b);
    EXPECT_EQ(c->linkNext(), nullptr);
    EXPECT_EQ(other->linkPrev(), nullptr);
    // One start with three frames, then one advance for each frame after the first.
    EXPECT_EQ(progress, (QStringList{"start 3", "advance", "advance"}));
    const QString first = frameText(a), second = frameText(b), third = frameText(c);
    EXPECT_TRUE(first.startsWith(QStringLiteral("Paragraph 0")));
    EXPECT_FALSE(second.isEmpty());
    EXPECT_FALSE(third.isEmpty());
    // Nothing lost, nothing twice.
    QString all = first + u'\n' + second + u'\n' + third;
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Paragraph %1 ").arg(i)), 1) << i;
    // The frames on the hidden page keep their share as RTF, and show it when entered.
    EXPECT_FALSE(b->richText());
    // A frame whose page is not shown holds its share as RTF in txt() and lays it out on
    // PageEnter.
    EXPECT_TRUE(b->txt().startsWith(QStringLiteral("{\\rtf")));
    b->notice(ObjectNotice::PageEnter, {});
    EXPECT_EQ(shown(b->richText()), second);
}

// The last frame of a chain takes the rest of the text, taller than itself:
// it shows the start of its share, after the flow and on page enter.
TEST_F(LinkedArticles, TheLastFrameShowsTheStartOfItsShare)
{
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "Paragraph " + QByteArray::number(i) + "\r\n\r\n";
    const QString path = files.write(QStringLiteral("tall.txt"), text);
    TestPage page({200, 200});
    auto* a = frame(&page, {0, 0, 150, 60}, path);
    auto* b = frame(&page, {0, 100, 150, 60}, path);
    for (TTavrinLinkedArticle* x : {a, b})
        x->notice(ObjectNotice::PageEnter, {});
    for (TTavrinLinkedArticle* x : {a, b})
        x->notice(ObjectNotice::AfterLoad, {});
    const auto showsItsStart = [&](const char* when) {
        SCOPED_TRACE(when);
        ObjectFixture::settle();
        ASSERT_TRUE(b->richText());
        QScrollBar* bar = b->richText()->verticalScrollBar();
        // Forty paragraphs leave b, the last frame, with more than it can show, so a scroll value
        // of 0 is meaningful.
        ASSERT_GT(bar->maximum(), 0) << "the last frame's share must be taller than the frame";
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(a->richText()->verticalScrollBar()->value(), 0);
    };
    page.show();
    showsItsStart("after the flow");
    page.hide();
    // Leaving and re-entering rebuilds both controls, checked again below after showing.
    for (TTavrinLinkedArticle* x : {a, b})
        x->notice(ObjectNotice::PageLeave, {});
    for (TTavrinLinkedArticle* x : {a, b})
        x->notice(ObjectNotice::PageEnter, {});
    page.show();
    showsItsStart("on page enter");
}

TEST_F(LinkedArticles, SameLengthChangesInPlaceOtherwiseReflows)
{
    QByteArray text = "Count: [N] items\r\n";
    for (int i = 0; i < 20; ++i)
        text += "Filler line " + QByteArray::number(i) + "\r\n\r\n";
    const QString path = files.write(QStringLiteral("vars.txt"), text);
    f.store.assignVariable(QStringLiteral("N"), QStringLiteral("12"));
    QWidget window;
    TestPage page({200, 200});
    page.setParent(&window);
    auto* a = frame(&page, {0, 0, 150, 60}, path);
    auto* b = frame(&page, {0, 60, 150, 300}, path);
    a->notice(ObjectNotice::PageEnter, {});
    b->notice(ObjectNotice::PageEnter, {});
    a->notice(ObjectNotice::AfterLoad, {});
    b->notice(ObjectNotice::AfterLoad, {});
    // This chain's text has the field [N], yet the value reported here is 0.
    EXPECT_EQ(a->chainHasVariables(), 0);
    EXPECT_TRUE(frameText(a).startsWith(QStringLiteral("Count: 12 items")));
    EXPECT_EQ(a->flowCount(), 1);
    // "12" to "34" keeps the length, so the field text is changed in place and flowCount stays at
    // 1.
    changeVariable(f, QStringLiteral("N"), QStringLiteral("34"));
    EXPECT_TRUE(frameText(a).startsWith(QStringLiteral("Count: 34 items")));
    ObjectFixture::settle();
    EXPECT_EQ(a->flowCount(), 1);  // in place
    // "34" to "100" is one character longer, which asks for a reflow.
    changeVariable(f, QStringLiteral("N"), QStringLiteral("100"));
    // Only the frame showing the field asks; a border change of the other adds a
    // request, and one flow follows them both.
    b->setLineWidth(3);
    // The field change and b's border change each add a request; settle() then runs a single flow
    // for both, taking flowCount to 2.
    EXPECT_EQ(a->pendingReflows(), 2);
    ObjectFixture::settle();
    EXPECT_EQ(a->flowCount(), 2);
    EXPECT_EQ(a->pendingReflows(), 0);
    EXPECT_TRUE(frameText(a).startsWith(QStringLiteral("Count: 100 items")));
}

TEST(LinkedArticleLayout, CutOverflowKeepsWhatFits)
{
    QTextDocument doc;
    // The document gets the same setup the view uses, so its line heights match a real frame.
    TSpecialWPRichText::prepareDocument(doc);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    doc.setDefaultFont(font);
    doc.setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    const qreal line = doc.documentLayout()->blockBoundingRect(doc.begin()).height();
    // Worked: a height of two lines plus one pixel keeps "one" and "two"; the rest moves into the
    // returned overflow document.
    auto overflow = TTavrinLinkedArticle::cutOverflow(doc, QSize(200, int(line * 2 + 1)));
    ASSERT_TRUE(overflow);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(overflow->toPlainText(), QStringLiteral("three\nfour"));
    // When everything fits, nothing is returned.
    EXPECT_FALSE(TTavrinLinkedArticle::cutOverflow(doc, QSize(200, 500)));
}

}  // namespace
}  // namespace tavrin::test
