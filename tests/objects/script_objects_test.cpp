// The object actions on real objects: pages in a page list, objects made
// through the catalogue, a stand-in for a custom window, and the lookup the
// object layer hangs on the interpreter. Scripts run the actions as a
// publication would; the tests read the objects' widgets back.
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>

#include "description/object_properties.h"
#include "dialogs/custom_window.h"
#include "description/publication_settings.h"
#include "support/golden_image.h"
#include "language/script_kinds.h"
#include "object_fixture.h"
#include "pages_window.h"
#include "objects/object_families.h"
#include "objects/object_window.h"
#include "objects/script_objects.h"
#include "objects/text_object.h"
#include "window/page_list.h"

namespace tavrin::test {
namespace {

namespace P = property;

class ScriptObjects : public ::testing::Test {
protected:
    // lookup is built on window, which is declared before it and so already constructed. The
    // interpreter's object service then points at that lookup, so names in scripts resolve through
    // it.
    ScriptObjects() : lookup(&window)
    {
        f.context.setWindow(&window);
        f.interpreter.services().objects = lookup;
        // The navigation service is emptied, so these scripts run with only the object lookup.
        f.interpreter.services().navigation.reset();
        // The main window is shown so that focus can move into objects and a custom window can be
        // placed relative to its position.
        window.main_.show();
    }
    // The destructor body runs before lookup and window are destroyed, so the interpreter and
    // context drop their references to them first. f, declared first, is destroyed last and would
    // otherwise still hold them.
    ~ScriptObjects() override
    {
        f.interpreter.services().objects.reset();
        f.context.setWindow(nullptr);
    }
    // An object on page `page` (or inside `parent`), loaded as the window
    // loads it.
    TTavrinObj* make(int page, ObjectType type, QRect bounds, Props props = {}, QWidget* parent = nullptr)
    {
        // Top-level objects sit on the page's surface; a given parent such as a container takes
        // them instead. The page number is recorded either way.
        QWidget* holder = parent ? parent : window.pages()->pageAt(page)->surface();
        TTavrinObj* o = f.make(int(type), holder, bounds, props);
        // Each object gets the after-load notice, as loading a publication delivers it, before any
        // script can reach it.
        o->notice(ObjectNotice::AfterLoad, QString());
        // Recording the page with the object is what lets the lookup rank matches by page.
        window.objects.push_back({page, o});
        return o;
    }
    void run(const QString& script)
    {
        // Each script runs as a publication startup event. settle is called before returning, so
        // every check reads the state after it.
        f.interpreter.runScript(script, 0, event_kind::Startup, object_type::Publication, QString());
        ObjectFixture::settle();
    }
    QString info(const QString& name, const char* type)
    {
        // Brackets mark [Info] as the variable the answer goes to, and it is read back without
        // them. For a name that is not found the result is empty, as the lookup test expects.
        run(QStringLiteral("GetObjectInfo \"%1\" \"%2\" \"[Info]\"").arg(name, QLatin1String(type)));
        return f.var("Info");
    }
    // Actions report failures in the LastError variable rather than by stopping the test. An empty
    // value is what the tests expect after an action that succeeded.
    QString lastError() const { return f.var("LastError"); }

