// The web browser object on the real web engine (under the Xvfb the test
// program started): pages from the publication's library through the
// "tavrin-ie:" scheme and from a local HTTP server on 127.0.0.1, the
// navigation scripts and their order, page calls, the bridge offered as
// window.external, form fields, document texts, pop-up trapping and the
// object freed while a script waits on its page.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "actions/action_families.h"
#include "browser/web_browser.h"
#include "description/object_properties.h"
#include "description/publication_settings.h"
#include "hosts/pending_work.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_catalogue.h"
#include "objects/object_context.h"
#include "objects/object_window.h"
#include "objects/script_objects.h"
#include "startup/container_library.h"
#include "variables/variable_store.h"
#include "publications/case_http_server.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

namespace P = property;

// The window the objects see: the publication's settings and library.
class StandInWindow final : public ObjectWindow {
public:
    // Only the settings and the library carry data. The other answers are null or false, and
    // showPage does nothing.
    TTVPageList* pages() const override { return nullptr; }
    const description::PublicationSettings& settings() const override { return settings_; }
    ContainerLibrary* library() const override { return library_; }
    ImageCache* imageCache() const override { return nullptr; }
    bool eventsSuspended() const override { return false; }
    void showPage(int) override {}
    bool closing() const override { return false; }

    // The fields are public so the fixture's SetUp can fill them directly.
    description::PublicationSettings settings_;
    ContainerLibrary* library_ = nullptr;
};

// The object actions find the one browser of the test.
class OneObject final : public ObjectHost {
public:
    // The name is compared without regard to case, so actions that name "Web" in any case reach
    // the browser. Each call wraps the object in a new script object.
    std::unique_ptr<ScriptObject> find(const QString& name) override
    {
        if (!object || object->name().compare(name, Qt::CaseInsensitive) != 0)
            return nullptr;
        return scriptObject(*object, nullptr, 1);
    }
    // A QPointer becomes null when the browser is destroyed, and find then returns nullptr.
    QPointer<TTavrinObj> object;
};

// The event loop is pumped in slices of up to 20 ms with a 5 ms sleep between them, until done()
// holds or ms milliseconds pass. done() is asked once more at the end, so a condition that turns
// true right at the deadline still counts. The default wait is 20 s.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// The "call" link's value "a%zz%20%C3%A9%25" decodes to "a%zz é%": "%zz" stays as written, "%20"
// is a space, "%C3%A9" is é and "%25" is '%'. "titled" uses the prefix made from the title "My
// Book" that SetUp sets. "erase" runs a restricted action, and "pop" opens a library page through
// window.open.
const char kPage[] = R"(<html><head><title>First page</title></head><body>
<a id="call" href="TAVRIN:SetVar%20%22[Hit]%22%20%22a%zz%20%C3%A9%25%22">call</a>
<a id="titled" href="mybook:SetVar%20%22[Titled]%22%20%22yes%22">titled</a>
<a id="erase" href="TAVRIN:FileErase%20%22nothing.txt%22">erase</a>
<a id="next" href="second.htm">next</a>
<a id="pop" href="#" onclick="window.open('tavrin-ie:popup.htm'); return false;">pop</a>
</body></html>)";

const char kSecond[] = R"(<html><head><title>Second page</title></head><body><p id="p">two</p></body></html>)";
const char kPopup[] = R"(<html><head><title>The pop-up</title></head><body>pop</body></html>)";

// One field of each kind. The option "AB" lets the test show that "AB|a" matches whole items.
const char kForm[] = R"(<html><head><title>Form</title></head><body><form>
<input type="text" name="Name" value="start">
<textarea name="Notes"></textarea>
<input type="checkbox" name="Agree">
<input type="radio" name="Size" value="Small" checked><input type="radio" name="Size" value="Large">
<select name="Pick" multiple><option value="A">A</option><option value="B">B</option><option value="AB">AB</option></select>
</form></body></html>)";

