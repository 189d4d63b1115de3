/*
 * Carries a CDB or an SMP request to a device over the transport its protocol type names.
 * SendSCSICommand parses the addresses into a Route and branches to the CISS, adapter, CSMI, sg or
 * bsg path; SendSMPCommand calls CSMI directly or wraps its request in a carrying command. A
 * device behind a controller may need its CDB tunnelled in the same way, and then the carrier's
 * status is checked before the device's. A true result from SendSCSICommand means an answer came
 * back, so callers must also look at the SCSI status.
 */
#include "sysmod/transport/SCSICommandHandler.h"

#include <linux/bsg.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <limits>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/aac/SISAdapterAccess.h"
#include "sysmod/csmi/CSMIAddress.h"
#include "sysmod/csmi/CSMICommandHandler.h"
#include "sysmod/transport/BoundedCopy.h"
#include "sysmod/transport/BsgRecord.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/NotSentReasons.h"
#include "sysmod/transport/SendIOCTL.h"
#include "sysmod/transport/TunnelledPayloads.h"

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

// Size of the sense buffer for commands that carry a tunnelled payload; the tunnelled command's
// own sense is read from the payload instead.
constexpr std::uint32_t OWN_SENSE_BYTES = 32;
// Used only where SendSMPCommand goes through SendSCSICommand; its CSMI and adapter calls take no
// timeout.
constexpr std::uint32_t SMP_TIMEOUT_SECONDS = 30;
// Driver byte of an SG_IO answer: anything but DRIVER_SENSE (08h) in the
// low bits means the command did not complete.
constexpr unsigned DRIVER_STATUS_ERROR_MASK = 0x07;

}  // namespace

// The parsed form of a device's address and its parent's, built once per command. At most one of
// ciss, btl and csmi is set, since the prefixes exclude each other; with none set, the LUN stays
// all zero and bus, target and btlLun stay 0xFF. The parent fields are filled independently of the
// device's own.
struct SCSICommandHandler::Route {
    bool ciss = false;  // a "CISS" or "BMIC" address: lun holds the CISS LUN
    std::uint8_t lun[8] = {};
    // Set for CISS addresses only; SendCISS uses it to tell a device behind the controller from
    // the controller itself.
    bool lunNonZero = false;
    bool btl = false;  // a "SCSI" address
    std::uint8_t bus = 0xFF;
    std::uint8_t target = 0xFF;
    std::uint8_t btlLun = 0xFF;
    bool csmi = false;  // a usable "CSMI" address
    CSMIAddress csmiAddress;
    std::uint8_t parentBus = 0xFF;
    std::uint8_t parentTarget = 0xFF;
    std::uint8_t parentLun = 0xFF;

    Route(const std::string& address, const std::string& parentAddress, const std::string& deviceType)
    {
        if (address.starts_with("CISS")) {
            // An expander takes its LUN from the parent's address; its own address only selects
            // the CISS form.
            const std::string_view source = deviceType == "EXPANDER" ? parentAddress : address;
            DecodeHexBytes(source.size() > 5 ? source.substr(5) : std::string_view(), lun, sizeof lun);
            ciss = true;
            lunNonZero = std::any_of(std::begin(lun), std::end(lun), [](std::uint8_t byte) { return byte != 0; });
        } else if (address.starts_with("BMIC")) {
            // Packs a drive number into a LUN, low byte first: 261 (0x0105) gives 05 01 00 40 and
            // four zero bytes. lunNonZero stays false, so SendCISS sends such a command directly
            // even on a bsg node.
            const auto number = Conversion::toNumber<std::uint32_t>(address.size() > 5 ? address.substr(5) : "");
            lun[0] = static_cast<std::uint8_t>(number);
            lun[1] = static_cast<std::uint8_t>(number >> 8);
            lun[3] = 0x40;
            ciss = true;
        } else if (address.starts_with("SCSI")) {
            DecodeBTLFromAddress(address, bus, target, btlLun);
            btl = true;
        } else if (address.starts_with("CSMI")) {
            bool complete = false;
            csmi = DecodeCSMIAddress(address, csmiAddress, complete) && complete;
        }
        // A parent of another form leaves these at 0xFF, which SendAAC cannot match with the
        // device's masked bus number.
        if (parentAddress.starts_with("SCSI")) {
            DecodeBTLFromAddress(parentAddress, parentBus, parentTarget, parentLun);
        }
    }
};

