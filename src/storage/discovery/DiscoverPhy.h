#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "core/tree/Device.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the phys of a device behind an array controller
// (OPERATION_DISCOVER_PHYS): from the device's identify physical drive data,
// one Schema::Phy per reported phy (at most 256, the size of the per-phy
// tables), handed over in phy order. A phy with nothing attached gets
// status ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED alone; an attached one status
// OK, its negotiated, negotiated physical and maximum link rates (PCIe
// generations on an NVMe device) and the attached device's type and BMIC
// index. A failing identify is the result and gives no phy.
//
// Refused, with ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE and the comment
// "Parent controller not found - probably an HBA.", on a device with no
// array controller at or above it.
class DiscoverPhy : public Schema::VisitorExpander,
                    public Schema::VisitorPhysicalDrive,
                    public Schema::VisitorSEP,
                    public Schema::VisitorTapeDrive,
                    public DiscoverOperation {
public:
    DiscoverPhy() = default;
    ~DiscoverPhy() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;

    std::string nameImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The worker: identify physical drive `index` through `bmicDevice`, then
    // one phy per reported phy handed to `device`.
    Core::OperationReturn discover(Core::Device& device, BMICDevice& bmicDevice, unsigned short const& index);
};

} // namespace Operations
