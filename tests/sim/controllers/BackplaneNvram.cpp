#include "sim/controllers/BackplaneNvram.h"

#include <algorithm>

namespace Sim {

std::vector<std::uint8_t>& BackplaneNvram::State::store(std::uint8_t id)
{
    std::vector<std::uint8_t>& found = stores[id];
    found.resize(SIZE, 0);
    return found;
}

BackplaneNvram::BackplaneNvram(std::shared_ptr<BmicController> bmic)
{
    const std::shared_ptr<State> state = m_state;
    bmic->SetOpcodeHandler(0x46, [state](const BmicCommand& command, const ScsiCommand& scsi) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        const auto id = static_cast<std::uint8_t>(command.parameter >> 24);
        std::vector<std::uint8_t>& store = state->store(id);
        ScsiReply reply;
        if (scsi.direction == DataDirection::ToDevice) {
            std::copy_n(command.dataOut.begin(), std::min(command.dataOut.size(), SIZE), store.begin());
            return reply;
        }
        reply.data = store;
        if (state->corrupt[id]) {
            reply.data[0] = static_cast<std::uint8_t>(~reply.data[0]);
        }
        reply.data.resize(scsi.transferLength, 0);
        return reply;
    });
}

std::vector<std::uint8_t> BackplaneNvram::Contents(std::uint8_t id) const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->store(id);
}

void BackplaneNvram::SetContents(std::uint8_t id, std::vector<std::uint8_t> contents)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    contents.resize(SIZE, 0);
    m_state->stores[id] = std::move(contents);
}

void BackplaneNvram::CorruptReads(std::uint8_t id)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->corrupt[id] = true;
}

}  // namespace Sim