// The script runs in the head as soon as the page loads. tvSetVar takes "[Score]" with brackets,
// while tvGetVar("Score") without brackets reads the same variable. A missing variable reads as
// empty, so Seen becomes "10||". tvExecAction runs two lines separated by "\r\n", and the second
// one reads the [Score] set just before. The final FileErase shows whether restricted actions are
// allowed.
const char kBridge[] = R"(<html><head><title>Bridge</title><script>
window.external.tvSetVar("[Score]", "10");
var got = window.external.tvGetVar("Score");
window.external.tvSetVar("Seen", got + "|" + window.external.tvGetVar("[Missing]") + "|");
window.external.tvExecAction('SetVar "[Ran]" "yes"\r\nSetVar "[Ran2]" "[Score]"');
window.external.tvExecAction('FileErase "nothing.txt"');
</script></head><body>bridge</body></html>)";

class WebBrowserTest : public ::testing::Test {
protected:
    // SetUp packs five pages into a container, writes it as pub.exe in the temporary folder and
    // opens it as the library; a non-zero result fails the test. The title "My Book" gives the
    // "mybook:" prefix. The interpreter needs store_, and the context needs both of them, so they
    // are made in this order. objects_ goes into the interpreter's services so that browser
    // actions find the test's browser.
    void SetUp() override
    {
        FixtureContainer container;
        container.add("page.htm", kPage)
            .add("second.htm", kSecond)
            .add("popup.htm", kPopup)
            .add("form.htm", kForm)
            .add("bridge.htm", kBridge);
        const QString file = folder_.file(QStringLiteral("pub.exe"));
        container.writeTo(file);
        ASSERT_EQ(library_.open(file), 0);
        window_.library_ = &library_;
        window_.settings_.title = QStringLiteral("My Book");
        interpreter_ = std::make_unique<Interpreter>(store_);
        registerBuiltinActionHandlers(interpreter_->registry());
        store_.setShowErrors(false);
        context_ = std::make_unique<ObjectContext>(store_, *interpreter_);
        context_->setWindow(&window_);
        interpreter_->services().objects = objects_;
        // The shown widget is the parent passed to every browser the test makes.
        page_ = std::make_unique<QWidget>();
        page_->resize(640, 480);
        page_->show();
    }

    void TearDown() override
    {
        // The services drop objects_ first, so no action can reach a browser while it is being
        // freed.
        if (interpreter_)
            interpreter_->services().objects.reset();
        // Other top-level windows, such as a trapped pop-up, are closed before the parent widget
        // goes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != page_.get() && w->isWindow())
                w->close();
        page_.reset();
        // Queued events run before the context they may use is freed.
        QCoreApplication::processEvents();
        context_.reset();
    }

    WebEngineBrowser* make(std::initializer_list<std::pair<const char*, QVariant>> props)
    {
        // EXPECT_NE is used because a gtest ASSERT cannot appear in a function that returns a
        // value; the nullptr return covers the failure.
        TTavrinObj* o = createCatalogueObject(ObjectType::WebBrowser, page_.get(), context_.get());
        auto* browser = dynamic_cast<WebEngineBrowser*>(o);
        EXPECT_NE(browser, nullptr) << "the web engine's browser is not the catalogue's";
        if (!browser)
            return nullptr;
        // Every test script names the browser "Web".
        browser->setName(QStringLiteral("Web"));
        // The fixed geometry comes first, so the caller's properties can override it. endReading
        // is called only after all properties are set.
        for (const auto& [p, v] : {std::pair<const char*, QVariant>{"Left", 10}, {"Top", 10}, {"Width", 500},
                                   {"Height", 400}})
            setObjectProperty(*browser, p, v);
        for (const auto& [p, v] : props)
            setObjectProperty(*browser, p, v);
        browser->endReading();
        browser->show();
        // Registered last, so actions find only a browser that is fully set up.
        objects_.object = browser;
        return browser;
    }

    // The page is shown: the view is made and opens the object's address.
    void show(WebEngineBrowser* b)
    {
        // ASSERT_TRUE here leaves only this helper; callers go on after a failure.
        b->notice(ObjectNotice::PageShown, QString());
        ASSERT_TRUE(b->control());
    }

