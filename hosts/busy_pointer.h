#pragma once
// The busy mouse pointer that long file work shows. The engine only asks for
// it; the window side implements it (an override cursor). Scopes nest.
#include "hosts/host_ref.h"

namespace tavrin {

class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

// Shows the pointer for its lifetime, so every path out of the work (an
// early return, an exception) restores it.
class BusyScope {
public:
    explicit BusyScope(BusyPointer* pointer, bool show = true) : pointer_(show ? pointer : nullptr)
    {
        if (pointer_)
            pointer_->begin();
    }
    ~BusyScope()
    {
        if (pointer_)
            pointer_->end();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyPointer* pointer_;
};

// No window: no pointer to change.
class NullBusyPointer final : public BusyPointer {
public:
    void begin() override {}
    void end() override {}
};
template <>
BusyPointer& nullHost<BusyPointer>();

}  // namespace tavrin
