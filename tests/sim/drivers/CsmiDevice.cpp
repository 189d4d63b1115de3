/*
 * Answers CSMI requests inside the caller's own buffer, which holds a 20-byte header followed by
 * the body. Answer copies the arriving bytes, runs a handler set for the code, then branches to a
 * SCSI target, an SMP expander or a stored payload. The return code goes into the header last,
 * where a queued one replaces the computed one. Requests refused with a negative errno leave the
 * queue untouched and are not recorded.
 */
#include "sim/drivers/CsmiDevice.h"

#include <algorithm>
#include <cerrno>

#include "sim/drivers/Bytes.h"
#include "sim/platform/CommandRecorder.h"

namespace Sim {

namespace {

constexpr std::uint32_t SMP_PASSTHRU = 0xCC770017u;
constexpr std::uint32_t SSP_PASSTHRU = 0xCC770018u;
constexpr std::uint32_t HEADER_SIZE = 20;
constexpr std::uint32_t SSP_FIXED_SIZE = 360;
constexpr std::uint32_t SMP_BUFFER_SIZE = 2084;
constexpr std::uint32_t RETURN_INVALID_PARAMETER = 3;
// The SMP pass-through buffer: the request frame from CSMI_SMP_REQUEST,
// the connection status at 1056, the count of response bytes after the
// frame's header at 1060, the response frame from 1064.
constexpr std::size_t CSMI_SMP_CONNECTION_STATUS = 1056;
constexpr std::size_t CSMI_SMP_RESPONSE_BYTES = 1060;
constexpr std::size_t CSMI_SMP_RESPONSE = 1064;
// The most bytes a frame holds after its 4-byte header. The request thus ends at 36 + 4 + 1016 =
// 1056, where the connection status begins, and the response at 1064 + 4 + 1016 = 2084, the
// buffer's end.
constexpr std::uint32_t CSMI_SMP_FRAME_BYTES = 1016;
constexpr std::uint8_t CSMI_CONNECTION_NO_DESTINATION = 0x02;

}  // namespace

int CsmiDevice::Answer(std::uint32_t request, void* argument)
{
    if ((request & 0xFFFF0000u) != 0xCC770000u) {
        return -ENOTTY;
    }
    auto* buffer = static_cast<std::uint8_t*>(argument);
    if (buffer == nullptr) {
        return -EFAULT;
    }
    CsmiCall call;
    call.code = request;
    call.controllerNumber = static_cast<std::uint32_t>(GetLE(buffer, 0, 4));
    call.length = static_cast<std::uint32_t>(GetLE(buffer, 4, 4));
    call.timeout = static_cast<std::uint32_t>(GetLE(buffer, 12, 4));
    call.direction = static_cast<std::uint16_t>(GetLE(buffer, 16, 2));
    // The payload branch subtracts the header size from this length, which would wrap around for a
    // shorter one.
    if (call.length < HEADER_SIZE) {
        return -EINVAL;
    }
    // Copied before the handler and the answer, since the answer overwrites the same buffer.
    call.buffer.assign(buffer, buffer + call.length);
    if (const auto handler = m_handlers.find(request); handler != m_handlers.end() && handler->second) {
        handler->second(call);
    }

    std::uint32_t returnCode = 0;
    if (request == SSP_PASSTHRU) {
        if (call.length < SSP_FIXED_SIZE) {
            return -EINVAL;
        }
        returnCode = AnswerSSP(buffer, call);
    } else if (request == SMP_PASSTHRU) {
        if (call.length < SMP_BUFFER_SIZE) {
            return -EINVAL;
        }
        SasAddress destination{};
        std::copy_n(buffer + 24, destination.size(), destination.begin());
        const auto expander = m_expanders.find(destination);
        // Byte 1 of the request frame is the SMP function. With the failure set, function 0 fails
        // the whole ioctl, while other functions to this expander are still answered.
        if (expander != m_expanders.end() && expander->second.reportGeneralFails && buffer[CSMI_SMP_REQUEST + 1] == 0) {
            return -EIO;
        }
        AnswerSMP(buffer);
    } else {
        // A code with no payload still succeeds, its body unchanged. A longer payload is cut to
        // the room left: a length of 100 takes 80 bytes.
        const auto found = m_payloads.find(request);
        if (found != m_payloads.end()) {
            std::copy_n(found->second.begin(), std::min<std::size_t>(found->second.size(), call.length - HEADER_SIZE),
                        buffer + HEADER_SIZE);
        }
    }
    // Applied after the answer is made, so a target has already executed its command even when a
    // queued code reports failure.
    if (!m_returnCodes.empty()) {
        returnCode = m_returnCodes.front();
        m_returnCodes.pop_front();
    }
    PutLE(buffer, 8, returnCode, 4);
    if (CommandRecording()) {
        m_calls.push_back(std::move(call));
    }
    return 0;
}

std::uint32_t CsmiDevice::AnswerSSP(std::uint8_t* buffer, CsmiCall& call)
{
    Lun address{};
    std::copy_n(buffer + 24, address.size(), address.begin());
    const std::size_t cdbLength = std::min<std::size_t>(buffer[40], 16);
    const auto flags = static_cast<std::uint32_t>(GetLE(buffer, 60, 4));
    const auto dataLength = static_cast<std::uint32_t>(GetLE(buffer, 88, 4));
    // The data sit in the buffer behind the fixed part, so 512 bytes of data need a length of at
    // least 872.
    if (SSP_FIXED_SIZE + dataLength > call.length) {
        return RETURN_INVALID_PARAMETER;
    }
    const DataDirection direction = flags == 1   ? DataDirection::FromDevice
                                    : flags == 2 ? DataDirection::ToDevice
                                                 : DataDirection::None;
    // Stored in the call before the target is looked up, so the record shows the command even when
    // the address is unknown.
    call.command = MakeCommand(buffer + 44, cdbLength, direction, dataLength, buffer + SSP_FIXED_SIZE);
    const std::shared_ptr<ScsiTarget> target = m_targets.Find(address);
    if (!target) {
        return RETURN_INVALID_PARAMETER;
    }
    const ScsiReply reply = target->Execute(call.command);
    buffer[97] = reply.status;
    if (!reply.sense.empty()) {
        // Sense starts at 100, so 256 bytes end just before the transferred count at 356. Its
        // length is stored big-endian, unlike the count.
        const std::size_t senseLength = std::min<std::size_t>(reply.sense.size(), 256);
        buffer[96] = 2;
        PutBE(buffer, 98, senseLength, 2);
        std::copy_n(reply.sense.begin(), senseLength, buffer + 100);
    }
    if (direction == DataDirection::FromDevice) {
        // The driver reports every byte the device sent, though it keeps
        // only what the buffer holds.
        std::copy_n(reply.data.begin(), std::min<std::size_t>(reply.data.size(), dataLength), buffer + SSP_FIXED_SIZE);
        PutLE(buffer, 356, reply.data.size(), 4);
    } else {
        PutLE(buffer, 356, call.command.transferLength, 4);
    }
    return 0;
}

void CsmiDevice::AnswerSMP(std::uint8_t* buffer)
{
    const auto requestLength = static_cast<std::uint32_t>(GetLE(buffer, 32, 4));
    SasAddress destination{};
    std::copy_n(buffer + 24, destination.size(), destination.begin());
    // Clears everything behind the request, so nothing the caller left there can pass for an
    // answer.
    std::fill_n(buffer + CSMI_SMP_CONNECTION_STATUS, SMP_BUFFER_SIZE - CSMI_SMP_CONNECTION_STATUS, std::uint8_t{0});
    const auto expander = m_expanders.find(destination);
    if (expander == m_expanders.end()) {
        buffer[CSMI_SMP_CONNECTION_STATUS] = CSMI_CONNECTION_NO_DESTINATION;
        return;
    }
    // The request frame: its header, then the bytes after it.
    const std::uint32_t requestBytes = 4 + std::min<std::uint32_t>(requestLength, CSMI_SMP_FRAME_BYTES);
    const std::vector<std::uint8_t> answer =
        AnswerSmp(destination, expander->second, buffer + CSMI_SMP_REQUEST, requestBytes);
    // An answer without a full frame header leaves the zeros in place: connection status 0 and no
    // response bytes.
    if (answer.size() < 4) {
        return;
    }
    // The count leaves out the 4-byte header, which is copied all the same: a 32-byte answer
    // reports 28 and copies 32.
    const std::size_t count = std::min<std::size_t>(answer.size() - 4, CSMI_SMP_FRAME_BYTES);
    PutLE(buffer, CSMI_SMP_RESPONSE_BYTES, count, 4);
    std::copy_n(answer.begin(), 4 + count, buffer + CSMI_SMP_RESPONSE);
}

}  // namespace Sim
