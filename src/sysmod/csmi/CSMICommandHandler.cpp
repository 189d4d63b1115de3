#include "sysmod/csmi/CSMICommandHandler.h"

#include <linux/bsg.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/transport/BoundedCopy.h"
#include "sysmod/transport/BsgRecord.h"
#include "sysmod/transport/CISSPassthruRecords.h"
#include "sysmod/transport/CommandTrace.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

// The normal record's buffer size is 16 bits wide; larger transfers take
// the big record.
constexpr std::uint32_t MAX_NORMAL_RECORD_TRANSFER = 0xFFFF;
constexpr std::uint32_t CISS_MIN_TIMEOUT_SECONDS = 30;
constexpr std::uint32_t CISS_MAX_TIMEOUT_SECONDS = 600;
constexpr std::uint32_t BSG_MIN_TIMEOUT_MILLISECONDS = 30000;
constexpr std::size_t MAX_CDB_LENGTH = 16;
constexpr std::uint32_t SSP_ALLOCATION_SLACK = 20;

std::uint64_t RecordAddress(const void* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

bool CSMIReceivesData(CSMICommandHandler::EnTransferType transferType)
{
    return transferType == SysCommand::TRANSFER_TYPE_IN || transferType == SysCommand::TRANSFER_TYPE_IN_OUT;
}

// The controller parameters (controller read 26h of command 64h) carry the
// option-ROM configuration utility's password at bytes 136-139.
constexpr std::uint8_t CONTROLLER_READ = 0x26;
constexpr std::uint8_t SENSE_CONTROLLER_PARAMETERS = 0x64;
constexpr std::size_t PASSWORD_OFFSET = 136;
constexpr std::size_t PASSWORD_LENGTH = 4;

// Logs received data as a hex dump; the password of a controller
// parameters answer is blanked (zeros) in the logged copy.
void LogReceivedData(const std::uint8_t* cdb, std::uint32_t cdbLength, const std::uint8_t* data,
                     std::uint32_t dataLength)
{
    const int size = static_cast<int>(std::min<std::uint32_t>(dataLength, std::numeric_limits<int>::max()));
    if (cdbLength > 6 && cdb[0] == CONTROLLER_READ && cdb[6] == SENSE_CONTROLLER_PARAMETERS &&
        dataLength > PASSWORD_OFFSET) {
        std::vector<std::uint8_t> shown(data, data + size);
        const std::size_t end = std::min<std::size_t>(shown.size(), PASSWORD_OFFSET + PASSWORD_LENGTH);
        std::fill(shown.begin() + PASSWORD_OFFSET, shown.begin() + static_cast<std::ptrdiff_t>(end), 0);
        Common::DebugLogger::LogDataBuffer(LOG_CSMI, shown.data(), size);
        return;
    }
    Common::DebugLogger::LogDataBuffer(LOG_CSMI, data, size);
}

std::uint8_t CISSDirection(CSMICommandHandler::EnTransferType transferType, std::uint32_t dataLength)
{
    if (dataLength == 0) {
        return CISS_DIRECTION_NONE;
    }
    switch (transferType) {
    case SysCommand::TRANSFER_TYPE_OUT:
        return CISS_DIRECTION_WRITE;
    case SysCommand::TRANSFER_TYPE_IN_OUT:
        return CISS_DIRECTION_BOTH;
    case SysCommand::TRANSFER_TYPE_IN:
        return CISS_DIRECTION_READ;
    default:
        return CISS_DIRECTION_NONE;
    }
}

std::uint16_t RecordTimeout(std::uint32_t seconds)
{
    return static_cast<std::uint16_t>(std::clamp(seconds, CISS_MIN_TIMEOUT_SECONDS, CISS_MAX_TIMEOUT_SECONDS));
}

std::uint32_t ChunkSize(std::uint32_t dataLength)
{
    const std::uint32_t chunk = dataLength / 31;
    return chunk == 0 ? 1024u : ((chunk + 1023u) / 1024u) * 1024u;
}

// The record's fields common to both sizes.
template <class Record>
void FillCISSRecord(Record& record, const std::uint8_t lun[8], std::uint8_t type, const std::uint8_t* cdb,
                    std::uint32_t cdbLength, std::uint32_t timeout, void* buffer)
{
    std::memcpy(record.lun, lun, sizeof record.lun);
    record.cdbLength = static_cast<std::uint8_t>(cdbLength);
    record.type = type;
    record.timeout = RecordTimeout(timeout);
    BoundedCopy(record.cdb, sizeof record.cdb, cdb, cdbLength);
    record.buffer = RecordAddress(buffer);
}

// A protocol type text that reads as 1, 4 or 8: the PQI family, whose
// driver addresses the target by the LUN field.
bool AddressesByLUN(const std::string& protocolType)
{
    if (protocolType.empty()) {
        return false;
    }
    const auto type = Conversion::toNumber<std::uint16_t>(protocolType);
    return type == 1 || type == 4 || type == 8;
}

// What the handler writes into every request's header: the controller
// number of the node, the buffer size and the time-out.
void StampHeader(CSMIIoctlHeader& header, const OpenDeviceNode& node, std::uint32_t bufferSize)
{
    header.controllerNumber = CSMIControllerNumber(node);
    header.length = bufferSize;
    header.timeout = CSMI_TIMEOUT_SECONDS;
}

}  // namespace

