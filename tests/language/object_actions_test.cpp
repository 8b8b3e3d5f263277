// The object, list-box and menu-item actions against fakes of the object
// layer: the lookup and its error text, which actions clear [LastError],
// the parameters each action reads (numbers that are not whole numbers are
// 0, colours, patterns, ranges, style words), the rules common to every
// kind (timers, lines, objects not on screen) and the item arithmetic of
// the list boxes.
#include <gtest/gtest.h>

#include "fake_objects.h"
#include "script_fixture.h"

namespace tavrin::test {
namespace {

// Four pages with page 1 current; findPage finds nothing, so page changes here come only from
// gotoPage.
class FakeNavigation final : public NavigationHost {
public:
    int pageCount() const override { return 4; }
    int currentPageIndex() const override { return current; }
    int findPage(const QString&) const override { return -1; }
    // Records the index and then makes it current, so currentPageIndex follows the jumps
    // ArticleJumpTo makes.
    void gotoPage(int index) override { visited.append(index), current = index; }
    void returnToPage() override {}
    void startSlideShow(const QString&, const QString&, const QString&, const QString&) override {}
    void pauseSlideShow() override {}
    void stopSlideShow() override {}
    void exitPublication(const QString&, const QString&) override {}
    void runPublication(const QString&, const QString&) override {}
    int current = 1;
    QList<int> visited;
};

// One action line: what the named object's log, [LastError] and [V] are
// afterwards (a null expectation is not checked).
struct Case {
    // One or more script lines separated by CR LF, all run in a single run.
    const char* script;
    const char* object;
    // The fake's log entries joined by "; ", empty when the action must not touch the object.
    const char* log;
    const char* lastError;
    const char* v = nullptr;
};

// The lookup error: the name as written in quotes, two bars, then the text; it replaces
// [LastError] and the object is not touched.
const char* const kMissing = "\"Missing\"||This object does not exist.";

class ObjectActions : public ScriptTest {
protected:
    ObjectActions()
    {
        EngineServices& s = interpreter.services();
        s.objects = objects;
        s.transitions = transitions;
        s.menuItems = menus;
        s.navigation = navigation;
        objects.add(QStringLiteral("Box"));
        FakeObjectState& far = objects.add(QStringLiteral("Far"));
        far.page = 2;
        far.onScreen = false;
        objects.add(QStringLiteral("Tick"), ObjectType::Timer);
        FakeObjectState& wire = objects.add(QStringLiteral("Wire"), ObjectType::Line);
        wire.lineWidth = 3;
        FakeObjectState& win = objects.add(QStringLiteral("Win"));
        win.inWindow = true;
        win.windowPosition = QPoint(30, 40);
        FakeObjectState& plain = objects.add(QStringLiteral("Plain"));
        plain.hasCaption = plain.hasFile = false;
        FakeObjectState& list = objects.add(QStringLiteral("List"), ObjectType::ListBox);
        list.items = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        list.selected = {false, true, false};
        FakeObjectState& combo = objects.add(QStringLiteral("Combo"), ObjectType::ComboBox);
        combo.items = QStringList{QStringLiteral("y"), QStringLiteral("x")};
        combo.selected = {false, false};
        objects.add(QStringLiteral("Track"), ObjectType::TrackBar);
        objects.add(QStringLiteral("Story"), ObjectType::Article).page = 3;
        objects.add(QStringLiteral("MasterStory"), ObjectType::Article).page = 0;
        objects.add(QStringLiteral("Column"), ObjectType::LinkedArticle);
        objects.add(QStringLiteral("Gif"), ObjectType::Animator);
        objects.add(QStringLiteral("Pic"), ObjectType::Picture);
        menus.names = QStringList{QStringLiteral("Open"), QStringLiteral("Tray")};
        store.setLastErrorText(QStringLiteral("old"));
        set(QStringLiteral("V"), QStringLiteral("unset"));
    }
    // Finds a fake by exact name; an unknown name throws, which fails the test instead of handing
    // back an object that does not exist.
    FakeObjectState& state(const char* name)
    {
        for (auto& o : objects.objects)
            if (o->name == QLatin1String(name))
                return *o;
        throw std::logic_error("no such fake");
    }
    // Joins the entries the fake logged, in order, the way the tables write them.
    QString log(const char* name) { return state(name).log.join(QStringLiteral("; ")); }
    // Runs one table row; a null object, lastError or v skips that check, and the script names any
    // failure.
    void check(const Case& c)
    {
        run(QString::fromUtf8(c.script));
        SCOPED_TRACE(c.script);
        if (c.object) {
            EXPECT_EQ(log(c.object), QString::fromUtf8(c.log));
        }
        if (c.lastError) {
            EXPECT_EQ(lastError(), QString::fromUtf8(c.lastError));
        }
        if (c.v) {
            EXPECT_EQ(var(QStringLiteral("V")), QString::fromUtf8(c.v));
        }
    }