// Reads "SCSI:bus:target:lun": "SCSI:0:1:2" gives bus 0, target 1 and LUN 2. Parts that are not
// found leave their outputs untouched, so the callers here preset 0xFF. "SCSI:3:4" sets only the
// bus, as a target is taken only when a second colon follows it.
void SCSICommandHandler::DecodeBTLFromAddress(const std::string& address, std::uint8_t& bus, std::uint8_t& target,
                                              std::uint8_t& lun)
{
    const std::string rest = address.size() > 5 ? address.substr(5) : std::string();
    const std::size_t first = rest.find(':');
    if (first == std::string::npos) {
        return;
    }
    bus = Conversion::toNumber<std::uint8_t>(rest.substr(0, first));
    const std::string tail = rest.substr(first + 1);
    const std::size_t second = tail.find(':');
    if (second == std::string::npos) {
        return;
    }
    target = Conversion::toNumber<std::uint8_t>(tail.substr(0, second));
    lun = Conversion::toNumber<std::uint8_t>(tail.substr(second + 1));
}

// Returns true when an answer came back, even one with an error status: a CHECK CONDITION on the
// sg path gives true with scsiStatus 2. The CISS, adapter, sg and bsg helpers take senseLength by
// value, so on those paths it only states the buffer's size and is not updated. commandStatus is
// written only by a successful direct CISS send.
bool SCSICommandHandler::SendSCSICommand(const OpenDeviceNode& node, std::uint16_t protocolType,
                                         const std::string& address, const std::string& parentAddress,
                                         const std::string& deviceType, EnTransferType transferType,
                                         const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data,
                                         std::uint32_t dataLength, std::uint32_t timeout, std::uint8_t* sense,
                                         std::uint32_t& senseLength, std::uint8_t& scsiStatus,
                                         std::uint16_t* commandStatus)
{
    // Assumes a full transfer; the paths that learn a real byte count overwrite it.
    m_transferred = dataLength;
    if (!node.isOpen()) {
        m_lowLevelStatus = node.errorCode();
        return false;
    }
    const Route route(address, parentAddress, deviceType);
    switch (protocolType) {
    case 0:  // CISS
    case 1:  // CISS_PQI
        // Checked before sending, since without a CISS or BMIC address the LUN is all zero and the
        // command would go to that LUN.
        if (!route.ciss) {
            m_lowLevelStatus = NOT_SENT_UNUSABLE_ADDRESS;
            return false;
        }
        return SendCISS(node, route, transferType, cdb, cdbLength, data, dataLength, timeout, sense, senseLength,
                        scsiStatus, commandStatus);
    case 2:  // SIS
        return SendAAC(node, route, transferType, cdb, cdbLength, data, dataLength, sense, senseLength, scsiStatus);
    case 3: {  // CSMI
        if (!route.csmi) {
            Common::DebugLogger::Log(LOG_SCSI, "Invalid or empty CSMI address.");
            m_lowLevelStatus = NOT_SENT_UNUSABLE_ADDRESS;
            return false;
        }
        // The driver's count of bytes moved is what came, not the size of
        // the caller's buffer: the request keeps asking what it asked.
        std::uint32_t transferred = dataLength;
        CSMICommandHandler csmi;
        const bool result = csmi.SendCSMISSPPassthruCommand(node, transferType, route.csmiAddress, cdb, cdbLength,
                                                            data, transferred, sense, senseLength, scsiStatus);
        m_lowLevelStatus = csmi.lastError();
        m_transferred = transferred;
        return result;
    }
    case 4: {  // CSMI_PQI: the controller finds the target by its CISS LUN
        // The eight LUN bytes take the place of the SAS address. Route fills them only from CISS
        // and BMIC addresses; any other form sends zeros.
        CSMIAddress lunRoute;
        std::memcpy(lunRoute.sasAddress, route.lun, sizeof lunRoute.sasAddress);
        std::uint32_t transferred = dataLength;
        CSMICommandHandler csmi;
        const bool result = csmi.SendCSMISSPPassthruCommand(node, transferType, lunRoute, cdb, cdbLength, data,
                                                            transferred, sense, senseLength, scsiStatus);
        m_lowLevelStatus = csmi.lastError();
        m_transferred = transferred;
        return result;
    }
    case 5:  // SCSI
        if (node.isBSGNode()) {
            return SendBSG(node, transferType, cdb, cdbLength, data, dataLength, timeout, sense, senseLength,
                           scsiStatus);
        }
        return SendSG(node, transferType, cdb, cdbLength, data, dataLength, timeout, sense, senseLength, scsiStatus);
    case 9:  // a unit the physical unit list did not name
        Common::DebugLogger::Log(LOG_SCSI, "Invalid device protocol (SPT_NONE) found. Possibly a failed drive.");
        m_lowLevelStatus = NOT_SENT_NO_UNIT_ADDRESS;
        return false;
    default:
        m_lowLevelStatus = NOT_SENT_NO_ROAD;
        return false;
    }
}

