#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace Operations {

// Identify LEDs (OPERATION_WRITE_DEVICE_BLINK), a write operation offered on
// controllers, arrays, drive cages, logical drives, physical drives and
// enclosures: lights or darkens the identify LEDs of the drives the device
// stands for, through the controller's maintenance state (Sense Maintenance
// 17h, then Set Maintenance 16h, both past the command cache).
//
// Arguments: ATTR_NAME_BLINK_INTERVAL, seconds from 0 (off) to 86400
// (absent: 0); ATTR_NAME_CONCATENATE, ATTR_VALUE_CONCATENATE_TRUE to change
// only the chosen drives. An interval above 86400 is ARGUMENT_INVALID naming
// ATTR_NAME_BLINK_INTERVAL, and nothing is sent.
class WriteDeviceBlink : public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorDriveCage,
                         public Schema::VisitorLogicalDrive,
                         public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    WriteDeviceBlink();
    ~WriteDeviceBlink() override = default;

    using Core::VisitorDevice::visit;
    // Every physical drive below the controller (drive 0 too for the SAS,
    // ZOBREL and QUOMBY families), less those behind HBA-mode ports.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // The array's data and spare drives.
    Core::OperationReturn visit(Schema::Array& array) override;
    // The installed drives, less those behind HBA-mode ports.
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    // The data drives of the array above, and its spares unless the drive is
    // RAID 0 (or has no RAID level).
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    // The drive itself, unless it is behind an HBA-mode port.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    // The installed drives of every cage below, less those behind HBA-mode ports.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    Common::shared_ptr<Core::Capability> getCapabilityPtr(DevicePtr device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Senses the maintenance state through `sender`, applies the arguments
    // to the drives of `drives` and writes the state back. A failed sense
    // writes nothing; a flag array that does not lie inside the sensed
    // structure is a failure (nothing written). `device` is not read.
    Core::OperationReturn blinkDevices(DevicePtr device, BMICDevice& sender, PhysicalDriveMap const& drives);

    // Copies `input` into `output` (a zeroed map of the same controller),
    // leaving out the drives behind an HBA-mode port when the owning
    // controller supports mixed mode and no HBA-mode LEDs. A drive number no
    // drive of the controller carries stays in.
    void FilterDriveMapForMixedMode(DevicePtr device, PhysicalDriveMap const& input, PhysicalDriveMap& output);
};

} // namespace Operations
