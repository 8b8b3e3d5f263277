#pragma once
// The key syntax of the SendKeys action, turned into the key presses and
// releases a keyboard would give: plain characters with their shift state,
// "~" for Enter, "{NAME}" or "{NAME COUNT}" for named keys, "{c}" for one
// character, "{{}" and "{}}" for the braces, and the words SHIFTDN, SHIFTUP,
// CTRLDN, CTRLUP, ALTDN and ALTUP in braces to hold a modifier down (a press
// without its release is released at the end). Used by the SendKeys action
// and by the driver's `key` and `type` commands.
#include <QtCore/QString>
#include <QtCore/Qt>

#include <optional>
#include <vector>

namespace tavrin {

struct KeyStroke {
    bool press = true;  // false: the release
    int key = 0;        // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text;  // what the key types (empty for modifiers and most named keys)
};

// Nothing (with `error` "Invalid key" or "Missing "}"") for text that has no keys.
std::optional<std::vector<KeyStroke>> parseKeyText(const QString& keys, QString* error);
// Every character typed as it stands (no key syntax): `type TEXT`.
std::vector<KeyStroke> plainTextStrokes(const QString& text);

}  // namespace tavrin
