#pragma once

// What a simulated RAID controller says of its connectors: the port tables
// of Sense Subsystem Information (66h) and the configured connector modes of
// Sense Controller Parameters (64h). Part of ArrayControllerDescription
// (SimulatedArrayController.h); the controller information answers
// (SimulatedControllerInformation.h) carry them. Images are built from the
// documented byte offsets; texts are written as given and padded with NUL
// bytes (put the blanks in the text to pad with blanks).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

// One connector. Its entries in the tables of its location (internal or
// external) at its position.
struct PortDescription {
    std::uint64_t phyMap = 0;            // PHYSICAL_PORT_INFO + 0
    std::string shortName;               // PHYSICAL_PORT_INFO + 8, 2 characters
    std::array<std::uint8_t, 8> sasAddress{};  // additional info + 0
    std::uint8_t connectionNumber = 0;   // additional info + 8
    std::uint8_t connectionMode = 0;     // + 9
    std::uint8_t modeSupport = 0;        // + 10
    std::uint8_t rateLimit = 0;          // + 11
    std::uint8_t flags = 0;              // + 12
    std::string longName;                // long connector name, 8 characters
    // Managed cable (external connectors only).
    std::uint32_t cableState = 0;        // + 0
    std::string cablePartNumber;         // + 4, 16 characters
    std::string cableRevision;           // + 20, 2 characters
    std::string cableSerialNumber;       // + 22, 16 characters
    std::uint16_t cableLength = 0;       // + 38
};

struct PortsDescription {
    std::vector<PortDescription> internal;    // at most 8 are written
    std::vector<PortDescription> external;    // at most 8 are written
    // The counts reported (offsets 492 and 493); default: the numbers described.
    std::optional<std::uint8_t> internalCount;
    std::optional<std::uint8_t> externalCount;
    std::uint32_t totalLength = 0;            // offset 704
    std::vector<std::uint8_t> connectorModes; // 64h offset 207, at most 16
};

// The connectors a described controller has unless a test says otherwise:
// internal 1I (phys 0-3) and 2I (phys 4-7), external 1E (phys 8-11) with a
// connected managed cable of 2 m; a subsystem structure of 2048 bytes.
PortsDescription StandardPorts();

// Writes the connectors into a 2048-byte Sense Subsystem Information image
// and the connector modes into a 512-byte Sense Controller Parameters image.
void PutPorts(std::vector<std::uint8_t>& subsystem, const PortsDescription& ports);
void PutConnectorModes(std::vector<std::uint8_t>& parameters, const PortsDescription& ports);

}  // namespace Sim
