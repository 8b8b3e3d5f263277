// The find dialog's search in a running publication: the stages and their
// order over a small publication (tests/search/stages), the scopes, the
// dialog as the dialog door sees it, and the hit held weakly.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QTextEdit>

#include "actions/registry_store.h"
#include "app/command_line.h"
#include "app/runtime.h"
#include "hosts/publication_clock.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "search/text_search.h"
#include "support/temp_folder.h"
#include "tools/pack/packer.h"
#include "variables/variable_store.h"
#include "window/runtime_dialogs.h"
#include "window/page_list.h"
#include "window/work_form.h"

namespace tavrin::test {
namespace {

// Answers the dialogs from a queue (nothing queued: as left alone) and
// writes each as "TITLE|TEXT -> ANSWER".
class QueuedDialogs final : public RuntimeDialogs {
public:
    DialogResult show(const DialogRequest& request) override
    {
        const DialogResult result =
            answers.isEmpty() ? dialogDefaultResult(request) : dialogResultForAnswer(request, answers.takeFirst());
        shown.append(request.title + u'|' + request.text + QStringLiteral(" -> ") + dialogAnswerText(request, result));
        if (request.kind == DialogKind::Find)
            findRequests.append(request);
        return result;
    }
    QStringList answers;
    QStringList shown;
    QList<DialogRequest> findRequests;
};

class FindStages : public ::testing::Test {
protected:
    FindStages()
    {
        pack::PackOptions options;
        options.sourceDir = QStringLiteral(TAVRIN_SOURCE_DIR "/tests/search/stages");
        options.output = folder.file(QStringLiteral("stages.pkg"));
        QString error;
        if (!pack::packFolder(options, &error))
            ADD_FAILURE() << "packing failed: " << qPrintable(error);
        runtime = std::make_unique<Runtime>(RuntimeHosts{clock, dialogs, registry});
        StartupOptions start = Runtime::startupOptions(
            parseCommandLine({QStringLiteral("DIVava5"), QStringLiteral("/R"), options.output}, QString()));
        start.instanceSocket.clear();
        start.singleInstance = false;
        start.showSplash = false;
        EXPECT_EQ(runtime->form().createPublication(start), StartResult::Started);
        runtime->form().completeStartWithoutPaint();
        settle();
    }
    ~FindStages() override { runtime.reset(); }