std::uint32_t CSMIControllerNumber(const OpenDeviceNode& node)
{
    return static_cast<std::uint32_t>(node.CSMIDeviceID());
}

CSMICommandHandler::CSMICommandHandler() = default;

bool CSMICommandHandler::SendCSMICommand(const OpenDeviceNode& node, std::uint32_t controlCode, void* buffer,
                                         std::uint32_t bufferSize, std::uint32_t& returnCode)
{
    Common::DebugLogger::Log(LOG_CSMI, "CSMI(Opcode: 0x%08X) BS:%d", controlCode, static_cast<int>(bufferSize));
    if (!node.isOpen()) {
        m_lastError = node.errorCode();
        Common::DebugLogger::Log(LOG_CSMI, "CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", controlCode, m_lastError);
        return false;
    }
    m_lastError = 0;
    if (buffer == nullptr || bufferSize < sizeof(CSMIIoctlHeader)) {
        m_lastError = EINVAL;
        return false;
    }
    CSMIIoctlHeader header{};
    std::memcpy(&header, buffer, sizeof header);
    StampHeader(header, node, bufferSize);
    std::memcpy(buffer, &header, sizeof header);

    std::uint32_t error = 0;
    const bool sent = SendIOCTL(node.descriptor(), controlCode, buffer, error, SEND_IOCTL_MAX_CALLS);
    m_lastError = error;
    std::memcpy(&header, buffer, sizeof header);
    returnCode = header.returnCode;
    Common::DebugLogger::Log(LOG_CSMI, "CSMI(Opcode: 0x%08X) Status: %s, ReturnCode: 0x%08X, LLError: 0x%08X", controlCode,
                     sent ? "OK" : "Failed", header.returnCode, m_lastError);
    return sent;
}

bool CSMICommandHandler::SendInPlace(const OpenDeviceNode& node, std::uint32_t controlCode, std::uint32_t bufferSize)
{
    std::fill_n(m_requestArea.begin(), bufferSize, std::uint8_t{0});
    if (!node.isOpen()) {
        return false;
    }
    m_lastError = 0;
    CSMIIoctlHeader header{};
    StampHeader(header, node, bufferSize);
    std::memcpy(m_requestArea.data(), &header, sizeof header);
    std::uint32_t error = 0;
    const bool sent = SendIOCTL(node.descriptor(), controlCode, m_requestArea.data(), error, SEND_IOCTL_MAX_CALLS);
    m_lastError = error;
    return sent;
}

bool CSMICommandHandler::SendDriverInfoCommand(const OpenDeviceNode& node)
{
    return SendInPlace(node, REQUEST_CSMI_GET_DRIVER_INFO, CSMI_DRIVER_INFO_BUFFER_SIZE);
}

bool CSMICommandHandler::SendHBAControllerConfigCommand(const OpenDeviceNode& node)
{
    return SendInPlace(node, REQUEST_CSMI_GET_CNTLR_CONFIG, CSMI_CNTLR_CONFIG_BUFFER_SIZE);
}

bool CSMICommandHandler::SendControllerStatusCommand(const OpenDeviceNode& node)
{
    return SendInPlace(node, REQUEST_CSMI_GET_CNTLR_STATUS, CSMI_CNTLR_STATUS_BUFFER_SIZE);
}

bool CSMICommandHandler::SendSAControllerConfigCommand(const OpenDeviceNode& node)
{
    m_requestArea.fill(0);
    if (node.isOpen()) {
        CSMIIoctlHeader header{};
        StampHeader(header, node, CSMI_SA_CNTLR_CONFIG_BUFFER_SIZE);
        std::memcpy(m_requestArea.data(), &header, sizeof header);
    }
    return false;
}

