#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceAssociationOperation.h"

namespace Operations {

// Whether a physical drive is attached to a controller port. On a controller
// that supports mixed HBA mode: the drive's identify data (15h, its 16-bit
// ATTR_NAME_DEVICE_NUMBER) lists the port's connection number
// (ATTR_NAME_PORT_CONNECTION_NUMBER held as an 8-bit number, else 0) among
// its four connector entries; a failed identify links nothing. Otherwise:
// the drive's ATTR_NAME_PORT is present and equals the port's
// ATTR_NAME_PORT_NAME. Only ATTR_VALUE_TYPE_PHYSICAL_DRIVE candidates.
class PortDevicePredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    // `controller`: the port's owning array controller, held for the visit.
    PortDevicePredicate(std::string const& name_, int directions_, DevicePtr controller, bool mixedModeSupported);
    ~PortDevicePredicate() override = default;

    bool operator()(DevicePtr port, DevicePtr drive) const override;

private:
    DevicePtr m_controller;
    bool m_mixedModeSupported;
};

// Links each controller port to its physical drives, both ways, under
// ASSOCIATION_PORT_DEVICE, searching below the port's array controller. One
// 15h command per (port, drive) pair on a mixed-mode capable controller
// (the command cache answers repeats). Always success.
class AssociationPortDevice : public Core::DeviceAssociationOperation {
public:
    AssociationPortDevice();
    ~AssociationPortDevice() override = default;

    Core::OperationReturn visit(Core::Device& port) override;
    std::string nameImpl() const override;
};

} // namespace Operations
