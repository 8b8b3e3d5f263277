/*
 * Turns the description's shortcut codes into Qt key sequences. qtKeyFromVirtualKey maps the
 * digit, letter, number-pad and function-key ranges by offset and looks any other key up in a
 * fixed table. shortcutFromCode splits a code into that key and its modifier bits.
 */
#include "window/shortcut_keys.h"

#include <array>

namespace tavrin {

namespace {

struct KeyRow {
    int virtualKey;
    int qtKey;
};

// Keys outside the letter, digit and function-key ranges.
constexpr std::array<KeyRow, 27> kKeys = {{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},       {0x0D, Qt::Key_Return}, {0x13, Qt::Key_Pause},
    {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},       {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
    {0x6A, Qt::Key_Asterisk},  {0x6B, Qt::Key_Plus},      {0x6D, Qt::Key_Minus},  {0x6E, Qt::Key_Period},
    {0x6F, Qt::Key_Slash},     {0xBA, Qt::Key_Semicolon}, {0xBB, Qt::Key_Equal},  {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus},     {0xBE, Qt::Key_Period},    {0xBF, Qt::Key_Slash},
}};

}  // namespace

int qtKeyFromVirtualKey(int vk)
{
    // Example: 0x43 lies in the letter range and gives Qt::Key_A + 2, which is Qt::Key_C. 0x65
    // gives Qt::Key_5 through the number-pad range.
    if (vk >= 0x30 && vk <= 0x39)
        return Qt::Key_0 + (vk - 0x30);
    if (vk >= 0x41 && vk <= 0x5A)
        return Qt::Key_A + (vk - 0x41);
    if (vk >= 0x60 && vk <= 0x69)
        return Qt::Key_0 + (vk - 0x60);  // number pad digits
    // The range 0x70..0x87 covers 24 keys, Qt::Key_F1 through Qt::Key_F24.
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    for (const KeyRow& row : kKeys)
        if (row.virtualKey == vk)
            return row.qtKey;
    return 0;
}

QKeySequence shortcutFromCode(qint32 code)
{
    // Only the low 16 bits count. Bits 0x0100 through 0x1F00 are read neither as the key nor as a
    // modifier.
    code &= 0xFFFF;
    // Example: 0x4041 gives Qt::Key_A with Ctrl, and 0xA070 gives F1 with Shift and Alt.
    const int key = qtKeyFromVirtualKey(code & 0xFF);
    if (key == 0)
        return {};
    int modifiers = 0;
    if (code & 0x2000)
        modifiers |= Qt::SHIFT;
    if (code & 0x4000)
        modifiers |= Qt::CTRL;
    if (code & 0x8000)
        modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

}  // namespace tavrin