    ObjectFixture f;
    PagesWindow window;
    ObjectLookup lookup;
};

// Names match without regard to case but only in full. Custom windows come first, then the current
// page, then the other pages in index order, as the table of expected Left values shows.
TEST_F(ScriptObjects, LookupTakesCustomWindowsThenTheCurrentPageThenEveryPageInOrder)
{
    // Duplicate names get distinct Left values from 1 to 9, so each expected Left shows which copy
    // the lookup picked.
    make(2, ObjectType::Rectangle, QRect(1, 0, 10, 10), {{P::Name, "Same"}});
    make(1, ObjectType::Rectangle, QRect(2, 0, 10, 10), {{P::Name, "Same"}});
    make(2, ObjectType::Rectangle, QRect(3, 0, 10, 10), {{P::Name, "Other"}});
    make(0, ObjectType::Rectangle, QRect(4, 0, 10, 10), {{P::Name, "Other"}});
    make(0, ObjectType::Rectangle, QRect(5, 0, 10, 10), {{P::Name, "Inner"}});
    // Inner sits at 6 on Box's surface and Box sits at 50, so its page coordinate is 56, which is
    // what the lookup reports.
    TTavrinObj* box = make(1, ObjectType::Container, QRect(50, 60, 100, 100), {{P::Name, "Box"}});
    make(1, ObjectType::Rectangle, QRect(6, 7, 10, 10), {{P::Name, "Inner"}}, box);
    make(1, ObjectType::Rectangle, QRect(8, 0, 10, 10), {{P::Name, "Lifted"}});
    QWidget customWindow;
    // LIFTED is made directly on a plain widget and never recorded in window.objects. Listing it
    // in shownInWindows alone makes it findable, and it is chosen over Lifted on page 1.
    TTavrinObj* lifted = f.make(int(ObjectType::Rectangle), &customWindow, QRect(9, 0, 10, 10), {{P::Name, "LIFTED"}});
    window.shownInWindows = {lifted};

    const struct {
        const char* name;
        const char* left;
    } cases[] = {
        {"same", "2"},    // the current page before an earlier page
        {"Other", "4"},   // the master page first of the other pages
        {"Inner", "56"},  // inside a container on the current page; page coordinates
        {"lifted", "9"},  // shown in a custom window
    };
    // Each case also checks that a successful lookup leaves LastError empty.
    for (const auto& c : cases) {
        EXPECT_EQ(info(QString::fromLatin1(c.name), "Left"), QLatin1String(c.left)) << c.name;
        EXPECT_EQ(lastError(), QString()) << c.name;
    }
    // A prefix does not match, so Sam finds neither Same. The error quotes the name as the script
    // gave it.
    EXPECT_EQ(info(QStringLiteral("Sam"), "Left"), QString()) << "the whole name";
    EXPECT_EQ(lastError(), QStringLiteral("\"Sam\"||This object does not exist."));
}

// Enough of a site for a custom window to hold an object.
class PlainSite : public CustomWindowSite {
public:
    // Every hook here is a no-op or a fixed answer, except visibility, which goes straight to the
    // widget so HideObject works on objects in the window.
    QWidget* findPageObject(const QString&) override { return nullptr; }
    bool fillsParent(QWidget*) override { return false; }
    bool isGroupOrContainer(QWidget*) override { return false; }
    bool objectVisible(QWidget* o) override { return !o->isHidden(); }
    void setObjectVisible(QWidget* o, bool on) override { o->setVisible(on); }
    void objectMoved(QWidget*, bool) override {}
    void alignObjects(QWidget*, QRect) override {}
    QWidget* mainWindow() override { return nullptr; }
    QPoint fixedOrigin() override { return {}; }
    void help() override {}
    bool hotKey(QWidget*, QKeyEvent*) override { return false; }
};

// While an object is lifted into a custom window, its Left and Top come from the window's place
// relative to the page area. Objects inside it keep their positions on its surface.
TEST_F(ScriptObjects, AnObjectInACustomWindowOfItsNameAnswersTheWindowsPosition)
{
    TTavrinObj* box = make(1, ObjectType::Container, QRect(30, 40, 100, 80), {{P::Name, "Box"}});
    make(1, ObjectType::Rectangle, QRect(6, 7, 10, 10), {{P::Name, "Inner"}}, box);
    PlainSite site;
    // The window's title matches the object's name only without case, and lift then takes Box out
    // of the page into the form.
    CustomWindowForm form(QStringLiteral("box"), CustomWindowOptions{}, site, nullptr);
    form.lift(box);
    form.move(window.main_.pos() + QPoint(150, 120));
    form.show();
    // shownInWindows is set after the lift, so the lookup treats Box as shown in a window.
    window.shownInWindows = {box};
    // The expected position is the form's global origin minus the page area's global origin, so it
    // holds wherever the window system places the main window.
    const QPoint expected = form.mapToGlobal(QPoint()) - window.pages()->mapToGlobal(QPoint());
    EXPECT_EQ(info(QStringLiteral("Box"), "Left"), QString::number(expected.x()));
    EXPECT_EQ(info(QStringLiteral("Box"), "Top"), QString::number(expected.y()));
    EXPECT_EQ(info(QStringLiteral("Box"), "Width"), QStringLiteral("100"));
    EXPECT_EQ(info(QStringLiteral("Inner"), "Left"), QStringLiteral("6")) << "another name: its place on the surface";
    run(QStringLiteral("HideObject \"Inner\" \"\" \"\""));
    EXPECT_EQ(info(QStringLiteral("Inner"), "Visible"), QStringLiteral("False"));
    // After Box is given back and removed from shownInWindows, Left is again its own geometry, 30.
    form.giveBack();
    window.shownInWindows.clear();
    EXPECT_EQ(info(QStringLiteral("Box"), "Left"), QStringLiteral("30"));
}

// Actions on an object whose page is not showing are stored on the object and applied when the
// page is shown. The test checks both the stored state and the widget after showPage.
TEST_F(ScriptObjects, ChangesOnPagesNotShownAreKeptForWhenThePageIsEntered)
{
    TTavrinObj* far = make(2, ObjectType::Rectangle, QRect(10, 10, 40, 40), {{P::Name, "Far"}});
    run(QStringLiteral("HideObject \"Far\" \"\" \"\"\r\nMoveObject \"Far\" \"70\" \"80\"\r\n"
                       "SetObjectFill \"Far\" \"Red\" \"Solid\" \"\""));
    // Before the page is shown, the object's own visibility state already reads hidden, and
    // GetObjectInfo answers from that state.
    EXPECT_FALSE(far->visibleState());
    EXPECT_EQ(info(QStringLiteral("Far"), "Visible"), QStringLiteral("False"));
    window.showPage(2);
    EXPECT_FALSE(far->isVisibleTo(window.pages()));
    EXPECT_EQ(far->pos(), QPoint(70, 80));
    // The script's Red is stored as 0x0000FF, red in the lowest byte.
    EXPECT_EQ(far->fillColor(), 0x0000FFu);
    run(QStringLiteral("ShowObject \"Far\" \"\" \"\""));
    EXPECT_TRUE(far->isVisibleTo(window.pages()));
}

// Move, size and disable act on the widget itself, and GetObjectInfo reports the new values. An
// action that the object's kind does not support sets LastError instead.
TEST_F(ScriptObjects, CommonStateIsReadBackAfterTheActions)
{
    TTavrinObj* o = make(1, ObjectType::Rectangle, QRect(10, 10, 40, 40), {{P::Name, "Box"}});
    run(QStringLiteral(
        "MoveObject \"Box\" \"25\" \"35\"\r\nSizeObject \"Box\" \"60\" \"70\"\r\nDisableObject \"Box\""));
    EXPECT_EQ(o->geometry(), QRect(25, 35, 60, 70));
    EXPECT_FALSE(o->isEnabled());
    EXPECT_EQ(info(QStringLiteral("Box"), "Left"), QStringLiteral("25"));
    EXPECT_EQ(info(QStringLiteral("Box"), "Height"), QStringLiteral("70"));
    EXPECT_EQ(info(QStringLiteral("Box"), "Enabled"), QStringLiteral("False"));
    // A rectangle has no caption, so SetObjectCaption only writes the error.
    run(QStringLiteral("SetObjectCaption \"Box\" \"x\""));
    EXPECT_EQ(lastError(), QStringLiteral("Object does not have a caption."));
}

// The surface's child order is its stacking order. Qt paints later siblings over earlier ones, so
// the front object is listed last.
TEST_F(ScriptObjects, FrontAndBackReorderTheSurface)
{
    TTavrinObj* a = make(1, ObjectType::Rectangle, QRect(0, 0, 10, 10), {{P::Name, "A"}});
    TTavrinObj* b = make(1, ObjectType::Rectangle, QRect(0, 0, 10, 10), {{P::Name, "B"}});
    QWidget* surface = window.pages()->pageAt(1)->surface();
    // Only children that are Tavrin objects are listed, so other children of the surface do not
    // change the order string.
    const auto order = [surface] {
        QStringList names;
        for (QObject* c : surface->children())
            if (auto* o = dynamic_cast<TTavrinObj*>(c))
                names.append(o->name());
        return names.join(u',');
    };
    EXPECT_EQ(order(), QStringLiteral("A,B"));
    run(QStringLiteral("ObjectToFront \"A\""));
    EXPECT_EQ(order(), QStringLiteral("B,A"));
    run(QStringLiteral("ObjectToBack \"A\""));
    EXPECT_EQ(order(), QStringLiteral("A,B"));
    // a and b exist only to make the objects; the order is read by name.
    Q_UNUSED(a);
    Q_UNUSED(b);
}

// A handle is answered without creating native child windows. Objects with a widget answer the
// main window's id, the timer answers 0, and neither the widgets nor the list's inner control
// become native.
TEST_F(ScriptObjects, HandlesNeverMakeAnObjectANativeWindow)
{
    TTavrinObj* box = make(1, ObjectType::Rectangle, QRect(0, 0, 10, 10), {{P::Name, "Box"}});
    auto* list = static_cast<TTavrinListBox*>(make(1, ObjectType::ListBox, QRect(0, 20, 80, 60), {{P::Name, "List"}}));
    make(1, ObjectType::Timer, QRect(0, 0, 10, 10), {{P::Name, "Tick"}});
    run(QStringLiteral("GetObjectHandle \"Box\" \"[H1]\"\r\nGetObjectHandle \"List\" \"[H2]\"\r\n"
                       "GetObjectHandle \"Tick\" \"[H3]\""));
    EXPECT_NE(f.var("H1"), QStringLiteral("0"));
    // The shown top-level main window is native already, so asking for its winId creates no new
    // native window.
    EXPECT_EQ(f.var("H1"), QString::number(quint64(window.main_.winId())));
    EXPECT_EQ(f.var("H2"), f.var("H1"));
    EXPECT_EQ(f.var("H3"), QStringLiteral("0"));
    // internalWinId is read rather than winId, because winId would itself make the widget native.
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(list), list->innerControl()}) {
        EXPECT_FALSE(w->testAttribute(Qt::WA_NativeWindow));
        EXPECT_EQ(w->internalWinId(), WId(0));
    }
}

