/*
 * Checks how PublicationLoader turns a description of CRLF-separated records into a
 * DescriptionModel. It covers header settings, run-mode overrides, page naming, objects and their
 * nesting, menus, limits on hostile input, a setter that throws, and loading from a container
 * library member. `lines()` builds the description text. `Collector` records every progress
 * percent and diagnostic the loader reports. `load()` gives each test its own model, observer and
 * result, decodes through windows-1252, and hands all three back for inspection. Page index 0 is
 * the master page the model has before any NEWPAGE, so page counts here include it.
 */
#include <gtest/gtest.h>

#include "description/description_model.h"
#include "platform/code_page.h"
#include "startup/container_library.h"
#include "startup/publication_loader.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

using namespace tavrin;
using namespace tavrin::description;

namespace {

// Appends CRLF after every string, because CRLF is the only line end the splitter accepts. For
// example, {"A", "B"} gives "A\r\nB\r\n", and the description then has two lines.
QByteArray lines(std::initializer_list<const char*> l)
{
    QByteArray out;
    for (const char* s : l)
        out += QByteArray(s) + "\r\n";
    return out;
}

struct Collector : LoadObserver {
    QList<LoadDiagnostic> diagnostics;
    QList<int> percents;
    void progress(int p) override { percents.append(p); }
    void diagnostic(const LoadDiagnostic& d) override { diagnostics.append(d); }
    // Matches a diagnostic only when the severity, the line number (counted from 1) and a fragment
    // of the message all agree. This lets a test pin one warning to the record that caused it.
    bool has(LoadDiagnostic::Severity s, qint64 line, const QString& part) const
    {
        for (const LoadDiagnostic& d : diagnostics)
            if (d.severity == s && d.line == line && d.message.contains(part))
                return true;
        return false;
    }
};

// Kept on the heap behind unique_ptr so the model and observer handed to the loader keep one
// address for the whole test.
struct Loaded {
    DescriptionModel model;
    Collector observer;
    LoadResult result;
};

// The origin is stored in the model before loading. The object tests show it is added to
// page-level X and Y, so X=10 with origin (100, 50) reads back as Left 110.
std::unique_ptr<Loaded> load(const QByteArray& description, LoadContext context = {}, LoadLimits limits = {},
                             QPoint origin = {})
{
    auto l = std::make_unique<Loaded>();
    l->model.origin = origin;
    PublicationLoader loader(l->model, &l->observer, context, limits);
    l->result = loader.loadBytes(description, CodePage::windows1252());
    // EXPECT rather than ASSERT, so a load that fails still returns its model and diagnostics for
    // the caller's checks.
    EXPECT_TRUE(l->model.loaded);
    return l;
}

}  // namespace

// Duplicate keys overwrite in file order: SCREENWIDTH gives 800 then 1024, and SCREENCOLORS gives
// 300 then 256. Keys match without regard to case. A header key after the pages, such as AUTHOR,
// still applies. The value keeps its leading blank.
TEST(LoaderHeader, KeysSetTheSettingsInFileOrder)
{
    const auto l = load(lines({"title= My Pub", "ScreenWidth=800", "SCREENWIDTH=1024", "STARTUPACTION=",
                               "SHUTDOWNACTION=Beep\xB6"
                               "Exit",
                               "L_OK=Fine", "SCREENCOLORS=300", "SCREENCOLORS=256", "MASTERPAGE", "NEWPAGE=One",
                               "AUTHOR=After the pages"}));
    ASSERT_TRUE(l->result.ok);
    const PublicationSettings& s = l->model.settings;
    EXPECT_EQ(s.title, QStringLiteral(" My Pub"));
    EXPECT_EQ(s.screenWidth, 1024);
    // No SCREENHEIGHT record is given, so 480 is the value the settings hold without one.
    EXPECT_EQ(s.screenHeight, 480);
    EXPECT_TRUE(s.startupAction.isEmpty());
    // In an action value the pilcrow byte 0xB6 becomes CRLF.
    EXPECT_EQ(s.shutdownAction, QStringLiteral("Beep\r\nExit"));
    EXPECT_EQ(s.texts.value(QStringLiteral("L_OK")), QStringLiteral("Fine"));
    EXPECT_EQ(s.screenColors, 256);
    EXPECT_EQ(s.author, QStringLiteral("After the pages"));
    // Eleven records are counted. The two adjacent string literals form one element and so one
    // line.
    EXPECT_EQ(l->result.lines, 11);
}

