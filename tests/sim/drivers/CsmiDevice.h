#pragma once

// The control node of a simulated CSMI host bus adapter driver. It answers
// driver information, controller configuration and controller status with
// the payloads set for them, SSP pass-through by handing the CDB to the
// target at the destination SAS address (an unknown address answers CSMI
// return code 3, invalid parameter), SMP pass-through by the expander at
// the destination address (sim/targets/SmpExpander.h; none there: the
// connection status says so and nothing comes back), and the requests that pause or resume a device's
// background activity. While recording is on (SetCommandRecording) every
// buffer is kept as it arrived. A test may handle the requests of one code
// itself before they are answered (for instance to hold several threads'
// requests until all have arrived).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "sim/platform/Device.h"
#include "sim/targets/SmpExpander.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

// Where the request frame begins in an SMP pass-through buffer.
inline constexpr std::size_t CSMI_SMP_REQUEST = 36;

struct CsmiCall {
    std::uint32_t code = 0;
    std::uint32_t controllerNumber = 0;
    std::uint32_t length = 0;
    std::uint32_t timeout = 0;
    std::uint16_t direction = 0;
    std::vector<std::uint8_t> buffer;  // header.length bytes as they arrived
    ScsiCommand command;               // SSP: what the target received
};

class CsmiDevice : public Device {
public:
    TargetMap& Targets() { return m_targets; }
    // The expander that answers SMP requests to `address`.
    void AddExpander(const SasAddress& address, Expander expander) { m_expanders[address] = std::move(expander); }
    // The payload (after the 20-byte header) answered for `code`.
    void SetPayload(std::uint32_t code, std::vector<std::uint8_t> payload) { m_payloads[code] = std::move(payload); }
    // The CSMI return code of the next requests, in order.
    void QueueReturnCode(std::uint32_t returnCode) { m_returnCodes.push_back(returnCode); }
    // Called with every request of `code` (its buffer as it arrived) before
    // it is answered, with the device's lock held: a handler that waits for
    // other threads' requests releases it (WithDeviceLocksReleased). Null:
    // none.
    using RequestHandler = std::function<void(const CsmiCall&)>;
    void SetRequestHandler(std::uint32_t code, RequestHandler handler) { m_handlers[code] = std::move(handler); }

    std::vector<CsmiCall> Calls() const { return m_calls; }

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    std::uint32_t AnswerSSP(std::uint8_t* buffer, CsmiCall& call);
    void AnswerSMP(std::uint8_t* buffer);

    TargetMap m_targets;
    std::map<SasAddress, Expander> m_expanders;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_payloads;
    std::deque<std::uint32_t> m_returnCodes;
    std::map<std::uint32_t, RequestHandler> m_handlers;
    std::vector<CsmiCall> m_calls;
};

}  // namespace Sim