    void run(const QString& script)
    {
        // The script runs through guarded, counted as a click from the publication. The tests read
        // its results right after run returns.
        interpreter_->guarded([&] {
            interpreter_->runScript(script, 0, event_kind::ObjectClick, quint8(ObjectType::Publication),
                                    QStringLiteral("test"));
        });
    }
    // Names are looked up without brackets, while assignVariable takes them with brackets.
    QString var(const char* name) { return store_.lookupVariable(QString::fromLatin1(name)); }
    // Until nothing loads and the scripts the page caused have run.
    void settle()
    {
        // First wait until no loading work is left, then run ten rounds of posted events so
        // scripts queued by the page get to run.
        waitFor([] { return pending_work::count() == 0; });
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    bool waitVar(const char* name, const QString& value)
    {
        // Posted events are sent each round because variable changes caused by the page can arrive
        // as posted events.
        return waitFor([&] {
            QCoreApplication::sendPostedEvents();
            return var(name) == value;
        });
    }

    // Members are destroyed in reverse order, so page_ and its browsers go first. store_ outlives
    // the interpreter and context that use it, and library_ closes before folder_ removes its
    // file.
    TempFolder folder_;
    ContainerLibrary library_;
    StandInWindow window_;
    VariableStore store_;
    std::unique_ptr<Interpreter> interpreter_;
    std::unique_ptr<ObjectContext> context_;
    OneObject objects_;
    std::unique_ptr<QWidget> page_;
};

// The log letters are B for BeforeAction, A for AfterAction, b for DownloadBeginAction and c for
// DownloadCompleteAction.
TEST_F(WebBrowserTest, NavigationScriptsRunInOrderAndNotForThePagesOwnOpening)
{
    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("page.htm")},
                                {P::TitleVarName, QStringLiteral("[Title]")},
                                {P::URLVarName, QStringLiteral("[Url]")},
                                {P::BeforeAction, QStringLiteral("SetVar \"[Log]\" \"[Log]B\"")},
                                {P::AfterAction, QStringLiteral("SetVar \"[Log]\" \"[Log]A\"")},
                                {P::DownloadBeginAction, QStringLiteral("SetVar \"[Log]\" \"[Log]b\"")},
                                {P::DownloadCompleteAction, QStringLiteral("SetVar \"[Log]\" \"[Log]c\"")}});
    ASSERT_TRUE(b);
    show(b);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("First page")));
    settle();
    EXPECT_EQ(var("Log"), QStringLiteral("bcA"));  // no BeforeAction for the page's own opening
    // The address variable holds the address without the library scheme, while currentAddress
    // keeps "tavrin-ie:".
    EXPECT_EQ(var("Url"), QStringLiteral("page.htm"));
    EXPECT_EQ(b->currentAddress(), QStringLiteral("tavrin-ie:page.htm"));

    // The log is cleared so that only the next navigation's letters are compared.
    store_.assignVariable(QStringLiteral("[Log]"), QString());
    run(QStringLiteral("BrowserGoTo \"Web\" \"second.htm\""));
    ASSERT_TRUE(waitVar("Title", QStringLiteral("Second page")));
    settle();
    // A navigation started by an action runs BeforeAction first, which the first opening did not.
    EXPECT_EQ(var("Log"), QStringLiteral("BbcA"));
    EXPECT_EQ(var("Url"), QStringLiteral("second.htm"));

    // Going to the address shown does nothing.
    store_.assignVariable(QStringLiteral("[Log]"), QString());
    run(QStringLiteral("BrowserGoTo \"Web\" \"second.htm\""));
    settle();
    EXPECT_EQ(var("Log"), QString());

    // A BeforeAction that clears the address variable cancels; one that
    // names another address goes there instead.
    setObjectProperty(*b, P::BeforeAction, QStringLiteral("SetVar \"[Url]\" \"\""));
    run(QStringLiteral("BrowserGoTo \"Web\" \"page.htm\""));
    settle();
    // The title is unchanged, so the cancelled navigation never loaded page.htm.
    EXPECT_EQ(var("Title"), QStringLiteral("Second page"));
    // A property set after reading still takes effect on the next navigation.
    setObjectProperty(*b, P::BeforeAction, QStringLiteral("SetVar \"[Url]\" \"tavrin-ie:popup.htm\""));
    run(QStringLiteral("BrowserGoTo \"Web\" \"form.htm\""));
    // The BeforeAction's address wins over form.htm.
    ASSERT_TRUE(waitVar("Title", QStringLiteral("The pop-up")));

    // An empty address shows about:blank.
    run(QStringLiteral("BrowserGoTo \"Web\" \"\""));
    settle();
    EXPECT_EQ(b->currentAddress(), QStringLiteral("about:blank"));
}

