#pragma once

// The control node of a simulated aacraid adapter. It answers FIBs
// (adapter information with the options word set, supplementary adapter
// information with the virtual device's bus, target and LUN), raw SRBs by
// handing the CDB to the target at the SRB's bus, target and LUN (none
// there: SRB status 20h, selection timeout), the driver revision check,
// and adapter resets. The FIBs, SRBs and resets received are kept while
// recording is on (SetCommandRecording).

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "sim/platform/Device.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

struct SrbRecord {
    std::vector<std::uint8_t> raw;  // the request (its count bytes) as it arrived
    std::uint32_t channel = 0;
    std::uint32_t id = 0;
    std::uint32_t lun = 0;
    std::uint32_t flags = 0;
    ScsiCommand command;
};

class AacDevice : public Device {
public:
    void AddTarget(std::uint8_t bus, std::uint8_t target, std::uint8_t lun, std::shared_ptr<ScsiTarget> device);
    void SetAdapterOptions(std::uint32_t options) { m_options = options; }
    void SetVirtualDevice(std::uint16_t bus, std::uint16_t target, std::uint16_t lun);
    void SetRevision(std::uint8_t major, std::uint8_t minor, std::uint8_t dash, std::uint32_t build);
    // The revision check fails with `error` (0: answers again).
    void FailRevisionCheck(int error) { m_revisionError = error; }
    // The SRB status answered with the next requests (then 1, success).
    void SetSrbStatus(std::uint8_t status) { m_srbStatus = status; }

    std::vector<SrbRecord> Srbs() const { return m_srbs; }
    std::vector<std::uint16_t> FibCommands() const { return m_fibCommands; }
    std::vector<std::uint8_t> Resets() const { return m_resets; }

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    int AnswerSrb(std::uint8_t* buffer);

    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, std::shared_ptr<ScsiTarget>> m_targets;
    std::uint32_t m_options = 0;
    std::uint16_t m_virtual[3] = {};
    std::uint8_t m_revision[12] = {};
    std::uint8_t m_srbStatus = 1;
    int m_revisionError = 0;
    std::vector<SrbRecord> m_srbs;
    std::vector<std::uint16_t> m_fibCommands;
    std::vector<std::uint8_t> m_resets;
};

}  // namespace Sim