    TextSearch& search() { return dynamic_cast<TextSearch&>(*runtime->interpreter().services().search); }
    void run(const QString& script)
    {
        runtime->interpreter().runScript(script, 0, event_kind::Startup, object_type::Publication, QString());
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    QString page() const { return runtime->form().currentPageName(); }
    // The hit as "NAME@POSITION on PAGE", or "none" (as a std::string,
    // which a failure prints readably).
    std::string hit()
    {
        if (search().hitName().isEmpty())
            return "none";
        return QStringLiteral("%1@%2 on %3").arg(search().hitName()).arg(search().hitPosition()).arg(page()).toStdString();
    }

    TempFolder folder;
    VirtualClock clock;
    QueuedDialogs dialogs;
    MemoryRegistryStore registry;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(FindStages, AllPagesStageByStage)
{
    // Find First, then Find Next until nothing is left. The reason for each
    // hit is beside it.
    const char* const hits[] = {
        "MasterNote@7 on One",  // the master page's objects come first on a page that shows it
        "Btn@-1 on One",        // a caption holding the text: the whole object
        "Story@0 on One",       // rich text, case ignored; Find Next passed over Btn (and its scripts)
        "Story@11 on One",      // the hidden "gold" is skipped (hidden text is one object character of the document)
        "List@1 on One",        // the item's index; "Away" lies outside the page and is not searched
        "LINKED.RTF@7 on One",  // the file a hyperlink of Story would show, searched after the objects
        "MasterNote@7 on Two",  // the master page again, for the next page that shows it
        "Edit@3 on Two",
        "Edit@14 on Two",
        "NOTES.TXT@5 on Two",  // the page's enter script's text window
        "MasterNote@7 on Three",  // page Three shows the master page too; its own button holds no "gold"
        "none",                   // the search ends
    };
    run(QStringLiteral(R"(FindFirst "gold" "ALL")"));
    for (const char* expected : hits) {
        EXPECT_EQ(hit(), std::string(expected));
        run(QStringLiteral("FindNext"));
    }
    // The end: the not-found message, and the next Find Next starts over.
    EXPECT_TRUE(dialogs.shown.contains(QStringLiteral("Find|The text was not found. -> OK"))) << qPrintable(dialogs.shown.join(u'\n'));
    EXPECT_EQ(hit(), "MasterNote@7 on One");
}

TEST_F(FindStages, AHitInATextFileOpensItsTextWindowWithTheHitSelected)
{
    run(QStringLiteral(R"(FindFirst "linked" "One")"));
    ASSERT_EQ(hit(), "LINKED.RTF@0 on One");
    auto* window = qobject_cast<QTextEdit*>(search().hitWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Links"));
    EXPECT_EQ(window->textCursor().selectedText(), QStringLiteral("linked"));
    // Closing the window under the search is safe: the next step finds
    // the window gone and goes on.
    run(QStringLiteral(R"(CloseWindow "linked.rtf")"));
    settle();
    EXPECT_EQ(search().hitWindow(), nullptr);
    run(QStringLiteral("FindNext"));
    EXPECT_EQ(hit(), "none");
}

TEST_F(FindStages, Scopes)
{
    const struct {
        const char* script;
        const char* hit;
        const char* lastError;
    } cases[] = {
        {R"(FindFirst "edit" "")", "none", ""},                  // the current page (One) only: no edit there
        {R"(FindFirst "NO GOLD" "current")", "none", ""},
        {R"(FindFirst "no gold" "Three|two")", "Edit@0 on Two", ""},  // names in any case, in order
        {R"(FindFirst "nothing" "Nowhere|Three")", "none", "\"Nowhere\"||This page does not exist."},
        {R"(FindFirst "nothing" "Three")", "Plain@-1 on Three", ""},
        {R"(FindFirst "" "ALL")", "none", ""},  // an empty text finds nothing
    };
    for (const auto& c : cases) {
        runtime->variables().assignVariable(QStringLiteral("LastError"), QString());
        run(QString::fromUtf8(c.script));
        EXPECT_EQ(hit(), std::string(c.hit)) << c.script;
        EXPECT_EQ(runtime->variables().lookupVariable(QStringLiteral("LastError")), QString::fromUtf8(c.lastError))
            << c.script;
    }
    // A missing page is reported without the not-found message; the other
    // misses show it.
    EXPECT_EQ(dialogs.shown.filter(QStringLiteral("not found")).size(), 3) << qPrintable(dialogs.shown.join(u'\n'));
}

// A hit on a button is flashed: 8 pauses of 50 ms that hold the main
// thread (their time is owed to the clock: nothing ran meanwhile). An edit
// field shows its selection instead.
TEST_F(FindStages, TheFlashPausesWithoutRunningAnything)
{
    (void)clock.takeOwed();
    run(QStringLiteral(R"(FindFirst "button" "One")"));
    ASSERT_EQ(hit(), "Btn@-1 on One");
    EXPECT_EQ(clock.takeOwed(), 8 * 50);
    run(QStringLiteral(R"(FindFirst "no gold" "Two")"));
    ASSERT_EQ(hit(), "Edit@0 on Two");
    EXPECT_EQ(clock.takeOwed(), 0);
}

// The dialog's next showing keeps clear of the hit: a button's rectangle on
// the screen, the found word of a text.
TEST_F(FindStages, TheDialogIsToldWhereTheHitIs)
{
    dialogs.answers = {QStringLiteral("button"), QStringLiteral("Close")};
    run(QStringLiteral(R"(Find "One")"));
    ASSERT_EQ(dialogs.findRequests.size(), 2);
    EXPECT_TRUE(dialogs.findRequests.at(0).keepClear.isEmpty());
    const QPoint page = runtime->form().pageList()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dialogs.findRequests.at(1).keepClear, QRect(page + QPoint(10, 10), QSize(100, 30)));
    // Story (10, 50, 280 by 40) holds "and" on its first line; shown, as
    // the text is laid out for its view then.
    runtime->form().show();
    settle();
    run(QStringLiteral(R"(FindFirst "and" "One")"));
    ASSERT_EQ(hit(), "Story@5 on One");
    const QRect word = search().keepClear();
    const QPoint shownPage = runtime->form().pageList()->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(QRect(shownPage + QPoint(10, 50), QSize(280, 40)).contains(word)) << word.x() << "," << word.y();
    EXPECT_GT(word.width(), 10);
    EXPECT_LT(word.height(), 30);
    // A search that ends without a hit has nothing to keep clear of.
    run(QStringLiteral("FindNext"));
    EXPECT_TRUE(search().keepClear().isEmpty());
}

TEST_F(FindStages, TheDialogStaysUntilClosedAndKeepsItsText)
{
    dialogs.answers = {QStringLiteral("gold"), QStringLiteral("Find Next"), QStringLiteral("Close")};
    run(QStringLiteral(R"(Find "ALL")"));
    ASSERT_EQ(dialogs.findRequests.size(), 3);
    const DialogRequest& first = dialogs.findRequests.at(0);
    EXPECT_EQ(first.title, QStringLiteral("Find"));
    EXPECT_EQ(first.buttons, (QStringList{QStringLiteral("Find"), QStringLiteral("Find Next"), QStringLiteral("Close")}));
    EXPECT_EQ(first.initialText, QString());
    EXPECT_FALSE(first.searching);
    // Shown again after each search, with the text typed and Find Next open.
    EXPECT_EQ(dialogs.findRequests.at(1).initialText, QStringLiteral("gold"));
    EXPECT_TRUE(dialogs.findRequests.at(1).searching);
    EXPECT_EQ(hit(), "Btn@-1 on One");
    EXPECT_TRUE(search().dialogExists());
    // Closed by the reader it is only hidden: Find Next goes on, and the
    // next Find shows the stored text in upper case.
    run(QStringLiteral("FindNext"));
    EXPECT_EQ(hit(), "Story@0 on One");
    dialogs.findRequests.clear();
    run(QStringLiteral(R"(Find "ALL")"));
    ASSERT_EQ(dialogs.findRequests.size(), 1);
    EXPECT_EQ(dialogs.findRequests.at(0).initialText, QStringLiteral("GOLD"));
    // CloseWindow "FIND" frees it: Find Next does nothing any more.
    run(QStringLiteral(R"(CloseWindow "FIND")"));
    EXPECT_FALSE(search().dialogExists());
    run(QStringLiteral("FindNext"));
    EXPECT_EQ(hit(), "none");
}

}  // namespace
}  // namespace tavrin::test
