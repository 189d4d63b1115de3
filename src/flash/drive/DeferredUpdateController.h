#pragma once

#include <cstdint>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/operations/FilterReturn.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/drives/PhysicalDrive.h"

// What the deferred drive update and its status read share: the controller
// that takes a drive's deferred update, its firmware-update package version
// test, the drive's index and the status-sense command (opcode 27h).
namespace Flash::DeferredUpdate {

// The deferred-update status the controller returns: a package's status
// block (44 bytes), then its request block (112).
inline constexpr std::uint32_t STATUS_SIZE = 156;

// The array controller the drive's storage system is or holds (searched
// downward from the storage system); null when there is none.
Common::shared_ptr<Core::Device> ControllerOf(Common::shared_ptr<Core::Device> const& drive);

// The controller's package version against the drive's protocol: none
// refuses DDFF_VERSION_NOT_AVAILABLE; SAS only takes a SAS drive, SAS and
// SATA a SAS or SATA drive, else DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF; any
// other version passes. `answer` is left alone when it passes.
void TestPackageVersion(Core::Device const& controller, Core::Device const& drive, Core::FilterReturn& answer);

// What both deferred-update operations ask first of a drive: its controller
// (none: OPERATION_NOT_APPLICABLE), that controller's status, its online
// firmware activation (FilterOFAStatus(`strictActivation`)), then the
// package version test.
Core::FilterReturn FilterControllerAndPackage(Common::shared_ptr<Core::Device> const& drive, int strictActivation);

// The drive's 16-bit index under its controller: its ATTR_NAME_DEVICE_NUMBER.
std::uint16_t DriveIndex(Core::Device const& drive);

// Reads the drive's deferred-update status (26 00 index-low 00 00 00 27 00 9C
// index-high) through the drive's forwarding to its controller. True with
// `status` holding the STATUS_SIZE bytes; a failure is recorded in `result`.
bool SenseStatus(Schema::PhysicalDrive& drive, std::vector<std::uint8_t>& status, Core::OperationReturn& result);

} // namespace Flash::DeferredUpdate
