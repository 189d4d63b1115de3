#pragma once

// An NVMe controller that, beyond Identify, answers Get Log Page of the
// SMART / health log (02h) and takes firmware: Firmware Image Download
// pieces (assembled at their dword offsets) and Firmware Commit (slot and
// commit action recorded). Every admin command is kept as it arrived. A
// status for the next commands can be queued (0: answer normally).

#include <cstdint>
#include <deque>
#include <vector>

#include "sim/drivers/NvmeDevice.h"
#include "sim/targets/FirmwareImage.h"

namespace Sim {

struct NvmeCommit {
    std::uint8_t slot = 0;
    std::uint8_t action = 0;
};

class NvmeController : public NvmeDevice {
public:
    using NvmeDevice::NvmeDevice;

    // The 512-byte SMART / health log.
    void SetHealthLog(std::vector<std::uint8_t> log) { m_healthLog = std::move(log); }
    // The NVMe status of the next admin commands, in order.
    void QueueStatus(int status) { m_statuses.push_back(status); }

    // Every admin command as it arrived (72 bytes each).
    const std::vector<std::vector<std::uint8_t>>& AdminCommands() const { return m_adminCommands; }
    // Download pieces: offset and length in bytes.
    const FirmwareImage& Download() const { return m_download; }
    const std::vector<NvmeCommit>& Commits() const { return m_commits; }

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    std::vector<std::uint8_t> m_healthLog = std::vector<std::uint8_t>(512, 0);
    std::deque<int> m_statuses;
    std::vector<std::vector<std::uint8_t>> m_adminCommands;
    FirmwareImage m_download;
    std::vector<NvmeCommit> m_commits;
};

}  // namespace Sim
