#pragma once

// The logical drives a simulated RAID controller has configured, as the
// host sees them. A real controller's logical unit report (C2h) names each
// one, and its RAID driver makes a SCSI unit of each on the controller's
// SCSI host, with a block device and a SCSI generic node. Here each has:
// - its report entry: the address the driver reaches it at (its number,
//   volume addressing: LogicalDriveAddress) and its volume identifier;
// - its SCSI side at that address, reached through the driver's
//   pass-through and through its own nodes: standard inquiry, the list of
//   pages, its unit serial number (80h) and its device identification
//   (83h: its identifier as an NAA designator, then a vendor-specific one
//   of four characters, its number in hexadecimal). Once the controller has stopped answering
//   (ScsiTarget::StopAnsweringAfter) the logical drive answers as it does:
//   every command to it goes through the controller;
// - its units on the controller's host (AddLogicalVolumeUnits).
//
// A logical drive is configured when its configuration names drives (its
// assigned count, LogicalDriveDescription::assigned): a number whose
// configuration names none (a deleted logical drive's) has none of these.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

struct ArrayControllerDescription;
struct LogicalDriveDescription;

struct LogicalVolume {
    std::uint16_t number = 0;
    Lun address{};
    std::array<std::uint8_t, 16> identifier{};  // NAA 6
    std::string serialNumber;
    // Its 512-byte blocks: its data drives, less those spent on fault
    // tolerance, times its blocks per drive.
    std::uint64_t sectors = 0;
};

// Whether the logical drive is configured (its assigned count is not 0).
bool IsConfigured(const LogicalDriveDescription& drive);

// The configured logical drives in the order described.
std::vector<LogicalVolume> LogicalVolumes(const ArrayControllerDescription& description);

// The volume identifier of a logical drive: its own (LogicalDriveDescription::naa)
// when it has one, else one made from the controller's serial number, its PCI
// address and the drive's number (the same every run, another on every
// controller and logical drive).
std::array<std::uint8_t, 16> LogicalDriveIdentifier(const ArrayControllerDescription& description,
                                                    const LogicalDriveDescription& drive);

// The entry of the extended logical unit report: the address (bytes 0-7;
// byte 4 is 0: a local logical drive) and the identifier (bytes 8-23).
LunEntry LogicalVolumeEntry(const LogicalVolume& volume);

// Its SCSI side, answering as `controller` does once that stopped answering.
std::shared_ptr<ScsiTarget> LogicalVolumeTarget(const LogicalVolume& volume,
                                                std::weak_ptr<const ScsiTarget> controller);

// The host's names of its units: its block device ("sdb") and SCSI generic
// node ("sg1").
struct LogicalVolumeNames {
    std::string block;
    std::string generic;
};

// Its units on the controller's SCSI host folder `host`, as the RAID driver
// makes them: a SCSI device at channel 1, target 0, LUN its number (type 0,
// vendor and model of its inquiry, and the driver's unique_id: its
// identifier as 32 upper-case hexadecimal digits) with the block device and
// the SCSI generic node; /dev/<block> and /dev/<generic> answer through
// `target`.
void AddLogicalVolumeUnits(SimulatedPlatform& platform, const std::string& host, const LogicalVolume& volume,
                           const LogicalVolumeNames& names, std::shared_ptr<ScsiTarget> target);

// The kernel's name of its `index`-th SCSI disk (from 0): sda ... sdz, sdaa ...
std::string ScsiDiskName(unsigned index);

}  // namespace Sim
