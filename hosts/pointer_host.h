#pragma once
// The mouse pointer for SetMousePos, GetMousePos and ClickMouse, in the
// page list's client coordinates. The actions work out the glide; the host
// moves the pointer. QtCore only.
#include <QtCore/QPoint>

#include <vector>

#include "hosts/host_ref.h"

namespace tavrin {

class PointerHost {
public:
    virtual ~PointerHost() = default;
    // Where the pointer is (negative or beyond the page when outside it).
    virtual QPoint position() const = 0;
    // Moves the pointer through `path`, 15 ms between two points, nothing of
    // the publication reacting meanwhile.
    virtual void glide(const std::vector<QPoint>& path) = 0;
    // A left press and, 100 ms later, a release on the window under the
    // pointer; nothing when there is none.
    virtual void click() = 0;
};

// No pointer: it stays at 0,0 and clicks reach nothing.
class NullPointerHost final : public PointerHost {
public:
    QPoint position() const override { return {}; }
    void glide(const std::vector<QPoint>&) override {}
    void click() override {}
};
template <>
PointerHost& nullHost<PointerHost>();

}  // namespace tavrin
