/*
 * Checks splitWindowsCommandLine against command lines and the argument lists the Windows rules
 * give. Blanks and tabs separate arguments, quotes group text even inside a word, and a doubled
 * quote inside quotes is one quote. Backslashes are literal except before a quote, where each pair
 * becomes one backslash. An unclosed quote runs to the end of the line.
 */
#include <gtest/gtest.h>

#include "platform/windows_command_line.h"

namespace tavrin::test {
namespace {

TEST(WindowsCommandLine, SplitsByTheWindowsRules)
{
    struct Case {
        const char* text;
        QStringList arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   b  ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"a \"\"quoted\"\" word\"", {"a \"quoted\" word"}},
        {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"\\\"x\\\"", {"\"x\""}},
        {"a\\b\\\\c", {"a\\b\\\\c"}},
        {"\"open at the end", {"open at the end"}},
        {"-c \"exit 3\"", {"-c", "exit 3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitWindowsCommandLine(QString::fromLatin1(c.text)), c.arguments) << c.text;
}

}  // namespace
}  // namespace tavrin::test
