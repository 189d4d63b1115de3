#pragma once

// The commands adapter and device discovery sent to a node that did not
// answer GOOD: the serial number inquiry of a controller, its logical and
// physical unit reports. Discovery answers such a failure with a missing
// field or an empty list; this keeps what failed, by node, so that the
// layers above can record it with the device the node stands for.
//
// One failure per node and structure: a later failure replaces it, a later
// GOOD answer removes it. Safe to use from several threads.

#include <cstdint>
#include <string>
#include <vector>

namespace Interface {
namespace SysMod {
namespace Discovery {

struct DiscoveryFailure {
    // The structure the answer would have filled ("REPORT_PHYSICAL_LUNS").
    std::string structure;
    std::int32_t lowLevelStatus = 0;  // errno, driver or CSMI code; 0 once delivered
    std::uint16_t commandStatus = 0;  // the controller's status on the CISS road
    std::uint8_t scsiStatus = 0;
    std::vector<std::uint8_t> sense;  // the sense bytes that came back, undecoded
    // A short answer: the bytes that came and those a whole answer holds.
    std::uint32_t bytesReceived = 0;
    std::uint32_t bytesNeeded = 0;
};

void NoteDiscoveryFailure(const std::string& node, DiscoveryFailure failure);
void NoteDiscoverySuccess(const std::string& node, const std::string& structure);
// The node's failures in the order first noted.
std::vector<DiscoveryFailure> DiscoveryFailuresOf(const std::string& node);
// Forgets every node's failures (a report operation that ends leaves none).
void ForgetDiscoveryFailures();

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