bool CSMICommandHandler::SendPauseBackgroundActivityCommand(const OpenDeviceNode& node, const CSMIAddress& route,
                                                            bool pause)
{
    if (!node.isOpen()) {
        m_lastError = node.errorCode();
        return false;
    }
    CSMIPauseActivityBuffer buffer{};
    std::memcpy(buffer.sasAddress, route.sasAddress, sizeof buffer.sasAddress);
    std::uint32_t returnCode = 0;
    return SendCSMICommand(node, pause ? REQUEST_CSMI_PAUSE_ACTIVITY : REQUEST_CSMI_RESUME_ACTIVITY, &buffer,
                           sizeof buffer, returnCode);
}

bool CSMICommandHandler::SendCSMISMPPassthruCommand(
    const OpenDeviceNode& node, EnTransferType, std::uint8_t phyIdentifier, std::uint8_t portIdentifier,
    const std::uint8_t destinationSASAddress[8], std::uint8_t& frameType, std::uint8_t& function,
    const std::uint8_t* request, std::uint32_t requestLength, std::uint8_t& functionResult, std::uint8_t& reserved,
    std::uint8_t* response, std::uint32_t responseCapacity, std::uint8_t& connectionStatus)
{
    if (!node.isOpen()) {
        m_lastError = node.errorCode();
        return false;
    }
    m_lastError = 0;
    auto buffer = std::make_unique<CSMISMPPassthruBuffer>();
    *buffer = CSMISMPPassthruBuffer{};
    buffer->phyIdentifier = phyIdentifier;
    buffer->portIdentifier = portIdentifier;
    buffer->connectionRate = 0;
    std::memcpy(buffer->destinationSASAddress, destinationSASAddress, sizeof buffer->destinationSASAddress);
    buffer->requestLength = requestLength;
    buffer->requestFrameType = frameType;
    buffer->requestFunction = function;
    BoundedCopy(buffer->request, sizeof buffer->request, request, requestLength);

    std::uint32_t returnCode = 0;
    if (!SendCSMICommand(node, REQUEST_CSMI_SMP_PASSTHRU, buffer.get(), sizeof *buffer, returnCode)) {
        return false;
    }
    connectionStatus = buffer->connectionStatus;
    if (returnCode != 0) {
        Common::DebugLogger::Log(LOG_CSMI, "CSMIPT Failed. Code 0x%08X", returnCode);
        return false;
    }
    frameType = buffer->responseFrameType;
    function = buffer->responseFunction;
    functionResult = buffer->functionResult;
    reserved = buffer->responseReserved;
    BoundedCopy(response, responseCapacity, buffer->response,
                std::min<std::size_t>(buffer->responseBytes, sizeof buffer->response));
    return true;
}

bool CSMICommandHandler::SendCSMISSPPassthruCommand(const OpenDeviceNode& node, EnTransferType transferType,
                                                    const CSMIAddress& route, const std::uint8_t* cdb,
                                                    std::uint32_t cdbLength, std::uint8_t* data,
                                                    std::uint32_t& dataLength, std::uint8_t* sense,
                                                    std::uint32_t senseCapacity, std::uint8_t& scsiStatus)
{
    const bool trace = CheckCommandLogActive();
    if (trace) {
        BeginLogPTCSMICommand(route.phyIdentifier, route.sasAddress, transferType, cdb, cdbLength, dataLength,
                              senseCapacity);
    }
    const bool result = SendSSP(node, transferType, route, cdb, cdbLength, data, dataLength, sense, senseCapacity,
                                scsiStatus);
    if (trace) {
        EndLogPTCSMICommand(result, cdb, cdbLength, dataLength, scsiStatus, static_cast<std::int32_t>(m_lastError));
    }
    return result;
}

