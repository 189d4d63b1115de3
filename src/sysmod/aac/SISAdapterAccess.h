#pragma once

// Access to adapters of the aacraid family through the driver's control
// node "/dev/aac<n>" and its private requests.

#include <cstdint>
#include <string>

#include "sysmod/aac/AACRecords.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// Works out the control node of the adapter whose PCI function directory
// is `directory` ("/dev/aac" and the count of lower-numbered aacraid SCSI
// hosts) and makes it when it is missing or has another major number than
// "/proc/devices" gives the driver. True, with the path in `nodeName`, when
// a character node with that name exists afterwards; false (logged) when
// the adapter has no SCSI host, the driver's major number is unknown or the
// node cannot be made. `nodeName` is set once the host is known.
bool GetAACNodeName(FMDirectory& directory, std::string& nodeName);

// Asks the adapter whose control node is field 4 of `fields` for its
// command address (the virtual device of the supplementary adapter
// information, else its virtual enclosure processor) and writes it to
// fields 21 and 24, then the driver revision to field 13. True when an
// address was found; the fields are left untouched when a FIB fails.
bool GetSISAdapterInfo(DeviceInfoArray& fields);

// Sends one FIB (FSACTL_SENDFIB, at most 10 calls); the answer is in `fib`.
// True when the ioctl succeeded; `error` holds SendIOCTL's error value.
bool SendFIB2(const OpenDeviceNode& node, AACFib2* fib, std::uint32_t& error);

// Sends one CDB (at most 16 bytes) to bus/target/LUN as a raw SRB
// (FSACTL_SEND_RAW_SRB). Data is required unless the transfer type is None.
// True when the driver answered: `transferred`, `scsiStatus` and
// `srbStatus` are then filled and, when a sense buffer is given, at most
// min(`senseCapacity`, 30) returned sense bytes copied and counted in
// `senseLength`. False, with nothing sent, for a longer CDB, missing data or
// a node that is not open; false after a failed ioctl (logged).
bool SendARCSCSIPassthrough(const OpenDeviceNode& node, std::uint8_t bus, std::uint8_t target, std::uint8_t lun,
                            std::uint32_t cdbLength, const std::uint8_t* cdb, std::uint32_t& transferred,
                            std::uint8_t* data, std::uint32_t dataLength,
                            Interface::SysMod::Command::EnTransferType transferType, std::uint32_t& senseLength,
                            std::uint8_t* sense, std::uint32_t senseCapacity, std::uint8_t& scsiStatus,
                            std::uint8_t& srbStatus);

}  // namespace SysMod
}  // namespace Core