// Sends directly, or tunnels when the node is a bsg node and the LUN is non-zero. A tunnelled
// command has layered results, checked from the outside in: the call itself, the transport status,
// then the status of the carrying command. Only when these are good is the payload read for the
// device's answer.
bool SCSICommandHandler::SendCISS(const OpenDeviceNode& node, const Route& route, EnTransferType transferType,
                                  const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data,
                                  std::uint32_t dataLength, std::uint32_t timeout, std::uint8_t* sense,
                                  std::uint32_t senseLength, std::uint8_t& scsiStatus, std::uint16_t* commandStatus)
{
    CSMICommandHandler csmi;
    if (!node.isBSGNode() || !route.lunNonZero) {
        std::uint16_t status = 0;
        std::uint32_t length = cdbLength;
        const bool result = csmi.SendCISSPassthruCommand(node, route.lun, transferType, cdb, length, timeout, data,
                                                         dataLength, sense, senseLength, scsiStatus, status);
        m_lowLevelStatus = csmi.lastError();
        m_transferred = csmi.lastTransferred();
        if (result && commandStatus != nullptr) {
            *commandStatus = status;
        }
        return result;
    }

    // A device behind the controller of a bsg node: tunnel the CDB inside
    // controller command 68h, which travels both ways.
    std::vector<std::uint8_t> payload =
        BuildTunnelledSSPPayload(route.lun, cdb, cdbLength, transferType, data, dataLength);
    if (payload.empty()) {
        m_lowLevelStatus = EINVAL;
        return false;
    }
    Common::DebugLogger::Log(LOG_CSMI, "CSMI Payload. Total Length: %d, Data Offset: 0x%02X, length: %d",
                     static_cast<int>(payload.size()), TUNNEL_SSP_DATA_OFFSET, static_cast<int>(dataLength));
    Common::DebugLogger::LogDataBuffer(LOG_CSMI, payload.data(), static_cast<int>(payload.size()));
    std::uint8_t command[TUNNEL_COMMAND_LENGTH];
    BuildTunnelCommand(command, TUNNEL_CONTROL_CODE_SSP, static_cast<std::uint32_t>(payload.size()));
    std::uint32_t commandLength = TUNNEL_COMMAND_LENGTH;
    // Describes the carrying command, so it is kept apart from the caller's sense, which is
    // normally filled from the payload.
    std::uint8_t ownSense[OWN_SENSE_BYTES] = {};
    std::uint8_t controllerStatus = 0;
    std::uint16_t transportStatus = 0;
    if (!csmi.SendCISSPassthruCommand(node, route.lun, SysCommand::TRANSFER_TYPE_IN_OUT, command, commandLength, timeout,
                                      payload.data(), static_cast<std::uint32_t>(payload.size()), ownSense,
                                      sizeof ownSense, controllerStatus, transportStatus)) {
        m_lowLevelStatus = csmi.lastError();
        return false;
    }
    // Treated as a failure, because the buffer may still hold the request just built, and reading
    // it would pass that off as an answer.
    if (transportStatus != 0) {
        // The payload never came back.
        m_lowLevelStatus = EIO;
        return false;
    }
    if (controllerStatus != 0) {
        // The controller refused the carrying command: its status and sense
        // are the answer.
        scsiStatus = controllerStatus;
        BoundedCopy(sense, senseLength, ownSense, sizeof ownSense);
        return true;
    }
    scsiStatus = ReadTunnelledSSPAnswer(payload, transferType, data, dataLength, sense, senseLength);
    return true;
}