// Every case loads the same five keys under a different LoadContext. The fields are printed below
// as run mode and configure mode; the third is the field the embedded-file test sets. Only run
// mode 1 changes what the keys set. Without configure mode it forces style and order to 1 and
// turns mouseExit and noCtrlAltDel on. With configure mode it gives style 0 and props 13 and
// leaves both flags off. Modes 0 and 2 keep style, order and props as written, but MOUSEEXIT=Yes
// still leaves mouseExit off.
TEST(LoaderHeader, RunModeRules)
{
    const QByteArray d = lines({"WINDOWSTYLE=2", "WINDOWORDER=2", "WINDOWPROPS=3", "MOUSEEXIT=Yes", "NOCTRLALTDEL=No"});
    struct Case {
        LoadContext context;
        int style, order, props;
        bool mouseExit, noCtrlAltDel;
    } cases[] = {
        {{0, false, 0}, 2, 2, 3, false, false},
        {{1, false, 0}, 1, 1, 3, true, true},
        {{1, true, 0}, 0, 2, 13, false, false},
        {{2, false, 0}, 2, 2, 3, false, false},
    };
    for (const Case& c : cases) {
        const auto l = load(d, c.context);
        const PublicationSettings& s = l->model.settings;
        // The run mode and configure mode are streamed into the message to show which case failed.
        EXPECT_EQ(s.windowStyle, c.style) << int(c.context.runMode) << c.context.configureMode;
        EXPECT_EQ(s.windowOrder, c.order);
        EXPECT_EQ(s.windowProps, c.props);
        EXPECT_EQ(s.mouseExit, c.mouseExit);
        EXPECT_EQ(s.noCtrlAltDel, c.noCtrlAltDel);
    }
    // As a screen saver the rules hold without the keys too.
    const auto saver = load(lines({"TITLE=x"}), {1, false, 0});
    EXPECT_EQ(saver->model.settings.windowStyle, 1);
    EXPECT_TRUE(saver->model.settings.noCtrlAltDel);
}

// The EMBEDDEDFILES value is a list of name=path pairs split by the pilcrow. The map stays empty
// under a default context and is filled only when the third context field is 1.
TEST(LoaderHeader, EmbeddedFilesMapOnlyInATestRun)
{
    const QByteArray d = lines({"EMBEDDEDFILES=a.txt=C:\\a.txt\xB6"
                                "b.txt=C:\\b.txt"});
    EXPECT_TRUE(load(d)->model.settings.embeddedFileMap.isEmpty());
    const auto test = load(d, {0, false, 1});
    // The lookup finds "b.txt" from the upper-case "B.TXT" after the "embedded:" prefix and its
    // backslashes, so names match without case.
    EXPECT_EQ(test->model.settings.embeddedFilePath(QStringLiteral("embedded:\\\\\\B.TXT")),
              QStringLiteral("C:\\b.txt"));
}

// The cases show four rules for repeated names. Names compare without case: "a" after "A" becomes
// "a1". A number already in use is skipped: with Intro1 taken, the third Intro gets Intro2. A
// trailing number in the name is replaced. A name of one blank becomes "1".
TEST(LoaderPages, NamesAreMadeUnique)
{
    struct Case {
        std::initializer_list<const char*> names;
        QStringList want;
    } cases[] = {
        {{"Chapter", "Chapter"}, {"Chapter", "Chapter1"}},
        {{"Page 2", "Page 2"}, {"Page 2", "Page1"}},
        {{"My Page 2", "My Page 2"}, {"My Page 2", "My Page 1"}},
        {{"A", "a", "A"}, {"A", "a1", "A2"}},
        {{"Intro", "Intro1", "Intro"}, {"Intro", "Intro1", "Intro2"}},
        {{" ", " "}, {" ", "1"}},
    };
    for (const Case& c : cases) {
        QByteArray d;
        for (const char* n : c.names)
            d += QByteArray("NEWPAGE=") + n + "\r\n";
        const auto l = load(d);
        QStringList got;
        // Starts at 1 to skip the master page at index 0.
        for (int i = 1; i < l->model.pages.size(); ++i)
            got.append(l->model.pages[i].name);
        EXPECT_EQ(got, c.want);
    }
}

