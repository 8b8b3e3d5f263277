// The message and dialog actions through a scripted dialog door: what each
// asks (title, text as written, buttons, default, initial text, kind) and
// what each writes for every answer.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "dialog_fakes.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

// Each test feeds script lines to the fixture's interpreter, then checks what the fake door
// recorded and what the actions wrote to variables. Queued answers are used up one per dialog, and
// a dialog with no queued answer gets the door's default result.
class DialogActions : public DialogScriptTest {};

// The text keeps its "|" as written instead of being split into lines. Buttons are numbered from
// 1, so default 1 is the single OK button, and the image is the fixture's alertBoxImage.
TEST_F(DialogActions, AlertBoxShowsOneOkButtonWithTheAlertImage)
{
    run({R"(AlertBox "Note" "Line one|Line two")"});
    ASSERT_EQ(door.requests.size(), 1);
    const DialogRequest& r = door.requests.first();
    EXPECT_EQ(r.kind, DialogKind::AlertBox);
    EXPECT_EQ(r.title, QStringLiteral("Note"));
    EXPECT_EQ(r.text, QStringLiteral("Line one|Line two"));
    EXPECT_EQ(r.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(r.defaultButton, 1);
    EXPECT_EQ(r.image, QStringLiteral("alert.png"));
    EXPECT_EQ(door.transcript.first(), QStringLiteral(R"(dialog "Note" "Line one|Line two" -> "OK")"));
}

// Captions are looked up in services.texts by key, so the L_OK and L_CANCEL entries added here
// replace the English words. The InputBox shows both captions, OK first, while the AlertBox shows
// only OK.
TEST_F(DialogActions, ButtonCaptionsComeFromThePublicationTexts)
{
    services.texts.insert(QStringLiteral("L_OK"), QStringLiteral("Gut"));
    services.texts.insert(QStringLiteral("L_CANCEL"), QStringLiteral("Abbrechen"));
    run({R"(AlertBox "a" "b")", R"(InputBox "t" "p" "[V]")"});
    ASSERT_EQ(door.requests.size(), 2);
    EXPECT_EQ(door.requests[0].buttons, QStringList{QStringLiteral("Gut")});
    EXPECT_EQ(door.requests[1].buttons, (QStringList{QStringLiteral("Gut"), QStringLiteral("Abbrechen")}));
}

// The written value is the 1-based number of the pressed button, found by matching the answer
// against the captions without regard to case ("maybe" presses button 3). Any answer that is not a
// caption cancels and writes 0.
TEST_F(DialogActions, MessageBoxWritesTheChosenButtonNumber)
{
    struct Case {
        const char* buttons;
        const char* answer;  // nullptr: no queued answer (default button)
        const char* written;
        int shown;
    };
    const Case cases[] = {
        {"Yes|No|Maybe", "Yes", "1", 3},
        {"Yes|No|Maybe", "maybe", "3", 3},
        {"Yes|No|Maybe", "Cancel", "0", 3},  // Escape
        {"Yes|No|Maybe", nullptr, "1", 3},   // the default button
        {"", nullptr, "0", 0},               // no buttons: only Escape closes it
        {"A||B", "B", "3", 3},               // captions taken literally, empty ones too
    };
    for (const Case& c : cases) {
        // Only requests are cleared, so the size check sees this case's dialog alone; the
        // transcript keeps growing. Answers need no clearing, because each case uses up its own
        // queued answer.
        door.requests.clear();
        if (c.answer)
            door.answers.push_back(QString::fromUtf8(c.answer));
        // The button list goes into the script as the third argument, so an empty list gives ""
        // and a message box with no buttons.
        run({qPrintable(QStringLiteral(R"(MessageBox "Q" "Really?" "%1" "[R]")").arg(QString::fromUtf8(c.buttons)))});
        ASSERT_EQ(door.requests.size(), 1) << c.buttons;
        EXPECT_EQ(door.requests.first().kind, DialogKind::MessageBox);
        EXPECT_EQ(door.requests.first().image, QStringLiteral("msg.png"));
        EXPECT_EQ(door.requests.first().buttons.size(), c.shown) << c.buttons;
        EXPECT_EQ(var(QStringLiteral("R")), QString::fromUtf8(c.written))
            << c.buttons << " " << (c.answer ? c.answer : "-");
    }
}

// Sixty captions are given, but only B1 to B50 reach the dialog. The queued B55 is then not a
// caption, so the answer cancels and R gets 0, not 55.
TEST_F(DialogActions, MessageBoxReadsAtMostFiftyButtons)
{
    QStringList captions;
    for (int i = 1; i <= 60; ++i)
        captions.append(QStringLiteral("B%1").arg(i));
    door.answers.push_back(QStringLiteral("B55"));  // not shown: cancelled
    run({qPrintable(QStringLiteral(R"(MessageBox "Q" "Pick" "%1" "[R]")").arg(captions.join(u'|')))});
    ASSERT_EQ(door.requests.size(), 1);
    EXPECT_EQ(door.requests.first().buttons.size(), 50);
    EXPECT_EQ(door.requests.first().buttons.last(), QStringLiteral("B50"));
    EXPECT_EQ(var(QStringLiteral("R")), QStringLiteral("0"));
}

// The field starts with the variable's current value, and the answer replaces that value. Here the
// bracketed and bare forms of the third argument both name the variable Name.
TEST_F(DialogActions, InputBoxStartsWithTheVariableAndWritesTheAnswer)
{
    set(QStringLiteral("Name"), QStringLiteral("Anna"));
    door.answers.push_back(QStringLiteral("Bert"));
    run({R"(InputBox "Who" "Your name:|please" "[Name]")"});
    ASSERT_EQ(door.requests.size(), 1);
    EXPECT_EQ(door.requests.first().kind, DialogKind::InputBox);
    EXPECT_EQ(door.requests.first().initialText, QStringLiteral("Anna"));
    EXPECT_EQ(door.requests.first().text, QStringLiteral("Your name:|please"));
    EXPECT_EQ(var(QStringLiteral("Name")), QStringLiteral("Bert"));
    EXPECT_EQ(door.transcript.first(), QStringLiteral(R"(dialog "Who" "Your name:|please" -> "Bert")"));

    // Cancel sets the variable to an empty string; it does not keep the old value.
    door.answers.push_back(QStringLiteral("Cancel"));
    run({R"(InputBox "Who" "Name" "Name")"});
    EXPECT_EQ(var(QStringLiteral("Name")), QString());
    EXPECT_EQ(door.transcript.last(), QStringLiteral(R"(dialog "Who" "Name" -> "Cancel")"));

    set(QStringLiteral("Name"), QStringLiteral("Kept"));
    run({R"(InputBox "Who" "Name" "Name")"});  // no answer: OK with the initial text
    EXPECT_EQ(var(QStringLiteral("Name")), QStringLiteral("Kept"));
}

// The raw filter is passed on unchanged in filter and also converted. Each description|pattern
// pair becomes one line, ";" separated patterns are joined with spaces, and *.* becomes *. Several
// chosen files come back as one ";" separated string, written to F unchanged.
TEST_F(DialogActions, FileOpenBoxJoinsSeveralFilesAndConvertsTheFilter)
{
    door.answers.push_back(QStringLiteral("/tmp/a.txt;/tmp/b.txt"));
    run({R"(FileOpenBox "Open" "Text files|*.txt;*.log|All files|*.*" "" "F" "allow multiple")"});
    ASSERT_EQ(door.requests.size(), 1);
    const DialogRequest& r = door.requests.first();
    EXPECT_EQ(r.kind, DialogKind::FileOpenBox);
    EXPECT_TRUE(r.multiple);
    EXPECT_EQ(r.filter, QStringLiteral("Text files|*.txt;*.log|All files|*.*"));
    EXPECT_EQ(r.nameFilters,
              (QStringList{QStringLiteral("Text files (*.txt *.log)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(var(QStringLiteral("F")), QStringLiteral("/tmp/a.txt;/tmp/b.txt"));

    door.answers.push_back(QStringLiteral("Cancel"));
    // An empty fifth argument leaves multiple selection off, and Cancel empties F.
    run({R"(FileOpenBox "Open" "" "" "F" "")"});
    EXPECT_FALSE(door.requests.last().multiple);
    EXPECT_EQ(var(QStringLiteral("F")), QString());
}

// The given path decides the preset. A file name in the folder presets that folder and the name;
// the folder alone presets only the folder; a wildcard name presets the folder with no name. A
// real temporary folder is used, so the folder exists on disk.
TEST_F(DialogActions, FileSaveBoxPresetsTheNameOrOpensTheFolder)
{
    TempFolder temp;
    const QString folder = temp.path();
    struct Case {
        QString given;
        QString folder, name;
    };
    const Case cases[] = {
        {folder + QStringLiteral("/new.txt"), folder, QStringLiteral("new.txt")},
        {folder, folder, QString()},
        {folder + QStringLiteral("/*.txt"), folder + QStringLiteral("/"), QString()},
    };
    for (const Case& c : cases) {
        door.answers.push_back(folder + QStringLiteral("/chosen.txt"));
        run({qPrintable(QStringLiteral(R"(FileSaveBox "Save" "Text|*.txt" "%1" "S")").arg(c.given))});
        const DialogRequest& r = door.requests.last();
        EXPECT_EQ(r.kind, DialogKind::FileSaveBox);
        // Using cleanPath on both sides stops the wildcard case's expected trailing "/" from
        // affecting the comparison.
        EXPECT_EQ(QDir::cleanPath(r.folder), QDir::cleanPath(c.folder)) << qPrintable(c.given);
        EXPECT_EQ(r.initialText, c.name) << qPrintable(c.given);
        // Every case answers with the same chosen path, and that path is written to S whatever was
        // preset.
        EXPECT_EQ(var(QStringLiteral("S")), folder + QStringLiteral("/chosen.txt"));
    }
    door.answers.push_back(QStringLiteral("Cancel"));
    run({R"(FileSaveBox "Save" "" "" "S")"});
    EXPECT_EQ(var(QStringLiteral("S")), QString());
}

// The dialog starts in the folder held by the variable, with its trailing "/" dropped ("/tmp/"
// shows as "/tmp"). The chosen folder is written back to the same variable, and Cancel empties it.
TEST_F(DialogActions, FolderBoxStartsInTheVariablesFolder)
{
    set(QStringLiteral("Dir"), QStringLiteral("/tmp/"));
    door.answers.push_back(QStringLiteral("/var"));
    run({R"(FolderBox "Pick a folder" "Dir")"});
    ASSERT_EQ(door.requests.size(), 1);
    EXPECT_EQ(door.requests.first().kind, DialogKind::FolderBox);
    EXPECT_EQ(door.requests.first().initialText, QStringLiteral("/tmp"));
    EXPECT_EQ(var(QStringLiteral("Dir")), QStringLiteral("/var"));
    door.answers.push_back(QStringLiteral("Cancel"));
    run({R"(FolderBox "Pick a folder" "Dir")"});
    EXPECT_EQ(var(QStringLiteral("Dir")), QString());
}

// Neither a cancelled MessageBox nor an AlertBox closed with its default OK touches LastError, so
// the earlier value survives both.
TEST_F(DialogActions, DialogActionsLeaveLastErrorAlone)
{
    set(QStringLiteral("LastError"), QStringLiteral("earlier"));
    door.answers.push_back(QStringLiteral("Cancel"));
    run({R"(MessageBox "Q" "x" "A|B" "R")", R"(AlertBox "a" "b")"});
    EXPECT_EQ(var(QStringLiteral("LastError")), QStringLiteral("earlier"));
}

TEST_F(DialogActions, WithoutADialogDoorEveryDialogIsCancelled)
{
    // With no door, each dialog ends as if cancelled: the MessageBox writes 0, and the InputBox
    // empties V, replacing its x.
    services.host.reset();
    set(QStringLiteral("V"), QStringLiteral("x"));
    run({R"(MessageBox "Q" "x" "A|B" "R")", R"(InputBox "t" "p" "V")"});
    EXPECT_EQ(var(QStringLiteral("R")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("V")), QString());
}

// Stands in for the help viewer. Each call is logged as file#topic, and setting works to false
// makes the call fail with "No viewer" as its error.
class RecordingViewer : public HelpViewer {
public:
    QStringList shown;
    bool works = true;
    bool showHelp(const QString& file, const QString& topic, QString& error) override
    {
        shown.append(file + u'#' + topic);
        if (!works)
            error = QStringLiteral("No viewer");
        return works;
    }
};

// HelpTopic calls the viewer only when the help file, after variables are substituted, names a
// file that exists. When the viewer fails, its error goes into LastError; when there is no viewer
// at all, LastError names the help file instead.
TEST_F(DialogActions, HelpTopicOpensTheHelpFileOrReportsWhyNot)
{
    TempFolder temp;
    const QString file = temp.path() + QStringLiteral("/guide.html");
    // A real file is written here so the existence check can pass.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>help</p>");
    f.close();
    RecordingViewer viewer;
    services.help = viewer;

    services.helpFile = QString();  // no help file: nothing at all
    run({R"(HelpTopic "intro")"});
    EXPECT_TRUE(viewer.shown.isEmpty());

    services.helpFile = temp.path() + QStringLiteral("/missing.html");  // not found: nothing
    run({R"(HelpTopic "intro")"});
    EXPECT_TRUE(viewer.shown.isEmpty());

    set(QStringLiteral("HelpDir"), temp.path());
    services.helpFile = QStringLiteral("[HelpDir]/guide.html");  // with variables: used as substituted
    run({R"(HelpTopic "intro")"});
    EXPECT_EQ(viewer.shown, QStringList{file + QStringLiteral("#intro")});
    EXPECT_EQ(var(QStringLiteral("LastError")), QString());

    // With the viewer failing, the call is still made, and the empty topic is logged as file#. The
    // viewer's error text is copied into LastError.
    viewer.works = false;
    services.helpFile = file;
    run({R"(HelpTopic "")"});
    EXPECT_EQ(viewer.shown.last(), file + u'#');
    EXPECT_EQ(var(QStringLiteral("LastError")), QStringLiteral("No viewer"));

    // With no viewer installed, the message put in LastError includes the help file's path.
    services.help.reset();
    run({R"(HelpTopic "")"});
    EXPECT_TRUE(var(QStringLiteral("LastError")).contains(file));
}

}  // namespace
}  // namespace tavrin::test
