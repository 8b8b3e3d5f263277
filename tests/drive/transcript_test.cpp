// Transcript lines: escapes, dialog lines and the scripted dialogs' answers.
#include <gtest/gtest.h>

#include <cstdio>

#include "drive/scripted_dialogs.h"
#include "drive/transcript.h"

namespace tavrin::drive {
namespace {

// Rewinds the temporary file, reads all of it in 256-byte blocks and decodes it as UTF-8, so the
// test sees every line written so far.
QString readAll(std::FILE* f)
{
    std::rewind(f);
    QByteArray bytes;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

TEST(TranscriptText, Escapes)
{
    // Both escapes turn CR and LF into [#13] and [#10] and keep "|"; only escapeDialogText also
    // turns the quote into [#34].
    EXPECT_EQ(escapeValue(QStringLiteral("a\r\nb\"c|d")), QStringLiteral("a[#13][#10]b\"c|d"));
    EXPECT_EQ(escapeDialogText(QStringLiteral("a\r\nb\"c|d")), QStringLiteral("a[#13][#10]b[#34]c|d"));
    EXPECT_EQ(dialogLine(QStringLiteral("T"), QStringLiteral("one|two"), QStringLiteral("OK")),
              QStringLiteral("dialog \"T\" \"one|two\" -> \"OK\""));
}

TEST(ScriptedDialogsTest, AnswersInOrderThenDefaults)
{
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    Transcript transcript(f);
    ScriptedDialogs dialogs(transcript);
    DialogRequest box;
    box.kind = DialogKind::MessageBox;
    box.title = QStringLiteral("Ask");
    box.text = QStringLiteral("Sure?|Really");
    box.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    box.defaultButton = 1;
    DialogRequest input;
    input.kind = DialogKind::InputBox;
    input.title = QStringLiteral("Name");
    input.text = QStringLiteral("Your \"name\"");
    input.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    input.defaultButton = 1;
    input.initialText = QStringLiteral("Ann");

    // Answers are used in order. "no" matches the button "No" ignoring case and gives 1-based
    // button 2, the second answer becomes the input text, and "Cancel" cancels the input.
    dialogs.queueAnswer(QStringLiteral("no"));
    dialogs.queueAnswer(QStringLiteral("Bob\r\nJr"));
    dialogs.queueAnswer(QStringLiteral("Cancel"));
    EXPECT_EQ(dialogs.show(box).button, 2);
    EXPECT_EQ(dialogs.show(input).text, QStringLiteral("Bob\r\nJr"));
    EXPECT_TRUE(dialogs.show(input).cancelled);
    EXPECT_EQ(dialogs.queuedAnswers(), 0);
    // With the queue empty the default choices are used and still written to the transcript like
    // given answers.
    EXPECT_EQ(dialogs.show(box).button, 1);                      // default button
    EXPECT_EQ(dialogs.show(input).text, QStringLiteral("Ann"));  // initial text
    // Each show writes one line: the title and the text with dialog escapes, then the chosen
    // button name or the entered text, escaped.
    EXPECT_EQ(readAll(f),
              QStringLiteral("dialog \"Ask\" \"Sure?|Really\" -> \"No\"\n"
                             "dialog \"Name\" \"Your [#34]name[#34]\" -> \"Bob[#13][#10]Jr\"\n"
                             "dialog \"Name\" \"Your [#34]name[#34]\" -> \"Cancel\"\n"
                             "dialog \"Ask\" \"Sure?|Really\" -> \"Yes\"\n"
                             "dialog \"Name\" \"Your [#34]name[#34]\" -> \"Ann\"\n"));
    std::fclose(f);
}

}  // namespace
}  // namespace tavrin::drive