TEST_F(WebBrowserTest, PageCallsRunTheirScriptsAndStayOnThePage)
{
    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("page.htm")},
                                {P::TitleVarName, QStringLiteral("[Title]")},
                                {P::EnhancedSecurity, true}});
    ASSERT_TRUE(b);
    show(b);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("First page")));
    settle();
    // Clicks are made from script; a language of "JavaScript" or "" both run the code.
    run(QStringLiteral("BrowserExecScript \"Web\" \"document.getElementById('call').click()\" \"JavaScript\""));
    // This is the "call" link's value, decoded as traced at kPage.
    ASSERT_TRUE(waitVar("Hit", QStringLiteral("a%zz \u00E9%")));
    run(QStringLiteral("BrowserExecScript \"Web\" \"document.getElementById('titled').click()\" \"\""));
    ASSERT_TRUE(waitVar("Titled", QStringLiteral("yes")));
    settle();
    // Page calls run their scripts without navigating: the address and title stay those of
    // page.htm.
    EXPECT_EQ(b->currentAddress(), QStringLiteral("tavrin-ie:page.htm"));
    EXPECT_EQ(var("Title"), QStringLiteral("First page"));

    // Enhanced security: the page's restricted action is refused.
    store_.clearLastErrorText();
    run(QStringLiteral("BrowserExecScript \"Web\" \"document.getElementById('erase').click()\" \"\""));
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents();
        return var("LastError").contains(QStringLiteral("cannot originate from a Web Browser link"));
    })) << qPrintable(var("LastError"));
}

TEST_F(WebBrowserTest, BridgeFromOwnAndRemotePages)
{
    // The remote copy of the bridge page is served over HTTP from a second temporary folder.
    TempFolder served;
    served.write(QStringLiteral("remote.htm"), kBridge);
    CaseHttpServer server(served.path());
    // Port 0 means the server did not start.
    ASSERT_NE(server.port(), 0);

    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("bridge.htm")},
                                {P::TitleVarName, QStringLiteral("[Title]")},
                                {P::EnhancedSecurity, false}});
    ASSERT_TRUE(b);
    show(b);
    // Ran2 is set last in the script's order, so once it reads "10" the earlier calls have run
    // too.
    ASSERT_TRUE(waitVar("Ran2", QStringLiteral("10")));
    EXPECT_EQ(var("Seen"), QStringLiteral("10||"));
    EXPECT_EQ(var("Ran"), QStringLiteral("yes"));
    // EnhancedSecurity is off, so the library's own page runs every action.
    settle();
    // Its own page may run every action: FileErase ran (and failed on the
    // missing file, not on the restriction).
    EXPECT_FALSE(var("LastError").contains(QStringLiteral("cannot originate"))) << qPrintable(var("LastError"));

    // A page from elsewhere reads and sets variables, but runs restricted.
    store_.assignVariable(QStringLiteral("[Ran2]"), QString());
    store_.assignVariable(QStringLiteral("[Seen]"), QString());
    store_.clearLastErrorText();
    run(QStringLiteral("BrowserGoTo \"Web\" \"http://127.0.0.1:%1/remote.htm\"").arg(server.port()));
    // The remote page still reads and sets variables through window.external.
    ASSERT_TRUE(waitVar("Ran2", QStringLiteral("10")));
    EXPECT_EQ(var("Seen"), QStringLiteral("10||"));
    // EnhancedSecurity is off, yet the remote page's FileErase is refused.
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents();
        return var("LastError").contains(QStringLiteral("cannot originate from a Web Browser link"));
    })) << qPrintable(var("LastError"));
}