bool CSMICommandHandler::SendSSP(const OpenDeviceNode& node, EnTransferType transferType, const CSMIAddress& route,
                                 const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data,
                                 std::uint32_t& dataLength, std::uint8_t* sense, std::uint32_t senseCapacity,
                                 std::uint8_t& scsiStatus)
{
    bool result = false;
    if (!node.isOpen()) {
        m_lastError = node.errorCode();
        return result;
    }
    m_lastError = 0;
    constexpr std::uint32_t fixedSize = sizeof(CSMISSPPassthruBuffer);
    if (cdb == nullptr || cdbLength > MAX_CDB_LENGTH || (dataLength != 0 && data == nullptr) ||
        dataLength > std::numeric_limits<std::uint32_t>::max() - fixedSize - SSP_ALLOCATION_SLACK) {
        m_lastError = EINVAL;
        return result;
    }
    std::vector<std::uint8_t> buffer(std::size_t{dataLength} + fixedSize + SSP_ALLOCATION_SLACK, 0);
    CSMISSPPassthruBuffer fixed{};
    switch (transferType) {
    case SysCommand::TRANSFER_TYPE_IN:
        fixed.flags = 1;
        break;
    case SysCommand::TRANSFER_TYPE_OUT:
    case SysCommand::TRANSFER_TYPE_IN_OUT:
        fixed.flags = 2;
        fixed.header.direction = 1;
        BoundedCopy(buffer.data() + fixedSize, dataLength, data, dataLength);
        break;
    case SysCommand::TRANSFER_TYPE_NONE:
        fixed.flags = 4;
        break;
    }
    fixed.phyIdentifier = route.phyIdentifier;
    fixed.portIdentifier = 0xFF;
    fixed.connectionRate = 0;
    std::memcpy(fixed.destinationSASAddress, route.sasAddress, sizeof fixed.destinationSASAddress);
    if (AddressesByLUN(node.protocolType())) {
        std::memcpy(fixed.lun, route.sasAddress, sizeof fixed.lun);
    }
    fixed.cdbLength = static_cast<std::uint8_t>(cdbLength);
    BoundedCopy(fixed.cdb, sizeof fixed.cdb, cdb, cdbLength);
    fixed.dataLength = dataLength;
    std::memcpy(buffer.data(), &fixed, sizeof fixed);

    std::uint32_t returnCode = 0;
    if (SendCSMICommand(node, REQUEST_CSMI_SSP_PASSTHRU, buffer.data(), dataLength + fixedSize, returnCode)) {
        std::memcpy(&fixed, buffer.data(), sizeof fixed);
        scsiStatus = fixed.status;
        if (returnCode != 0) {
            Common::DebugLogger::Log(LOG_CSMI, "CSMIPT Failed. Code 0x%08X", returnCode);
        } else {
            if (CSMIReceivesData(transferType)) {
                BoundedCopy(data, dataLength, buffer.data() + fixedSize, std::min(fixed.dataBytes, dataLength));
            }
            dataLength = fixed.dataBytes;
            Common::DebugLogger::Log(LOG_CSMI, "BSSPStatus = 0x%02X", fixed.sspStatus);
            if (fixed.dataPresent == CSMI_DATA_PRESENT_SENSE && sense != nullptr && senseCapacity != 0) {
                const std::size_t returned = (std::size_t{fixed.responseLength[0]} << 8) | fixed.responseLength[1];
                BoundedCopy(sense, senseCapacity, fixed.response, std::min(returned, sizeof fixed.response));
            }
            result = true;
        }
    }
    return result;
}

