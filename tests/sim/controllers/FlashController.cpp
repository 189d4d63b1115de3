/*
 * Installs four opcode handlers on a controller and keeps what they receive for later inspection.
 * Segment data gathers in one buffer, which a flash command copies into the list of flashed images
 * and a free empties. Handlers and accessors share one state object and take its mutex for each
 * access.
 */
#include "sim/controllers/FlashController.h"

namespace Sim {

FlashController::FlashController(std::shared_ptr<BmicController> bmic)
{
    // The handlers capture this shared pointer rather than the object itself, so the state lives
    // as long as the controller can still call them.
    const std::shared_ptr<State> state = m_state;
    bmic->SetOpcodeHandler(0xD2, [state](const BmicCommand& command, const ScsiCommand&) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        const std::uint32_t p = command.parameter;
        // Reverses SegmentParameter: 03010402h gives number 0102h and count 0304h.
        const Segment segment{static_cast<std::uint16_t>((p & 0xFF) | ((p >> 16 & 0xFF) << 8)),
                              static_cast<std::uint16_t>((p >> 8 & 0xFF) | ((p >> 24 & 0xFF) << 8)),
                              static_cast<std::uint32_t>(command.dataOut.size())};
        state->segments.push_back(segment);
        // Data is appended in order of arrival; the segment number is recorded but does not place
        // it.
        state->collected.insert(state->collected.end(), command.dataOut.begin(), command.dataOut.end());
        return ScsiReply();
    });
    bmic->SetOpcodeHandler(0xD3, [state](const BmicCommand&, const ScsiCommand&) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->collected.clear();
        return ScsiReply();
    });
    bmic->SetOpcodeHandler(0xF7, [state](const BmicCommand&, const ScsiCommand&) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        // This is a copy and the buffer stays filled, so a second flash command without a free in
        // between records the same bytes again.
        state->flashed.push_back(state->collected);
        return ScsiReply();
    });
    bmic->SetOpcodeHandler(0xD4, [state](const BmicCommand& command, const ScsiCommand& scsi) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        ScsiReply reply;
        if (scsi.direction == DataDirection::FromDevice || scsi.direction == DataDirection::Both) {
            const auto found = state->answers.find(static_cast<std::uint8_t>(command.parameter));
            reply.data = found != state->answers.end() ? found->second : std::vector<std::uint8_t>();
            // The reply always has the requested length: a shorter answer is padded with zeros, a
            // longer one cut, and an unset one is all zeros.
            reply.data.resize(scsi.transferLength, 0);
        }
        return reply;
    });
}

std::uint32_t FlashController::SegmentParameter(std::uint16_t number, std::uint16_t count)
{
    return std::uint32_t(number & 0xFF) | std::uint32_t(count & 0xFF) << 8 | std::uint32_t(number >> 8) << 16 |
           std::uint32_t(count >> 8) << 24;
}

ScsiReply FlashController::FlashError(std::uint8_t ascq)
{
    ScsiReply reply = CheckCondition(FixedSense(0x05, 0x2C, ascq));
    reply.commandStatus = 0x00FF;
    return reply;
}

void FlashController::SetActivationAnswer(std::uint8_t subCommand, std::vector<std::uint8_t> answer)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->answers[subCommand] = std::move(answer);
}

std::vector<std::uint8_t> FlashController::Collected() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    // The copy is made while the lock is held, so later commands do not change what the caller
    // got.
    return m_state->collected;
}

std::vector<FlashController::Segment> FlashController::Segments() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->segments;
}

std::vector<std::vector<std::uint8_t>> FlashController::Flashed() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->flashed;
}

}  // namespace Sim
