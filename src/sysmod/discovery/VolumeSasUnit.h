#pragma once

// Where a volume's SCSI device sits on a SAS domain, as its host's driver
// writes it in sysfs: the device folder (the volume's "device" link) holds
// "sas_address" ("0x" and up to sixteen hexadecimal digits) and is named
// H:C:T:L. A drive found by its SAS address (the CSMI walk) and the block
// device the operating system gives it are then known to be the same drive.

#include <string>

namespace Interface {
namespace SysMod {
namespace Discovery {

struct VolumeSasUnit {
    std::string address;  // sixteen upper-case hexadecimal digits; empty: none
    unsigned lun = 0;     // the L of the device folder's H:C:T:L name
};

// The SAS unit of the volume described by `volumeInfo` (its Device Base ID,
// field 3). The address is empty when the device folder has no readable
// "sas_address", it holds anything but a hexadecimal number of at most 64
// bits with an optional "0x", the number is 0, or the folder's name does
// not end in ":" and a logical unit number; nothing is sent to the device.
VolumeSasUnit VolumeSasUnitOf(const std::string& volumeInfo);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