// Chooses among three targets. A SCSI address is used as it is; a CISS LUN that matches the
// parent, or an address of neither form, goes to the parent's bus, target and LUN; any other CISS
// LUN is tunnelled through the adapter.
bool SCSICommandHandler::SendAAC(const OpenDeviceNode& node, const Route& route, EnTransferType transferType,
                                 const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data,
                                 std::uint32_t dataLength, std::uint8_t* sense, std::uint32_t senseLength,
                                 std::uint8_t& scsiStatus)
{
    std::uint32_t transferred = 0;
    std::uint32_t returnedSense = 0;
    std::uint8_t srbStatus = 0;
    if (route.btl) {
        const bool result = SendARCSCSIPassthrough(node, route.bus, route.target, route.btlLun, cdbLength, cdb,
                                                   transferred, data, dataLength, transferType, returnedSense, sense,
                                                   senseLength, scsiStatus, srbStatus);
        m_transferred = std::min(transferred, dataLength);
        return result;
    }
    // A LUN counts as the parent's own when the low six bits of byte 3 are zero, those of byte 7
    // equal the parent's bus and byte 6 equals its target. With parent bus 0 and target 1, byte 7
    // = 0 and byte 6 = 1 go direct, while byte 6 = 5 is tunnelled. A parent bus left at 0xFF never
    // matches, since the masked value is at most 0x3F. The 0x40 that a BMIC address puts in byte 3
    // is masked away.
    const bool otherDevice = route.ciss && ((route.lun[3] & 0x3F) != 0 || (route.lun[7] & 0x3F) != route.parentBus ||
                                            route.lun[6] != route.parentTarget);
    if (!otherDevice) {
        const bool result = SendARCSCSIPassthrough(node, route.parentBus, route.parentTarget, route.parentLun,
                                                   cdbLength, cdb, transferred, data, dataLength, transferType,
                                                   returnedSense, sense, senseLength, scsiStatus, srbStatus);
        m_transferred = std::min(transferred, dataLength);
        return result;
    }

    // A device behind the adapter: tunnel the CDB inside controller command
    // 68h, sent to the adapter itself.
    std::vector<std::uint8_t> payload =
        BuildTunnelledSSPPayload(route.lun, cdb, cdbLength, transferType, data, dataLength);
    if (payload.empty()) {
        m_lowLevelStatus = EINVAL;
        return false;
    }
    LogTunnelledSSPPayload("BMIC 0x68 Payload (before ioctl)", payload);
    std::uint8_t command[TUNNEL_COMMAND_LENGTH];
    BuildTunnelCommand(command, TUNNEL_CONTROL_CODE_SSP, static_cast<std::uint32_t>(payload.size()));
    std::uint8_t ownSense[OWN_SENSE_BYTES] = {};
    std::uint8_t controllerStatus = 0;
    // The carrying command travels both ways whatever the caller's transfer type: the payload goes
    // down with the CDB and returns with the answer.
    const bool result = SendARCSCSIPassthrough(node, route.parentBus, route.parentTarget, route.parentLun,
                                               TUNNEL_COMMAND_LENGTH, command, transferred, payload.data(),
                                               static_cast<std::uint32_t>(payload.size()), SysCommand::TRANSFER_TYPE_IN_OUT,
                                               returnedSense, ownSense, sizeof ownSense, controllerStatus, srbStatus);
    Common::DebugLogger::Log(LOG_PAYLOAD, "SrbStatus: 0x%02X", srbStatus);
    LogTunnelledSSPPayload("BMIC 0x68 Payload (after ioctl)", payload);
    if (!result) {
        return false;
    }
    if (controllerStatus != 0) {
        scsiStatus = controllerStatus;
        // Takes its length from the sense the adapter returned, not from the whole local buffer.
        BoundedCopy(sense, senseLength, ownSense, returnedSense);
        return true;
    }
    scsiStatus = ReadTunnelledSSPAnswer(payload, transferType, data, dataLength, sense, senseLength);
    return true;
}

