#pragma once
// Keys for this publication's own window (SendKeys without an application):
// delivered as the window's own key events, through its shortcuts to the
// focused control. QtCore only.
#include <vector>

#include "hosts/host_ref.h"
#include "platform/key_text.h"

namespace tavrin {

class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;
    // False when there is no window to type into.
    virtual bool typeKeys(const std::vector<KeyStroke>& strokes) = 0;
};

// No window: nothing is typed.
class NullKeyboardHost final : public KeyboardHost {
public:
    bool typeKeys(const std::vector<KeyStroke>&) override { return false; }
};
template <>
KeyboardHost& nullHost<KeyboardHost>();

}  // namespace tavrin