// Thousands of pages of one name (a hostile description) are each named once:
// numbering goes on where it stopped instead of trying every number again.
TEST(LoaderPages, ManyPagesOfOneNameGetDistinctNames)
{
    QByteArray d;
    // There are 20000 NEWPAGE records. Every third one asks for Chapter7, which collides with the
    // numbering of the plain Chapter pages. A final Chapter5 asks for a number the numbering has
    // already used.
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        d += i % 3 == 2 ? "NEWPAGE=Chapter7\r\n" : "NEWPAGE=Chapter\r\n";
    d += "NEWPAGE=Chapter5\r\n";
    const auto l = load(d);
    // Counts the 20000 NEWPAGE records, the final Chapter5, and the master page.
    ASSERT_EQ(l->model.pages.size(), count + 2);
    QSet<QString> names;
    for (int i = 1; i < l->model.pages.size(); ++i)
        names.insert(l->model.pages[i].name.toCaseFolded());
    // Names are folded before counting, so count + 1 distinct entries proves no two pages share a
    // name, even ignoring case.
    EXPECT_EQ(names.size(), count + 1);
    EXPECT_EQ(l->model.pages[1].name, QStringLiteral("Chapter"));
    // Trace: page 1 keeps "Chapter", page 2 becomes "Chapter1", page 3 is the free name
    // "Chapter7", and page 4 continues at "Chapter2".
    EXPECT_EQ(l->model.pages[2].name, QStringLiteral("Chapter1"));
    EXPECT_EQ(l->model.pages[3].name, QStringLiteral("Chapter7"));
    EXPECT_EQ(l->model.pages[4].name, QStringLiteral("Chapter2"));
    // A number already given is not given again.
    EXPECT_NE(l->model.pages[count + 1].name, QStringLiteral("Chapter5"));
}

TEST(LoaderPages, PageKeysNeedAPage)
{
    const auto l = load(lines({"PAGECOLOR=255", "MASTERPAGE", "PAGECOLOR=65280", "NEWPAGE=One", "PAGESTYLE=1",
                               "PGENTERACTION=A\xB6"
                               "B",
                               "PAGEWALLPAPER=C:\\w.bmp"}));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 1, QStringLiteral("before any page")));
    EXPECT_EQ(l->model.pageValue(0, QStringLiteral("Color")), QVariant(65280));
    EXPECT_EQ(l->model.pageValue(1, QStringLiteral("BackgroundStyle")), QVariant(1));
    EXPECT_EQ(l->model.pageValue(1, QStringLiteral("EnterAction")), QVariant(QStringLiteral("A\r\nB")));
    EXPECT_EQ(l->model.pageValue(1, QStringLiteral("WallpaperFile")), QVariant(QStringLiteral("C:\\w.bmp")));
    // Page 1 has no Color of its own. The master page's value is not copied into it.
    EXPECT_FALSE(l->model.pageValue(1, QStringLiteral("Color")).isValid());
}

TEST(LoaderObjects, CreatedOnThePageWithTheirKeys)
{
    const auto l = load(lines({"OBJECTTYPE=3", "NAME=Lost", "NEWPAGE=One", "OBJECTTYPE=3", "NAME=Go", "X=10", "Y=20",
                               "TEXT=Line1\xB6Line2", "OBJACTION=GotoPage \"Two\"", "INTERVAL=5", "OBJECTTYPE=25",
                               "W=99", "OBJECTTYPE=15", "VARNAME=Tick"}),
                        {}, {}, QPoint(100, 50));
    ASSERT_EQ(l->model.objects.size(), 2);
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 1, QStringLiteral("before any page")));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 2, QStringLiteral("belongs to no object")));
    const ModelObject& button = l->model.objects[0];
    EXPECT_EQ(button.type, ObjectType::PushButton);
    EXPECT_EQ(button.page, 1);
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Name")), QVariant(QStringLiteral("Go")));
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Left")), QVariant(110));  // plus the page origin
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Top")), QVariant(70));
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Txt")), QVariant(QStringLiteral("Line1\r\nLine2")));
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("ClickAction")), QVariant(QStringLiteral("GotoPage \"Two\"")));
    // Type 25 creates nothing; the keys after it go to the previous object.
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Width")), QVariant(99));
    // INTERVAL is not applied to this push button. It is kept as an ignored entry that carries its
    // key row.
    ASSERT_EQ(button.ignored.size(), 1);
    EXPECT_EQ(button.ignored[0].row->name(), QStringLiteral("INTERVAL="));
    EXPECT_TRUE(button.read);
    // VARNAME values are normalised into brackets: "Tick" becomes "[Tick]".
    EXPECT_EQ(l->model.objectValue(1, QStringLiteral("VarName")), QVariant(QStringLiteral("[Tick]")));
    EXPECT_TRUE(l->model.objects[1].read);  // the last object's mark is cleared at the end
}