// Sends through the sg driver with the version 3 header. scsiStatus is written even when the ioctl
// fails, where it is 0 unless the driver filled it in, so it means something only with a true
// result. m_lowLevelStatus is written only on failure and otherwise keeps its earlier value.
bool SCSICommandHandler::SendSG(const OpenDeviceNode& node, EnTransferType transferType, const std::uint8_t* cdb,
                                std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength,
                                std::uint32_t timeout, std::uint8_t* sense, std::uint32_t senseLength,
                                std::uint8_t& scsiStatus)
{
    // The header's cmd_len is one byte wide: a length of 256 would wrap to 0.
    if (cdb == nullptr || cdbLength == 0 || cdbLength > std::numeric_limits<unsigned char>::max()) {
        m_lowLevelStatus = EINVAL;
        return false;
    }
    sg_io_hdr_t header{};
    header.interface_id = 'S';
    switch (transferType) {
    case SysCommand::TRANSFER_TYPE_IN:
        header.dxfer_direction = SG_DXFER_FROM_DEV;
        break;
    case SysCommand::TRANSFER_TYPE_OUT:
        header.dxfer_direction = SG_DXFER_TO_DEV;
        break;
    case SysCommand::TRANSFER_TYPE_IN_OUT:
        header.dxfer_direction = SG_DXFER_TO_FROM_DEV;
        break;
    default:
        header.dxfer_direction = SG_DXFER_NONE;
        break;
    }
    header.cmd_len = static_cast<unsigned char>(cdbLength);
    // Also a one-byte field, so a 512-byte sense buffer is offered as 255 bytes; without a buffer
    // the length is 0 and the driver writes no sense.
    header.mx_sb_len = sense == nullptr ? 0 : static_cast<unsigned char>(std::min<std::uint32_t>(senseLength, 0xFF));
    if (header.dxfer_direction != SG_DXFER_NONE) {
        header.dxfer_len = dataLength;
        header.dxferp = data;
    }
    header.cmdp = const_cast<unsigned char*>(cdb);
    header.sbp = sense;
    header.timeout = SGIOTimeoutMilliseconds(timeout);

    std::uint32_t error = 0;
    bool result = SendIOCTL(node.descriptor(), REQUEST_SG_IO, &header, error, SEND_IOCTL_MAX_CALLS);
    scsiStatus = header.status;
    // The resid field is the part of the request that was not moved: 4096 bytes asked with a resid
    // of 512 means 3584 were. A command without data is counted from 0, not from dataLength.
    m_transferred = ReceivedOf(header.dxfer_direction == SG_DXFER_NONE ? 0 : dataLength, header.resid);
    // The ioctl can succeed although the command failed on the way, and that shows only in these
    // fields. A driver status of 0x08 masks to 0 and passes, as it merely says sense data are
    // present; 0x06 stays 6 and fails.
    if (result && (header.host_status != 0 || (header.driver_status & DRIVER_STATUS_ERROR_MASK) != 0)) {
        // The command did not complete on the transport.
        result = false;
        error = EIO;
    }
    if (!result) {
        m_lowLevelStatus = error;
        Common::DebugLogger::Log(LOG_SCSI, "IOCTL error: %u", error);
        Common::DebugLogger::Log(LOG_SCSI, "SGIO host_status: 0x%04X", static_cast<unsigned>(header.host_status));
        Common::DebugLogger::Log(LOG_SCSI, "SGIO driver_status: 0x%04X", static_cast<unsigned>(header.driver_status));
    }
    return result;
}

