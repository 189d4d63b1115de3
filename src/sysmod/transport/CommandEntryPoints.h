#pragma once

// The command layer's road to the devices. Each entry point takes the
// device-info string of the target and the request record the command
// object filled, opens the device node (read/write) for the duration of the
// call, sends the request by the device's Protocol Type and addresses, and
// writes the outcome back into the record. True when the command was
// delivered; the record's SCSI status and sense then tell how it ended (a
// CHECK CONDITION is delivered), except where a function says otherwise.
// On failure the reason is in the record's low-level status (the node's
// errno when it could not be opened, an ioctl errno, a driver or CSMI
// return code) where the road reports one.

#include <string>

#include "sysmod/transport/CommandRequests.h"

namespace Interface {
namespace SysMod {
namespace Command {

bool SendSCSICommand(const std::string& deviceInfo, SCSIRequest& request);
// The 10-byte controller CDB to the controller; the command status is the
// controller's for Protocol Type 0 and 0 for every other.
bool SendBMICCommand(const std::string& deviceInfo, BMICRequest& request);
bool SendSMPCommand(const std::string& deviceInfo, SMPRequest& request);
// True only when the drive's ATA status shows no error (see SendATACommandEx).
bool SendATACommand(const std::string& deviceInfo, ATARequest& request);
// True only when the NVMe status is 0.
bool SendNVMECommand(const std::string& deviceInfo, NVMERequest& request);
// Pauses or resumes a SAS device's background activity: the ioctl's result.
bool SendCSMICommand(const std::string& deviceInfo, CSMIRequest& request);
// True only when the read or write completed with status GOOD.
bool SendLogicalIOCommand(const std::string& deviceInfo, LogicalIORequest& request);
// Resets an aacraid adapter (the record is the request's argument): the
// ioctl's result; false without a request when the node does not open.
bool SendControllerResetCommand(const std::string& deviceInfo, ControllerResetRequest& request);
// Asks the RAID driver to look for new logical drives (Protocol Types 0 and
// 1, not through a bsg node): the ioctl's result.
bool SendRegNewDiskMessage(const std::string& deviceInfo);
// Sends nothing: true when the device is an "EXPANDER" whose Protocol Type
// (1, 2, 4 or 8) carries SMP requests.
bool CanSendSMPCommand(const std::string& deviceInfo);

}  // namespace Command
}  // namespace SysMod
}  // namespace Interface
