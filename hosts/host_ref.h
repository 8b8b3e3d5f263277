#pragma once
// A reference to a facility of the running publication that is never null.
// Every interface of this folder has a null implementation (what happens when
// the facility is absent: a cancelled dialog, no navigation, ...), reached
// through nullHost<Interface>(); a HostRef starts there and goes back there on
// reset(), so callers never test for a missing facility.
namespace tavrin {

// The shared null implementation of `Interface`; each interface's header
// declares its specialisation, hosts/null_hosts.cpp defines it.
template <typename Interface>
Interface& nullHost();

template <typename Interface>
class HostRef {
public:
    HostRef() : target_(&nullHost<Interface>()) {}
    HostRef(Interface& target) : target_(&target) {}  // NOLINT: a reference converts implicitly
    HostRef& operator=(Interface& target)
    {
        target_ = &target;
        return *this;
    }
    // Back to the null implementation (the facility went away).
    void reset() { target_ = &nullHost<Interface>(); }
    // Resets only when `target` is the one hung here (a facility that
    // unhooks itself must not unhook its successor).
    void resetIf(const Interface& target)
    {
        if (target_ == &target)
            reset();
    }

    Interface& get() const { return *target_; }
    Interface& operator*() const { return *target_; }
    Interface* operator->() const { return target_; }
    bool is(const Interface& other) const { return target_ == &other; }
    bool isNull() const { return target_ == &nullHost<Interface>(); }

private:
    Interface* target_;
};

}  // namespace tavrin