// The bsg counterpart of SendSG, with the same ioctl request but the version 4 record.
// MakeBsgRecord receives the direction, command, data and sense; the timeout is set here.
bool SCSICommandHandler::SendBSG(const OpenDeviceNode& node, EnTransferType transferType, const std::uint8_t* cdb,
                                 std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength,
                                 std::uint32_t timeout, std::uint8_t* sense, std::uint32_t senseLength,
                                 std::uint8_t& scsiStatus)
{
    sg_io_v4 record = MakeBsgRecord(transferType, cdb, cdbLength, data, dataLength, sense, senseLength);
    record.timeout = SGIOTimeoutMilliseconds(timeout);

    std::uint32_t error = 0;
    bool result = SendIOCTL(node.descriptor(), REQUEST_SG_IO, &record, error, SEND_IOCTL_MAX_CALLS);
    scsiStatus = static_cast<std::uint8_t>(record.device_status);
    m_transferred = BsgTransferred(record);
    // Same test as in SendSG, with the transport status in place of the host status.
    if (result && (record.transport_status != 0 || (record.driver_status & DRIVER_STATUS_ERROR_MASK) != 0)) {
        result = false;
        error = EIO;
    }
    if (!result) {
        m_lowLevelStatus = error;
        Common::DebugLogger::Log(LOG_SCSI, "SGIO transport_status: 0x%08X", record.transport_status);
        Common::DebugLogger::Log(LOG_SCSI, "SGIO driver_status: 0x%08X", record.driver_status);
    }
    return result;
}