bool CSMICommandHandler::SendCISSPassthruCommand(const OpenDeviceNode& node, const std::uint8_t lun[8],
                                                 EnTransferType transferType, const std::uint8_t* cdb,
                                                 std::uint32_t& cdbLength, std::uint32_t timeout, std::uint8_t* data,
                                                 std::uint32_t dataLength, std::uint8_t* sense,
                                                 std::uint32_t senseCapacity, std::uint8_t& scsiStatus,
                                                 std::uint16_t& commandStatus)
{
    m_lastTransferred = dataLength;
    if (!node.isOpen()) {
        m_lastError = node.errorCode();
        return false;
    }
    m_lastError = 0;
    const bool trace = CheckCommandLogActive();
    if (trace) {
        BeginLogPTSCSICommand(transferType, cdb, cdbLength, dataLength, senseCapacity);
    }
    bool result = false;
    if (cdb == nullptr || cdbLength == 0 || (dataLength != 0 && data == nullptr)) {
        m_lastError = EINVAL;
    } else if (node.isBSGNode()) {
        result = SendCISSOverBSG(node, transferType, cdb, cdbLength, timeout, data, dataLength, sense, senseCapacity,
                                 scsiStatus, commandStatus);
    } else if (cdbLength > MAX_CDB_LENGTH) {
        m_lastError = EINVAL;
    } else {
        const std::uint8_t type = static_cast<std::uint8_t>(CISSDirection(transferType, dataLength) * 64u +
                                                            CISS_ATTRIBUTE_SIMPLE + CISS_TYPE_COMMAND);
        std::uint32_t error = 0;
        const std::uint8_t* recordSense = nullptr;
        CISSPassthruRecord normal{};
        CISSBigPassthruRecord big{};
        if (dataLength <= MAX_NORMAL_RECORD_TRANSFER) {
            FillCISSRecord(normal, lun, type, cdb, cdbLength, timeout, data);
            normal.bufferSize = static_cast<std::uint16_t>(dataLength);
            result = SendIOCTL(node.descriptor(), REQUEST_TLRIX_PASSTHRU, &normal, error, SEND_IOCTL_MAX_CALLS);
            scsiStatus = result ? normal.scsiStatus : scsiStatus;
            commandStatus = result ? normal.commandStatus : commandStatus;
            m_lastTransferred = ReceivedOf(dataLength, normal.residualCount);
            recordSense = normal.sense;
        } else {
            FillCISSRecord(big, lun, type, cdb, cdbLength, timeout, data);
            big.bufferSize = dataLength;
            big.chunkSize = ChunkSize(dataLength);
            result = SendIOCTL(node.descriptor(), REQUEST_TLRIX_BIG_PASSTHRU, &big, error, SEND_IOCTL_MAX_CALLS);
            scsiStatus = result ? big.scsiStatus : scsiStatus;
            commandStatus = result ? big.commandStatus : commandStatus;
            m_lastTransferred = ReceivedOf(dataLength, big.residualCount);
            recordSense = big.sense;
        }
        m_lastError = error;
        if (result) {
            if (CSMIReceivesData(transferType)) {
                LogReceivedData(cdb, cdbLength, data, dataLength);
            }
            BoundedCopy(sense, senseCapacity, recordSense, CISS_SENSE_BYTES);
        }
    }
    if (trace) {
        EndLogPTSCSICommand(result, cdb, cdbLength, dataLength, static_cast<std::int32_t>(m_lastError));
    }
    return result;
}

bool CSMICommandHandler::SendCISSOverBSG(const OpenDeviceNode& node, EnTransferType transferType,
                                         const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t timeout,
                                         std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                                         std::uint32_t senseCapacity, std::uint8_t& scsiStatus,
                                         std::uint16_t& commandStatus)
{
    sg_io_v4 record = MakeBsgRecord(transferType, cdb, cdbLength, data, dataLength, sense, senseCapacity);
    record.timeout = std::max(SGIOTimeoutMilliseconds(timeout), BSG_MIN_TIMEOUT_MILLISECONDS);

    std::uint32_t error = 0;
    const bool result = SendIOCTL(node.descriptor(), REQUEST_SG_IO, &record, error, SEND_IOCTL_MAX_CALLS);
    m_lastError = error;
    m_lastTransferred = BsgTransferred(record);
    if (result) {
        scsiStatus = static_cast<std::uint8_t>(record.device_status);
        commandStatus = static_cast<std::uint16_t>(record.transport_status);
    }
    return result;
}

bool CSMICommandHandler::SendCISSPassthruMessage(const OpenDeviceNode& node, const std::uint8_t lun[8],
                                                 EnTransferType transferType, const std::uint8_t* cdb,
                                                 std::uint32_t cdbLength, std::uint32_t timeout,
                                                 std::uint16_t& commandStatus)
{
    if (!node.isOpen()) {
        m_lastError = node.errorCode();
        return false;
    }
    m_lastError = 0;
    if (cdb == nullptr || cdbLength > MAX_CDB_LENGTH) {
        m_lastError = EINVAL;
        return false;
    }
    std::uint8_t scratch = 0;
    std::uint8_t type = CISS_ATTRIBUTE_SIMPLE + CISS_TYPE_MESSAGE;
    if (transferType == 1) {
        type = static_cast<std::uint8_t>(type + CISS_DIRECTION_READ * 64u);
    } else if (transferType == 3) {
        type = static_cast<std::uint8_t>(type + CISS_DIRECTION_WRITE * 64u);
    }
    CISSPassthruRecord record{};
    FillCISSRecord(record, lun, type, cdb, cdbLength, timeout, &scratch);
    record.bufferSize = 1;
    std::uint32_t error = 0;
    const bool result = SendIOCTL(node.descriptor(), REQUEST_TLRIX_PASSTHRU, &record, error, SEND_IOCTL_MAX_CALLS);
    m_lastError = error;
    if (result) {
        commandStatus = record.commandStatus;
    }
    return result;
}

}  // namespace SysMod
}  // namespace Core