// Item positions in scripts count from 1, and the bound variable follows the selected item's text
// through inserts, moves and deletes.
TEST_F(ScriptObjects, ListBoxItemsChangeAndTheBoundVariableFollowsTheSelection)
{
    auto* list =
        static_cast<TTavrinListBox*>(make(1, ObjectType::ListBox, QRect(0, 0, 80, 80),
                                          {{P::Name, "List"}, {P::Txt, "a\r\nb\r\nc"}, {P::VarName, "[Pick]"}}));
    // The variable is set and the matching item selected first, as after the user picked b.
    f.store.assignVariable(QStringLiteral("Pick"), QStringLiteral("b"));
    list->selectFromValue(QStringLiteral("b"));
    // Position 1 puts z before every item, giving z, a, b, c.
    run(QStringLiteral("ListBoxAddItem \"List\" \"1\" \"z\""));
    EXPECT_EQ(list->items(), (QStringList{"z", "a", "b", "c"}));
    EXPECT_EQ(f.var("Pick"), QStringLiteral("b")) << "the selected item stays selected";
    // The widget counts rows from 0, so b at script position 3 is row 2.
    EXPECT_EQ(list->listWidget()->currentRow(), 2);
    // Moving item 3 (b) to position 1 gives b, z, a, c, and the caption joins the items with a
    // bar.
    run(QStringLiteral("ListBoxMoveItem \"List\" \"3\" \"1\""));
    EXPECT_EQ(info(QStringLiteral("List"), "Caption"), QStringLiteral("b|z|a|c"));
    EXPECT_EQ(f.var("Pick"), QStringLiteral("b"));
    // Deleting position 1 removes b, the selected item, so the variable is cleared.
    run(QStringLiteral("ListBoxDeleteItem \"List\" \"1\""));
    EXPECT_EQ(list->items(), (QStringList{"z", "a", "c"}));
    EXPECT_EQ(f.var("Pick"), QString()) << "the selected item went";
    // A caption split on bars replaces the items. ALL returns every item joined with bars, while
    // the object's text keeps them one per line.
    run(QStringLiteral("SetObjectCaption \"List\" \"p|q|r\"\r\nListBoxGetItem \"List\" \"ALL\" \"[All]\""));
    EXPECT_EQ(f.var("All"), QStringLiteral("p|q|r"));
    EXPECT_EQ(list->txt(), QStringLiteral("p\r\nq\r\nr")) << "the text keeps the items";
    // With sorting on, an item added with an empty position goes to its sorted place, here the
    // front.
    run(QStringLiteral("ListBoxSort \"List\" \"Yes\"\r\nListBoxAddItem \"List\" \"\" \"a\""));
    EXPECT_EQ(list->items(), (QStringList{"a", "p", "q", "r"})) << "kept sorted";
}

