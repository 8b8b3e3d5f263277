// The rules of the dialog door that a scripted host relies on: the filter
// conversion, the answers, the defaults and the transcript answer; and the
// password check.
#include "dialog_fakes.h"

namespace tavrin::test {
namespace {

// Each description|pattern pair becomes one "description (patterns)" line. Patterns are split on
// ";", trimmed, freed of empty entries and joined with spaces, and *.* becomes *. A description
// that already has parentheses is kept as it is, a lone description gets (*), and an empty
// description takes the pattern's text.
TEST(DialogDoor, ConvertsWindowsFilters)
{
    struct Case {
        const char* filter;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"Text files|*.txt", {"Text files (*.txt)"}},
        {"Text|*.txt;*.log|All|*.*", {"Text (*.txt *.log)", "All (*)"}},
        {"Pictures (*.png)|*.png", {"Pictures (*.png) (*.png)"}},
        {"Odd", {"Odd (*)"}},               // a description without its pattern
        {"|*.bmp", {"*.bmp (*.bmp)"}},      // a pattern without a description
        {"Text|*.txt|", {"Text (*.txt)"}},  // a trailing "|"
        {"Text| *.txt ; *.TXT ;", {"Text (*.txt *.TXT)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertFileFilter(QString::fromUtf8(c.filter)), c.lines) << c.filter;
}

// Builds a request whose initial text is "start", so the cases below can show when a result falls
// back to the field's initial text.
DialogRequest request(DialogKind kind, QStringList buttons = {}, int defaultButton = 0)
{
    DialogRequest r;
    r.kind = kind;
    r.buttons = std::move(buttons);
    r.defaultButton = defaultButton;
    r.initialText = QStringLiteral("start");
    return r;
}

// A message box answer presses the caption it matches regardless of case; unmatched text cancels
// with button 0, and "Cancel" presses a button only when a caption reads Cancel. Left alone, a
// message box presses its default button, or cancels if it has no buttons. For input, folder and
// file boxes, any text except Cancel is the answer with button 1. The input box's default keeps
// the initial text, while the folder box and the password form cancel.
TEST(DialogDoor, ScriptedAnswersAndDefaults)
{
    const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};
    const QStringList findButtons{QStringLiteral("Find First"), QStringLiteral("Find Next"), QStringLiteral("Close")};
    struct Case {
        DialogRequest request;
        const char* answer;  // nullptr: left alone
        bool cancelled;
        int button;
        const char* transcript;
    };
    const Case cases[] = {
        {request(DialogKind::MessageBox, yesNo, 1), "no", false, 2, "No"},
        {request(DialogKind::MessageBox, yesNo, 1), "Cancel", true, 0, "Cancel"},
        {request(DialogKind::MessageBox, yesNo, 1), "Perhaps", true, 0, "Cancel"},
        {request(DialogKind::MessageBox, yesNo, 1), nullptr, false, 1, "Yes"},
        {request(DialogKind::MessageBox, {}, 0), nullptr, true, 0, "Cancel"},
        {request(DialogKind::MessageBox, {QStringLiteral("Cancel")}, 1), "Cancel", false, 1, "Cancel"},
        {request(DialogKind::InputBox, yesNo, 1), "typed", false, 1, "typed"},
        {request(DialogKind::InputBox, yesNo, 1), nullptr, false, 1, "start"},
        {request(DialogKind::InputBox, yesNo, 1), "Cancel", true, 0, "Cancel"},
        {request(DialogKind::FolderBox), "/srv", false, 1, "/srv"},
        {request(DialogKind::FolderBox), nullptr, true, 0, "Cancel"},
        {request(DialogKind::FileOpenBox), "/a;/b", false, 1, "/a;/b"},
        {request(DialogKind::Password, yesNo, 1), nullptr, true, 0, "Cancel"},
        // The find dialog: a caption presses its button with the field's
        // text, other text is typed and Find First pressed; left alone it
        // closes (its default button would search for ever).
        {request(DialogKind::Find, findButtons, 1), "find next", false, 2, "Find Next: start"},
        {request(DialogKind::Find, findButtons, 1), "crown", false, 1, "Find First: crown"},
        {request(DialogKind::Find, findButtons, 1), "Close", false, 3, "Close"},
        {request(DialogKind::Find, findButtons, 1), "Cancel", true, 0, "Cancel"},
        {request(DialogKind::Find, findButtons, 1), nullptr, true, 0, "Cancel"},
    };
    for (const Case& c : cases) {
        // A null answer means no queued answer, so the default result is used. The transcript text
        // is then rendered from that same result, so every cancelled case reads Cancel, "Perhaps"
        // included.
        const DialogResult result =
            c.answer ? dialogResultForAnswer(c.request, QString::fromUtf8(c.answer)) : dialogDefaultResult(c.request);
        EXPECT_EQ(result.cancelled, c.cancelled) << (c.answer ? c.answer : "-");
        EXPECT_EQ(result.button, c.button) << (c.answer ? c.answer : "-");
        EXPECT_EQ(dialogAnswerText(c.request, result), QString::fromUtf8(c.transcript)) << (c.answer ? c.answer : "-");
    }
}

// The typed SeSaMe matches sesame because case is ignored. The form takes its title from
// L_PWORDTITLE, while the prompt and buttons stay in English because only the title text is
// supplied.
TEST(DialogDoor, PasswordCheckIgnoresCaseAndAllowsOneAttempt)
{
    FakeDialogHost door;
    DialogServices services;
    services.host = door;
    services.alertBoxImage = QStringLiteral("alert.png");
    services.texts.insert(QStringLiteral("L_PWORDTITLE"), QStringLiteral("Locked"));

    door.answers = {QStringLiteral("SeSaMe")};
    EXPECT_EQ(checkPassword(services, QStringLiteral("sesame")), PasswordCheck::Correct);
    ASSERT_EQ(door.requests.size(), 1);
    EXPECT_EQ(door.requests[0].kind, DialogKind::Password);
    EXPECT_EQ(door.requests[0].title, QStringLiteral("Locked"));
    EXPECT_EQ(door.requests[0].prompt, QStringLiteral("Password:"));
    EXPECT_EQ(door.requests[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

    door.requests.clear();
    door.answers = {QStringLiteral("wrong")};
    // A wrong password brings up one error dialog, with the same title and the alert image, and
    // Wrong is returned without asking again.
    EXPECT_EQ(checkPassword(services, QStringLiteral("sesame")), PasswordCheck::Wrong);
    ASSERT_EQ(door.requests.size(), 2);  // the form, then the error in the publication dialog
    EXPECT_EQ(door.requests[1].title, QStringLiteral("Locked"));
    EXPECT_EQ(door.requests[1].text, QStringLiteral("The password is not correct."));
    EXPECT_EQ(door.requests[1].image, QStringLiteral("alert.png"));

    // Cancelling the form returns Cancelled. The requests are neither cleared nor checked here.
    door.answers = {QStringLiteral("Cancel")};
    EXPECT_EQ(checkPassword(services, QStringLiteral("sesame")), PasswordCheck::Cancelled);
}

// An empty entry counts as absent, so L_NO falls back to the English No. Every row of the English
// table has text, so a fallback is never empty.
TEST(DialogDoor, AbsentTextsFallBackToEnglish)
{
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("L_YES"), QStringLiteral("Ja"));
    texts.insert(QStringLiteral("L_NO"), QString());  // present but empty
    EXPECT_EQ(publicationText(texts, u"L_YES"), QStringLiteral("Ja"));
    EXPECT_EQ(publicationText(texts, u"L_NO"), QStringLiteral("No"));
    EXPECT_EQ(publicationText(texts, u"L_PLEASEWAIT"), QStringLiteral("Please wait..."));
    EXPECT_EQ(publicationText(texts, u"L_ERRORTITLE"), QStringLiteral("Error"));
    for (const PublicationTextRow& row : kPublicationTexts)
        EXPECT_FALSE(row.english.empty()) << row.key;
}

// The error message has the title Error and keeps the "|" in its text as written, while the
// exception report uses the application title. With no queued answers, both close with OK.
TEST(DialogDoor, ErrorMessageAndExceptionReport)
{
    FakeDialogHost door;
    DialogServices services;
    services.host = door;
    services.appTitle = QStringLiteral("My Tour");
    services.alertBoxImage = QStringLiteral("alert.png");
    services.errorMessage(QStringLiteral("Broken|badly"));
    services.exceptionReport(QStringLiteral("Access denied!"));
    EXPECT_EQ(door.transcript,
              (QStringList{QStringLiteral(R"(dialog "Error" "Broken|badly" -> "OK")"),
                           QStringLiteral(R"(dialog "My Tour" "Access denied!" -> "OK")")}));
    EXPECT_EQ(door.requests[1].kind, DialogKind::ExceptionReport);
}

}  // namespace
}  // namespace tavrin::test
