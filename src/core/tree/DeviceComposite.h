#pragma once

#include <cstdint>

#include "core/tree/Device.h"

namespace Core {

// A device with children: the owning list of child handles in insertion order
// (a class may choose a new child's place by overriding addChildImpl).
class DeviceComposite : public Device {
public:
    DeviceComposite() = default;

    // A copy of the Device part, without children.
    DeviceComposite(DeviceComposite const& other);

    // Drops the associations of the whole subtree, clears the children's
    // links to this device and releases them.
    ~DeviceComposite() override;

    // The child positions; no lock (the caller holds the tree's lock).
    ChildIterator beginChild() const override;
    ChildIterator endChild() const override;

    // A number that changes whenever any device of any tree gains or loses a
    // child: a reader that kept a count over a tree together with this
    // number may reuse the count while the number is unchanged.
    static std::uint64_t StructureVersion();

protected:
    // Appends the child (no duplicate test); true.
    bool addChildImpl(DevicePtr device) override;

    // Erases the entry holding that very object and returns the following
    // position; the end position when it is not a child.
    ChildIterator removeChildImpl(DevicePtr device) override;

    // Inserts the child before `position` (for classes that order children).
    void insertChild(ChildIterator position, DevicePtr device);

private:
    DeviceList children;
};

} // namespace Core