// ScriptObject indexes count from 0. With two items, 2 and -1 are out of range, so changes,
// removals and moves there do nothing, while inserts past either end land at that end.
TEST_F(ScriptObjects, ItemOperationsOutsideTheListChangeNothing)
{
    auto* list = static_cast<TTavrinListBox*>(
        make(1, ObjectType::ListBox, QRect(0, 0, 80, 80), {{P::Name, "List"}, {P::Txt, "a\r\nb"}}));
    // scriptObject wraps the list for page 1 of the window, giving the same interface the script
    // actions use.
    std::unique_ptr<ScriptObject> o = scriptObject(*list, &window, 1);
    o->changeItem(2, QStringLiteral("x"));
    o->changeItem(-1, QStringLiteral("x"));
    o->removeItem(5);
    o->moveItem(0, 7);
    o->insertItem(99, QStringLiteral("c"));
    o->insertItem(-3, QStringLiteral("z"));
    EXPECT_EQ(list->items(), (QStringList{"z", "a", "b", "c"}));
}

// A combo box answers the list actions. With ALL, the text x|y is added as one item, not split,
// though the bar-joined caption cannot show the difference.
TEST_F(ScriptObjects, ComboBoxItems)
{
    auto* combo = static_cast<TTavrinComboBox*>(make(1, ObjectType::ComboBox, QRect(0, 0, 80, 20),
                                                     {{P::Name, "Combo"}, {P::Txt, "b\r\na"}, {P::VarName, "[C]"}}));
    run(QStringLiteral(
        "ListBoxSort \"Combo\"\r\nListBoxAddItem \"Combo\" \"ALL\" \"x|y\"\r\nListBoxSize \"Combo\" \"[N]\""));
    EXPECT_EQ(combo->items(), (QStringList{"a", "b", "x|y"}));
    EXPECT_EQ(f.var("N"), QStringLiteral("3"));
    EXPECT_EQ(info(QStringLiteral("Combo"), "Caption"), QStringLiteral("a|b|x|y"));
}

