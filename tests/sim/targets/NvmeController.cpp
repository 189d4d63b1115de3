/*
 * Decodes the admin command behind the request's argument and answers it from state the test has
 * set. A command passes the recorder, then the queue of statuses, then the opcode switch; an
 * opcode the switch has no case for goes on to NvmeDevice.
 */
#include "sim/targets/NvmeController.h"
#include "sim/platform/CommandRecorder.h"

#include <algorithm>
#include <cerrno>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::uint8_t OPCODE_GET_LOG_PAGE = 0x02;
constexpr std::uint8_t OPCODE_FIRMWARE_COMMIT = 0x10;
constexpr std::uint8_t OPCODE_FIRMWARE_DOWNLOAD = 0x11;
constexpr int STATUS_INVALID_FIELD = 0x02;

}  // namespace

int NvmeController::Answer(std::uint32_t request, void* argument)
{
    auto* command = static_cast<std::uint8_t*>(argument);
    if (request != ADMIN_COMMAND || command == nullptr) {
        return NvmeDevice::Answer(request, argument);
    }
    if (CommandRecording()) {
        m_adminCommands.emplace_back(command, command + 72);
    }
    // A non-zero status ends the command here, so a download or commit failed this way adds no
    // piece or commit. A queued 0 is used up too, but lets its command through.
    if (!m_statuses.empty()) {
        const int status = m_statuses.front();
        m_statuses.pop_front();
        if (status != 0) {
            return status;
        }
    }
    const std::uint8_t opcode = command[0];
    std::uint8_t* data = UserPointer(GetLE(command, 24, 8));
    const auto dataLength = static_cast<std::uint32_t>(GetLE(command, 36, 4));
    const auto cdw10 = static_cast<std::uint32_t>(GetLE(command, 40, 4));
    const auto cdw11 = static_cast<std::uint32_t>(GetLE(command, 44, 4));
    switch (opcode) {
    case OPCODE_GET_LOG_PAGE: {
        // The upper half of cdw10 is a dword count less one: 007Fh gives (127 + 1) * 4 = 512
        // bytes.
        const std::uint32_t bytes = ((cdw10 >> 16) + 1) * 4;
        if ((cdw10 & 0xFF) != 0x02 || data == nullptr || dataLength < bytes) {
            return STATUS_INVALID_FIELD;
        }
        std::copy_n(m_healthLog.begin(), std::min<std::size_t>(bytes, m_healthLog.size()), data);
        return 0;
    }
    case OPCODE_FIRMWARE_DOWNLOAD: {
        // Again a count less one, so cdw10 = 1023 is a piece of 4096 bytes; cdw11 is the offset in
        // dwords.
        const std::uint32_t bytes = (cdw10 + 1) * 4;
        if (data == nullptr || dataLength != bytes) {
            return STATUS_INVALID_FIELD;
        }
        m_download.Write(0, 0, cdw11 * 4, std::vector<std::uint8_t>(data, data + bytes));
        return 0;
    }
    case OPCODE_FIRMWARE_COMMIT:
        // cdw10 = 0Ah is slot 2 (bits 0-2) with action 1 (bits 3-5).
        m_commits.push_back({static_cast<std::uint8_t>(cdw10 & 0x07), static_cast<std::uint8_t>((cdw10 >> 3) & 0x07)});
        return 0;
    default:
        return NvmeDevice::Answer(request, argument);
    }
}

}  // namespace Sim
