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
    std::vector<std::uint8_t> sense;  // as the device returned it, undecoded
    // A short answer: the bytes that came and those a whole answer holds.
    std::uint32_t bytesReceived = 0;
    std::uint32_t bytesNeeded = 0;
};

enum class CSMIDiscoveryStage { PAIRING, TOPOLOGY };

// The section of the controller configuration request, which pairs a node
// with its adapter and alone gives the adapter's node, serial number and
// firmware and option ROM versions.
inline constexpr char CSMI_CONTROLLER_CONFIGURATION[] = "CSMI_CNTLR_CONFIG";

// Replaces what the stage found for the adapter (an empty list forgets it).
void KeepCSMIRequestFailures(const std::string& adapterBaseId, CSMIDiscoveryStage stage,
                             std::vector<CSMIRequestFailure> failures);

// Both stages' failures for the adapter, pairing first.
std::vector<CSMIRequestFailure> CSMIRequestFailuresOf(const std::string& adapterBaseId);

// Whether a controller configuration request failed when the adapter was
// last paired (it may have been the adapter's own): what that answer alone
// gives is then unknown.
bool CSMIConfigurationUnread(const std::string& adapterBaseId);

// Forgets every adapter's failures (a report operation that ends leaves
// none: the next one discovers its adapters again).
void ForgetCSMIRequestFailures();

}  // namespace SysMod
}  // namespace Core