// Setting the caption fills the edit and its bound variable. Selection and cursor are read from
// the inner line edit, and the cursor is reported counting from 1.
TEST_F(ScriptObjects, EditFieldCaptionSelectionAndCursor)
{
    auto* edit = static_cast<TTavrinEditField*>(
        make(1, ObjectType::EditField, QRect(0, 0, 120, 24), {{P::Name, "Edit"}, {P::VarName, "[Typed]"}}));
    run(QStringLiteral("SetObjectCaption \"Edit\" \"hello\""));
    EXPECT_EQ(edit->editText(), QStringLiteral("hello"));
    EXPECT_EQ(f.var("Typed"), QStringLiteral("hello"));
    edit->lineEdit()->setSelection(1, 3);
    EXPECT_EQ(info(QStringLiteral("Edit"), "SelectedText"), QStringLiteral("ell"));
    // setSelection(1, 3) leaves Qt's cursor at 4, counted from 0, which is reported as 5.
    EXPECT_EQ(info(QStringLiteral("Edit"), "CursorPosition"), QStringLiteral("5"));
    edit->lineEdit()->setCursorPosition(2);
    // Cursor 2 is reported as 3, and selection and cursor moves leave the caption unchanged.
    EXPECT_EQ(info(QStringLiteral("Edit"), "CursorPosition"), QStringLiteral("3"));
    EXPECT_EQ(info(QStringLiteral("Edit"), "Caption"), QStringLiteral("hello"));
}

