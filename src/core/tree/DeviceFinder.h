#pragma once

#include <string>
#include <string_view>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/Filter.h"

namespace Core {

class Device;

// A search of the device tree from a start device, up through the parents or
// down through the subtree (pre-order, children in stored order). A device
// matches when every criterion holds: each attribute criterion (the device
// has the attribute and its value text equals the criterion's value text),
// each operation the device offers, each filter allows it, each association
// it holds. Devices marked deleted are neither tested nor searched through.
// Short-lived: build, fill, ask, drop. Not synchronised.
class DeviceFinder {
public:
    using DevicePtr = Common::shared_ptr<Device>;
    using DeviceList = Common::list<DevicePtr>;

    enum EnDirection {
        UP = 1,   // the start device, then its parent and so on to the root
        DOWN = 2, // the start device, then its whole subtree, depth first
    };

    explicit DeviceFinder(DevicePtr root);
    virtual ~DeviceFinder() = default;

    // Adds a criterion; one of the same name has its value replaced.
    void AddAttribute(Common::pair<std::string, AttributeValue> const& attribute);
    // The same for a name and a value text: nothing is copied but into the
    // criterion itself.
    void AddAttribute(std::string_view name, std::string_view text);
    void AddOperation(std::string const& name);
    void AddAssociation(std::string const& name);
    void AddFilter(Common::shared_ptr<Filter> filter);

    // Appends every match from the root, in visiting order; the list is not
    // cleared first. A direction other than UP or DOWN examines the root alone.
    void find(DeviceList& found, EnDirection direction);
    // The first match from the root; empty when none.
    DevicePtr find(EnDirection direction);
    // The first match from `start`; empty when none (also for a deleted start).
    DevicePtr find(DevicePtr start, EnDirection direction);

    bool isMatchFound(DevicePtr const& device) const;

    // The list search from `device`.
    virtual void recursiveFind(DevicePtr const& device, DeviceList& found, EnDirection direction);

protected:
    // Tests `device` (not empty) and goes on through recursiveFind.
    void collect(DevicePtr const& device, DeviceList& found, EnDirection direction);

    DevicePtr root;

private:
    // The wanted attributes as the texts a device's values are compared with.
    Common::map<std::string, std::string> attributes;
    Common::list<std::string> operationNames;
    Common::list<std::string> associationNames;
    Common::list<Common::shared_ptr<Filter>> filters;
};

// A finder whose list search also tests and walks through devices marked
// deleted (to find devices that vanished). Its first-match search skips them
// like the base's.
class DeletedDeviceFinder : public DeviceFinder {
public:
    explicit DeletedDeviceFinder(DevicePtr root);

    void recursiveFind(DevicePtr const& device, DeviceList& found, EnDirection direction) override;
};

} // namespace Core