    // Declared after the ScriptTest base, so they are built before the constructor body hands them
    // to the services.
    FakeObjectHost objects;
    FakeTransitions transitions;
    FakeMenuItems menus;
    FakeNavigation navigation;
};

// Runs every row of the table below as its own test through check().
class CommonActions : public ObjectActions, public ::testing::WithParamInterface<Case> {};

// Worked examples from the table: MoveObject on Wire asks for 30,40 and the line goes to 27,37,
// three less on each axis, the width the fixture gave it; SetObjectFill with 1,2,3 logs colour
// 30201, red in the low byte and blue in the high; SizeObject with -5 logs 0; a pattern of 49 or a
// colour of 1,2,300 is refused and only the redisplay is logged; dashed style 2 adds a second
// width entry of 1.
TEST_P(CommonActions, ChangeTheObjectAsTheParametersSay)
{
    check(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CommonActions, ::testing::Values(
    // The lookup: any case; a missing object is reported, nothing else runs.
    Case{"ShowObject \"Missing\" \"\" \"\"", "Box", "", kMissing},
    Case{"HideObject \"bOX\" \"\" \"\"", "Box", "hidden", "old"},
    // On screen the transition path shows it (effect and speed); off screen
    // only the state changes; timers are left alone.
    Case{"HideObject \"Box\" \"Dissolve\" \"5\"", "Box", "hidden", "old"},
    Case{"HideObject \"Far\" \"Dissolve\" \"5\"", "Far", "hidden", "old"},
    Case{"HideObject \"Tick\" \"\" \"\"", "Tick", "", "old"},
    Case{"DisableObject \"Box\"", "Box", "disabled", "old"},
    Case{"EnableObject \"Box\"", "Box", "enabled", "old"},
    Case{"EnableObject \"Missing\"", "Box", "", kMissing},
    // Numbers that are not whole numbers are 0; the script goes on.
    Case{"MoveObject \"Box\" \"30\" \"40\"", "Box", "move 30,40", "old"},
    Case{"MoveObject \"Box\" \"12.5\" \"x\"\r\nSetVar \"[V]\" \"went on\"", "Box", "move 0,0", "old", "went on"},
    Case{"MoveObject \"Wire\" \"30\" \"40\"", "Wire", "move 27,37", "old"},
    Case{"MoveObject \"Tick\" \"30\" \"40\"", "Tick", "", "old"},
    Case{"SizeObject \"Box\" \"-5\" \"7\"", "Box", "size 0x7", "old"},
    Case{"SizeObject \"Box\" \"abc\" \"8\"", "Box", "size 0x8", "old"},
    // The generic group clears [LastError].
    Case{"ObjectToFront \"Box\"", "Box", "front", ""},
    Case{"ObjectToBack \"Box\"", "Box", "back", ""},
    Case{"FocusObject \"Box\"", "Box", "focus", ""},
    Case{"RefreshObject \"Box\"", "Box", "refresh", ""},
    Case{"RefreshObject \"Missing\"", "Box", "", kMissing},
    Case{"GetObjectHandle \"Box\" \"[V]\"", "Box", "", "", "4242"},
    Case{"GetObjectHandle \"Tick\" \"[V]\"", "Tick", "", "", "0"},
    Case{"GetObjectHandle \"Missing\" \"[V]\"", "Box", "", kMissing, "unset"},
    // Fill: colour word or r,g,b; "Solid"/"Hollow"/0..48; a truth word. An
    // object on screen is shown again so the change appears at once.
    Case{"SetObjectFill \"Box\" \"Red\" \"Hollow\" \"Yes\"", "Box",
         "fill colour ff; fill pattern 1; transparent; visible", ""},
    Case{"SetObjectFill \"Box\" \"1,2,3\" \"Solid\" \"False\"", "Box",
         "fill colour 30201; fill pattern 0; opaque; visible", ""},
    Case{"SetObjectFill \"Box\" \"clBtnFace\" \"48\" \"\"", "Box", "fill colour ff00000f; fill pattern 48; visible", ""},
    Case{"SetObjectFill \"Box\" \"Reddish\" \"49\" \"maybe\"", "Box", "visible", ""},
    Case{"SetObjectFill \"Box\" \"1,2,300\" \"-1\" \"\"", "Box", "visible", ""},
    Case{"SetObjectFill \"Far\" \"Red\" \"\" \"\"", "Far", "fill colour ff", ""},
    // Line: width 0..100, style 0..6; dashed and dotted styles are one pixel wide.
    Case{"SetObjectLine \"Box\" \"0,0,255\" \"5\" \"0\"", "Box",
         "line colour ff0000; line width 5; line style 0; visible", ""},
    Case{"SetObjectLine \"Box\" \"\" \"5\" \"2\"", "Box", "line width 5; line style 2; line width 1; visible", ""},
    Case{"SetObjectLine \"Box\" \"\" \"101\" \"7\"", "Box", "visible", ""},
    Case{"SetObjectLine \"Box\" \"\" \"x\" \"x\"", "Box", "line width 0; visible", ""},
    // Font: a colour alone changes only the colour; a face, size, style
    // words or character set replace the style too.
    Case{"SetObjectFont \"Box\" \"Blue\" \"\" \"\" \"\"", "Box", "font colour ff0000; visible", ""},
    Case{"SetObjectFont \"Box\" \"\" \"Arial\" \"12\" \"bold ITALIC\" \"ANSI_CHARSET\"", "Box",
         "font face 'Arial' size 12 style 3 charset 0; visible", ""},
    Case{"SetObjectFont \"Box\" \"\" \"Arial\" \"\" \"\"", "Box", "font face 'Arial' size 0 style 0; visible", ""},
    Case{"SetObjectFont \"Box\" \"\" \"\" \"0\" \"\" \"177\"", "Box",
         "font face '' size 0 style 0 charset 177; visible", ""},
    Case{"SetObjectFont \"Box\" \"\" \"\" \"\" \"underline strikeout\"", "Box",
         "font face '' size 0 style 12; visible", ""},
    Case{"SetObjectFont \"Box\" \"\" \"\" \"0\" \"\"", "Box", "visible", ""},
    Case{"SetObjectCaption \"Box\" \"Hello\"", "Box", "caption Hello; visible", ""},
    Case{"SetObjectCaption \"Plain\" \"Hello\"", "Plain", "visible", "Object does not have a caption."},
    Case{"SetObjectFileName \"Box\" \"a.bmp\"", "Box", "file a.bmp; visible", ""},
    Case{"SetObjectFileName \"Plain\" \"a.bmp\"", "Plain", "visible", "Object does not have a file name."},
    Case{"SetObjectCaption \"Missing\" \"Hello\"", "Box", "", kMissing},
    // Track bars and articles; any other kind does nothing.
    Case{"TrackBarSetMin \"Track\" \"5\"", "Track", "min 5", ""},
    Case{"TrackBarSetMax \"Track\" \"x\"", "Track", "max 0", ""},
    Case{"TrackBarSetMax \"Box\" \"9\"", "Box", "", ""},
    Case{"ArticleJumpTo \"MasterStory\" \"Top\"", "MasterStory", "jump Top", ""},
    Case{"ArticleJumpTo \"Column\" \"Top\"", "Column", "jump Top", ""},
    Case{"ArticleJumpTo \"Box\" \"Top\"", "Box", "", ""},
    // GIFs and pictures: the count or zoom is a whole number (0 if not);
    // other kinds do nothing and report nothing.
    Case{"GIFPlay \"Gif\" \"3\"", "Gif", "play 3", ""},
    Case{"GIFPlay \"gif\" \"many\"", "Gif", "play 0", ""},
    Case{"GIFStop \"Gif\"", "Gif", "stop", ""},
    Case{"GIFPlay \"Pic\" \"2\"", "Pic", "", ""},
    Case{"GIFStop \"Box\"", "Box", "", ""},
    Case{"GIFPlay \"Missing\" \"1\"", nullptr, nullptr, kMissing},
    Case{"PictureMagnify \"Pic\" \"-250\"", "Pic", "magnify -250", ""},
    Case{"PictureMagnify \"Pic\" \"big\"", "Pic", "magnify 0", ""},
    Case{"PictureMagnify \"Gif\" \"200\"", "Gif", "", ""},
    Case{"PictureMagnify \"Missing\" \"200\"", nullptr, nullptr, kMissing}
));
// clang-format on

TEST_F(ObjectActions, ShowAndHideOnScreenGoThroughTheTransitionWithEffectAndSpeed)
{
    // Box is on screen, so its hide and show go to the transition fake with effect and speed; a
    // speed of x comes out as 5 in the show call. Far is off screen, so its hide changes state
    // only and adds no transition call.
    run(QStringLiteral("HideObject \"Box\" \"Dissolve\" \"5\"\r\nShowObject \"Box\" \"\" \"x\"\r\n"
                       "HideObject \"Far\" \"Dissolve\" \"5\""));
    EXPECT_EQ(transitions.calls,
              (QStringList{QStringLiteral("hide Box 'Dissolve' 5"), QStringLiteral("show Box '' 5")}));
}

// The lookup ignores case, so story finds Story. Story is on page 3 while page 1 is current, so
// navigation goes to page 3 before the jump; MasterStory has page 0 and is jumped to without a
// page change, leaving visited as it was.
TEST_F(ObjectActions, ArticleOnAnotherPageIsShownFirst)
{
    run(QStringLiteral("ArticleJumpTo \"story\" \"Part2\""));
    EXPECT_EQ(navigation.visited, QList<int>{3});
    EXPECT_EQ(log("Story"), QStringLiteral("jump Part2"));
    run(QStringLiteral("ArticleJumpTo \"MasterStory\" \"Part2\""));
    EXPECT_EQ(navigation.visited, QList<int>{3}) << "the master page is shown with the page";
}

// The fake throws when moved; the exception's message becomes [LastError] and the script carries
// on with the next line.
TEST_F(ObjectActions, AnExceptionOfTheObjectGoesIntoLastError)
{
    state("Box").throwOnMove = true;
    run(QStringLiteral("MoveObject \"Box\" \"1\" \"2\"\r\nSetVar \"[V]\" \"went on\""));
    EXPECT_EQ(lastError(), QStringLiteral("Control has no parent window"));
    EXPECT_EQ(var(QStringLiteral("V")), QStringLiteral("went on"));
}

struct InfoCase {
    // Object name, info type word as written in any case, and the text expected in [V].
    const char* object;
    const char* type;
    const char* value;
};

class GetObjectInfo : public ObjectActions, public ::testing::WithParamInterface<InfoCase> {};

// Box answers its frame 10,20,100,50 and True for both flags. Wire answers 13,23,94,44, a
// 10,20,100,50 frame with its width of 3 taken off each side. Win answers the window's 30,40 for
// its position but its own width. The remaining types are passed on to the object, whose fake
// answers each with a numbered placeholder.
TEST_P(GetObjectInfo, AnswersEachInfoType)
{
    const InfoCase c = GetParam();
    run(QStringLiteral("GetObjectInfo \"%1\" \"%2\" \"[V]\"").arg(QLatin1String(c.object), QLatin1String(c.type)));
    EXPECT_EQ(var(QStringLiteral("V")), QString::fromUtf8(c.value));
    EXPECT_EQ(lastError(), QStringLiteral("old")) << "success leaves [LastError] alone";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GetObjectInfo, ::testing::Values(
    InfoCase{"Box", "Visible", "True"}, InfoCase{"Box", "enabled", "True"},
    InfoCase{"Box", "LEFT", "10"}, InfoCase{"Box", "Top", "20"},
    InfoCase{"Box", "width", "100"}, InfoCase{"Box", "Height", "50"},
    // A line answers its inner geometry; an object in a window of its own
    // name answers the window's position.
    InfoCase{"Wire", "Left", "13"}, InfoCase{"Wire", "Top", "23"},
    InfoCase{"Wire", "Width", "94"}, InfoCase{"Wire", "Height", "44"},
    InfoCase{"Win", "Left", "30"}, InfoCase{"Win", "Top", "40"}, InfoCase{"Win", "Width", "100"},
    // The kind-dependent ones come from the object.
    InfoCase{"Box", "FileName", "info0"}, InfoCase{"Box", "SelectedText", "info1"},
    InfoCase{"Box", "CursorPosition", "info2"}, InfoCase{"Box", "ImageWidth", "info3"},
    InfoCase{"Box", "ImageHeight", "info4"}, InfoCase{"Box", "MediaLength", "info5"},
    InfoCase{"Box", "caption", "info6"}
));
// clang-format on

TEST_F(ObjectActions, GetObjectInfoReportsBadInfoTypesAndMissingObjects)
{
    // An unknown info type names the word before the bars; in both failures [V] is emptied, unlike
    // GetObjectHandle on a missing object, which leaves it unset.
    run(QStringLiteral("GetObjectInfo \"Box\" \"Colour\" \"[V]\""));
    EXPECT_EQ(lastError(), QStringLiteral("Colour||This is not a valid object info type."));
    EXPECT_EQ(var(QStringLiteral("V")), QString());
    set(QStringLiteral("V"), QStringLiteral("unset"));
    run(QStringLiteral("GetObjectInfo \"Missing\" \"Left\" \"[V]\""));
    EXPECT_EQ(lastError(), QString::fromUtf8(kMissing));
    EXPECT_EQ(var(QStringLiteral("V")), QString());
}

// Actions and GetObjectInfo share the fake's state: after a move to 5,6, a size of 70 by 80, a
// hide and a disable, Left is 5, Width is 70 and both flags read False.
TEST_F(ObjectActions, ReadsBackWhatOtherActionsChanged)
{
    run(QStringLiteral(
        "MoveObject \"Box\" \"5\" \"6\"\r\nSizeObject \"Box\" \"70\" \"80\"\r\nHideObject \"Box\" \"\" \"\"\r\n"
        "DisableObject \"Box\"\r\n"
        "GetObjectInfo \"Box\" \"Left\" \"[L]\"\r\nGetObjectInfo \"Box\" \"Width\" \"[W]\"\r\n"
        "GetObjectInfo \"Box\" \"Visible\" \"[S]\"\r\nGetObjectInfo \"Box\" \"Enabled\" \"[E]\""));
    EXPECT_EQ(var(QStringLiteral("L")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("W")), QStringLiteral("70"));
    EXPECT_EQ(var(QStringLiteral("S")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("E")), QStringLiteral("False"));
}

// With no mover service, MoveObjectAlongPath fails as an action that is not available and the run
// stops, so the following SetVar does not run; StopMovingObject's message names that action.
TEST_F(ObjectActions, MovementWithoutMoversIsNotAvailable)
{
    run(QStringLiteral("MoveObjectAlongPath \"Box\" \"1,2\" \"5\" \"\"\r\nSetVar \"[V]\" \"went on\""));
    EXPECT_TRUE(lastError().contains(QStringLiteral("not available"))) << lastError().toStdString();
    EXPECT_EQ(var(QStringLiteral("V")), QStringLiteral("unset")) << "the run stops as for any missing action";
    run(QStringLiteral("StopMovingObject \"\""));
    EXPECT_TRUE(lastError().contains(QStringLiteral("StopMovingObject"))) << lastError().toStdString();
}

// The path is read as x,y pairs of expressions with spaces allowed: 10,20, 10+5 ,40,99 gives 10:20
// and 15:40, and the unpaired 99 is dropped. A speed of x comes out as 15, option words are
// lower-cased and the last parameter is passed as written. A second move of a moving object makes
// no call, loop drops wait, and StopMovingObject passes the found name or an empty one.
TEST_F(ObjectActions, MovementReadsPathSpeedAndOptions)
{
    FakeMover mover;
    interpreter.services().movers = mover;
    run(QStringLiteral("MoveObjectAlongPath \"box\" \"10,20, 10+5 ,40,99\" \"x\" \"Wait restore LEFTTOP\" \"Beep\""));
    run(QStringLiteral("MoveObjectAlongPath \"Box\" \"1,2\" \"3\" \"\""));  // already moving: nothing
    run(QStringLiteral("MoveObjectAlongPath \"Far\" \"1,2\" \"3\" \"loop wait\""));
    run(QStringLiteral("MoveObjectAlongPath \"Missing\" \"1,2\" \"3\" \"\""));
    EXPECT_EQ(lastError(), QString::fromUtf8(kMissing));
    run(QStringLiteral("StopMovingObject \"far\"\r\nStopMovingObject \"\""));
    EXPECT_EQ(mover.calls,
              (QStringList{
                  QStringLiteral("move Box [10:20 15:40] speed 15 wait restore lefttop 'Beep'"),
                  QStringLiteral("move Far [1:2] speed 3 loop ''"),
                  QStringLiteral("stop 'Far'"),
                  QStringLiteral("stop ''"),
              }));
    // The mover is a local, so the service is cleared before it goes out of scope.
    interpreter.services().movers.reset();
}

// Menu items are found in any case, and each call logs the name as written with a number for the
// action: 1 for hide, 0 for show, 2 for enable. A name not in the list gets the bars message; a
// success clears [LastError].
TEST_F(ObjectActions, MenuItemsAreFoundByNameOrReported)
{
    run(QStringLiteral("HideMenuItem \"open\""));
    EXPECT_EQ(lastError(), QString());
    run(QStringLiteral("DisableMenuItem \"Nope\""));
    EXPECT_EQ(lastError(), QStringLiteral("\"Nope\"||This menu item does not exist."));
    run(QStringLiteral("ShowMenuItem \"Tray\"\r\nEnableMenuItem \"Open\""));
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(menus.calls, (QStringList{QStringLiteral("open 1"), QStringLiteral("Tray 0"), QStringLiteral("Open 2")}));
}

// --- list and combo boxes ---------------------------------------------------------

struct ListCase {
    const char* script;
    const char* items;  // the list's items afterwards, joined by "|"
    // The expected [V], or null to leave it unchecked.
    const char* v = nullptr;
};

class ListBoxActions : public ObjectActions, public ::testing::WithParamInterface<ListCase> {};

// Item numbers start at 1: 0 or past the end gets an empty item and changes nothing, AddItem at
// size plus one appends, a non-number or ALL appends the text split on |, and MoveItem 1 to 3
// takes a out and puts it last. FindItem matches in any case and answers 0 when the text is
// absent.
TEST_P(ListBoxActions, WorkOnItemNumbersFromOne)
{
    const ListCase c = GetParam();
    run(QString::fromUtf8(c.script));
    SCOPED_TRACE(c.script);
    EXPECT_EQ(state("List").items.join(u'|'), QString::fromUtf8(c.items));
    if (c.v) {
        EXPECT_EQ(var(QStringLiteral("V")), QString::fromUtf8(c.v));
    }
    EXPECT_EQ(lastError(), QString()) << "the list actions clear [LastError]";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ListBoxActions, ::testing::Values(
    ListCase{"ListBoxGetItem \"List\" \"2\" \"[V]\"", "a|b|c", "b"},
    ListCase{"ListBoxGetItem \"List\" \"all\" \"[V]\"", "a|b|c", "a|b|c"},
    ListCase{"ListBoxGetItem \"List\" \"0\" \"[V]\"", "a|b|c", ""},
    ListCase{"ListBoxGetItem \"List\" \"4\" \"[V]\"", "a|b|c", ""},
    ListCase{"ListBoxAddItem \"List\" \"1\" \"z\"", "z|a|b|c"},
    ListCase{"ListBoxAddItem \"List\" \"3\" \"z\"", "a|b|z|c"},
    ListCase{"ListBoxAddItem \"List\" \"4\" \"z\"", "a|b|c|z"},
    ListCase{"ListBoxAddItem \"List\" \"ALL\" \"p|q\"", "a|b|c|p|q"},
    ListCase{"ListBoxAddItem \"List\" \"x\" \"p|q\"", "a|b|c|p|q"},
    ListCase{"ListBoxDeleteItem \"List\" \"2\"", "a|c"},
    ListCase{"ListBoxDeleteItem \"List\" \"0\"", "a|b|c"},
    ListCase{"ListBoxDeleteItem \"List\" \"4\"", "a|b|c"},
    ListCase{"ListBoxDeleteItem \"List\" \"all\"", ""},
    ListCase{"ListBoxDeleteItem \"List\" \"SELECTED\"", "a|b|c"},  // single selection: nothing
    ListCase{"ListBoxChangeItem \"List\" \"3\" \"C\"", "a|b|C"},
    ListCase{"ListBoxChangeItem \"List\" \"9\" \"C\"", "a|b|c"},
    ListCase{"ListBoxSize \"List\" \"[V]\"", "a|b|c", "3"},
    ListCase{"ListBoxFindItem \"List\" \"B\" \"[V]\"", "a|b|c", "2"},
    ListCase{"ListBoxFindItem \"List\" \"zz\" \"[V]\"", "a|b|c", "0"},
    ListCase{"ListBoxMoveItem \"List\" \"1\" \"3\"", "b|c|a"},
    ListCase{"ListBoxMoveItem \"List\" \"3\" \"1\"", "c|a|b"},
    ListCase{"ListBoxMoveItem \"List\" \"1\" \"1\"", "a|b|c"},
    ListCase{"ListBoxMoveItem \"List\" \"1\" \"9\"", "a|b|c"},
    // Another kind: nothing, no report.
    ListCase{"ListBoxSize \"Box\" \"[V]\"", "a|b|c", "unset"}
));
// clang-format on

TEST_F(ObjectActions, ListBoxDeletesTheSelectedItemsOnlyWhenMultiSelecting)
{
    // With multiple selection on, Selected deletes the selected items, here b.
    state("List").multi = true;
    run(QStringLiteral("ListBoxDeleteItem \"List\" \"Selected\""));
    EXPECT_EQ(state("List").items, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

// For a combo box ALL is not special, so p|q is added as a single item, and an empty position
// appends. The 300-character text is cut to 255 both when added and when it replaces item 1, so
// the list becomes the long text, x, p|q, the long text.
TEST_F(ObjectActions, ComboBoxesCutTextsAndHaveNoAllForm)
{
    const QString longText(300, u'w');
    run(QStringLiteral("ListBoxAddItem \"Combo\" \"ALL\" \"p|q\"\r\nListBoxAddItem \"Combo\" \"\" \"%1\"\r\n"
                       "ListBoxChangeItem \"Combo\" \"1\" \"%1\"")
            .arg(longText));
    const QStringList items = state("Combo").items;
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(2), QStringLiteral("p|q"));
    EXPECT_EQ(items.at(0).size(), 255);
    EXPECT_EQ(items.at(3).size(), 255);
}

// Sorting ignores case, so c, A, b becomes A, b, c. Without a second parameter the list is sorted
// once and keptSorted is not set; Yes and No set it. A combo box only gets the one-time sort,
// turning y, x into x, y.
TEST_F(ObjectActions, SortingOnceOrKeepingSorted)
{
    state("List").items = QStringList{QStringLiteral("c"), QStringLiteral("A"), QStringLiteral("b")};
    run(QStringLiteral("ListBoxSort \"List\""));
    EXPECT_EQ(state("List").items.join(u'|'), QStringLiteral("A|b|c"));
    EXPECT_FALSE(state("List").keptSorted.has_value());
    run(QStringLiteral("ListBoxSort \"List\" \"Yes\""));
    EXPECT_EQ(state("List").keptSorted, std::optional<bool>(true));
    run(QStringLiteral("ListBoxSort \"List\" \"No\""));
    EXPECT_EQ(state("List").keptSorted, std::optional<bool>(false));
    run(QStringLiteral("ListBoxSort \"Combo\" \"Yes\""));
    EXPECT_FALSE(state("Combo").keptSorted.has_value()) << "a combo box is always sorted once";
    EXPECT_EQ(state("Combo").items.join(u'|'), QStringLiteral("x|y"));
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

// Without an object layer or a window no object or menu item exists; the
// null transition shows and hides plainly.
TEST_F(ScriptTest, WithoutAWindowNoObjectOrMenuItemExists)
{
    // ScriptTest alone has no object layer, menu items or window, so lookups report missing names;
    // a list action's missing object is only reported and the next line still runs.
    run(QStringLiteral("ShowObject \"Box\" \"Dissolve\" \"3\""));
    EXPECT_EQ(lastError(), QStringLiteral("\"Box\"||This object does not exist."));
    run(QStringLiteral("EnableMenuItem \"File\""));
    EXPECT_EQ(lastError(), QStringLiteral("\"File\"||This menu item does not exist."));
    run(QStringLiteral("ListBoxSize \"List\" \"[N]\"\r\nSetVar \"[After]\" \"yes\""));
    EXPECT_EQ(lastError(), QStringLiteral("\"List\"||This object does not exist."));
    EXPECT_EQ(var(QStringLiteral("After")), QStringLiteral("yes"));

    // Calls the default transition directly: showObject with false hides the object plainly,
    // leaving it invisible with a single hidden entry whatever effect and speed are given.
    FakeObjectState state;
    state.name = QStringLiteral("Box");
    FakeScriptObject object(state);
    interpreter.services().transitions->showObject(object, false, QStringLiteral("Dissolve"), 3);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(state.log, QStringList{QStringLiteral("hidden")});
}

}  // namespace
}  // namespace tavrin::test