// OBJECTTYPE=20 followed by GROUPBEGIN opens a group, and 21 followed by CONTAINERBEGIN opens a
// container. Each object's parent is the innermost open one. Only page-level objects get the
// origin: the group at X=5 reads back as Left 105, while X=10 inside the group stays at 10.
TEST(LoaderObjects, GroupsAndContainersNest)
{
    const auto l = load(
        lines({"NEWPAGE=One", "OBJECTTYPE=20", "X=5", "GROUPBEGIN", "OBJECTTYPE=5", "X=10", "OBJECTTYPE=21",
               "CONTAINERBEGIN", "OBJECTTYPE=6", "CONTAINEREND", "OBJECTTYPE=7", "GROUPEND", "Y=3", "OBJECTTYPE=8"}),
        {}, {}, QPoint(100, 100));
    ASSERT_TRUE(l->result.ok);
    ASSERT_EQ(l->model.objects.size(), 6);
    // The parents are: the group at page level; type 5 in the group; the container in the group;
    // type 6 in the container; type 7 in the group; type 8 at page level again.
    const int parents[] = {-1, 0, 0, 2, 0, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l->model.objects[i].parent, parents[i]) << i;
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Left")), QVariant(105));
    EXPECT_EQ(l->model.objectValue(1, QStringLiteral("Left")), QVariant(10));  // relative inside the group
    // After the group ends, keys still go to the last object created inside
    // (a line) but count at page level again.
    EXPECT_EQ(l->model.objectValue(4, QStringLiteral("Top")), QVariant(103));
    // The model's event log holds exactly these three tab entries in this order. Their last
    // numbers, 2, 0 and -1, are the parent values of the container, the group and page level.
    const QStringList tabs = l->model.events.filter(QStringLiteral("tab "));
    EXPECT_EQ(tabs, (QStringList{"tab 1 2", "tab 1 0", "tab 1 -1"}));
}

TEST(LoaderObjects, StrayEndsAreSkippedAndTheRestIsRead)
{
    const auto l = load(lines({"NEWPAGE=One", "GROUPEND", "CONTAINEREND", "OBJECTTYPE=3", "NEWPAGE=Two"}));
    ASSERT_TRUE(l->result.ok);
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 2, QStringLiteral("without a group or container begin")));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 3, QStringLiteral("without a group or container begin")));
    EXPECT_EQ(l->model.objects.size(), 1);
    EXPECT_EQ(l->model.pages.size(), 3);
}

TEST(LoaderObjects, DeepNestingStopsTheLoad)
{
    // Every iteration opens one more group level. The load fails when the nesting passes 100,
    // after 101 groups have been created, and the model is marked not ok.
    QByteArray d = "NEWPAGE=One\r\n";
    for (int i = 0; i < 10000; ++i)
        d += "OBJECTTYPE=20\r\nGROUPBEGIN\r\n";
    const auto l = load(d);
    EXPECT_FALSE(l->result.ok);
    EXPECT_TRUE(l->result.error.contains(QStringLiteral("nested more than 100 deep")));
    EXPECT_FALSE(l->model.ok);
    EXPECT_EQ(l->model.objects.size(), 101);
}

