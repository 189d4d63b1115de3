#include "sysmod/transport/SendCommandEx.h"

#include <algorithm>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/csmi/CSMIAddress.h"
#include "sysmod/csmi/CSMICommandHandler.h"
#include "sysmod/transport/ATACommandHandler.h"
#include "sysmod/transport/BMICCommandDescriptorBlock.h"
#include "sysmod/transport/BoundedCopy.h"
#include "sysmod/transport/CommandTrace.h"
#include "sysmod/transport/LogicalIOCommandHandler.h"
#include "sysmod/transport/NVMECommandHandler.h"
#include "sysmod/transport/NotSentReasons.h"
#include "sysmod/transport/SCSICommandHandler.h"

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr int LOG_NVME = 0x100;
constexpr std::uint8_t CHECK_CONDITION = 0x02;

// Sense key ILLEGAL REQUEST, in fixed or descriptor format.
bool IsIllegalRequest(const std::uint8_t* sense, std::size_t length)
{
    constexpr std::uint8_t ILLEGAL_REQUEST = 0x05;
    const std::uint8_t format = sense[0] & 0x7F;
    if ((format == 0x70 || format == 0x71) && length > 2) {
        return (sense[2] & 0x0F) == ILLEGAL_REQUEST;
    }
    if ((format == 0x72 || format == 0x73) && length > 1) {
        return (sense[1] & 0x0F) == ILLEGAL_REQUEST;
    }
    return false;
}

// The ATA PASS-THROUGH road: the ATA registers come back as sense data,
// which fills the result registers and the caller's sense copy whenever the
// command was sent. Behind a controller or a CSMI adapter the command
// succeeds only when the registers came back without ERR; on an operating
// system's own node (`osNode`) delivery decides, since a kernel's
// translation may flag a good data-in command (it reports DRQ), except that
// a disk without an ATA side refuses the pass-through itself (ILLEGAL
// REQUEST): that is no answer.
bool SendATAThroughSCSI(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::ATARequest& request, bool osNode)
{
    std::uint8_t cdb[ATACommandHandler::CDB_LENGTH];
    ATACommandHandler::ConvertToSCSIRequest(request, cdb, sizeof cdb);
    std::uint8_t sense[ATACommandHandler::SENSE_LENGTH] = {};
    SysCommand::SCSIRequest scsi;
    scsi.transferType = request.transferType;
    scsi.timeout = request.timeout;
    scsi.cdb = cdb;
    scsi.cdbLength = ATACommandHandler::CDB_LENGTH;
    scsi.data = request.data;
    scsi.dataLength = request.dataLength;
    scsi.sense = sense;
    scsi.senseLength = sizeof sense;
    DeviceInfoArray route = fields;
    if (osNode) {
        route[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(PROTOCOL_TYPE_SCSI);
    }
    const bool delivered = SendSCSICommandEx(node, route, scsi);
    request.scsiStatus = scsi.scsiStatus;
    request.commandStatus = scsi.commandStatus;
    request.lowLevelStatus = scsi.lowLevelStatus;
    request.transferred = scsi.transferred;
    BoundedCopy(request.sense, request.senseLength, sense, sizeof sense);
    ATACommandHandler::DecodeResultRegisters(sense, sizeof sense, request);
    if (osNode) {
        return delivered && !(scsi.scsiStatus == CHECK_CONDITION && IsIllegalRequest(sense, sizeof sense));
    }
    // The CDB asks for a CHECK CONDITION in every case: any other status
    // (GOOD included) means the registers did not come back.
    return delivered && scsi.scsiStatus == CHECK_CONDITION && ATACommandHandler::CheckSenseData(sense, sizeof sense);
}

}  // namespace

const char* ProtocolTypeName(std::uint16_t protocolType)
{
    static const char* const names[] = {"CISS", "CISS_PQI", "SIS", "CSMI", "CSMI_PQI", "SCSI", "Unknown", "ESXnKVSD",
                                        "ESXnPQI"};
    return protocolType < sizeof names / sizeof names[0] ? names[protocolType] : "Unknown";
}

std::uint16_t ProtocolType(const DeviceInfoArray& fields)
{
    return Conversion::toNumber<std::uint16_t>(fields[DEVICE_INFO_PROTOCOL_TYPE]);
}

bool SendSCSICommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::SCSIRequest& request)
{
    const bool trace = CheckCommandLogActive();
    if (trace) {
        BeginLogSCSICommand(&request);
    }
    // Read as 0 an empty Protocol Type would take the CISS road, which no
    // volume can answer.
    const std::uint16_t protocolType =
        fields[DEVICE_INFO_PROTOCOL_TYPE].empty() ? PROTOCOL_TYPE_SCSI : ProtocolType(fields);
    const std::string& address = fields[DEVICE_INFO_PROTOCOL_ADDRESS];
    const std::string& parentAddress = fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS];
    Common::DebugLogger::Log(LOG_SCSI, "Protocol (%s) Address: %s", ProtocolTypeName(protocolType), address.c_str());
    if (parentAddress != address) {
        Common::DebugLogger::Log(LOG_SCSI, "Parent Protocol Address: %s", parentAddress.c_str());
    }
    request.commandStatus = 0;
    SCSICommandHandler handler;
    // The controller's command status of a request it passed through (the
    // CISS road only, as for controller commands), so a caller can tell its failures apart.
    const bool result = handler.SendSCSICommand(
        node, protocolType, address, parentAddress, fields[DEVICE_INFO_DEVICE_TYPE], request.transferType,
        request.cdb, request.cdbLength, request.data, request.dataLength, request.timeout, request.sense,
        request.senseLength, request.scsiStatus, &request.commandStatus);
    if (protocolType != 0) {
        request.commandStatus = 0;
    }
    request.lowLevelStatus = handler.lowLevelStatus();
    request.transferred = result ? std::min(handler.transferred(), request.dataLength) : 0;
    if (trace) {
        EndLogSCSICommand(result, &request);
    }
    return result;
}

