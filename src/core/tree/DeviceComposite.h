#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Through the indexes below: the child equal to `needle` among those of
    // its key (a walk of all children when it has none, or when several
    // children share it), and a child's handle.
    ChildIterator findEqualChild(Device const& needle) const override;
    DevicePtr handleOfChild(Device const& child) const override;

private:
    void indexChild(ChildIterator position);
    void forgetChild(Device const& child);

    // Where a child stands: its position when the list holds it once.
    struct Place {
        ChildIterator position{};
        unsigned entries = 0;
    };

    DeviceList children{};
    // Where each child stands, and the children that have a key (childKey)
    // by their key: a parent of many children finds one without a walk.
    std::unordered_map<Device const*, Place> m_places{};
    std::unordered_map<std::string, std::vector<Device const*>> m_childrenByKey{};
};

} // namespace Core
