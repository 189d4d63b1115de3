#include "sysmod/transport/CommandTrace.h"

#include <string>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr int LEVEL_BMIC = 0x10;
constexpr int LEVEL_SCSI = 0x20;
constexpr int LEVEL_CSMI = 0x40;
constexpr std::uint32_t SAS_ADDRESS_BYTES = 8;

std::string Hex(const std::uint8_t* bytes, std::uint32_t length)
{
    return Conversion::arrayToString(bytes, length, "");
}

std::string Hex8(std::uint32_t value)
{
    return Conversion::hexToString(value);
}

std::string Hex2(std::uint8_t value)
{
    return Conversion::hexToString(value);
}

std::string Dec(std::uint32_t value)
{
    return std::to_string(value);
}

const char* Outcome(bool result)
{
    return result ? "OK" : "Failed";
}

void Write(int level, const std::string& line)
{
    Common::DebugLogger::LogMessage(level, line.c_str(), true, true);
}

}  // namespace

bool CheckCommandLogActive()
{
    return Common::DebugLogger::QueryIsLoggable();
}

void BeginLogSCSICommand(const SysCommand::SCSIRequest* request)
{
    if (request == nullptr) {
        return;
    }
    Write(LEVEL_SCSI, "SCSI(" + Hex(request->cdb, request->cdbLength) + ")");
}

void EndLogSCSICommand(bool result, const SysCommand::SCSIRequest* request)
{
    if (request == nullptr) {
        return;
    }
    Write(LEVEL_SCSI, "SCSI(" + Hex(request->cdb, request->cdbLength) + ") Status:" + Outcome(result) +
                          ",bStatus:" + Dec(request->scsiStatus) + ",LLCode:0x" + Hex8(request->lowLevelStatus));
}

void BeginLogBMICCommand(const SysCommand::BMICRequest* request)
{
    if (request == nullptr) {
        return;
    }
    std::string line = "BMIC(" + Hex2(request->opcode) + "," + Hex8(request->cdbParameter) + ") Dir:" +
                       SysCommand::TransferTypeName(request->transferType) + ",DBS:";
    if (request->transferLengthOverride != 0) {
        line += "(Blocks)" + Dec(request->transferLengthOverride);
    } else {
        line += Dec(request->dataLength);
    }
    Write(LEVEL_BMIC, line);
}

void EndLogBMICCommand(bool result, const SysCommand::BMICRequest* request, std::int32_t)
{
    if (request == nullptr) {
        return;
    }
    Write(LEVEL_BMIC, "BMIC(" + Hex2(request->opcode) + ") Status:" + Outcome(result));
}

void BeginLogPTSCSICommand(SysCommand::EnTransferType transferType, const std::uint8_t* cdb, std::uint32_t cdbLength,
                           std::uint32_t dataLength, std::uint32_t senseLength)
{
    Write(LEVEL_SCSI, "SCSIPT(" + Hex(cdb, cdbLength) + ") Dir:" + SysCommand::TransferTypeName(transferType) +
                          ",DBS:" + Dec(dataLength) + ",SBS:" + Dec(senseLength));
}

void EndLogPTSCSICommand(bool result, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t dataLength,
                         std::int32_t lowLevelStatus)
{
    std::string line = "SCSIPT(" + Hex(cdb, cdbLength) + ") Status:" + Outcome(result);
    if (!result) {
        line += ",LLCode:0x" + Hex8(static_cast<std::uint32_t>(lowLevelStatus));
    }
    line += ",DBS:" + Dec(dataLength);
    Write(LEVEL_SCSI, line);
}

void BeginLogPTCSMICommand(std::uint8_t phy, const std::uint8_t* sasAddress, SysCommand::EnTransferType transferType,
                           const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t dataLength,
                           std::uint32_t senseLength)
{
    Write(LEVEL_CSMI, "CSMIPT(" + Hex(cdb, cdbLength) + ") Address:" + Hex2(phy) + "," +
                          Hex(sasAddress, SAS_ADDRESS_BYTES) + ",Dir:" + SysCommand::TransferTypeName(transferType) +
                          ",DBS:" + Dec(dataLength) + ",SBS:" + Dec(senseLength));
}

void EndLogPTCSMICommand(bool result, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t dataLength,
                         std::uint8_t scsiStatus, std::int32_t lowLevelStatus)
{
    Write(LEVEL_CSMI, "CSMIPT(" + Hex(cdb, cdbLength) + "),Status:" + Outcome(result) + ",DBS:" +
                          Dec(dataLength) + ",bStatus:" + Dec(scsiStatus) +
                          ",LLCode:" + Hex8(static_cast<std::uint32_t>(lowLevelStatus)));
}
