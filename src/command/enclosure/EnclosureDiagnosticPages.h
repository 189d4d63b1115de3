#pragma once

// The SES Configuration (01h) and Element Descriptor (07h) pages, read with
// RECEIVE DIAGNOSTIC RESULTS into the caller's record (1036 and 1032 bytes,
// the allocation lengths asked for), and the version texts found in them. Each read is true when the device call
// succeeded and the SCSI status is 0; the page length and generation code
// are then in host order.

#include <array>
#include <string>

#include "command/enclosure/EnclosureStructures.h"
#include "command/scsi/ScsiCommand.h"

class ReadEnclosureConfigurationDiagnosticPage : public ScsiCommand {
public:
    explicit ReadEnclosureConfigurationDiagnosticPage(ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA& page)
        : m_page(page)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

    // The product revision level of the primary enclosure descriptor (bytes
    // 44-47), keeping only its digits and dots.
    std::string getSEPRevisionLevel() const;

private:
    ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA& m_page;
};

class ReadEnclosureSubcomponentVersions2 : public ScsiCommand {
public:
    static constexpr std::size_t VERSION_COUNT = 22;

    explicit ReadEnclosureSubcomponentVersions2(ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE& page) : m_page(page) {}
    bool sendCommand(SCSIDevice& device) override;

    // Fills the version texts from the element descriptors, one text per
    // type descriptor header of the primary enclosure (at most 22), each
    // "(1) v1, (2) v2...". Each page is read only inside its page length
    // (plus its 4-byte header) and the bytes its answer brought
    // (`configurationReceived` for the configuration page); each descriptor
    // is walked at its own length and a revision is read only inside its
    // descriptor. Always true.
    bool getEnclosureSubcomponentVersions(
        ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA& configuration,
        std::uint32_t configurationReceived = sizeof(ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA));

    // The version texts by type descriptor header.
    std::array<std::string, VERSION_COUNT> versions;

private:
    ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE& m_page;
    // The bytes the last read brought; the whole record until one is sent.
    std::uint32_t m_received = sizeof(ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE);
};

// Appends "(k) version" to `text`, with ", " before every entry but the
// first; `count` counts the entries of that text.
void AppendVersion(std::string& text, unsigned& count, std::string const& version);