// Runs one SMP request and writes the answer back into request. Protocol type 4 has a CSMI call of
// its own; the other accepted types pack the request into a payload, send it with a carrying
// controller command and unpack the reply. On that second way the answer fields are assigned only
// after the carrier has succeeded.
bool SCSICommandHandler::SendSMPCommand(const OpenDeviceNode& node, std::uint16_t protocolType,
                                        const std::string& address, const std::string& parentAddress,
                                        const std::string& deviceType, SysCommand::SMPRequest& request)
{
    if (!node.isOpen()) {
        m_lowLevelStatus = node.errorCode();
        return false;
    }
    if (protocolType == 4) {
        CSMICommandHandler csmi;
        std::uint8_t reserved = 0;
        std::uint8_t connectionStatus = 0;
        const bool result = csmi.SendCSMISMPPassthruCommand(
            node, SysCommand::TRANSFER_TYPE_IN_OUT, request.phyIdentifier, request.portIdentifier, request.destinationSasAddress,
            request.frameType, request.function, request.request, request.requestByteCount, request.functionResult,
            reserved, request.response, request.responseBufferSize, connectionStatus);
        m_lowLevelStatus = csmi.lastError();
        return result;
    }
    if (protocolType != 1 && protocolType != 2 && protocolType != 8) {
        m_lowLevelStatus = protocolType == 9 ? NOT_SENT_NO_UNIT_ADDRESS : NOT_SENT_NO_ROAD;
        return false;
    }
    // Type 2 is exempt because it is addressed by bus, target and LUN, not by a CISS LUN.
    if (protocolType != 2 && !address.starts_with("CISS")) {
        m_lowLevelStatus = NOT_SENT_UNUSABLE_ADDRESS;
        return false;
    }

    std::vector<std::uint8_t> payload = BuildTunnelledSMPPayload(request);
    std::uint8_t command[TUNNEL_COMMAND_LENGTH];
    BuildTunnelCommand(command, TUNNEL_CONTROL_CODE_SMP, static_cast<std::uint32_t>(payload.size()));
    Common::DebugLogger::Log(LOG_PAYLOAD, "CSMI Payload. Total Length: %d", static_cast<int>(payload.size()));
    Common::DebugLogger::LogDataBuffer(LOG_PAYLOAD, payload.data(), static_cast<int>(payload.size()));

    std::uint8_t ownSense[OWN_SENSE_BYTES] = {};
    std::uint8_t scsiStatus = 0;
    bool result = false;
    if (protocolType == 2) {
        std::uint8_t bus = 0xFF;
        std::uint8_t target = 0xFF;
        std::uint8_t lun = 0xFF;
        // The carrying command goes to the adapter: a controller's own address, or the parent's
        // for another device. Parts that cannot be read stay 0xFF.
        DecodeBTLFromAddress(deviceType == "ARRAY_CONTROLLER" ? address : parentAddress, bus, target, lun);
        std::uint32_t transferred = 0;
        std::uint32_t senseLength = 0;
        std::uint8_t srbStatus = 0;
        result = SendARCSCSIPassthrough(node, bus, target, lun, TUNNEL_COMMAND_LENGTH, command, transferred,
                                        payload.data(), static_cast<std::uint32_t>(payload.size()),
                                        SysCommand::TRANSFER_TYPE_IN_OUT, senseLength, ownSense, sizeof ownSense, scsiStatus,
                                        srbStatus);
    } else {
        std::uint32_t payloadSize = static_cast<std::uint32_t>(payload.size());
        std::uint32_t senseLength = sizeof ownSense;
        std::uint16_t commandStatus = 0;
        result = SendSCSICommand(node, protocolType, address, parentAddress, deviceType, SysCommand::TRANSFER_TYPE_IN_OUT,
                                 command, TUNNEL_COMMAND_LENGTH, payload.data(), payloadSize, SMP_TIMEOUT_SECONDS,
                                 ownSense, senseLength, scsiStatus, &commandStatus);
    }
    // The answer is only in the payload when the carrying command completed.
    if (!result || scsiStatus != 0) {
        return false;
    }
    // Copied into a local structure rather than read through a cast pointer, which avoids
    // alignment and aliasing trouble; the payload must hold at least sizeof answer bytes.
    TunnelledSMPPayload answer{};
    std::memcpy(&answer, payload.data(), sizeof answer);
    request.frameType = answer.responseFrameType;
    request.function = answer.responseFunction;
    request.functionResult = answer.functionResult;
    request.responseLength = answer.responseLength;
    BoundedCopy(request.response, request.responseBufferSize, answer.response, sizeof answer.response);
    return true;
}

// Issues an ioctl without an argument, and only on an open node that is not a bsg node, with
// protocol type 0 or 1; otherwise it returns false without a call. The error stays local, so a
// failure leaves m_lowLevelStatus unchanged and the caller sees only the result.
bool SCSICommandHandler::SendRegNewDisk(const OpenDeviceNode& node, std::uint16_t protocolType)
{
    if (!node.isOpen() || node.isBSGNode() || (protocolType != 0 && protocolType != 1)) {
        return false;
    }
    std::uint32_t error = 0;
    return SendIOCTL(node.descriptor(), REQUEST_TLRIX_REGNEWD, nullptr, error, SEND_IOCTL_MAX_CALLS);
}

}  // namespace SysMod
}  // namespace Core
