#include "sysmod/transport/TunnelledPayloads.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/transport/BoundedCopy.h"

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

std::uint32_t SSPFlags(SysCommand::EnTransferType transferType)
{
    switch (transferType) {
    case SysCommand::TRANSFER_TYPE_IN:
        return 1;
    case SysCommand::TRANSFER_TYPE_OUT:
        return 2;
    case SysCommand::TRANSFER_TYPE_IN_OUT:
        return 3;
    case SysCommand::TRANSFER_TYPE_NONE:
        return 4;
    }
    return 0;
}

bool SendsData(SysCommand::EnTransferType transferType)
{
    return transferType == SysCommand::TRANSFER_TYPE_OUT || transferType == SysCommand::TRANSFER_TYPE_IN_OUT;
}

bool ReceivesData(SysCommand::EnTransferType transferType)
{
    return transferType == SysCommand::TRANSFER_TYPE_IN || transferType == SysCommand::TRANSFER_TYPE_IN_OUT;
}

TunnelHeader Header(std::uint32_t controlCode, std::size_t payloadSize)
{
    TunnelHeader header{};
    header.headerLength = TUNNEL_HEADER_LENGTH;
    header.timeout = TUNNEL_TIMEOUT_SECONDS;
    header.controlCode = controlCode;
    header.length = static_cast<std::uint32_t>(payloadSize - TUNNEL_HEADER_LENGTH);
    return header;
}

std::string Bytes(const std::uint8_t* bytes, std::size_t count)
{
    return Conversion::arrayToString(bytes, count, " ");
}

}  // namespace

std::vector<std::uint8_t> BuildTunnelledSSPPayload(const std::uint8_t lun[8], const std::uint8_t* cdb,
                                                   std::uint32_t cdbLength, SysCommand::EnTransferType transferType,
                                                   const std::uint8_t* data, std::uint32_t dataLength)
{
    const std::uint64_t size = std::uint64_t{dataLength} + TUNNEL_SSP_DATA_OFFSET + TUNNEL_SSP_TRAILER_BYTES;
    if (cdb == nullptr || cdbLength > sizeof(TunnelledSSPPayload::cdb) || size > 0xFFFFu ||
        (SendsData(transferType) && dataLength != 0 && data == nullptr)) {
        return {};
    }
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(size), 0);
    TunnelledSSPPayload fixed{};
    fixed.header = Header(TUNNEL_CONTROL_CODE_SSP, payload.size());
    std::memcpy(fixed.lun, lun, sizeof fixed.lun);
    fixed.cdbLength = static_cast<std::uint8_t>(cdbLength);
    BoundedCopy(fixed.cdb, sizeof fixed.cdb, cdb, cdbLength);
    fixed.flags = SSPFlags(transferType);
    fixed.dataLength = dataLength;
    std::memcpy(payload.data(), &fixed, sizeof fixed);
    if (SendsData(transferType)) {
        BoundedCopy(payload.data() + TUNNEL_SSP_DATA_OFFSET, dataLength, data, dataLength);
    }
    return payload;
}

std::vector<std::uint8_t> BuildTunnelledSMPPayload(const Interface::SysMod::Command::SMPRequest& request)
{
    std::vector<std::uint8_t> payload(sizeof(TunnelledSMPPayload), 0);
    TunnelledSMPPayload fixed{};
    fixed.header = Header(TUNNEL_CONTROL_CODE_SMP, payload.size());
    fixed.phyIdentifier = request.phyIdentifier;
    fixed.portIdentifier = request.portIdentifier;
    std::memcpy(fixed.destinationSASAddress, request.destinationSasAddress, sizeof fixed.destinationSASAddress);
    fixed.requestByteCount = request.requestByteCount;
    fixed.frameType = request.frameType;
    fixed.function = request.function;
    fixed.allocatedResponseLength = request.allocatedResponseLength;
    fixed.requestLength = request.requestLength;
    BoundedCopy(fixed.request, sizeof fixed.request, request.request, request.requestByteCount);
    std::memcpy(payload.data(), &fixed, sizeof fixed);
    return payload;
}

void BuildTunnelCommand(std::uint8_t command[TUNNEL_COMMAND_LENGTH], std::uint32_t controlCode,
                        std::uint32_t payloadSize)
{
    std::memset(command, 0, TUNNEL_COMMAND_LENGTH);
    command[0] = 0x27;
    command[2] = static_cast<std::uint8_t>(controlCode >> 24);
    command[3] = static_cast<std::uint8_t>(controlCode >> 16);
    command[4] = static_cast<std::uint8_t>(controlCode >> 8);
    command[5] = static_cast<std::uint8_t>(controlCode);
    command[6] = TUNNEL_OPCODE;
    command[7] = static_cast<std::uint8_t>(payloadSize >> 8);
    command[8] = static_cast<std::uint8_t>(payloadSize);
}