// Caption and file name go to whatever property the kind has: the text for buttons and text
// objects, the text file for an article. A button with image style 0 accepts a file name without
// error and reports none.
TEST_F(ScriptObjects, CaptionsAndFileNamesByKind)
{
    TTavrinObj* button = make(1, ObjectType::PushButton, QRect(0, 0, 80, 24), {{P::Name, "Go"}, {P::Txt, "Go"}});
    TTavrinObj* text = make(1, ObjectType::Text, QRect(0, 30, 120, 40), {{P::Name, "Label"}, {P::Txt, "old"}});
    TTavrinObj* article = make(2, ObjectType::Article, QRect(0, 80, 120, 40), {{P::Name, "Story"}});
    run(QStringLiteral("SetObjectCaption \"Go\" \"Start\"\r\nSetObjectCaption \"Label\" \"Hello\"\r\n"
                       "SetObjectFileName \"Story\" \"story.txt\"\r\nSetObjectFileName \"Go\" \"up.bmp\""));
    EXPECT_EQ(lastError(), QString()) << "image style 0 ignores a file name";
    EXPECT_EQ(button->txt(), QStringLiteral("Start"));
    EXPECT_EQ(info(QStringLiteral("Go"), "Caption"), QStringLiteral("Start"));
    EXPECT_EQ(text->txt(), QStringLiteral("Hello"));
    EXPECT_EQ(info(QStringLiteral("Label"), "Caption"), QStringLiteral("Hello"));
    EXPECT_EQ(article->text(P::TextFile), QStringLiteral("story.txt"));
    EXPECT_EQ(info(QStringLiteral("Story"), "FileName"), QStringLiteral("story.txt"));
    EXPECT_EQ(info(QStringLiteral("Go"), "FileName"), QString());
    EXPECT_EQ(info(QStringLiteral("Go"), "MediaLength"), QStringLiteral("0"));
}

// A line is stored as two end points and its box is derived from them. Move and size change the
// points so the start stays at the lower left.
TEST_F(ScriptObjects, LinesKeepTheirDirectionWhenMovedAndSized)
{
    // From the lower left to the upper right, 2 pixels wide.
    TTavrinObj* line =
        make(1, ObjectType::Line, QRect(),
             {{P::Name, "Wire"}, {P::LineWidth, 2}, {P::X1, 10}, {P::Y1, 50}, {P::X2, 110}, {P::Y2, 10}});
    EXPECT_EQ(info(QStringLiteral("Wire"), "Left"), QStringLiteral("10"));
    // Width 101 counts both end columns: 110 - 10 + 1.
    EXPECT_EQ(info(QStringLiteral("Wire"), "Width"), QStringLiteral("101"));
    // Moving to (20, 30) shifts both points alike. The top was 10, so y moves by 20 and Y1 goes
    // from 50 to 70, while x moves by 10.
    run(QStringLiteral("MoveObject \"Wire\" \"20\" \"30\""));
    EXPECT_EQ(info(QStringLiteral("Wire"), "Left"), QStringLiteral("20"));
    EXPECT_EQ(info(QStringLiteral("Wire"), "Top"), QStringLiteral("30"));
    EXPECT_EQ(line->value(P::X1).toInt(), 20);
    EXPECT_EQ(line->value(P::Y1).toInt(), 70);
    EXPECT_EQ(line->value(P::X2).toInt(), 120);
    // After sizing, X1 stays left of X2 and Y1 below Y2, and the top-left corner stays at (20,
    // 30).
    run(QStringLiteral("SizeObject \"Wire\" \"54\" \"24\""));
    EXPECT_EQ(line->value(P::X1).toInt(), 20);
    EXPECT_EQ(line->value(P::Y1).toInt(), 49) << "still from the lower left";
    EXPECT_EQ(line->value(P::X2).toInt(), 69);
    EXPECT_EQ(line->value(P::Y2).toInt(), 30);
}

// When a trackbar's minimum passes its maximum, the maximum is moved rather than the call refused.
// Timers ignore show and move.
TEST_F(ScriptObjects, TrackBarBoundsAndTimers)
{
    auto* track = static_cast<TTavrinTrackBar*>(make(1, ObjectType::TrackBar, QRect(0, 0, 120, 30), {{P::Name, "T"}}));
    TTavrinObj* timer = make(1, ObjectType::Timer, QRect(0, 0, 10, 10), {{P::Name, "Tick"}});
    run(QStringLiteral("TrackBarSetMax \"T\" \"50\"\r\nTrackBarSetMin \"T\" \"5\""));
    EXPECT_EQ(track->minimum(), 5);
    EXPECT_EQ(track->maximum(), 50);
    // A minimum of 60 above the maximum of 50 pushes the maximum to 61, and the value is kept at
    // or above the new minimum.
    run(QStringLiteral("TrackBarSetMin \"T\" \"60\""));
    EXPECT_EQ(track->minimum(), 60);
    EXPECT_EQ(track->maximum(), 61) << "the range stays one step wide";
    EXPECT_GE(track->trackValue(), 60);
    // The timer stays hidden and at (0, 0) whatever show and move ask.
    run(QStringLiteral("ShowObject \"Tick\" \"\" \"\"\r\nMoveObject \"Tick\" \"50\" \"50\""));
    EXPECT_FALSE(timer->isVisible());
    EXPECT_EQ(timer->pos(), QPoint(0, 0));
}