TEST_F(WebBrowserTest, FormFieldsReadAndSet)
{
    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("form.htm")}, {P::TitleVarName, QStringLiteral("[Title]")}});
    ASSERT_TRUE(b);
    show(b);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("Form")));
    settle();
    const QString hostile = QStringLiteral("He said \"hi\"\r\nline 'two' \\ </script>");
    // The value goes through a variable so its quotes, backslashes and line breaks reach the page
    // unchanged.
    store_.assignVariable(QStringLiteral("[Value]"), hostile);
    // "notes" finds "Notes", so element names match without regard to case. An unchecked checkbox
    // reads empty, and setting "Yes" makes it read "Checked". A radio group reads its checked
    // value, and "large" selects "Large". "AB|a" is split at '|', and each part selects a whole
    // item without regard to case.
    run(QStringLiteral("BrowserSetElement \"Web\" \"Notes\" \"[Value]\"\r\n"
                       "BrowserGetElement \"Web\" \"notes\" \"[Back]\"\r\n"
                       "BrowserGetElement \"Web\" \"Name\" \"[Name]\"\r\n"
                       "BrowserGetElement \"Web\" \"Agree\" \"[Agree1]\"\r\n"
                       "BrowserSetElement \"Web\" \"Agree\" \"Yes\"\r\n"
                       "BrowserGetElement \"Web\" \"Agree\" \"[Agree2]\"\r\n"
                       "BrowserGetElement \"Web\" \"Size\" \"[Size1]\"\r\n"
                       "BrowserSetElement \"Web\" \"Size\" \"large\"\r\n"
                       "BrowserGetElement \"Web\" \"Size\" \"[Size2]\"\r\n"
                       "BrowserSetElement \"Web\" \"Pick\" \"AB|a\"\r\n"
                       "BrowserGetElement \"Web\" \"Pick\" \"[Pick]\""));
    // Textarea values keep their line breaks as the page normalises them.
    QString expected = hostile;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(var("Back"), expected);
    EXPECT_EQ(var("Name"), QStringLiteral("start"));
    EXPECT_EQ(var("Agree1"), QString());
    EXPECT_EQ(var("Agree2"), QStringLiteral("Checked"));
    EXPECT_EQ(var("Size1"), QStringLiteral("Small"));
    EXPECT_EQ(var("Size2"), QStringLiteral("Large"));
    // Whole items: "AB" selects AB and not B.
    EXPECT_EQ(var("Pick"), QStringLiteral("A\rAB"));

    run(QStringLiteral("BrowserGetElement \"Web\" \"Nowhere\" \"[None]\""));
    // The error text is the quoted element name, "||" and the message; the target variable stays
    // empty.
    EXPECT_EQ(var("LastError"), QStringLiteral("\"Nowhere\"||This element does not exist."));
    EXPECT_EQ(var("None"), QString());
}

