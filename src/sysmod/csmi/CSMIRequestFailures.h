#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core {
namespace SysMod {

// The CSMI requests that failed when an adapter was last discovered: its
// own requests (controller configuration, driver information, controller
// status) while adapters were paired with the control node, and those of
// the walk of its SAS topology (phy information, the INQUIRY that tells a
// drive), kept per adapter (its Device Base ID) until the next discovery
// of the same kind replaces them. What storage shows on the adapter.
struct CSMIRequestFailure {
    std::string request;  // the section the answer fills ("CSMI_PHY_INFO")
    std::string unit;     // "SAS address 500C0F...", empty for the adapter itself
    std::int32_t lowLevelStatus = 0;  // the ioctl's errno, else the CSMI return code
    std::uint8_t scsiStatus = 0;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
};

enum class CSMIDiscoveryStage { PAIRING, TOPOLOGY };

// Replaces what the stage found for the adapter (an empty list forgets it).
void KeepCSMIRequestFailures(const std::string& adapterBaseId, CSMIDiscoveryStage stage,
                             std::vector<CSMIRequestFailure> failures);

// Both stages' failures for the adapter, pairing first.
std::vector<CSMIRequestFailure> CSMIRequestFailuresOf(const std::string& adapterBaseId);

// The sense key, ASC and ASCQ of fixed (70h/71h) or descriptor (72h/73h)
// sense data into the failure; nothing for another format or too few bytes.
void TakeSense(const std::uint8_t* sense, std::uint32_t length, CSMIRequestFailure& failure);

}  // namespace SysMod
}  // namespace Core
