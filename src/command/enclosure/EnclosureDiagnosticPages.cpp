#include "command/enclosure/EnclosureDiagnosticPages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/scsi/BigEndianFields.h"
#include "common/text/Conversion.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t RECEIVE_DIAGNOSTIC_RESULTS = 0x1C;

// Offset of the four revision bytes inside a descriptor, by type descriptor
// header; 0: that type carries no revision.
constexpr std::uint32_t REVISION_OFFSET[ReadEnclosureSubcomponentVersions2::VERSION_COUNT] = {
    0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 4, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0, 0};

void ConvertHeader(std::uint8_t* page)
{
    BigEndianFields::ToHostOrder<std::uint16_t>(page + 2);
    BigEndianFields::ToHostOrder<std::uint32_t>(page + 4);
}

}  // namespace

void AppendVersion(std::string& text, unsigned& count, std::string const& version)
{
    ++count;
    if (count > 1)
        text += ", ";
    text += '(';
    text += std::to_string(count);
    text += ") ";
    text += version;
}

bool ReadEnclosureConfigurationDiagnosticPage::sendCommand(SCSIDevice& device)
{
    // Allocation length 040Ch.
    std::uint8_t cdb[6] = {RECEIVE_DIAGNOSTIC_RESULTS, 0x01, 0x01, 0x04, 0x0C, 0x00};
    auto* page = reinterpret_cast<std::uint8_t*>(&m_page);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, page, sizeof m_page))
        return false;
    ConvertHeader(page);
    return true;
}

std::string ReadEnclosureConfigurationDiagnosticPage::getSEPRevisionLevel() const
{
    return Conversion::hexToVersion(reinterpret_cast<std::uint8_t const*>(&m_page) + 44, 4);
}

bool ReadEnclosureSubcomponentVersions2::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {RECEIVE_DIAGNOSTIC_RESULTS, 0x01, 0x07, 0x04, 0x08, 0x00};
    auto* page = reinterpret_cast<std::uint8_t*>(&m_page);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, page, sizeof m_page)) {
        m_received = 0;
        return false;
    }
    m_received = Transferred();
    ConvertHeader(page);
    return true;
}

bool ReadEnclosureSubcomponentVersions2::getEnclosureSubcomponentVersions(
    ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA& configuration, std::uint32_t configurationReceived)
{
    auto const* config = reinterpret_cast<std::uint8_t const*>(&configuration);
    auto const* page = reinterpret_cast<std::uint8_t const*>(&m_page);
    std::uint32_t const configEnd =
        std::min({configurationReceived, std::uint32_t{sizeof configuration},
                  std::uint32_t{configuration.wPageLength} + 4u});
    std::uint32_t const pageEnd =
        std::min({m_received, std::uint32_t{sizeof m_page}, std::uint32_t{m_page.wPageLength} + 4u});
    // The revision of the descriptor at `descriptor`: four bytes at `offset`
    // inside the descriptor's own text; bytes outside it or the page read as
    // nothing.
    auto revisionAt = [page, pageEnd](std::uint32_t descriptor, std::uint32_t offset) {
        std::uint32_t const end = std::min(pageEnd, descriptor + 4u + page[descriptor + 3]);
        std::uint8_t bytes[4] = {};
        for (std::uint32_t i = 0; i < 4 && descriptor + offset + i < end; ++i)
            bytes[i] = page[descriptor + offset + i];
        return Conversion::hexToVersion(bytes, 4);
    };

    for (auto& text : versions)
        text.clear();
    // The type descriptor headers of the primary enclosure follow its
    // enclosure descriptor; byte 10 counts them. Each type's overall
    // descriptor comes first, then one descriptor per element, each of the
    // length its byte 3 gives.
    std::uint32_t const headers = configEnd > 10 ? config[10] : 0;
    std::uint32_t const headerStart = configEnd > 11 ? 12u + config[11] : configEnd;
    std::uint32_t next = 8;  // the first overall descriptor
    for (std::uint32_t t = 0; t < VERSION_COUNT && t < headers; ++t) {
        std::uint32_t const header = headerStart + 4 * t;
        if (header + 1 >= configEnd || next + 4 > pageEnd)
            break;
        std::uint32_t const elements = config[header + 1];
        std::uint32_t const overall = next;
        next = overall + 4u + page[overall + 3];
        std::vector<std::uint32_t> descriptors;
        for (std::uint32_t k = 0; k < elements && next + 4 <= pageEnd; ++k) {
            descriptors.push_back(next);
            next += 4u + page[next + 3];
        }
        std::uint32_t const offset = REVISION_OFFSET[t];
        unsigned count = 0;
        if (offset != 0 && elements != 0) {
            if (page[overall + 3] != 0) {
                // The overall descriptor speaks for every element.
                std::string const version = revisionAt(overall, offset);
                if (!version.empty())
                    AppendVersion(versions[t], count, version);
            } else {
                for (std::uint32_t const descriptor : descriptors) {
                    std::string const version = revisionAt(descriptor, offset);
                    if (!version.empty())
                        AppendVersion(versions[t], count, version);
                }
            }
        }
        if (descriptors.size() < elements)
            break;
    }
    if (versions[6].empty())
        versions[6] = versions[12];
    else if (versions[12].empty())
        versions[12] = versions[6];
    return true;
}
