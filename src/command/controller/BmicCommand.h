#pragma once

#include <cstdint>
#include <optional>

#include "command/controller/BMICDevice.h"
#include "command/scsi/SCSIStatus.h"
#include "command/sending/DeviceReadiness.h"
#include "sysmod/transport/CommandRequests.h"

// The base of every controller (BMIC) command: it embeds the request that
// the device sender hands to the system layer, and its operator() is the one
// place where a controller command is sent, retried on transient conditions
// and judged.
class BmicCommand : public SCSIStatus {
public:
    static constexpr std::uint8_t DEFAULT_MAX_RETRIES = 60;
    static constexpr std::uint32_t RETRY_DELAY_MILLISECONDS = 2000;
    static constexpr std::uint32_t SENSE_BUFFER_LENGTH = 32;
    // The largest transfer length the 16-bit field of the controller CDB holds.
    static constexpr std::uint32_t MAX_TRANSFER_LENGTH = 0xFFFF;
    // Low-level statuses the command layer reports itself: a request whose
    // length the CDB cannot carry (or whose data buffer is missing) is
    // refused unsent; an answer that reports an impossible size is rejected.
    static constexpr std::int32_t REQUEST_REFUSED = 75;   // EOVERFLOW
    static constexpr std::int32_t ANSWER_REJECTED = 71;   // EPROTO

    BmicCommand() = default;
    ~BmicCommand() override = default;

    // Called once before the first send; nothing here (writes convert their
    // buffer to controller byte order).
    virtual void PreProcessCommand() {}
    // One send; here the device's sendBMICCommand of this command.
    virtual bool sendCommand(BMICDevice& device);
    // Called once after the last send, whatever its outcome; nothing here
    // (reads convert their buffer to host byte order).
    virtual void PostProcessCommand() {}

    // Sends the command and judges the outcome. An answer that says the
    // device is coming up (DeviceReadiness::AnswerSaysComingUp: a CHECK
    // CONDITION with unit attention, or with ASC 04h and sense key 2 or 5)
    // is sent again, up to NumMaxRetries() more times, each repeat preceded
    // by the log line "BMIC COMMAND RETRY" and a 2000 ms pause through the
    // system seam; no pause follows the last try. The pauses come out of the
    // report operation's retry window (command/sending/DeviceReadiness.h):
    // once it is spent the answer stands without a pause (a unit attention
    // is sent once more at once), and a command that ends so makes the
    // addressed device not ready. Every answer that says the device is not
    // ready is counted for it; good data that the device itself brought
    // (not a stored answer) makes it ready again, and one that answered not
    // ready came up after those tries. Once the report's answers stand
    // (DeviceReadiness::LastAnswersStand), a command to a device still not
    // ready is not sent: it ends with the answer that made the device not
    // ready, as if the device had given it once more.
    // False after a transport failure (the low-level status is kept and the
    // status is no longer valid); when the request reports command status
    // and SCSI status 0, the last send's result; otherwise true exactly for
    // command status 2 or 3 (underrun, overrun) with SCSI status 0, with the
    // command status, SCSI status and decoded sense kept. A short answer to
    // the last send (isShortAnswer) is false whatever the statuses, its
    // statuses and byte counts kept; it is not sent again.
    bool operator()(BMICDevice& device);

    // The bytes a whole answer to the last read holds, `received` bytes of
    // it having come into the request's buffer: here the whole buffer (a
    // structure of the size asked for). The command forms give the size of
    // their structure, or the length it reports of itself.
    virtual std::uint32_t WholeAnswerBytes(std::uint32_t received) const;

    // NoCache: a result read from the controller is not stored in the
    // command cache. PassThrough: the command bypasses the cache.
    void NoCache(bool value) { m_noCache = value; }
    bool NoCache() const { return m_noCache; }
    void PassThrough(bool value) { m_passThrough = value; }
    bool PassThrough() const { return m_passThrough; }
    // Copied into the request at every operator(), in the system layer's unit.
    void SetTimeout(std::uint32_t timeout) { m_timeout = timeout; }
    void SetNumMaxRetries(std::uint8_t retries) { m_maxRetries = retries; }
    std::uint8_t NumMaxRetries() const { return m_maxRetries; }

    // The sense of the last send's answer when it was delivered and said the
    // device is coming up (DeviceReadiness::AnswerSaysComingUp); none
    // otherwise.
    std::optional<SenseFields> comingUpSense() const;

    // The device behind the controller that the command is about, whose
    // readiness its answers tell (the controller key left empty: the sender
    // gives it): the controller itself, unless a drive's command says
    // otherwise.
    virtual DeviceReadiness::Unit AddressedUnit() const { return {}; }

    // The bytes the last send's answer brought into the buffer (0 when it
    // was refused or failed on the transport).
    std::uint32_t Transferred() const { return m_request.transferred; }

    Interface::SysMod::Command::BMICRequest& Request() { return m_request; }
    Interface::SysMod::Command::BMICRequest const& Request() const { return m_request; }
    // The command's address, the fields the command cache keys its answers
    // by (opcode, CDB parameter, drive index): here the request's own. A
    // form gives its address here, from its own fields, and nowhere else:
    // operator() takes the key once, before anything is sent, and every send
    // of the run fills the request's address from it (SendRequest), so the
    // key a command is known by before it is sent is the one it sends.
    virtual Interface::SysMod::Command::BMICRequest KeyOfRequest() const { return m_request; }

protected:
    // Fills the request's address from the command's key (the one operator()
    // took; outside a run, KeyOfRequest) and hands the request to the
    // device. A request the CDB cannot carry (a transfer length above MAX_TRANSFER_LENGTH, or data announced
    // without a buffer) is refused: false with REQUEST_REFUSED as the
    // request's low-level status, nothing sent. A read that completed (low-
    // level status 0, SCSI status 0, command status 0, 2 or 3) with fewer
    // bytes than WholeAnswerBytes is a short answer: false, its counts kept
    // by the status.
    bool SendRequest(BMICDevice& device);
    // Refuses the request unsent: false with REQUEST_REFUSED as the
    // request's low-level status.
    bool RefuseRequest();
    // Marks the answer as unusable: false with ANSWER_REJECTED as the
    // request's low-level status.
    bool RejectAnswer();

    Interface::SysMod::Command::BMICRequest m_request{};

private:
    bool isRetryable() const;
    bool isUnitAttention() const;

    // The key operator() took for its run; outside a run, none.
    std::optional<Interface::SysMod::Command::BMICRequest> m_runKey{};
    bool m_noCache = false;
    bool m_passThrough = false;
    std::uint32_t m_timeout = 0;
    std::uint8_t m_maxRetries = DEFAULT_MAX_RETRIES;
};
