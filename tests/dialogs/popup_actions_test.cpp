// The pop-up actions through a recording pop-up host: parameters as numbers
// with their defaults, the menu's steering of the script, and the errors.
#include "dialog_fakes.h"

namespace tavrin::test {
namespace {

// Drives script lines through the fixture's run() and checks two things: the strings the recording
// pop-up host logs in popups.calls, and the script variables read back with var(). The fake host's
// fields (menuChoice, imageLoads, objectExists) are set before a run to steer what the interpreter
// gets back, so each test sets them first and reads the log or the variables afterwards. The menu
// tests show the chosen item picking which following script line runs, with separators counted as
// items. MenuEx instead stores the number in a variable. Removing the host or swapping the search
// service on interpreter.services() changes the outcome, and FloatingWindows resets the search
// service it installs.
class PopupActions : public DialogScriptTest {};

TEST_F(PopupActions, NumbersAndTheirDefaults)
{
    // A parameter that is not a number takes that parameter's default, just as an omitted one
    // does. "x" in the second Balloon logs -1, like the first Balloon's missing values, and "y" in
    // StickyNote logs 0. The "|" in balloon text reaches the host unchanged.
    run({R"(Balloon "Hello|there")", R"(Balloon "b" "10" "x" "500")", R"(StickyNote "5" "y" "Note" "2000")",
         R"(PopUpImage "1" "2" "pic.png" "0" "Fade" "3")"});
    EXPECT_EQ(popups.calls,
              (QStringList{QStringLiteral("balloon Hello|there -1 -1 0"), QStringLiteral("balloon b 10 -1 500"),
                           QStringLiteral("note 5 0 Note 2000"), QStringLiteral("image 1 2 pic.png 0 Fade 3")}));
}

TEST_F(PopupActions, PopUpImageThatDoesNotLoadIsAnInterpreterError)
{
    // With imageLoads off, the host reports the image as not loaded. The interpreter treats that
    // as an error that stops the script, unlike the unknown-object case of CustomWindow, whose
    // error leaves the run going.
    popups.imageLoads = false;
    run({R"(PopUpImage "0" "0" "gone.png" "0" "" "0")", R"(SetVar "[After]" "ran")"});
    // contains() is used so that anything around the quoted file name and message in LastError
    // does not matter to the check.
    EXPECT_TRUE(var(QStringLiteral("LastError")).contains(QStringLiteral("\"gone.png\"\r\rThis file does not exist!")))
        << qPrintable(var(QStringLiteral("LastError")));
    EXPECT_EQ(var(QStringLiteral("After")), QString());  // the run stopped
}

TEST_F(PopupActions, MenuRunsTheChosenLineOnly)
{
    struct Case {
        int chosen;
        const char* ran;
    };
    // Items count from 1 in the order given, the "-" separator included, and the number picks the
    // following line at the same position: 1 runs the A line, 2 the separator's line and 3 the B
    // line. 0 runs none of the three. The line after all three, which sets After, runs in every
    // case, so Menu always passes over one line per item.
    const Case cases[] = {{1, "A"}, {2, "-"}, {3, "B"}, {0, ""}};  // separators count as lines
    for (const Case& c : cases) {
        popups.menuChoice = c.chosen;
        set(QStringLiteral("Ran"), QString());
        run({R"(Menu "10" "20" "&A|-|&B")", R"(SetVar "[Ran]" "[Ran]A")", R"(SetVar "[Ran]" "[Ran]-")",
             R"(SetVar "[Ran]" "[Ran]B")", R"(SetVar "[After]" "yes")"});
        // Ran grows through [Ran] substitution, so a single letter shows that exactly one of the
        // three lines ran.
        EXPECT_EQ(var(QStringLiteral("Ran")), QString::fromUtf8(c.ran)) << c.chosen;
        EXPECT_EQ(var(QStringLiteral("After")), QStringLiteral("yes")) << c.chosen;
        set(QStringLiteral("After"), QString());
    }
    // The host gets the items split at "|" (logged joined by commas), with the & accelerators kept
    // and the coordinates as given.
    EXPECT_EQ(popups.calls.first(), QStringLiteral("menu 10 20 &A,-,&B"));
}

TEST_F(PopupActions, MenuAtTheEndOfTheScriptAndAnEmptyMenu)
{
    popups.menuChoice = 0;
    // Only two lines follow, one per item, so with nothing chosen both are passed over and X stays
    // empty.
    run({R"(Menu "0" "0" "A|B")", R"(SetVar "[X]" "1")", R"(SetVar "[X]" "2")"});
    EXPECT_EQ(var(QStringLiteral("X")), QString());
    popups.menuChoice = 2;
    // Item 2 runs only the second line, which is also the script's last, so a menu needs no lines
    // beyond its items.
    run({R"(Menu "0" "0" "A|B")", R"(SetVar "[X]" "1")", R"(SetVar "[X]" "2")"});
    EXPECT_EQ(var(QStringLiteral("X")), QStringLiteral("2"));
    popups.calls.clear();
    // An empty item list makes no host call and passes over no line, so the next line runs.
    run({R"(Menu "0" "0" "")", R"(SetVar "[Y]" "ran")"});  // nothing happens, nothing skipped
    EXPECT_TRUE(popups.calls.isEmpty());
    EXPECT_EQ(var(QStringLiteral("Y")), QStringLiteral("ran"));
}

TEST_F(PopupActions, MenuExWritesTheChoice)
{
    popups.menuChoice = 2;
    run({R"(MenuEx "-1" "-1" "One|Two" "Pick")"});
    EXPECT_EQ(var(QStringLiteral("Pick")), QStringLiteral("2"));
    popups.menuChoice = 0;
    run({R"(MenuEx "-1" "-1" "One|Two" "Pick")"});
    EXPECT_EQ(var(QStringLiteral("Pick")), QStringLiteral("0"));
    // A host answer beyond the item count is written as 0, the same as cancelling.
    popups.menuChoice = 7;  // out of range from a host: nothing chosen
    run({R"(MenuEx "0" "0" "One|Two" "Pick")"});
    EXPECT_EQ(var(QStringLiteral("Pick")), QStringLiteral("0"));
    // The first logged call, from the first run, keeps -1 -1 exactly as given.
    EXPECT_EQ(popups.calls.first(), QStringLiteral("menu -1 -1 One,Two"));
}

// Counts the closings of the find dialog.
class CountingSearch final : public TextSearchHost {
public:
    void find(const QString&) override {}
    void findFirst(const QString&, const QString&) override {}
    void findNext() override {}
    void closeDialog() override { ++closed; }
    int closed = 0;
};

TEST_F(PopupActions, FloatingWindows)
{
    CountingSearch search;
    // Installs the counting search service so closings of the find dialog can be counted. It is
    // reset at the end of the test.
    interpreter.services().search = search;
    run({R"(ImageWindow "Pic" "1" "2" "pic.png")", R"(TextWindow "Txt" "3" "4" "0" "x" "read.rtf" "WordWrap")",
         R"(CustomWindow "Box" "-1" "-1" "Panel" "NoBorder @")", R"(CloseWindow "")", R"(CloseWindow "FIND")",
         R"(CloseWindow "find")", R"(CloseWindow "Txt")", R"(CloseCustomWindow "Panel")"});
    // "FIND" (any case) is the find dialog, not a window; an empty name
    // closes the windows and then the find dialog.
    EXPECT_EQ(popups.calls,
              (QStringList{QStringLiteral("imagewindow Pic 1 2 pic.png"),
                           QStringLiteral("textwindow Txt 3 4 0 0 read.rtf WordWrap"),
                           QStringLiteral("customwindow Box -1 -1 Panel NoBorder @"), QStringLiteral("close "),
                           QStringLiteral("close Txt"), QStringLiteral("closecustom Panel")}));
    // There are three closings: "FIND", "find", and the empty name, which closes the windows first
    // (the "close " entry) and then the find dialog. "FIND" and "find" leave no entry in the
    // host's log, and the non-numeric "x" of TextWindow is logged as 0.
    EXPECT_EQ(search.closed, 3);
    interpreter.services().search.reset();
}

TEST_F(PopupActions, CustomWindowForAnUnknownObject)
{
    // With objectExists false, CustomWindow sets LastError naming the object, yet the script goes
    // on, as After shows.
    popups.objectExists = false;
    run({R"(CustomWindow "Box" "0" "0" "Nowhere" "")", R"(SetVar "[After]" "ran")"});
    EXPECT_EQ(var(QStringLiteral("LastError")), QStringLiteral("\"Nowhere\"||This object does not exist."));
    EXPECT_EQ(var(QStringLiteral("After")), QStringLiteral("ran"));
}

TEST_F(PopupActions, WithoutAHostPopUpsAreCancelledAndMenusChooseNothing)
{
    // With the pop-up host removed, Balloon does nothing visible and MenuEx writes 0. Menu, as
    // when nothing is chosen, passes over its one following line (Y), while Z still runs.
    interpreter.services().popups.reset();
    run({R"(Balloon "x")", R"(MenuEx "0" "0" "A|B" "Pick")", R"(Menu "0" "0" "A")", R"(SetVar "[Y]" "skipped")",
         R"(SetVar "[Z]" "ran")"});
    EXPECT_EQ(var(QStringLiteral("Pick")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("Y")), QString());
    EXPECT_EQ(var(QStringLiteral("Z")), QStringLiteral("ran"));
}

}  // namespace
}  // namespace tavrin::test
