#pragma once

// The command trace: when a debug log stream is registered, one line before
// and one after every command that reaches a driver, with its command
// bytes, direction, buffer sizes and outcome. Callers test
// CheckCommandLogActive first and skip both lines when it is false. The
// functions keep no state; a null request writes nothing.
//
// Levels: SCSI and pass-through SCSI 20h, controller (BMIC) 10h, CSMI
// pass-through 40h.

#include <cstdint>

#include "sysmod/transport/CommandRequests.h"

// True when a debug log stream would receive anything.
bool CheckCommandLogActive();

// "SCSI(<CDB>)"
void BeginLogSCSICommand(const Interface::SysMod::Command::SCSIRequest* request);
// "SCSI(<CDB>) Status:OK|Failed,bStatus:<dec>,LLCode:0x<hex8>"
void EndLogSCSICommand(bool result, const Interface::SysMod::Command::SCSIRequest* request);

// "BMIC(<opcode>,<parameter>) Dir:<dir>,DBS:<data length>", or
// ",DBS:(Blocks)<override>" when a transfer-length override is set.
void BeginLogBMICCommand(const Interface::SysMod::Command::BMICRequest* request);
// "BMIC(<opcode>) Status:OK|Failed"; the low-level status is not printed.
void EndLogBMICCommand(bool result, const Interface::SysMod::Command::BMICRequest* request,
                       std::int32_t lowLevelStatus);

// "SCSIPT(<CDB>) Dir:<dir>,DBS:<dec>,SBS:<dec>"
void BeginLogPTSCSICommand(Interface::SysMod::Command::EnTransferType transferType, const std::uint8_t* cdb,
                           std::uint32_t cdbLength, std::uint32_t dataLength, std::uint32_t senseLength);
// "SCSIPT(<CDB>) Status:OK|Failed[,LLCode:0x<hex8> on failure],DBS:<dec>"
void EndLogPTSCSICommand(bool result, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t dataLength,
                         std::int32_t lowLevelStatus);

// "CSMIPT(<CDB>) Address:<phy>,<SAS address>,Dir:<dir>,DBS:<dec>,SBS:<dec>";
// `sasAddress` holds 8 bytes (null prints none).
void BeginLogPTCSMICommand(std::uint8_t phy, const std::uint8_t* sasAddress,
                           Interface::SysMod::Command::EnTransferType transferType, const std::uint8_t* cdb,
                           std::uint32_t cdbLength, std::uint32_t dataLength, std::uint32_t senseLength);
// "CSMIPT(<CDB>),Status:OK|Failed,DBS:<dec>,bStatus:<dec>,LLCode:<hex8>"
void EndLogPTCSMICommand(bool result, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t dataLength,
                         std::uint8_t scsiStatus, std::int32_t lowLevelStatus);