bool SendBMICCommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::BMICRequest& request)
{
    const bool trace = CheckCommandLogActive();
    if (trace) {
        BeginLogBMICCommand(&request);
    }
    const std::uint16_t protocolType = ProtocolType(fields);
    const std::string& address = fields[DEVICE_INFO_PROTOCOL_ADDRESS];
    std::uint8_t cdb[BMIC_CDB_LENGTH];
    BuildBMICCDB(request, cdb);
    SCSICommandHandler handler;
    static const std::string controllerType = "ARRAY_CONTROLLER";
    const bool result = handler.SendSCSICommand(node, protocolType, address, address, controllerType,
                                                request.transferType, cdb, BMIC_CDB_LENGTH, request.data,
                                                request.dataLength, request.timeout, request.sense,
                                                request.senseLength, request.scsiStatus, &request.commandStatus);
    if (protocolType != 0) {
        request.commandStatus = 0;
    }
    request.lowLevelStatus = handler.lowLevelStatus();
    request.transferred = result ? std::min(handler.transferred(), request.dataLength) : 0;
    if (trace) {
        EndLogBMICCommand(result, &request, static_cast<std::int32_t>(request.lowLevelStatus));
    }
    return result;
}

bool SendSMPCommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::SMPRequest& request)
{
    SCSICommandHandler handler;
    const bool result = handler.SendSMPCommand(node, ProtocolType(fields), fields[DEVICE_INFO_PROTOCOL_ADDRESS],
                                               fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS],
                                               fields[DEVICE_INFO_DEVICE_TYPE], request);
    request.lowLevelStatus = handler.lowLevelStatus();
    return result;
}

bool SendATACommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::ATARequest& request)
{
    const std::string& address = fields[DEVICE_INFO_PROTOCOL_ADDRESS];
    const std::string& busType = fields[DEVICE_INFO_BUS_TYPE];
    if (!address.empty()) {
        if (address.starts_with("CISS") || address.starts_with("CSMI")) {
            return SendATAThroughSCSI(node, fields, request, false);
        }
        request.scsiStatus = 0;
        request.commandStatus = 0;
        request.lowLevelStatus = NOT_SENT_UNUSABLE_ADDRESS;
        return false;
    }
    if (busType == "SCSI" || busType == "SCSIPT") {
        return SendATAThroughSCSI(node, fields, request, true);
    }
    ATACommandHandler handler;
    const bool result =
        handler.SendATACommand(node, request.transferType, request.previousRegisters, request.currentRegisters,
                               request.data, request.dataLength, request.timeout, request.sense, request.senseLength);
    request.scsiStatus = 0;
    request.lowLevelStatus = handler.lowLevelStatus();
    return result;
}

bool SendNVMECommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::NVMERequest& request)
{
    NVMECommandHandler handler;
    const bool result = handler.SendNVMECommand(node, request.transferType, request.adminCommand, request.data,
                                                request.dataLength, request.timeout, request.nvmeStatus);
    request.lowLevelStatus = handler.lowLevelStatus();
    if (!result) {
        Common::DebugLogger::Log(LOG_NVME,
                         "SendNVMECommandEx failed for SPID_Driver_ID \"%s\" version \"%s\", device file \"%s\", "
                         "slot \"%s\"",
                         fields[DEVICE_INFO_DRIVER_ID].c_str(), fields[DEVICE_INFO_DRIVER_VERSION].c_str(),
                         fields[DEVICE_INFO_NODE].c_str(), fields[DEVICE_INFO_SLOT].c_str());
    }
    return result;
}

bool SendCSMICommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::CSMIRequest& request)
{
    CSMIAddress address;
    bool complete = false;
    if (!DecodeCSMIAddress(fields[DEVICE_INFO_PROTOCOL_ADDRESS], address, complete)) {
        return false;
    }
    CSMICommandHandler handler;
    return handler.SendPauseBackgroundActivityCommand(node, address, request.pause);
}

bool SendLogicalIOCommandEx(const OpenDeviceNode& node, const DeviceInfoArray& fields, SysCommand::LogicalIORequest& request)
{
    LogicalIOCommandHandler handler;
    const bool result = handler.SendLogicalIOCommand(
        node, ProtocolType(fields), fields[DEVICE_INFO_PROTOCOL_ADDRESS], fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS],
        request.transferType, request.logicalBlockAddress, request.data, request.dataLength, request.blockSize);
    request.lowLevelStatus = handler.lowLevelStatus();
    return result;
}

}  // namespace SysMod
}  // namespace Core
