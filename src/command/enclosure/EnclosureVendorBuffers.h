#pragma once

// Vendor buffers of an enclosure processor read with READ BUFFER (mode
// 01h): the manufacturing inquiry of its subcomponents and of its expander
// chip, and the subcomponent NVRAM. Each read is true when the device call
// succeeded and the SCSI status is 0.

#include <array>
#include <cstdint>
#include <string>

#include "command/enclosure/EnclosureStructures.h"
#include "command/scsi/ScsiCommand.h"

// Buffer D0h, 164 bytes; the length at bytes 2-3 is converted.
class ReadEnclosureSubcomponentVersions : public ScsiCommand {
public:
    static constexpr std::size_t VERSION_COUNT = 7;

    explicit ReadEnclosureSubcomponentVersions(MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA& data)
        : m_data(data)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

    // Fills the version texts from the records read, one text per
    // subcomponent type 0 to 6, each "(1) v1, (2) v2...". Records that are
    // not subcomponent records (byte 0 other than 10h), carry no version or
    // name a type above 6 are skipped. Always true.
    bool getEnclosureSubcomponentVersions();

    // The version texts by subcomponent type.
    std::array<std::string, VERSION_COUNT> versions;

private:
    MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA& m_data;
};

// Buffer D0h, 24 bytes; the revision at bytes 20-23 is converted.
class ReadExpanderAsicRevision : public ScsiCommand {
public:
    explicit ReadExpanderAsicRevision(MANUFACTURING_DIAGNOSTIC_INQUIRY_ID& data) : m_data(data) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    MANUFACTURING_DIAGNOSTIC_INQUIRY_ID& m_data;
};

// Buffer `bufferId`, `length` bytes into the caller's buffer. A length
// above the 24-bit CDB field is refused unsent.
class ReadSEPSubComponentNVRAM : public ScsiCommand {
public:
    ReadSEPSubComponentNVRAM(std::uint8_t bufferId, std::uint8_t* buffer, std::uint32_t length)
        : m_bufferId(bufferId), m_buffer(buffer), m_length(length)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t m_bufferId;
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
};
