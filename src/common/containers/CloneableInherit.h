#pragma once

namespace Common {

// Gives a concrete class the copy hook of its base: cloneImpl returns a new
// Derived copied from this object, owned by a fresh Ptr. Derive as
//   class Leaf : public CloneableInherit<Base, Ptr, Leaf>
// Base needs a default and a copy constructor, a virtual destructor and a
// virtual `Ptr cloneImpl() const`; Derived must be copy-constructible.
template <class Base, class Ptr, class Derived>
class CloneableInherit : public Base {
public:
    CloneableInherit() = default;
    CloneableInherit(CloneableInherit const& other) : Base(other) {}
    ~CloneableInherit() override = default;

    // A new Derived made by its copy constructor, whose only owner is the
    // returned pointer; an empty Ptr when this object is not a Derived.
    Ptr cloneImpl() const override
    {
        Derived const* self = dynamic_cast<Derived const*>(this);
        if (self == nullptr) {
            return Ptr();
        }
        return Ptr(new Derived(*self));
    }
};

} // namespace Common