TEST(LoaderObjects, LastLineWithoutCrLfIsRead)
{
    // The last record has no CRLF. The splitter's finish step still delivers it, so NAME=Last
    // applies.
    const auto l = load("NEWPAGE=One\r\nOBJECTTYPE=3\r\nNAME=Last");
    EXPECT_EQ(l->model.objectValue(0, QStringLiteral("Name")), QVariant(QStringLiteral("Last")));
}

// Records 1 to 11 are, in order: MENUBEGIN, MENUTEXT, MENUBEGIN, MENUNAME=File, MENUTEXT,
// MENUBEGIN, MENUNAME=Open, MENUACTION, MENUSTATE, MENUKEY, TITLE. MENUTEXT before any item warns
// at 2. MENUBEGIN before any item warns at 3 and opens no level, since Help after the first
// MENUEND lands at top level. TITLE inside the menu warns at 11 and leaves the title empty.
// MENUKEY=$4F is read as hex 0x4F.
TEST(LoaderMenus, NestedItemsAndTheirKeys)
{
    const auto l = load(
        lines({"MENUBEGIN", "MENUTEXT=before any item", "MENUBEGIN", "MENUNAME=File", "MENUTEXT=&File", "MENUBEGIN",
               "MENUNAME=Open",
               "MENUACTION=A\xB6"
               "B",
               "MENUSTATE=15", "MENUKEY=$4F", "TITLE=inside", "MENUEND", "MENUNAME=Help", "MENUEND", "NEWPAGE=One"}));
    ASSERT_TRUE(l->result.ok);
    ASSERT_EQ(l->model.menuItems.size(), 3);
    EXPECT_EQ(l->model.menus, QList<int>{23});
    EXPECT_EQ(l->model.menuItems[0].parent, -1);
    EXPECT_EQ(l->model.menuItems[1].parent, 0);
    EXPECT_EQ(l->model.menuItems[2].parent, -1);
    EXPECT_EQ(l->model.menuItems[0].properties.value(QStringLiteral("Caption")).value,
              QVariant(QStringLiteral("&File")));
    EXPECT_EQ(l->model.menuItems[1].properties.value(QStringLiteral("Action")).value,
              QVariant(QStringLiteral("A\r\nB")));
    EXPECT_EQ(l->model.menuItems[1].properties.value(QStringLiteral("State")).value, QVariant(15));
    EXPECT_EQ(l->model.menuItems[1].properties.value(QStringLiteral("ShortCut")).value, QVariant(0x4F));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 2, QStringLiteral("before any MENUNAME")));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 3, QStringLiteral("sub-menu before any MENUNAME")));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 11, QStringLiteral("inside a menu")));
    EXPECT_TRUE(l->model.settings.title.isEmpty());
    EXPECT_EQ(l->model.pages.size(), 2);
}

// Without run mode 2 the tray menu builds no items. Its records up to the matching MENUEND are
// read past, so NEWPAGE=One still loads. In run mode 2 it is stored under menu number 24 with two
// items.
TEST(LoaderMenus, TrayMenuOnlyForATrayApplication)
{
    const QByteArray d =
        lines({"TRAYMENUBEGIN", "MENUNAME=Show", "MENUBEGIN", "MENUNAME=Sub", "MENUEND", "MENUEND", "NEWPAGE=One"});
    const auto window = load(d);
    EXPECT_TRUE(window->model.menuItems.isEmpty());
    EXPECT_EQ(window->model.pages.size(), 2);  // the menu's records were read past
    const auto tray = load(d, {2, false, 0});
    EXPECT_EQ(tray->model.menus, QList<int>{24});
    EXPECT_EQ(tray->model.menuItems.size(), 2);
}

TEST(LoaderHostile, OverlongLineStopsTheLoadWithItsLineNumber)
{
    LoadLimits limits;
    limits.maxLineBytes = 1024;
    const QByteArray d = "NEWPAGE=One\r\nTITLE=" + QByteArray(5000, 'x') + "\r\nNEWPAGE=Two\r\n";
    const auto l = load(d, {}, limits);
    EXPECT_FALSE(l->result.ok);
    EXPECT_TRUE(l->result.error.contains(QStringLiteral("line 2"))) << qPrintable(l->result.error);
}

