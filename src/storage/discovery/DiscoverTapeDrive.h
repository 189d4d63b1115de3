#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the tape drives (sequential-access, write-once and optical-memory
// devices) among the tape-class devices a controller reports
// (OPERATION_DISCOVER_TAPE_DRIVES, activation rule), and places each on the
// drive cage that claims its drive number or else on the controller. On a
// controller the drive numbers of every answering box's bus map are left to
// the cages; a cage claims 16 numbers from the controller's drives per bus
// and its bus and target, or, when the controller reports no drives per
// bus, its installed drives. Each tape drive carries its port, box and bay,
// its paths (on controllers with multiple paths, whenever it has one),
// world-wide id, inquiry texts (cut at their first NUL, blanks kept),
// serial number, OBDR mode and status, and its multi-domain status when a
// path is present or failed. Identify Controller failing is the result;
// other failures only leave a device out.
class DiscoverTapeDrive : public Schema::VisitorArrayController,
                          public Schema::VisitorDriveCage,
                          public ActivationRuleDiscoverOperation {
public:
    DiscoverTapeDrive() = default;
    ~DiscoverTapeDrive() override = default;

    using Core::VisitorDevice::visit;
    // discover(device, device).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;

    std::string nameImpl() const override;

    // The worker for a controller or a drive cage and its sender.
    Core::OperationReturn discover(Core::Device& device, BMICDevice& sender);
};

} // namespace Operations