TEST_F(WebBrowserTest, LargeDocumentTextIsShownWholeAndSurvivesARefresh)
{
    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("page.htm")}, {P::TitleVarName, QStringLiteral("[Title]")}});
    ASSERT_TRUE(b);
    show(b);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("First page")));
    settle();
    // 5 MiB: 5,242,880 characters of 'a'.
    const int size = 5 * 1024 * 1024;
    const QString big = QStringLiteral("<html><head><title>Big</title></head><body><p id=\"x\">") +
        QString(size, u'a') + QStringLiteral("</p>|<p id=\"y\">two</p></body></html>");
    // The text contains a '|' between the two paragraphs.
    b->loadDocumentText(big);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("Big")));
    settle();
    // A number passed to tvSetVar is stored as its decimal text.
    run(QStringLiteral("BrowserExecScript \"Web\" \"external.tvSetVar('Len', document.getElementById('x').textContent.length)\" \"JavaScript\""));
    EXPECT_EQ(var("Len"), QString::number(size));
    run(QStringLiteral("BrowserExport \"Web\" \"[Source]\""));
    EXPECT_EQ(var("LastError"), QString());
    EXPECT_GT(var("Source").size(), size);  // whole, not cut at 255 bytes
    // The '|' in the loaded text does not reach the exported source.
    EXPECT_FALSE(var("Source").contains(u'|'));
    // A document loaded from text has the address about:blank.
    EXPECT_EQ(b->currentAddress(), QStringLiteral("about:blank"));

    run(QStringLiteral("RefreshObject \"Web\""));
    settle();
    // The error from the missing element does not stop the next line. Element y is still found
    // after the refresh, so the loaded text survived it.
    run(QStringLiteral("BrowserGetElement \"Web\" \"Missing\" \"[M]\"\r\n"
                       "BrowserExecScript \"Web\" \"external.tvSetVar('Two', document.getElementById('y').textContent)\" \"\""));
    EXPECT_EQ(var("Two"), QStringLiteral("two"));

    // A failing page script reports its error.
    run(QStringLiteral("BrowserExecScript \"Web\" \"throw new Error('broken')\" \"JavaScript\""));
    // A thrown error's message becomes LastError.
    EXPECT_EQ(var("LastError"), QStringLiteral("broken"));
    run(QStringLiteral("BrowserExecScript \"Web\" \"x = 1\" \"VBScript\""));
    EXPECT_EQ(var("LastError"), QStringLiteral("The script language \"VBScript\" is not available."));
}

TEST_F(WebBrowserTest, PopupsAreTrappedInAFloatingBrowser)
{
    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("page.htm")},
                                {P::TitleVarName, QStringLiteral("[Title]")},
                                {P::TrapPopupWindows, true}});
    ASSERT_TRUE(b);
    show(b);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("First page")));
    settle();
    // The link calls window.open on a library page.
    run(QStringLiteral("BrowserExecScript \"Web\" \"document.getElementById('pop').click()\" \"\""));
    QWidget* floating = nullptr;
    // A floating browser is a visible top-level window whose title is the pop-up page's title,
    // with a WebEngineBrowser inside it.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("The pop-up"))
                floating = w;
        return floating != nullptr;
    }));
    EXPECT_NE(floating->findChild<WebEngineBrowser*>(), nullptr);
    // The object itself stays on its page.
    EXPECT_EQ(var("Title"), QStringLiteral("First page"));
}

TEST_F(WebBrowserTest, WaitsEndWhenThePageIsLeft)
{
    WebEngineBrowser* b = make({{P::DefaultURL, QStringLiteral("page.htm")}, {P::TitleVarName, QStringLiteral("[Title]")}});
    ASSERT_TRUE(b);
    show(b);
    ASSERT_TRUE(waitVar("Title", QStringLiteral("First page")));
    settle();
    // The page never answers; leaving the page frees the view.
    QTimer::singleShot(500, b, [b] { b->notice(ObjectNotice::PageLeave, QString()); });
    run(QStringLiteral("BrowserExecScript \"Web\" \"while (true) {}\" \"\""));
    EXPECT_EQ(var("LastError"), QStringLiteral("The web page was closed before it answered."));
    EXPECT_EQ(b->control(), nullptr);
    // Without a view the page operations say so.
    run(QStringLiteral("BrowserExport \"Web\" \"[S]\""));
    EXPECT_EQ(var("LastError"), QStringLiteral("Action requires visible object."));
    run(QStringLiteral("BrowserPrint \"Web\""));
    EXPECT_EQ(var("LastError"), QStringLiteral("Action requires visible object."));
    // The page shown again makes a new view with the address kept.
    show(b);
    // The address kept from before the view was freed is opened again.
    EXPECT_TRUE(waitFor([&] { return pending_work::count() == 0; }));
    EXPECT_EQ(b->currentAddress(), QStringLiteral("tavrin-ie:page.htm"));
}

}  // namespace
}  // namespace tavrin::test
