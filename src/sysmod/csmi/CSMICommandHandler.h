#pragma once

#include <array>
#include <cstdint>

#include "sysmod/csmi/CSMIAddress.h"
#include "sysmod/csmi/CSMIRecords.h"
#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// Builds the driver records of two pass-through families and sends them
// through SendIOCTL (at most 10 calls each): the CSMI requests of SAS host
// bus adapter drivers, and the CISS pass-through of the RAID drivers (their
// own records, or SG_IO version 4 on a bsg node). One handler lives on the
// caller's stack for one operation and one thread.
//
// lastError() is 0 in a new handler; an operation sets it to 0 when it
// starts on an open node, to the node's errno when the node is not open
// (the three in-place requests leave it unchanged then) and to the errno
// that SendIOCTL reports. A SCSI CHECK CONDITION is a delivered command:
// the CISS and SSP paths return true and hand the status and sense back.
class CSMICommandHandler {
public:
    using EnTransferType = Interface::SysMod::Command::EnTransferType;

    CSMICommandHandler();

    // Driver information, controller configuration and controller status,
    // answered in place: true when the ioctl succeeded; the payload (174,
    // 180 or 36 bytes) is then at offset 20 of requestArea(). The CSMI
    // return code is left for the caller to judge. False without a request
    // when the node is not open.
    bool SendDriverInfoCommand(const OpenDeviceNode& node);
    bool SendHBAControllerConfigCommand(const OpenDeviceNode& node);
    bool SendControllerStatusCommand(const OpenDeviceNode& node);
    // Always false and sends nothing; prepares the request area only.
    bool SendSAControllerConfigCommand(const OpenDeviceNode& node);

    // Sends `buffer` (of `bufferSize` bytes, beginning with the CSMI header
    // the caller zeroed) with `controlCode`; fills controller number, length
    // and time-out. True when the ioctl succeeded. `returnCode` receives the
    // header's return code after the call (what the caller left there when
    // the driver did not answer); it is untouched when nothing was sent.
    bool SendCSMICommand(const OpenDeviceNode& node, std::uint32_t controlCode, void* buffer,
                         std::uint32_t bufferSize, std::uint32_t& returnCode);

    // SMP pass-through to the phy and address given. True when the driver
    // delivered the frame (ioctl success and CSMI return code 0): frame type,
    // function, function result and the reserved byte are then replaced by
    // the response's, and at most min(driver count, capacity, 1016) response
    // bytes copied. The connection status is filled whenever the driver
    // answered.
    bool SendCSMISMPPassthruCommand(const OpenDeviceNode& node, EnTransferType transferType,
                                    std::uint8_t phyIdentifier, std::uint8_t portIdentifier,
                                    const std::uint8_t destinationSASAddress[8], std::uint8_t& frameType,
                                    std::uint8_t& function, const std::uint8_t* request,
                                    std::uint32_t requestLength, std::uint8_t& functionResult,
                                    std::uint8_t& reserved, std::uint8_t* response, std::uint32_t responseCapacity,
                                    std::uint8_t& connectionStatus);

    // SSP pass-through of one CDB (at most 16 bytes) to `route`. True when
    // delivered (ioctl success and CSMI return code 0): received data is
    // copied up to `dataLength` bytes, `dataLength` then reports the driver's
    // count of bytes transferred, the SCSI status is filled and, when the
    // driver returned sense, at most `senseCapacity` bytes of it are copied.
    // A non-zero CSMI return code still fills the SCSI status.
    bool SendCSMISSPPassthruCommand(const OpenDeviceNode& node, EnTransferType transferType, const CSMIAddress& route,
                                    const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data,
                                    std::uint32_t& dataLength, std::uint8_t* sense, std::uint32_t senseCapacity,
                                    std::uint8_t& scsiStatus);

    // Pauses (true) or resumes (false) the background activity of the
    // device at the route's SAS address: true when the ioctl succeeded.
    bool SendPauseBackgroundActivityCommand(const OpenDeviceNode& node, const CSMIAddress& route, bool pause);

    // CISS pass-through of one CDB (at most 16 bytes) to `lun` through the
    // RAID driver: the normal record up to 65 535 bytes of data, the big
    // record beyond, SG_IO version 4 on a bsg node. True when the request
    // reached the driver: the SCSI status and command status are filled and
    // at most `senseCapacity` bytes of sense are copied. On failure the
    // status outputs are left alone.
    bool SendCISSPassthruCommand(const OpenDeviceNode& node, const std::uint8_t lun[8], EnTransferType transferType,
                                 const std::uint8_t* cdb, std::uint32_t& cdbLength, std::uint32_t timeout,
                                 std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                                 std::uint32_t senseCapacity, std::uint8_t& scsiStatus, std::uint16_t& commandStatus);

    // A CISS message (transfer type 1 reads, 3 writes) through the normal
    // record: true and the command status when the ioctl succeeded.
    bool SendCISSPassthruMessage(const OpenDeviceNode& node, const std::uint8_t lun[8], EnTransferType transferType,
                                 const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t timeout,
                                 std::uint16_t& commandStatus);

    std::uint32_t lastError() const { return m_lastError; }
    // The bytes the last CISS pass-through moved through its data buffer:
    // the buffer less the driver's residual count.
    std::uint32_t lastTransferred() const { return m_lastTransferred; }
    // The buffer of the last in-place request, header first.
    const std::uint8_t* requestArea() const { return m_requestArea.data(); }

private:
    bool SendSSP(const OpenDeviceNode& node, EnTransferType transferType, const CSMIAddress& route,
                 const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint8_t* data, std::uint32_t& dataLength,
                 std::uint8_t* sense, std::uint32_t senseCapacity, std::uint8_t& scsiStatus);
    bool SendInPlace(const OpenDeviceNode& node, std::uint32_t controlCode, std::uint32_t bufferSize);
    bool SendCISSOverBSG(const OpenDeviceNode& node, EnTransferType transferType, const std::uint8_t* cdb,
                         std::uint32_t cdbLength, std::uint32_t timeout, std::uint8_t* data, std::uint32_t dataLength,
                         std::uint8_t* sense, std::uint32_t senseCapacity, std::uint8_t& scsiStatus,
                         std::uint16_t& commandStatus);

    std::array<std::uint8_t, CSMI_SA_CNTLR_CONFIG_AREA_SIZE> m_requestArea{};
    std::uint32_t m_lastError = 0;
    std::uint32_t m_lastTransferred = 0;
};

// The controller number a CSMI header carries for `node`: its CSMI device
// id, 0xFFFFFFFF when the node path names none.
std::uint32_t CSMIControllerNumber(const OpenDeviceNode& node);

}  // namespace SysMod
}  // namespace Core
