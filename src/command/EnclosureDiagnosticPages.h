#pragma once

// The SES Configuration (01h) and Element Descriptor (07h) pages, read with
// RECEIVE DIAGNOSTIC RESULTS into the caller's record (1032 bytes), and the
// version texts found in them. Each read is true when the device call
// succeeded and the SCSI status is 0; the page length and generation code
// are then in host order.

#include <array>
#include <string>

#include "command/EnclosureStructures.h"
#include "command/ScsiCommand.h"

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
    // "(1) v1, (2) v2...". Reads only bytes inside both pages; always true.
    bool getEnclosureSubcomponentVersions(ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA& configuration);

    // The version texts by type descriptor header.
    std::array<std::string, VERSION_COUNT> versions;

private:
    ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE& m_page;
};

// Appends "(k) version" to `text`, with ", " before every entry but the
// first; `count` counts the entries of that text.
void AppendVersion(std::string& text, unsigned& count, std::string const& version);
