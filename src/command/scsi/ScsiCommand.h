#pragma once

#include <cstdint>

#include "command/scsi/SCSIDevice.h"
#include "command/scsi/SCSIStatus.h"
#include "sysmod/transport/CommandRequests.h"

// The base of every SCSI command object. A derived class fills the embedded
// request (CDB, direction, data) in sendCommand and hands it to the device;
// operator() wraps that with what every SCSI command shares: the status
// reset, a sense buffer for the call, and the judgement of the outcome.
//
// A command keeps plain pointers to its caller's records and buffers and
// does not own them; the caller keeps them alive while the command runs.
class ScsiCommand : public SCSIStatus {
public:
    static constexpr std::uint32_t SENSE_BUFFER_LENGTH = 32;
    // Low-level statuses the command layer reports itself. A request the
    // command cannot build (a block size of 0, a length or offset its CDB
    // cannot carry, an image that cannot be parsed) is refused: nothing more
    // is sent. An answer that reports an impossible size is rejected.
    static constexpr std::int32_t REQUEST_REFUSED = 75;  // EOVERFLOW
    static constexpr std::int32_t ANSWER_REJECTED = 71;  // EPROTO

    ScsiCommand() = default;
    ~ScsiCommand() override = default;

    // Runs the command once. False after a transport failure (the low-level
    // status is kept and the status is no longer valid). When the request
    // ends with command status and SCSI status 0, the result of sendCommand.
    // Otherwise the command status, SCSI status and decoded sense (fixed or
    // descriptor format) are kept and the result is true only for command
    // status 2 or 3 (underrun, overrun) with SCSI status 0. A short answer
    // to the last send (isShortAnswer) is false whatever the statuses, its
    // statuses and byte counts kept. Destinations are converted or parsed
    // only after a good read.
    bool operator()(SCSIDevice& device);

    // Fills the request and sends it; here the request goes unchanged. True
    // when the device call succeeded and the SCSI status is 0.
    virtual bool sendCommand(SCSIDevice& device);

    // NoCache: the command cache does not store the answer. PassThrough: the
    // cache is bypassed entirely.
    void NoCache(bool const& value) { m_noCache = value; }
    bool NoCache() const { return m_noCache; }
    void PassThrough(bool const& value) { m_passThrough = value; }
    bool PassThrough() const { return m_passThrough; }
    // Seconds; copied into the request at every operator().
    void SetTimeout(unsigned int const& timeout) { m_timeout = timeout; }

    Interface::SysMod::Command::SCSIRequest& Request() { return m_request; }
    Interface::SysMod::Command::SCSIRequest const& Request() const { return m_request; }
    // The bytes the last send's answer brought into the data buffer.
    std::uint32_t Transferred() const { return m_request.transferred; }

protected:
    // Sends the request as it stands: the sense buffer of the running
    // operator() is cleared and offered again in full and the outputs are
    // cleared, so nothing of an earlier send is taken for this one's. True
    // when the device call succeeded, the SCSI status is 0, the command
    // status is 0 or an underrun or overrun (2, 3) and the answer is whole
    // (Deliver).
    bool SendRequest(SCSIDevice& device);
    // The first half of SendRequest: the sense buffer, the outputs and the
    // byte counts of a short answer cleared, nothing sent.
    void ClearForSend();
    // The second half: hands the request to the device and judges a read
    // that completed (low-level status 0, SCSI status 0, command status 0,
    // 2 or 3) by the bytes it brought against those a whole answer to its
    // CDB needs (WholeAnswer::ScsiAnswerNeeds); fewer make a short answer,
    // whose counts the status keeps. True when the device call succeeded,
    // the SCSI status is 0, the command status 0, 2 or 3, and the answer is
    // not short.
    bool Deliver(SCSIDevice& device);
    // Points the request at `cdb` (which lives for the send), the direction
    // and the data, and sends it; the CDB pointer is cleared afterwards.
    bool SendCdb(SCSIDevice& device, std::uint8_t* cdb, std::uint8_t cdbLength,
                 Interface::SysMod::Command::EnTransferType transferType, std::uint8_t* data,
                 std::uint32_t dataLength);
    // False with REQUEST_REFUSED (ANSWER_REJECTED) as the request's
    // low-level status; nothing is sent.
    bool RefuseRequest();
    bool RejectAnswer();

    Interface::SysMod::Command::SCSIRequest m_request{};

private:
    bool m_noCache = false;
    bool m_passThrough = false;
    std::uint32_t m_timeout = 0;
    // The sense buffer of the running operator(); null outside it.
    std::uint8_t* m_senseBuffer = nullptr;
};
