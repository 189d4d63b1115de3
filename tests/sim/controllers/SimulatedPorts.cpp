/*
 * Writes described connectors into the byte images of two controller answers. PutPorts stores the
 * counts and total length, then has PutLocation fill the parallel tables of each location, where a
 * connector's position in its list selects its entry in every table. PutConnectorModes fills a
 * separate image. Images are written in place and never resized, so the caller must supply them
 * large enough, and zeroed where unwritten bytes should read as NUL.
 */
#include "sim/controllers/SimulatedPorts.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::size_t CONNECTORS = 8;
constexpr std::size_t INTERNAL_COUNT = 492;
constexpr std::size_t EXTERNAL_COUNT = 493;
// In the paired offsets, element 0 is the internal table and element 1 the external one;
// PutLocation's `location` is this index.
constexpr std::size_t PORT_INFO[] = {496, 592};           // 12 bytes each
constexpr std::size_t TOTAL_LENGTH = 704;
constexpr std::size_t ADDITIONAL_INFO[] = {708, 964};     // 32 bytes each
constexpr std::size_t MANAGED_CABLE = 1260;               // external only, 40 bytes each
constexpr std::size_t LONG_NAMES[] = {1584, 1648};        // 8 bytes each
constexpr std::size_t CONNECTOR_MODES = 207;
constexpr std::size_t CONNECTOR_MODE_COUNT = 16;

void PutText(std::vector<std::uint8_t>& image, std::size_t offset, const std::string& text, std::size_t width)
{
    // Longer text is cut at `width`. Shorter text leaves the remaining bytes as they were, so NUL
    // padding comes from the image's initial zeros.
    std::copy_n(text.begin(), std::min(text.size(), width), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutLocation(std::vector<std::uint8_t>& image, const std::vector<PortDescription>& ports, std::size_t location)
{
    // The tables have room for eight entries, and a ninth would run into whatever follows: eight
    // internal entries of 12 bytes from 496 end at 592, where the external table starts.
    for (std::size_t index = 0; index < std::min(ports.size(), CONNECTORS); ++index) {
        const PortDescription& port = ports[index];
        // For the second external connector (index 1) the entries start at 592 + 12 = 604, 964 +
        // 32 = 996, 1648 + 8 = 1656 and, for the cable, 1260 + 40 = 1300.
        const std::size_t info = PORT_INFO[location] + 12 * index;
        PutLE(image.data(), info, port.phyMap, 8);
        PutText(image, info + 8, port.shortName, 2);
        const std::size_t additional = ADDITIONAL_INFO[location] + 32 * index;
        std::copy(port.sasAddress.begin(), port.sasAddress.end(), image.begin() + static_cast<std::ptrdiff_t>(additional));
        image[additional + 8] = port.connectionNumber;
        image[additional + 9] = port.connectionMode;
        image[additional + 10] = port.modeSupport;
        image[additional + 11] = port.rateLimit;
        image[additional + 12] = port.flags;
        PutText(image, LONG_NAMES[location] + 8 * index, port.longName, 8);
        // Only external connectors have a cable table, so cable fields set on an internal one are
        // not written.
        if (location == 1) {
            const std::size_t cable = MANAGED_CABLE + 40 * index;
            PutLE(image.data(), cable, port.cableState, 4);
            PutText(image, cable + 4, port.cablePartNumber, 16);
            PutText(image, cable + 20, port.cableRevision, 2);
            PutText(image, cable + 22, port.cableSerialNumber, 16);
            PutLE(image.data(), cable + 38, port.cableLength, 2);
        }
    }
}

}  // namespace

PortsDescription StandardPorts()
{
    // The three connectors differ in phy mask, name and last address byte; fields not set here
    // keep their defaults, such as an empty long name.
    auto port = [](std::uint64_t phys, const char* name, std::uint8_t last) {
        PortDescription described;
        described.phyMap = phys;
        described.shortName = name;
        described.sasAddress = {0x50, 0x0C, 0xA0, 0x00, 0x01, 0x02, 0x03, last};
        return described;
    };
    PortsDescription ports;
    ports.internal = {port(0x00F, "1I", 0x10), port(0x0F0, "2I", 0x14)};
    PortDescription external = port(0xF00, "1E", 0x18);
    external.cableState = 0x00000001;  // connected
    external.cablePartNumber = "CBL-SIM-2M";
    external.cableRevision = "A1";
    external.cableSerialNumber = "CB000123";
    external.cableLength = 200;
    ports.external = {external};
    ports.totalLength = 2048;
    return ports;
}

void PutPorts(std::vector<std::uint8_t>& subsystem, const PortsDescription& ports)
{
    // The reported count is independent of the entries written: an override of 5 with two
    // connectors stores 5 but fills two entries, and ten connectors without an override store 10
    // but fill eight.
    subsystem[INTERNAL_COUNT] = ports.internalCount.value_or(static_cast<std::uint8_t>(ports.internal.size()));
    subsystem[EXTERNAL_COUNT] = ports.externalCount.value_or(static_cast<std::uint8_t>(ports.external.size()));
    PutLE(subsystem.data(), TOTAL_LENGTH, ports.totalLength, 4);
    PutLocation(subsystem, ports.internal, 0);
    PutLocation(subsystem, ports.external, 1);
}

void PutConnectorModes(std::vector<std::uint8_t>& parameters, const PortsDescription& ports)
{
    // At most 16 modes are copied, to bytes 207 to 222; with fewer, the remaining bytes keep their
    // previous content.
    std::copy_n(ports.connectorModes.begin(), std::min(ports.connectorModes.size(), CONNECTOR_MODE_COUNT),
                parameters.begin() + static_cast<std::ptrdiff_t>(CONNECTOR_MODES));
}

}  // namespace Sim