std::uint8_t ReadTunnelledSSPAnswer(const std::vector<std::uint8_t>& payload, SysCommand::EnTransferType transferType,
                                    std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                                    std::uint32_t senseLength)
{
    TunnelledSSPPayload fixed{};
    std::memcpy(&fixed, payload.data(), std::min(payload.size(), sizeof fixed));
    if (ReceivesData(transferType) && payload.size() > TUNNEL_SSP_DATA_OFFSET) {
        BoundedCopy(data, dataLength, payload.data() + TUNNEL_SSP_DATA_OFFSET,
                    std::min<std::size_t>(dataLength, payload.size() - TUNNEL_SSP_DATA_OFFSET));
    }
    if (fixed.dataPresent == 2 && sense != nullptr && senseLength != 0) {
        const std::size_t returned = (std::size_t{fixed.senseLength[0]} << 8) | fixed.senseLength[1];
        BoundedCopy(sense, senseLength, fixed.sense, std::min(returned, sizeof fixed.sense));
    }
    return fixed.status;
}

void LogTunnelledSSPPayload(const char* heading, const std::vector<std::uint8_t>& payload)
{
    using Common::DebugLogger;
    if (!DebugLogger::QueryIsLoggable() || payload.size() < TUNNEL_SSP_DATA_OFFSET) {
        return;
    }
    TunnelledSSPPayload fixed{};
    std::memcpy(&fixed, payload.data(), sizeof fixed);
    const TunnelHeader& header = fixed.header;
    const int size = static_cast<int>(payload.size());
    DebugLogger::Log(LOG_PAYLOAD, "%s. Total Length: %d", heading, size);
    DebugLogger::Log(LOG_PAYLOAD, "CSMI Header. Length: %d", static_cast<int>(sizeof(TunnelHeader)));
    DebugLogger::Log(LOG_PAYLOAD, "   HeaderLength: 0x%08X (%d)", header.headerLength,
                     static_cast<int>(header.headerLength));
    const std::string signature(reinterpret_cast<const char*>(header.signature),
                                strnlen(reinterpret_cast<const char*>(header.signature), sizeof header.signature));
    DebugLogger::Log(LOG_PAYLOAD, "   Signature   : %s", signature.c_str());
    DebugLogger::Log(LOG_PAYLOAD, "   Timeout     : 0x%08X (%d)", header.timeout, static_cast<int>(header.timeout));
    DebugLogger::Log(LOG_PAYLOAD, "   ReturnCode  : 0x%08X (%d)", header.returnCode,
                     static_cast<int>(header.returnCode));
    DebugLogger::Log(LOG_PAYLOAD, "   Length      : 0x%08X (%d)", header.length, static_cast<int>(header.length));
    DebugLogger::Log(LOG_PAYLOAD, "CSMI SSP Passthrough Parameters. Length: %d", 72);
    DebugLogger::Log(LOG_PAYLOAD, "   LUN Address : %s", Bytes(fixed.lun, sizeof fixed.lun).c_str());
    DebugLogger::Log(LOG_PAYLOAD, "   CDB Length  : 0x%02X (%d)", fixed.cdbLength, fixed.cdbLength);
    DebugLogger::Log(LOG_PAYLOAD, "   CDB         : %s",
                     Bytes(fixed.cdb, std::min<std::size_t>(fixed.cdbLength, sizeof fixed.cdb)).c_str());
    DebugLogger::Log(LOG_PAYLOAD, "   Data Length : 0x%08X (%d)", fixed.dataLength, static_cast<int>(fixed.dataLength));
    if (fixed.dataLength != 0) {
        DebugLogger::Log(LOG_PAYLOAD, "   Data Buffer:");
        const std::size_t shown = std::min<std::size_t>(fixed.dataLength, payload.size() - TUNNEL_SSP_DATA_OFFSET);
        DebugLogger::LogDataBuffer(LOG_PAYLOAD, payload.data() + TUNNEL_SSP_DATA_OFFSET, static_cast<int>(shown));
    }
    DebugLogger::Log(LOG_PAYLOAD, "CSMI SSP Passthrough Status. Length: %d", 268);
    DebugLogger::Log(LOG_PAYLOAD, "   ConnectionStatus: 0x%02X (%d)", fixed.connectionStatus, fixed.connectionStatus);
    DebugLogger::Log(LOG_PAYLOAD, "   SSP Status  : 0x%02X (%d)", fixed.sspStatus, fixed.sspStatus);
    DebugLogger::Log(LOG_PAYLOAD, "   Data Present: 0x%02X (%d)", fixed.dataPresent, fixed.dataPresent);
    const int senseLength = (fixed.senseLength[0] << 8) | fixed.senseLength[1];
    DebugLogger::Log(LOG_PAYLOAD, "   Sense Length: 0x%02X 0x%02X (%d)", fixed.senseLength[0], fixed.senseLength[1],
                     senseLength);
    if (senseLength != 0) {
        DebugLogger::Log(LOG_PAYLOAD, "   Sense Data  : %s",
                         Bytes(fixed.sense, std::min<std::size_t>(senseLength, sizeof fixed.sense)).c_str());
    }
}

}  // namespace SysMod
}  // namespace Core
