// Buttons and input controls: the press and release machine, the variables
// they write and follow, radio groups, list and combo selection rules, edit
// fields and track bars, with bad values in bound variables.
#include <gtest/gtest.h>

#include <limits>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>

#include "object_fixture.h"
#include "objects/object_families.h"
#include "variables/variable_events.h"

namespace tavrin::test {
namespace {

// Variable changes reach the objects that show the variable, as the object
// layer sends them.
class Relay : public VariableChangeListener {
public:
    // Forwards every change in the store to the objects that the context's index lists as showing
    // that variable. Each gets a VariableChanged notice carrying the name, the same path the
    // object layer uses.
    explicit Relay(ObjectContext& c) : context_(c) {}
    void variableChanged(const QString& name, const QString&) override
    {
        for (TTavrinObj* o : context_.index().dependents(name))
            o->notice(ObjectNotice::VariableChanged, name);
    }

private:
    ObjectContext& context_;
};

// Member order matters: the relay is built from f.context, so f comes first. The page is shown so
// that focus, enter and drag events reach real widgets.
struct Controls {
    ObjectFixture f;
    Relay relay{f.context};
    TestPage page{QSize(300, 200)};
    Controls()
    {
        f.store.setChangeListener(&relay);
        page.show();
    }
    // The listener is detached in the destructor body, which runs before the members are
    // destroyed, so the store never holds the relay once it is gone.
    ~Controls() { f.store.setChangeListener(nullptr); }
    // Sends AfterLoad so each object behaves as after a page load: bound to its variable, with its
    // initial state written.
    TTavrinObj* make(int type, QRect r, Props props)
    {
        TTavrinObj* o = f.make(type, &page, r, props);
        o->notice(ObjectNotice::AfterLoad, QString());
        return o;
    }
    void set(const char* name, const QString& v) { f.store.assignVariable(QString::fromLatin1(name), v); }
};

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    // A release carries no buttons still held. Every other event carries the button itself as
    // held.
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), b,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Every character as a key press with its text, as typing sends it.
void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // The key code is the upper-case character and the text is the character as typed, so case
        // rules come from the control rather than the event.
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Each run raises [Clicks] by one, so after settle() its value counts the runs. An empty value
// means the script never ran.
const QString kCount = QStringLiteral("Math \"[Clicks]+1\" \"0\" \"[Clicks]\"");

// --- push buttons -----------------------------------------------------------------

TEST(PushButton, PressDragOffAndBackClicksOnceDragOffAloneNever)
{
    struct Case {
        const char* name;
        std::vector<QPoint> moves;  // after the press
        QPoint release;
        int clicks;
    };
    const Case cases[] = {
        {"inside", {}, {20, 10}, 1},
        {"off and release outside", {{200, 100}}, {200, 100}, 0},
        {"off and back", {{200, 100}, {20, 10}}, {20, 10}, 1},
    };
    // A fresh Controls per case, so the Clicks count of one case cannot carry into the next.
    for (const Case& c : cases) {
        Controls k;
        auto* b = static_cast<TTavrinPushBtn*>(k.make(3, QRect(10, 10, 80, 30), {{"ClickAction", kCount}}));
        mouse(b, QEvent::MouseButtonPress, {20, 10});
        EXPECT_EQ(b->state(), button_state::Pressed) << c.name;
        for (QPoint p : c.moves) {
            mouse(b, QEvent::MouseMove, p);
            // While the button is held, its state follows the pointer: Pressed inside its rect and
            // Up outside, without any release.
            EXPECT_EQ(b->state(), b->rect().contains(p) ? button_state::Pressed : button_state::Up) << c.name;
        }
        mouse(b, QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(b->state(), button_state::Up) << c.name;
        // Click scripts run deferred, so the count is read only after settle().
        ObjectFixture::settle();
        EXPECT_EQ(k.f.var("Clicks"), c.clicks ? QString::number(c.clicks) : QString()) << c.name;
    }
}

TEST(PushButton, HoverOnlyWithSomethingToShow)
{
    Controls k;
    auto* plain = static_cast<TTavrinPushBtn*>(k.make(3, QRect(0, 0, 50, 20), {}));
    auto* withOver = static_cast<TTavrinPushBtn*>(
        k.make(3, QRect(0, 30, 50, 20), {{"ImageStyle", 2}, {"UpImage", "up.png"}, {"OverImage", "over.png"}}));
    auto* upOnly =
        static_cast<TTavrinPushBtn*>(k.make(3, QRect(0, 60, 50, 20), {{"ImageStyle", 2}, {"UpImage", "up.png"}}));
    for (auto* b : {plain, withOver, upOnly}) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
    }
    // A plain button has nothing to show on hover, and neither does one with only an up image, so
    // both stay Up. Only the button with an over image changes state.
    EXPECT_EQ(plain->state(), button_state::Up);
    EXPECT_EQ(withOver->state(), button_state::Hover);
    EXPECT_EQ(upOnly->state(), button_state::Up);
    // Pressed with an over image and no down image shows the over image.
    mouse(withOver, QEvent::MouseButtonPress, {5, 5});
    // Only the stored path is compared, so the image files need not exist.
    EXPECT_EQ(withOver->imageForState(), QStringLiteral("over.png"));
    mouse(withOver, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(withOver->state(), button_state::Hover) << "back to the saved hover state";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(withOver, &leave);
    EXPECT_EQ(withOver->state(), button_state::Up);
}

TEST(PushButton, RightClickRunsOnlyTheRightScript)
{
    Controls k;
    auto* b = k.make(3, QRect(0, 0, 50, 20), {{"ClickAction", kCount}, {"RClickAction", "SetVar \"[R]\" \"yes\""}});
    // The right button's press and release run RClickAction alone, and Clicks stays empty.
    mouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    mouse(b, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("R"), QStringLiteral("yes"));
    EXPECT_EQ(k.f.var("Clicks"), QString());
}

// --- check boxes and radio buttons ---------------------------------------------------

TEST(CheckBox, ClickTogglesAndWritesTheVariable)
{
    Controls k;
    auto* c = static_cast<TTavrinCheckBox*>(
        k.make(12, QRect(0, 0, 100, 20), {{"VarName", "[Agree]"}, {"ClickAction", kCount}}));
    EXPECT_FALSE(c->checked());
    mouse(c, QEvent::MouseButtonPress, {5, 5});
    // A press alone only shows BeingPressed. The toggle and the variable write happen on release.
    EXPECT_EQ(c->state(), button_state::BeingPressed);
    mouse(c, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_TRUE(c->checked());
    // Checked writes "Checked", and unchecking writes an empty value. The two toggles give two
    // deferred runs of the click script.
    EXPECT_EQ(k.f.var("Agree"), QStringLiteral("Checked"));
    mouse(c, QEvent::MouseButtonPress, {5, 5});
    mouse(c, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(k.f.var("Agree"), QString());
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("Clicks"), QStringLiteral("2"));
}

TEST(CheckBox, FollowsItsVariable)
{
    // These pairs pin which variable values count as checked. The leading space in " Checked" and
    // the value "2" both read as unchecked.
    const std::pair<const char*, bool> cases[] = {
        {"Yes", true}, {"1", true},   {"Checked+more", true}, {"true", true}, {"T", true},
        {"ok", true},  {"No", false}, {" Checked", false},    {"", false},    {"2", false},
    };
    Controls k;
    auto* c = static_cast<TTavrinCheckBox*>(k.make(12, QRect(0, 0, 100, 20), {{"VarName", "[Agree]"}}));
    for (const auto& [v, on] : cases) {
        k.set("Agree", QStringLiteral("x"));  // a change every time
        k.set("Agree", QString::fromLatin1(v));
        EXPECT_EQ(c->checked(), on) << v;
    }
}

TEST(CheckBox, InitialStateCheckedWritesTheVariableAtStart)
{
    Controls k;
    k.set("Kept", QStringLiteral("old"));
    // InitialState 1 writes "Checked" at load. InitialState 0 leaves a variable that already has a
    // value untouched.
    k.make(12, QRect(0, 0, 100, 20), {{"VarName", "[Agree]"}, {"InitialState", 1}});
    k.make(12, QRect(0, 30, 100, 20), {{"VarName", "[Kept]"}, {"InitialState", 0}});
    EXPECT_EQ(k.f.var("Agree"), QStringLiteral("Checked"));
    EXPECT_EQ(k.f.var("Kept"), QStringLiteral("old")) << "left alone at a normal start";
}

TEST(RadioButton, GroupByVariable)
{
    Controls k;
    // Buttons that share a variable form one group. Red's initial state writes its caption at
    // load, and setting "green" checks Green, so the caption is matched regardless of case.
    auto* red = static_cast<TTavrinRadioBtn*>(
        k.make(13, QRect(0, 0, 100, 20),
               {{"Txt", "Red"}, {"VarName", "[Colour]"}, {"InitialState", 1}, {"ClickAction", kCount}}));
    auto* green = static_cast<TTavrinRadioBtn*>(
        k.make(13, QRect(0, 30, 100, 20), {{"Txt", "Green"}, {"VarName", "[Colour]"}, {"ClickAction", kCount}}));
    EXPECT_EQ(k.f.var("Colour"), QStringLiteral("Red"));
    k.set("Colour", QStringLiteral("green"));
    EXPECT_FALSE(red->checked());
    EXPECT_TRUE(green->checked());
    // A click writes the caption; the other unchecks.
    mouse(red, QEvent::MouseButtonPress, {5, 5});
    mouse(red, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(k.f.var("Colour"), QStringLiteral("Red"));
    EXPECT_TRUE(red->checked());
    EXPECT_FALSE(green->checked());
    // Clicking the checked one again runs nothing and writes nothing.
    k.set("Colour", QStringLiteral("RED"));
    mouse(red, QEvent::MouseButtonPress, {5, 5});
    mouse(red, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(k.f.var("Colour"), QStringLiteral("RED"));
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("Clicks"), QStringLiteral("1"));
}

TEST(RadioButton, WritesTheCaptionAsTheReaderSeesIt)
{
    Controls k;
    auto* rd = static_cast<TTavrinRadioBtn*>(k.make(13, QRect(0, 0, 100, 20), {{"Txt", "R&D"}, {"VarName", "[Dept]"}}));
    auto* save =
        static_cast<TTavrinRadioBtn*>(k.make(13, QRect(0, 30, 100, 20), {{"Txt", "Save ^As"}, {"VarName", "[Dept]"}}));
    // The readable caption keeps & and drops ^. That readable form is what a click writes and what
    // a variable value is matched against.
    EXPECT_EQ(rd->readableCaption(), QStringLiteral("R&D"));
    EXPECT_EQ(save->readableCaption(), QStringLiteral("Save As"));
    mouse(rd, QEvent::MouseButtonPress, {5, 5});
    mouse(rd, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(k.f.var("Dept"), QStringLiteral("R&D"));
    EXPECT_TRUE(rd->checked());
    k.set("Dept", QStringLiteral("save as"));
    EXPECT_TRUE(save->checked());
    EXPECT_FALSE(rd->checked());
}

TEST(RadioButton, CaptionsShowingEachOthersVariablesUpdateOnce)
{
    Controls k;
    // Each caption shows the other's variable: every write would change the
    // other caption again, without end.
    auto* a = static_cast<TTavrinRadioBtn*>(k.make(13, QRect(0, 0, 100, 20), {{"Txt", "x[B]"}, {"VarName", "[A]"}}));
    auto* b = static_cast<TTavrinRadioBtn*>(k.make(13, QRect(0, 30, 100, 20), {{"Txt", "y[A]"}, {"VarName", "[B]"}}));
    // a is clicked while B is still empty, so it writes "x" to A. That write makes b's caption
    // "yx", which b's own click then writes to B.
    for (auto* r : {a, b}) {
        mouse(r, QEvent::MouseButtonPress, {5, 5});
        mouse(r, QEvent::MouseButtonRelease, {5, 5});
    }
    // The click on b writes "yx"; a, checked, writes its new caption once;
    // that write changes b's caption, which then writes nothing more.
    EXPECT_EQ(k.f.var("A"), QStringLiteral("xyx"));
    EXPECT_EQ(k.f.var("B"), QStringLiteral("yx"));
    EXPECT_EQ(b->readableCaption(), QStringLiteral("yxyx"));
}

// --- list and combo boxes --------------------------------------------------------------

TEST(ListItems, RowForValue)
{
    const QStringList items = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    using T = TTavrinListBoxVariableTypes;
    struct Case {
        T type;
        const char* value;
        int current;
        int row;
    };
    // For vtIndex the value is a one-based row and only a plain integer inside 1..3 counts. For
    // vtText the match ignores case. Any miss, including an empty value, gives -1 whatever the
    // current row.
    const Case cases[] = {
        {T::vtIndex, "2", -1, 1},  {T::vtIndex, "3", 0, 2},  {T::vtIndex, "0", 1, -1},   {T::vtIndex, "-3", 1, -1},
        {T::vtIndex, "99", 1, -1}, {T::vtIndex, "x", 1, -1}, {T::vtIndex, "2.0", 1, -1}, {T::vtIndex, "", 1, -1},
        {T::vtText, "b", -1, 1},   {T::vtText, "C", -1, 2},  {T::vtText, "x", 1, -1},    {T::vtText, "", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list_items::rowForValue(items, c.type, QString::fromLatin1(c.value), c.current), c.row) << c.value;
    // Lines may end in CRLF, LF or a lone CR, and a trailing CR adds no empty item. A null string
    // gives no items.
    EXPECT_EQ(list_items::splitItems(QStringLiteral("A\r\nB\nC\r")), items);
    EXPECT_TRUE(list_items::splitItems(QString()).isEmpty());
}

TEST(ListBox, SelectionWritesTheVariableAndFollowsIt)
{
    Controls k;
    auto* l = static_cast<TTavrinListBox*>(
        k.make(10, QRect(0, 0, 100, 80),
               {{"Txt", "A\r\nB\r\nC"}, {"VariableType", 1}, {"VarName", "[Pick]"}, {"ChangeAction", kCount}}));
    QListWidget* w = l->listWidget();
    // VariableType 1 writes the selected row one-based, so row 1 becomes "2".
    w->item(1)->setSelected(true);  // as a click
    EXPECT_EQ(k.f.var("Pick"), QStringLiteral("2"));
    k.set("Pick", QStringLiteral("3"));
    EXPECT_EQ(w->selectedItems().value(0) ? w->row(w->selectedItems().first()) : -1, 2);
    // Each bad value follows "3", so every assignment is a real change that selects row 2 again
    // first. Every bad value then clears the selection.
    for (const char* bad : {"x", "0", "-3", "99"}) {
        k.set("Pick", QStringLiteral("3"));
        k.set("Pick", QString::fromLatin1(bad));
        EXPECT_TRUE(w->selectedItems().isEmpty()) << bad;
    }
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("Clicks"), QStringLiteral("1")) << "scripts moving the selection run no change script";
}

TEST(ListBox, MultiSelection)
{
    Controls k;
    auto* l = static_cast<TTavrinListBox*>(
        k.make(10, QRect(0, 0, 100, 80), {{"Txt", "A\r\nB\r\nC"}, {"MultiSelect", true}, {"VarName", "[Picks]"}}));
    QListWidget* w = l->listWidget();
    w->item(0)->setSelected(true);
    w->item(2)->setSelected(true);
    // Several selected items are written joined by CR. When read back, '|' also separates items,
    // and "nothing" matches no item and is skipped.
    EXPECT_EQ(k.f.var("Picks"), QStringLiteral("A\rC"));
    k.set("Picks", QStringLiteral("B|C|nothing"));
    EXPECT_FALSE(w->item(0)->isSelected());
    EXPECT_TRUE(w->item(1)->isSelected());
    EXPECT_TRUE(w->item(2)->isSelected());
}

TEST(ListBox, ItemsFollowTheVariablesInTheirText)
{
    Controls k;
    k.set("List", QStringLiteral("X\r\nY"));
    auto* c =
        static_cast<TTavrinComboBox*>(k.make(11, QRect(0, 0, 100, 22), {{"Txt", "[List]"}, {"VarName", "[Choice]"}}));
    EXPECT_EQ(c->items(), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    // The combo's items are rebuilt when a variable used in its text changes, from two items to
    // three here.
    k.set("List", QStringLiteral("P\r\nQ\r\nR"));
    EXPECT_EQ(c->items().size(), 3);
    k.set("Choice", QStringLiteral("q"));
    // "q" matches "Q" regardless of case. A value that matches nothing leaves no current item.
    EXPECT_EQ(c->comboBox()->currentIndex(), 1);
    k.set("Choice", QStringLiteral("zzz"));
    EXPECT_EQ(c->comboBox()->currentIndex(), -1);
    // The object is two pixels taller than the combo box's size hint.
    EXPECT_EQ(c->height(), c->comboBox()->sizeHint().height() + 2);
}

// --- edit fields ------------------------------------------------------------------------

TEST(EditField, TypingWritesEveryStepAndRunsTheScriptEachTime)
{
    Controls k;
    auto* e = static_cast<TTavrinEditField*>(k.make(
        9, QRect(0, 0, 120, 24), {{"VarName", "[Name]"}, {"ChangeAction", "SetVar \"[Log]\" \"[Log][Name],\""}}));
    typeInto(e->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(k.f.var("Name"), QStringLiteral("abc"));
    ObjectFixture::settle();
    // Each keystroke writes the variable and queues one run of the change script. All three runs
    // happen after typing, so each logs the final "abc".
    EXPECT_EQ(k.f.var("Log"), QStringLiteral("abc,abc,abc,")) << "three deferred runs";
    k.set("Log", QString());
    k.set("Name", QStringLiteral("set by script"));
    EXPECT_EQ(e->lineEdit()->text(), QStringLiteral("set by script"));
    // Text set from a variable runs no change script and puts the cursor at the end, after the 13
    // characters.
    EXPECT_EQ(e->lineEdit()->cursorPosition(), 13);
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("Log"), QString());
}

TEST(EditField, NumbersCaseLengthAndMask)
{
    Controls k;
    auto* numbers =
        static_cast<TTavrinEditField*>(k.make(9, QRect(0, 0, 120, 24), {{"VarName", "[N]"}, {"NumbersOnly", true}}));
    typeInto(numbers->lineEdit(), QStringLiteral("1a2"));
    // Only digits are kept. A variable value that is not a number leaves the old "12" in the
    // field.
    EXPECT_EQ(k.f.var("N"), QStringLiteral("12"));
    k.set("N", QStringLiteral("text"));
    EXPECT_EQ(numbers->lineEdit()->text(), QStringLiteral("12")) << "text in a numbers field keeps the old value";
    auto* upper = static_cast<TTavrinEditField*>(
        k.make(9, QRect(0, 30, 120, 24), {{"VarName", "[U]"}, {"CharCase", 1}, {"MaxLength", 4}}));
    typeInto(upper->lineEdit(), QStringLiteral("abcdef"));
    // Upper case and a length of 4 apply together: "abcdef" becomes "ABCD".
    EXPECT_EQ(k.f.var("U"), QStringLiteral("ABCD"));
    auto* masked = static_cast<TTavrinEditField*>(
        k.make(9, QRect(0, 60, 120, 24), {{"VarName", "[D]"}, {"EditMask", "00/00;0;_"}}));
    // In "00/00;0;_", the middle ";0" means the mask's literals are left out of the written value,
    // so "123" is written without the "/".
    masked->lineEdit()->setText(QStringLiteral("123"));
    EXPECT_EQ(k.f.var("D"), QStringLiteral("123"))
        << "literals are not kept; shown: " << masked->lineEdit()->displayText().toStdString() << " mask "
        << masked->lineEdit()->inputMask().toStdString();
    // Focus moves to another field, and a focus-out is then sent to the incomplete masked field.
    // That makes it record kIncompleteMaskText in [LastError].
    upper->lineEdit()->setFocus();
    QApplication::processEvents();
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(masked->lineEdit(), &out);
    EXPECT_EQ(k.f.var("LastError"), QString::fromLatin1(kIncompleteMaskText));
}

TEST(EditField, TypingIntoAMask)
{
    Controls k;
    auto* masked = static_cast<TTavrinEditField*>(
        k.make(9, QRect(0, 0, 120, 24), {{"VarName", "[D]"}, {"EditMask", "00/00;0;_"}}));
    QLineEdit* edit = masked->lineEdit();
    edit->setFocus();
    // The cursor starts at the first slot. The "x" is refused by a digit slot, and the remaining
    // digits fill 12/34.
    edit->setCursorPosition(0);
    typeInto(edit, QStringLiteral("1x234"));
    EXPECT_EQ(edit->displayText(), QStringLiteral("12/34")) << "the letter does not fit the mask";
    EXPECT_EQ(k.f.var("D"), QStringLiteral("1234")) << "literals are not kept";
}

TEST(EditField, MultiLineKeepsCaseDigitsAndLength)
{
    // Builds a fresh Controls per check. The ASSERT inside the lambda ends only that check.
    auto check = [](const char* what, Props keys, const char* typed, const char* expected) {
        Controls k;
        auto* e = static_cast<TTavrinEditField*>(k.make(9, QRect(0, 0, 120, 60), keys));
        ASSERT_NE(e->multiLineEdit(), nullptr) << what;
        typeInto(e->multiLineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(k.f.var("M"), QString::fromLatin1(expected)) << what;
    };
    check("upper case", {{"VarName", "[M]"}, {"MultiLine", true}, {"CharCase", 1}}, "ab1c", "AB1C");
    check("lower case", {{"VarName", "[M]"}, {"MultiLine", true}, {"CharCase", 2}}, "AbC", "abc");
    check("digits only", {{"VarName", "[M]"}, {"MultiLine", true}, {"NumbersOnly", true}}, "1a2 3", "123");
    check("length", {{"VarName", "[M]"}, {"MultiLine", true}, {"MaxLength", 3}}, "abcdef", "abc");
    check("upper case and length", {{"VarName", "[M]"}, {"MultiLine", true}, {"CharCase", 1}, {"MaxLength", 2}}, "xyz",
          "XY");
}

TEST(EditField, DroppedFilesReplaceTheTextDroppedTextIsInserted)
{
    Controls k;
    auto* single =
        static_cast<TTavrinEditField*>(k.make(9, QRect(0, 0, 200, 24), {{"VarName", "[S]"}, {"Txt", "old"}}));
    auto* multi = static_cast<TTavrinEditField*>(
        k.make(9, QRect(0, 30, 200, 60), {{"VarName", "[M]"}, {"MultiLine", true}, {"Txt", "old"}}));
    // An enter event comes before the drop so the edit accepts it. Dropped files replace the whole
    // text with their local paths joined by CRLF.
    auto dropFiles = [](QWidget* target) {
        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
        // As a drag brings it: entering makes the edit the drop target.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    dropFiles(single->lineEdit());
    // A plain-text edit takes drag events through its viewport, so the multi-line drop goes there.
    dropFiles(multi->multiLineEdit()->viewport());
    EXPECT_EQ(k.f.var("S"), QStringLiteral("/tmp/a.txt\r\n/tmp/b.png"));
    EXPECT_EQ(k.f.var("M"), QStringLiteral("/tmp/a.txt\r\n/tmp/b.png"));

    auto* text =
        static_cast<TTavrinEditField*>(k.make(9, QRect(0, 100, 200, 24), {{"VarName", "[T]"}, {"Txt", "end"}}));
    QMimeData words;
    words.setText(QStringLiteral("start "));
    // Plain text is inserted at the drop point. At x 1 that is before "end", giving "start end".
    QDragEnterEvent enter(QPoint(1, 5), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text->lineEdit(), &enter);
    QDropEvent drop(QPointF(1, 5), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text->lineEdit(), &drop);
    EXPECT_EQ(k.f.var("T"), QStringLiteral("start end")) << "inserted at the drop point";
}

TEST(EditMask, Conversion)
{
    // Each '0' slot becomes '9' and each 'L' becomes 'A'. The ";0" part only switches literals
    // off, and "_" is the blank character, added even where the source mask names none. An empty
    // mask gives an empty Qt mask.
    EXPECT_EQ(convertEditMask(QStringLiteral("00/00;0;_")).qtMask, QStringLiteral("99/99;_"));
    EXPECT_EQ(convertEditMask(QStringLiteral(">LL-0")).qtMask, QStringLiteral(">AA-9;_"));
    EXPECT_FALSE(convertEditMask(QStringLiteral("00;0")).keepLiterals);
    EXPECT_TRUE(convertEditMask(QString()).qtMask.isEmpty());
}

// --- track bars -----------------------------------------------------------------------------

TEST(TrackBar, Geometry)
{
    // Value 50 of 0..100 on a 110-pixel bar with a 10-pixel thumb: left 50.
    EXPECT_EQ(trackGeometry({110, 20}, false, 0, 100, 50, {3, 3}, {10, 10}).thumb, QRect(50, 0, 10, 20));
    // Ties go to the even neighbour: 0.5 of 5 pixels is 2.5 -> 2.
    EXPECT_EQ(trackGeometry({15, 20}, false, 0, 2, 1, {3, 3}, {10, 10}).thumb.left(), 2);
    // Equal minimum and maximum: no division by zero, thumb at the start.
    EXPECT_EQ(trackGeometry({110, 20}, false, 5, 5, 5, {3, 3}, {10, 10}).thumb.left(), 0);
    // Vertical: the minimum at the bottom.
    EXPECT_EQ(trackGeometry({20, 110}, true, 0, 100, 0, {3, 3}, {10, 10}).thumb, QRect(0, 100, 20, 10));
    // The 3-pixel track is centred across the 20-pixel width, (20 - 3) / 2 = 8.5 giving x 8, and
    // spans the full 110-pixel length.
    EXPECT_EQ(trackGeometry({20, 110}, true, 0, 100, 0, {3, 3}, {10, 10}).track, QRect(8, 0, 3, 110));
}

TEST(TrackBar, ClicksDragsAndTheVariable)
{
    Controls k;
    auto* t = static_cast<TTavrinTrackBar*>(k.make(16, QRect(0, 0, 110, 20),
                                                   {{"VarName", "[Level]"},
                                                    {"InitialValue", 50},
                                                    {"ChangeAction", kCount},
                                                    {"ChangingAction", "SetVar \"[Seen]\" \"[Seen][Level],\""}}));
    // InitialValue 50 is written to the variable at load.
    EXPECT_EQ(k.f.var("Level"), QStringLiteral("50"));
    mouse(t, QEvent::MouseButtonPress, {5, 10});  // left of the thumb
    mouse(t, QEvent::MouseButtonRelease, {5, 10});
    // A click beside the thumb moves one step toward the click: 50 becomes 49.
    EXPECT_EQ(t->trackValue(), 49);
    EXPECT_EQ(k.f.var("Level"), QStringLiteral("49"));
    // Drag the thumb (left 49) by 2 pixels, then 1 more: two steps.
    mouse(t, QEvent::MouseButtonPress, {52, 10});
    mouse(t, QEvent::MouseMove, {54, 10});
    mouse(t, QEvent::MouseMove, {55, 10});
    // 100 pixels of travel cover the range 0..100, so each pixel of drag is one step. The changing
    // script runs at once for each step, without settle().
    EXPECT_EQ(k.f.var("Seen"), QStringLiteral("51,52,"));
    mouse(t, QEvent::MouseButtonRelease, {55, 10});
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("Clicks"), QStringLiteral("2")) << "one change for the click, one for the drag";
    for (const char* bad : {"abc", "1.5", ""}) {
        k.set("Level", QString::fromLatin1(bad));
        // Values that are not plain integers are ignored, and the thumb stays at 52.
        EXPECT_EQ(t->trackValue(), 52) << bad;
    }
    k.set("Level", QStringLiteral("500"));
    // 500 is clamped to the maximum 100. A change made through the variable runs no change script.
    EXPECT_EQ(t->trackValue(), 100);
    ObjectFixture::settle();
    EXPECT_EQ(k.f.var("Clicks"), QStringLiteral("2")) << "the variable moves it silently";
}

// The ends of the integer range: the range stays one step wide without
// overflowing, and a drag across the whole range stays inside it.
TEST(TrackBar, RangeAtTheEndsOfTheIntegers)
{
    Controls k;
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    auto* high = k.make(16, QRect(0, 0, 110, 20), {{"Minimum", highest}});
    // A minimum at the highest integer cannot have a maximum one above it, so the minimum drops to
    // one below instead.
    EXPECT_EQ(high->value("Minimum").toInt(), highest - 1);
    EXPECT_EQ(high->value("Maximum").toInt(), highest);
    auto* low = k.make(16, QRect(0, 0, 110, 20), {{"Minimum", 0}, {"Maximum", lowest}});
    // A maximum at the lowest integer pulls the minimum down to it, and the maximum then sits one
    // above.
    EXPECT_EQ(low->value("Maximum").toInt(), lowest + 1);
    EXPECT_EQ(low->value("Minimum").toInt(), lowest);
    // The full integer range with thumb sizes at the highest integer. Drags far past both ends
    // must reach exactly the two extremes without wrapping.
    auto* t = static_cast<TTavrinTrackBar*>(
        k.make(16, QRect(0, 0, 110, 20),
               {{"Minimum", lowest}, {"Maximum", highest}, {"ThumbWidth", highest}, {"ThumbHeight", highest}}));
    mouse(t, QEvent::MouseButtonPress, {1, 10});
    mouse(t, QEvent::MouseMove, {100000, 10});
    EXPECT_EQ(t->trackValue(), highest);
    mouse(t, QEvent::MouseMove, {-100000, 10});
    EXPECT_EQ(t->trackValue(), lowest);
    mouse(t, QEvent::MouseButtonRelease, {-100000, 10});
}

}  // namespace
}  // namespace tavrin::test
