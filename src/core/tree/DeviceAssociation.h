#pragma once

#include <string>

#include "core/tree/DeviceSubscriber.h"

namespace Core {

// A named, one-way link from a device to other devices that are not its
// children. It shares the devices it lists. No lock of its own: the tree's
// lock guards it.
class DeviceAssociation : public DeviceSubscriber {
public:
    explicit DeviceAssociation(std::string const& name);
    ~DeviceAssociation() override = default;

    std::string name() const;

    // Appends the device (no duplicate test; callers check first). True.
    bool receive(DevicePtr device) override;

    // Removes the entry that is this very device; returns the position after
    // it, or the end when the device is not listed (the list is unchanged).
    DeviceIterator clear(DevicePtr device) override;

    unsigned int size() const;
    DeviceIterator beginDevice() const;
    DeviceIterator endDevice() const;

private:
    std::string m_name;
    DeviceList devices;
};

// Receiver of associations: a device takes its associations through it.
class DeviceAssociationSubscriber {
public:
    using AssociationPtr = Common::shared_ptr<DeviceAssociation>;
    using AssociationList = Common::list<AssociationPtr>;
    using AssociationIterator = AssociationList::const_iterator;

    virtual ~DeviceAssociationSubscriber() = default;

    virtual bool receive(AssociationPtr association) = 0;
    virtual AssociationIterator clear(AssociationPtr association) = 0;
};

} // namespace Core
