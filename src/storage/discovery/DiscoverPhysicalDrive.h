#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/structures/ControllerStructures.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the physical drives of a controller and of its drive cages
// (OPERATION_DISCOVER_PHYSICAL_DRIVES). Every drive number the controller's
// maps name is one drive, with the device information of the controller's
// physical device report (or the entry made for a drive it does not
// report), its number and its kind:
//   data drive of a logical drive (kind 0, 5 when an array without logical
//   drives also lists it), data drive of such an array only (5), data
//   drive of an original configuration only (0, ATTR_NAME_TRANSIENT_DATA_DRIVE
//   true), spare of a logical drive (1, 6 when such an array also lists it),
//   spare of such an array only (6), both with ATTR_NAME_IS_ACTIVE_SPARE;
//   present but none of these, or installed in a box but not present:
//   unassigned (2), or HBA mode (3) or HBA mode pending (4) by the
//   controller's mode attributes.
// A drive installed in a box belongs to the drive cage of that box: the
// controller gets only drives outside the boxes its bus scan finds, a cage
// only drives of its installed-drive map; any other device gets none. Last,
// each tape-class device of the report that answers the special inquiry as
// a disk (device type 00h or 14h) with a non-zero logical block size
// becomes a drive of kind 7, under the same ownership.
//
// A failed identify or logical-drive command hands over no drive and leaves
// its failure in the result (drives of earlier passes are then removed as
// stale); failed box reads and inquiries only leave their item out. A cage
// without an array controller above it gets no drive. Available under the
// activation rule.
class DiscoverPhysicalDrive : public Schema::VisitorArrayController,
                              public Schema::VisitorDriveCage,
                              public ActivationRuleDiscoverOperation {
public:
    DiscoverPhysicalDrive() = default;
    ~DiscoverPhysicalDrive() override = default;

    using Core::VisitorDevice::visit;
    // discover with the controller's own sender.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // discover with the cage's sender, which forwards to the controller.
    Core::OperationReturn visit(Schema::DriveCage& cage) override;

    std::string nameImpl() const override;

    // The whole discovery of the device's physical drives.
    static Core::OperationReturn discover(Core::Device& device, BMICDevice& bmic);

    // The logical-drive scan: ORs the configured logical drives' data,
    // spare and active spare maps, and the data maps of the original
    // configurations of those being transformed, into the maps; when a
    // logical drive's status (or configuration) cannot be read, every spare
    // whose standing is then unknown goes into `unknownActiveSpare` as well.
    // Stops at the configured count or at the controller's logical unit
    // count; no failed read stops it. Answers whether every drive's role is
    // known: false when a configuration or an original configuration could
    // not be read (a drive no logical drive that was read names may then be
    // one of that logical drive's). Leaves the first failure in `result`;
    // sends nothing when `result` already reports a failure.
    static bool DiscoverDataAndSpareDrives(BMICDevice& bmic, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                           PhysicalDriveMap& data, PhysicalDriveMap& transientData,
                                           PhysicalDriveMap& spare, PhysicalDriveMap& activeSpare,
                                           PhysicalDriveMap& unknownActiveSpare, Core::OperationReturn& result);

    // The non-disk pass: the tape-class devices that answer as disks, kind 7,
    // handed to `device` under the ownership rule. Always success.
    static Core::OperationReturn discoverDrivesInNonDriveMap(Common::shared_ptr<Core::Device> controller,
                                                            Common::copy_ptr<_IDENTIFY_CONTROLLER> identify,
                                                            Core::Device& device, BMICDevice& bmic,
                                                            PhysicalDriveMap cageMap);
};

} // namespace Operations
