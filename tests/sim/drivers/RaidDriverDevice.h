#pragma once

// The node of a simulated RAID driver (tlrix/kvsd): it answers the CISS
// pass-through records, normal (88 bytes) and big (96 bytes), by handing
// the CDB to the target at the record's LUN (the controller itself at LUN
// 0), and the request to rescan for logical drives. While command
// recording is on (sim/platform/CommandRecorder.h), each record is kept as it
// arrived. The driver's answer: SCSI status, up to 32 bytes of sense,
// and command status 1 (target status) for a non-GOOD status, 2 (underrun)
// for a short read, 4 (invalid) when no target has the LUN, else 0; a
// reply that carries a command status of its own reports that one.

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/platform/Device.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

struct PassthruRecord {
    bool big = false;
    std::vector<std::uint8_t> raw;  // the record as it arrived
    Lun lun{};
    std::uint8_t type = 0;
    std::uint16_t timeout = 0;
    std::uint32_t bufferSize = 0;
    std::uint32_t chunkSize = 0;  // big record only
    ScsiCommand command;
};

class RaidDriverDevice : public Device {
public:
    static constexpr std::uint32_t REGNEWD = 0x420Eu;  // the driver's rescan request

    void SetController(std::shared_ptr<ScsiTarget> controller) { m_controller = std::move(controller); }
    TargetMap& Targets() { return m_targets; }

    std::vector<PassthruRecord> Records() const;

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    int AnswerPassthru(bool big, std::uint8_t* record);

    std::shared_ptr<ScsiTarget> m_controller;
    TargetMap m_targets;
    std::vector<PassthruRecord> m_records;
};

}  // namespace Sim
