#pragma once

// The one-line names under which reports and status messages show a device,
// one function per kind of device, built from the device's attributes (and,
// for some names, those of its controller, parent or ports). They only read;
// a missing attribute leads to a fixed text or a fixed omission, never to a
// failure. An empty handle gives an empty name (an empty handle, false).

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace TVKCOMMON {

// The name of every NVMe host adapter.
extern std::string const strCommonNVMeContainerName;

// The nearest device at or above `device` that carries the controller name;
// the topmost device when none does.
Common::shared_ptr<Core::Device> GetController(Common::shared_ptr<Core::Device> device);

// True when every port at or below the controller (none at all included)
// runs in HBA mode.
bool IsControllerHBAOnly(Common::shared_ptr<Core::Device> device);

// "HBA Mode", "RAID Mode", "Unsupported Mode" or "" for an array controller.
std::string GetControllerModeString(Common::shared_ptr<Core::Device> device);

// A host bus adapter: its marketing name or "Host Bus Adapter" (NVMe
// adapters: strCommonNVMeContainerName). Any other controller: its marketing
// name or a name by adapter type, then " (" mode ")" when it has a mode, then
// " in Unknown Slot", " in Embedded Slot" or " in slot <n>" when the slot is
// known, then " (cabinet,cell,I/O cabinet,I/O bay,I/O chassis)" when the slot
// and all five are known.
std::string GetControllerName(Common::shared_ptr<Core::Device> device);

// "<drive kind> Array <label>", with the cache brand of the device's
// personality before "Array" for a cache array: "SAS Array A".
std::string GetArrayName(Common::shared_ptr<Core::Device> array);

// "Logical Drive <number + 1>" (16 bits wide), and for a cache volume
// " (<cache brand> for Logical Drive <primary number + 1>)".
std::string GetLogicalDriveName(Common::shared_ptr<Core::Device> logicalDrive);

// "Physical Drive (<capacity> <protocol> <format> <recording> SED <media>) "
// with the parts the drive has, or "Tape Drive ", or "Unknown drive name";
// then the location port:box:bay when the box is known (box 0 left out):
// "Physical Drive (1.2 TB SAS HDD) 1I:1:3". A drive without ATTR_NAME_TOTAL_KB
// (unidentified) has the capacity "Unknown".
std::string GetPhysicalOrTapeDriveName(Common::shared_ptr<Core::Device> drive);

// The marketing name, product identifier, "Internal Drive Cage" or "Storage
// Enclosure", then " at Port <p> : Box <b>", " at Port <p>" or " at Box <b>".
std::string GetStorageEnclosureName(Common::shared_ptr<Core::Device> enclosure);

// The marketing name; without one "SEP" ("Enclosure SEP" below a storage
// enclosure) followed by " (<vendor> <product>)", both trimmed.
std::string GetSEPName(Common::shared_ptr<Core::Device> sep);

// The volume's unique identifier, then a blank and its access name.
std::string GetStorageVolumeName(Common::shared_ptr<Core::Device> volume);

} // namespace TVKCOMMON
