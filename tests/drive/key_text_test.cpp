// The key syntax turned into presses and releases.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtGui/QKeySequence>

#include "platform/key_text.h"

namespace tavrin::test {
namespace {

// "+a" press of a, "-a" its release, "+Shift" ..., with the text typed.
QStringList describe(const std::vector<KeyStroke>& strokes)
{
    // Builds each stroke's label from the key's QKeySequence name, renaming the three modifier
    // keys. It then adds one "/letter" per modifier flag and, for presses only, the text in quotes
    // when its first character is printable, so a control character typed with Ctrl is left out.
    QStringList out;
    for (const KeyStroke& s : strokes) {
        QString name = QKeySequence(s.key).toString();
        if (s.key == Qt::Key_Shift)
            name = QStringLiteral("Shift");
        if (s.key == Qt::Key_Control)
            name = QStringLiteral("Ctrl");
        if (s.key == Qt::Key_Alt)
            name = QStringLiteral("Alt");
        QString item = (s.press ? QStringLiteral("+") : QStringLiteral("-")) + name;
        if (s.modifiers & Qt::ShiftModifier)
            item += QStringLiteral("/S");
        if (s.modifiers & Qt::ControlModifier)
            item += QStringLiteral("/C");
        if (s.modifiers & Qt::AltModifier)
            item += QStringLiteral("/A");
        if (s.modifiers & Qt::KeypadModifier)
            item += QStringLiteral("/K");
        if (s.press && !s.text.isEmpty() && s.text[0].isPrint())
            item += u'"' + s.text + u'"';
        out.append(item);
    }
    return out;
}

// Parses with parseKeyText and keeps only the press entries; a failed parse becomes one "error: "
// entry with the parser's message, so error cases compare as one-item lists.
QStringList presses(const char* keys)
{
    QString error;
    const auto strokes = parseKeyText(QString::fromUtf8(keys), &error);
    if (!strokes)
        return {QStringLiteral("error: ") + error};
    QStringList out;
    for (const QString& s : describe(*strokes))
        if (s.startsWith(u'+'))
            out.append(s);
    return out;
}

TEST(KeyText, TypesCharactersWithTheirShiftState)
{
    // "a" gives key A with text "a" and no Shift, while "B" adds Shift; in the next case +, ^, %
    // and the parentheses are typed as plain characters, each with Shift.
    EXPECT_EQ(presses("aB1"), (QStringList{"+A\"a\"", "+B/S\"B\"", "+1\"1\""}));
    EXPECT_EQ(presses("+^%()"), (QStringList{"++/S\"+\"", "+^/S\"^\"", "+%/S\"%\"", "+(/S\"(\"", "+)/S\")\""}));
}

TEST(KeyText, NamedKeysCountsAndBraces)
{
    // Each case lists presses only: "~" is Return, a number after a name repeats the key so a
    // count of 0 gives nothing, names match in any case, {N7} is a keypad key, and {{} and {}}
    // type the braces.
    struct Case {
        const char* keys;
        QStringList presses;
    } cases[] = {
        {"ok~", {"+O\"o\"", "+K\"k\"", "+Return"}},
        {"{TAB 3}", {"+Tab", "+Tab", "+Tab"}},
        {"{tab}", {"+Tab"}},
        {"{PGDN}{F12}{ESC}", {"+PgDown", "+F12", "+Esc"}},
        {"{N7}", {"+7/K\"7\""}},
        {"{{}{}}", {"+{/S\"{\"", "+}/S\"}\""}},
        {"{x 2}", {"+X\"x\"", "+X\"x\""}},
        {"{TAB 0}", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presses(c.keys), c.presses) << c.keys;
}

TEST(KeyText, ModifiersHoldUntilReleasedOrTheEnd)
{
    QString error;
    // CTRLDN holds Ctrl through "c" until CTRLUP; SHIFTDN has no matching up, so Shift is released
    // after the last key.
    const auto strokes = parseKeyText(QStringLiteral("{CTRLDN}c{CTRLUP}{SHIFTDN}x"), &error);
    ASSERT_TRUE(strokes);
    EXPECT_EQ(describe(*strokes),
              (QStringList{"+Ctrl/C", "+C/C", "-C/C", "-Ctrl", "+Shift/S", "+X/S\"x\"", "-X/S", "-Shift"}));
    // Ctrl with a letter types its control character.
    EXPECT_EQ((*strokes)[1].text, QString(QChar(3)));
}

TEST(KeyText, ErrorsAreTheInterpretersTexts)
{
    // An unknown name, a count that is not a number or is too large, and a stray "}" all give
    // "Invalid key"; only an unclosed brace gives the missing-brace text.
    EXPECT_EQ(presses("{NOPE}"), QStringList{"error: Invalid key"});
    EXPECT_EQ(presses("{TAB x}"), QStringList{"error: Invalid key"});
    EXPECT_EQ(presses("{TAB 100000}"), QStringList{"error: Invalid key"});
    EXPECT_EQ(presses("ab{TAB"), QStringList{"error: Missing \"}\""});
    EXPECT_EQ(presses("a}"), QStringList{"error: Invalid key"});
}

TEST(KeyText, PlainTextHasNoSyntax)
{
    QStringList out;
    // plainTextStrokes takes braces and "~" as literal characters with no syntax; only the newline
    // is typed as Return.
    for (const QString& s : describe(plainTextStrokes(QStringLiteral("{a}~\n"))))
        if (s.startsWith(u'+'))
            out.append(s);
    EXPECT_EQ(out, (QStringList{"+{/S\"{\"", "+A\"a\"", "+}/S\"}\"", "+~/S\"~\"", "+Return"}));
}

}  // namespace
}  // namespace tavrin::test
