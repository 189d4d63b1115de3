#pragma once

// A simulated SCSI generic device: an sg node (SG_IO with the version 3
// header) or a bsg node (SG_IO with the version 4 record). Each SG_IO is
// decoded into a ScsiCommand, recorded, and answered with a ScsiReply:
// first from the queued replies, then from the responder, else GOOD with no
// data. A reply with fewer data bytes than the host asked for is a short
// transfer (the residual count says so).
//
// A simulated controller derives from this class and overrides Execute to
// answer its commands (controller commands, pass-through) from the
// configuration it holds; requests other than SG_IO go to AnswerOther.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "sim/platform/Device.h"

namespace Sim {

enum class DataDirection { None, ToDevice, FromDevice, Both };

struct ScsiCommand {
    bool bsg = false;  // arrived as a version 4 record
    int sgDirection = 0;  // version 3: dxfer_direction as sent
    std::vector<std::uint8_t> cdb;
    DataDirection direction = DataDirection::None;
    std::uint32_t transferLength = 0;  // bytes of data the host offered
    std::vector<std::uint8_t> dataOut;  // bytes the host sent
    std::uint32_t senseCapacity = 0;
    std::uint32_t timeoutMilliseconds = 0;
};

struct ScsiReply {
    std::uint8_t status = 0;  // SCSI status
    std::vector<std::uint8_t> data;  // for the host (FromDevice, Both)
    std::vector<std::uint8_t> sense;
    std::uint16_t hostStatus = 0;    // transport status on a bsg node
    std::uint16_t driverStatus = 0;  // DRIVER_SENSE is added when sense is returned
    // The command status a RAID driver reports with this reply; 0: the
    // driver's own rule (see RaidDriverDevice).
    std::uint16_t commandStatus = 0;
};

class ScsiDevice : public Device {
public:
    using Responder = std::function<ScsiReply(const ScsiCommand&)>;

    void SetResponder(Responder responder);
    // Replies used, in order, before the responder.
    void QueueReply(ScsiReply reply);
    // Every SG_IO decoded so far, in order.
    std::vector<ScsiCommand> Commands() const;

protected:
    // Answers one decoded command; the device's lock is held.
    virtual ScsiReply Execute(const ScsiCommand& command);
    // Answers a request other than SG_IO: -ENOTTY unless overridden.
    virtual int AnswerOther(std::uint32_t request, void* argument);

private:
    int Answer(std::uint32_t request, void* argument) final;
    int AnswerVersion3(void* argument);
    int AnswerVersion4(void* argument);
    ScsiReply Reply(const ScsiCommand& command);

    Responder m_responder;
    std::deque<ScsiReply> m_replies;
    std::vector<ScsiCommand> m_commands;
    mutable std::mutex m_recordMutex;
};

}  // namespace Sim
