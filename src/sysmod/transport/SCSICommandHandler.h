#pragma once

#include <cstdint>
#include <string>

#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// Delivers one SCSI CDB, or one SMP exchange, to a device named by its
// Protocol Type and protocol addresses (device-info fields 20, 21, 24 and
// 23). The road follows from them: the RAID driver's CISS pass-through
// (direct, or tunnelled inside controller command 68h for a device behind
// the controller of a bsg node), an aacraid raw SRB (direct or tunnelled),
// CSMI SSP/SMP pass-through, or SG_IO on an sg or bsg node.
//
// A true result means the command was delivered: the SCSI status and sense
// data then tell how it ended (a CHECK CONDITION is delivered). A command
// that never reached its target, a refused address and a road that does
// not exist are false. lowLevelStatus() holds the reason of a failure where
// the road reports one (an errno, a driver or CSMI return code), and the
// reason a command was not sent (sysmod/transport/NotSentReasons.h: no unit
// address, an address the road does not take, no road); it is 0 in a new
// handler.
class SCSICommandHandler {
public:
    using EnTransferType = Interface::SysMod::Command::EnTransferType;

    SCSICommandHandler() = default;

    // Sends the CDB. `dataLength` and `senseLength` are the sizes of the
    // caller's buffers: no copy goes past them, and no road changes them
    // (the bytes the answer brought are transferred()). `commandStatus`,
    // when given, receives the controller's command status on the direct
    // CISS road.
    bool SendSCSICommand(const OpenDeviceNode& node, std::uint16_t protocolType, const std::string& address,
                         const std::string& parentAddress, const std::string& deviceType,
                         EnTransferType transferType, const std::uint8_t* cdb, std::uint32_t cdbLength,
                         std::uint8_t* data, std::uint32_t dataLength, std::uint32_t timeout, std::uint8_t* sense,
                         std::uint32_t& senseLength, std::uint8_t& scsiStatus,
                         std::uint16_t* commandStatus = nullptr);

    // Sends one SMP request (Protocol Types 1, 2 and 8 tunnelled through the
    // controller, 4 through CSMI). True when the exchange completed: frame
    // type, function, function result and response length are then replaced
    // by the response's and at most min(response buffer size, 1016) response
    // bytes copied. Any other Protocol Type: false without a request.
    bool SendSMPCommand(const OpenDeviceNode& node, std::uint16_t protocolType, const std::string& address,
                        const std::string& parentAddress, const std::string& deviceType,
                        Interface::SysMod::Command::SMPRequest& request);

    // Asks the RAID driver to look for new logical drives (Protocol Types 0
    // and 1, not on a bsg node): the ioctl's result. False without a request
    // otherwise. lowLevelStatus() is not changed.
    bool SendRegNewDisk(const OpenDeviceNode& node, std::uint16_t protocolType);

    // Bus, target and LUN of a "SCSI:b:t:l" address (8 bits each). Without a
    // first ':' after the prefix nothing is set; without a second only the
    // bus.
    static void DecodeBTLFromAddress(const std::string& address, std::uint8_t& bus, std::uint8_t& target,
                                     std::uint8_t& lun);

    std::uint32_t lowLevelStatus() const { return m_lowLevelStatus; }
    // The bytes the last SendSCSICommand moved through its data buffer, as
    // the road reports them (the residual of SG_IO, bsg and the CISS
    // pass-through, CSMI's and the aacraid SRB's own counts); the whole
    // buffer on a road that reports no count.
    std::uint32_t transferred() const { return m_transferred; }

private:
    struct Route;

    bool SendCISS(const OpenDeviceNode& node, const Route& route, EnTransferType transferType,
                  const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength,
                  std::uint32_t timeout, std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus,
                  std::uint16_t* commandStatus);
    bool SendAAC(const OpenDeviceNode& node, const Route& route, EnTransferType transferType, const std::uint8_t* cdb,
                 std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                 std::uint32_t senseLength, std::uint8_t& scsiStatus);
    bool SendSG(const OpenDeviceNode& node, EnTransferType transferType, const std::uint8_t* cdb,
                std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength, std::uint32_t timeout,
                std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus);
    bool SendBSG(const OpenDeviceNode& node, EnTransferType transferType, const std::uint8_t* cdb,
                 std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t dataLength, std::uint32_t timeout,
                 std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus);

    std::uint32_t m_lowLevelStatus = 0;
    std::uint32_t m_transferred = 0;
};

}  // namespace SysMod
}  // namespace Core
