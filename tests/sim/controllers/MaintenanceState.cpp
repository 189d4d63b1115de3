/*
 * Two opcode handlers and the test-facing accessors share one byte image: 17h copies it out, while
 * 16h replaces it and logs the payload. The handlers hold the state by shared pointer, so they
 * keep working after the MaintenanceState object is gone. One mutex guards both image and log, and
 * readers get copies taken under it.
 */
#include "sim/controllers/MaintenanceState.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

MaintenanceState::MaintenanceState(BmicController& controller)
{
    Reset(0, 0);
    auto state = m_state;
    controller.SetOpcodeHandler(0x17, [state](const BmicCommand&, const ScsiCommand& scsi) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        ScsiReply reply;
        reply.data = state->image;
        // The reply is cut or zero-padded to the transfer length: a 512-byte image read with 1024
        // ends in 512 zeros.
        reply.data.resize(scsi.transferLength, 0);
        return reply;
    });
    controller.SetOpcodeHandler(0x16, [state](const BmicCommand& command, const ScsiCommand&) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->written.push_back(command.dataOut);
        // The image also takes the payload's size, so after a short write SetFlag throws for an
        // index past its end.
        state->image = command.dataOut;
        return ScsiReply();
    });
}

void MaintenanceState::Reset(std::uint32_t duration, std::uint32_t elapsed, std::uint16_t extendedOffset,
                             std::size_t length)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    // The log of written payloads is kept across a reset.
    m_state->image.assign(std::max<std::size_t>(length, 512), 0);
    PutLE(m_state->image.data(), 0, duration, 4);
    PutLE(m_state->image.data(), 4, elapsed, 4);
    PutLE(m_state->image.data(), 264, extendedOffset, 2);
    PutLE(m_state->image.data(), 268, m_state->image.size(), 4);
    PutLE(m_state->image.data(), 272, 512, 4);
}

void MaintenanceState::SetFlag(std::size_t offset, std::size_t number, std::uint8_t flag)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->image.at(offset + number) = flag;
}

std::vector<std::uint8_t> MaintenanceState::Image() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->image;
}

std::vector<std::vector<std::uint8_t>> MaintenanceState::Written() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->written;
}

std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // The bytes 00 02 00 00 give 512; at() throws when fewer than four bytes remain.
    return static_cast<std::uint32_t>(bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
                                      bytes.at(offset + 3) << 24);
}

}  // namespace Sim
