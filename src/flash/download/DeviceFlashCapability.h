#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "flash/download/FlashCapability.h"

// The capability classes the device flash operations (tape, enclosure
// processor, drive, deferred update) share, and the WRITE BUFFER mode tree
// they build from them. Every class takes one value with the absolute
// action; each call builds new nodes.
namespace Flash {

// ATTR_NAME_BUFFER_ADDRESS (numeric, open): one empty-text instance.
CapabilityPtr BufferAddressClass(char const* name);

// ATTR_NAME_BUFFER_SIZE (numeric, open) with ATTR_NAME_MAXIMUM_VALUE
// `maximum`: one empty-text instance.
CapabilityPtr BufferSizeClass(char const* name, std::string const& maximum);

// ATTR_NAME_SCSI_WRITE_BUFFER_ID (numeric, open), maximum "255": the one
// instance u8 0, default and current.
CapabilityPtr BufferIdClass(char const* name);

// A transfer-size class `name` (numeric, open) with ATTR_NAME_MAXIMUM_VALUE
// `maximum` and one u32 instance `byDefault`, default and current.
CapabilityPtr TransferSizeClass(std::string const& name, std::string const& maximum, std::uint32_t byDefault);

// One mode of a WRITE BUFFER mode tree (or of a DOWNLOAD MICROCODE
// subcommand tree): its value and how the mode sends the image.
struct DownloadMode {
    enum Kind { SEGMENTED, WHOLE, NO_DATA };
    std::uint8_t value = 0;
    Kind kind = SEGMENTED;
    // The instance is flagged default and current.
    bool isDefault = false;
};

// How the instances of a mode tree are furnished.
struct DownloadModeTreeParts {
    char const* modeName = nullptr;          // the class's attribute name
    char const* modeInstanceType = nullptr;  // string or numeric
    // Hung below every mode that takes data, after the transfer size; null
    // when the tree keeps it at its root instead.
    CapabilityPtr bufferAddress;
    // A new transfer-size class, first child of every segmented mode.
    std::function<CapabilityPtr()> transferSize;
    char const* bufferSizeName = nullptr;
    // The buffer-size maximum below a segmented mode and below a mode that
    // sends the whole image in one command.
    std::string segmentedMaximum;
    std::string wholeMaximum;
};

// The mode class (closed range) with one u8 instance per mode, in order.
// Children of a mode that takes data, in order: the transfer-size class
// (segmented modes only), the buffer-address class (when given), a
// buffer-size class of its own. A mode without data has no children.
CapabilityPtr DownloadModeClass(DownloadModeTreeParts const& parts, std::span<DownloadMode const> modes);

} // namespace Flash