TEST(LoaderHostile, AHundredMegabyteValueStopsTheLoadAtTheDefaultCap)
{
    QByteArray d = "NEWPAGE=One\r\nSTARTUPACTION=";
    d.append(QByteArray(100 * 1024 * 1024, 'x'));
    d.append("\r\nNEWPAGE=Two\r\n");
    const auto l = load(d);
    EXPECT_FALSE(l->result.ok);
    EXPECT_TRUE(l->result.error.contains(QStringLiteral("line 2 of the description is longer than")));
    EXPECT_TRUE(l->model.settings.startupAction.isEmpty());
    EXPECT_EQ(l->model.pages.size(), 2);
}

TEST(LoaderHostile, AnExceptionInATargetFailsTheLoadWithItsMessage)
{
    // The override throws on every object key, so NAME=x, the first object key, ends the load.
    struct Throwing : DescriptionModel {
        void objectKey(int, const KeyRow&, const RecordValue&) override { throw std::runtime_error("setter broke"); }
    } model;
    PublicationLoader loader(model);
    const LoadResult r =
        loader.loadBytes(lines({"NEWPAGE=One", "OBJECTTYPE=3", "NAME=x", "NEWPAGE=Two"}), CodePage::windows1252());
    EXPECT_FALSE(r.ok);
    // The exception's text becomes the result's error verbatim. The model is marked loaded but not
    // ok.
    EXPECT_EQ(r.error, QStringLiteral("setter broke"));
    EXPECT_TRUE(model.loaded);
    EXPECT_FALSE(model.ok);
    EXPECT_EQ(model.pages.size(), 2);  // what was built so far stays
}

TEST(LoaderHostile, BadBytesSkipTheLineWithAWarning)
{
    const QByteArray d = QByteArray("TITLE=a\0b\r\nAUTHOR=ok\r\n", 22);
    const auto l = load(d);
    EXPECT_TRUE(l->result.ok);
    EXPECT_TRUE(l->model.settings.title.isEmpty());
    EXPECT_EQ(l->model.settings.author, QStringLiteral("ok"));
    EXPECT_TRUE(l->observer.has(LoadDiagnostic::Warning, 1, QStringLiteral("not valid in the code page")));
}

TEST(LoaderLibrary, ReadsTheDescriptionMemberAndHidesIt)
{
    // Runs once with the RUNTIME.PUB member stored plain and once compressed. The 2000 objects
    // make a description of many records.
    for (bool compress : {false, true}) {
        test::TempFolder t;
        QByteArray d = lines({"TITLE=From the library", "NEWPAGE=One"});
        for (int i = 0; i < 2000; ++i)
            d += "OBJECTTYPE=3\r\nNAME=B" + QByteArray::number(i) + "\r\n";
        test::FixtureContainer c;
        c.add("RUNTIME.PUB", d, compress, 1).add("pic.png", "x");
        ContainerLibrary lib;
        // Returns 0 when the container opens.
        ASSERT_EQ(lib.open(c.writeTo(t.file(QStringLiteral("pub.exe")))), 0);
        DescriptionModel model;
        Collector observer;
        PublicationLoader loader(model, &observer);
        const LoadResult r = loader.load(lib);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(model.settings.title, QStringLiteral("From the library"));
        EXPECT_EQ(model.objects.size(), 2000);
        // After loading, the description member is no longer found, even under a lower-case name,
        // while other members stay findable.
        EXPECT_EQ(lib.findMember(QStringLiteral("runtime.pub")), nullptr);
        EXPECT_NE(lib.findMember(QStringLiteral("pic.png")), nullptr);
        ASSERT_FALSE(observer.percents.isEmpty());
        // The last progress report is 100.
        EXPECT_EQ(observer.percents.last(), 100);
    }
}

// Without a RUNTIME.PUB member the load fails, and the error names the missing member.
TEST(LoaderLibrary, NoDescriptionFails)
{
    test::TempFolder t;
    test::FixtureContainer c;
    c.add("pic.png", "x");
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(c.writeTo(t.file(QStringLiteral("pub.exe")))), 0);
    DescriptionModel model;
    PublicationLoader loader(model);
    const LoadResult r = loader.load(lib);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("RUNTIME.PUB")));
}