// An empty argument leaves that part of the font as it was, except that a new face given without
// style words turns bold and italic off.
TEST_F(ScriptObjects, FontColourAloneKeepsTheFaceAFaceWithoutStyleWordsIsPlain)
{
    TTavrinObj* button =
        make(1, ObjectType::PushButton, QRect(0, 0, 80, 24),
             {{P::Name, "Go"}, {P::Txt, "Go"}, {P::FontName, "DejaVu Sans"}, {P::FontSize, 10}, {P::FontStyle, 3}});
    // Only the colour is given here; font style 3 gave bold and italic, and both stay with the
    // face.
    run(QStringLiteral("SetObjectFont \"Go\" \"Red\" \"\" \"\" \"\""));
    EXPECT_EQ(button->textColour(), QColor(Qt::red));
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().italic());
    EXPECT_EQ(button->font().family(), QStringLiteral("DejaVu Sans"));
    // A face alone resets the style to plain but keeps the size and the colour.
    run(QStringLiteral("SetObjectFont \"Go\" \"\" \"Liberation Sans\" \"\" \"\""));
    EXPECT_FALSE(button->font().bold());
    EXPECT_FALSE(button->font().italic());
    EXPECT_EQ(button->font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(button->font().pixelSize(), 13) << "the size stays (10 points)";
    EXPECT_EQ(button->textColour(), QColor(Qt::red));
    // The style word is matched without case, and the charset name is stored as its number, 161.
    run(QStringLiteral("SetObjectFont \"Go\" \"\" \"\" \"\" \"italic\" \"GREEK_CHARSET\""));
    EXPECT_TRUE(button->font().italic());
    EXPECT_EQ(button->value(P::FontCharset).toInt(), 161);
}

// FocusObject moves focus into the inner control of objects that take it. For other objects focus
// stays where it was.
TEST_F(ScriptObjects, FocusGoesToTheInnerControlOfObjectsThatTakeIt)
{
    // The main window is activated first, so focus changes inside it take effect.
    window.main_.activateWindow();
    auto* edit =
        static_cast<TTavrinEditField*>(make(1, ObjectType::EditField, QRect(0, 0, 120, 24), {{P::Name, "Edit"}}));
    TTavrinObj* text = make(1, ObjectType::Text, QRect(0, 30, 120, 40), {{P::Name, "Label"}, {P::Txt, "x"}});
    run(QStringLiteral("FocusObject \"Edit\""));
    EXPECT_TRUE(edit->innerControl()->hasFocus());
    run(QStringLiteral("FocusObject \"Label\""));
    EXPECT_TRUE(edit->innerControl()->hasFocus()) << "text objects take no focus";
    EXPECT_FALSE(text->hasFocus());
    // FocusObject on a hidden edit still leaves LastError empty.
    run(QStringLiteral("HideObject \"Edit\" \"\" \"\"\r\nFocusObject \"Edit\""));
    EXPECT_EQ(lastError(), QString());
}

// Fill, line and font are checked by their look: the page area is grabbed and compared with a
// stored golden image.
TEST_F(ScriptObjects, FillLineAndFontChangeTheLooks)
{
    make(1, ObjectType::Rectangle, QRect(10, 10, 80, 60), {{P::Name, "Box"}, {P::LineWidth, 1}});
    make(1, ObjectType::Text, QRect(100, 10, 150, 60), {{P::Name, "Label"}, {P::Txt, "Tavrin"}});
    run(QStringLiteral("SetObjectFill \"Box\" \"0,128,0\" \"5\" \"\"\r\n"
                       "SetObjectLine \"Box\" \"Red\" \"4\" \"0\"\r\n"
                       "SetObjectFont \"Label\" \"Blue\" \"DejaVu Sans\" \"18\" \"BOLD\""));
    EXPECT_EQ(lastError(), QString());
    const QImage shot = window.pages()->grab().toImage();
    const GoldenResult r = compareWithGolden(shot, QStringLiteral("script_objects_fill_line_font"), 24, 60);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

}  // namespace
}  // namespace tavrin::test
