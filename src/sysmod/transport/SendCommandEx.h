#pragma once

// The dispatch behind the command entry points: each takes the open node,
// the device-info fields of the target and its request record, chooses the
// handler from the fields (Protocol Type, addresses, Bus Type) and writes
// the outcome into the record. True when the command was delivered (see
// each handler); a refused node, address or road is false, with the reason
// in the record's low-level status where a handler reports one.

#include <cstdint>

#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// The Protocol Type of a plain SCSI device.
inline constexpr std::uint16_t PROTOCOL_TYPE_SCSI = 5;

// The name of a Protocol Type in log lines: "CISS", "CISS_PQI", "SIS",
// "CSMI", "CSMI_PQI", "SCSI", "ESXnKVSD", "ESXnPQI", else "Unknown".
const char* ProtocolTypeName(std::uint16_t protocolType);

// Field 20 read as an unsigned 16-bit number (0 when empty).
std::uint16_t ProtocolType(const DeviceInfoArray& fields);

// A device without a Protocol Type (an operating-system volume, a SCSI host
// without a PCI function) is an operating-system node reached directly: it
// takes the SCSI generic road, as Protocol Type 5 does.
bool SendSCSICommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                       Interface::SysMod::Command::SCSIRequest& request);
// Sends the 10-byte controller CDB to the controller at field 21; the
// command status is forced to 0 unless the Protocol Type is 0.
bool SendBMICCommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                       Interface::SysMod::Command::BMICRequest& request);
bool SendSMPCommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                      Interface::SysMod::Command::SMPRequest& request);
// A device at a "CISS" or "CSMI" address gets an ATA PASS-THROUGH (16) and
// succeeds only when the returned ATA status shows no error; one with an
// empty address on a SCSI bus gets the same CDB on the SCSI generic road,
// judged by delivery alone; any other device fails unsent, with the low-level
// status NOT_SENT_UNUSABLE_ADDRESS (NotSentReasons.h). On both roads the
// result registers and the caller's sense copy are filled whenever the
// command was sent, and the command is traced as a SCSI command.
bool SendATACommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                      Interface::SysMod::Command::ATARequest& request);
bool SendNVMECommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                       Interface::SysMod::Command::NVMERequest& request);
// Pauses or resumes the background activity of the device at the "CSMI:"
// address of field 21; false without a request when there is none.
bool SendCSMICommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                       Interface::SysMod::Command::CSMIRequest& request);
bool SendLogicalIOCommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields,
                            Interface::SysMod::Command::LogicalIORequest& request);

}  // namespace SysMod
}  // namespace Core
