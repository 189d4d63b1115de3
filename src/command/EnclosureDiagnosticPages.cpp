/*
 * Reads two SES diagnostic pages and turns the revision bytes in them into version texts. Both
 * pages must have been read before getEnclosureSubcomponentVersions runs: it takes the element
 * count of each type from the configuration page and the descriptors from the element descriptor
 * page, moving through the two in step.
 */
#include "command/EnclosureDiagnosticPages.h"

#include <cstring>

#include "command/BigEndianFields.h"
#include "common/Conversion.h"

using Interface::SysMod::Command::TRANSFER_TYPE_IN;

namespace {

// Bound for the positions computed while walking either page; 1032 is 0408h, the allocation length
// in the second CDB.
constexpr std::uint32_t PAGE_BYTES = 1032;
constexpr std::uint8_t RECEIVE_DIAGNOSTIC_RESULTS = 0x1C;

// Offset of the four revision bytes inside a descriptor, by type descriptor
// header; 0: that type carries no revision.
constexpr std::uint32_t REVISION_OFFSET[ReadEnclosureSubcomponentVersions2::VERSION_COUNT] = {
    0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 4, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0, 0};

// Converts in place, so it must run once per successful read: on a little-endian host a second
// pass would swap the fields back.
void ConvertHeader(std::uint8_t* page)
{
    BigEndianFields::ToHostOrder<std::uint16_t>(page + 2);
    BigEndianFields::ToHostOrder<std::uint32_t>(page + 4);
}

}  // namespace

void AppendVersion(std::string& text, unsigned& count, std::string const& version)
{
    // Counting first gives the first entry number 1 and no separator, as in "(1) 1.10, (2) 1.12".
    ++count;
    if (count > 1)
        text += ", ";
    text += "(" + std::to_string(count) + ") " + version;
}

bool ReadEnclosureConfigurationDiagnosticPage::sendCommand(SCSIDevice& device)
{
    // Allocation length 040Ch.
    std::uint8_t cdb[6] = {RECEIVE_DIAGNOSTIC_RESULTS, 0x01, 0x01, 0x04, 0x0C, 0x00};
    auto* page = reinterpret_cast<std::uint8_t*>(&m_page);
    if (!SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_IN, page, sizeof m_page))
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
    if (!SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_IN, page, sizeof m_page))
        return false;
    ConvertHeader(page);
    return true;
}

bool ReadEnclosureSubcomponentVersions2::getEnclosureSubcomponentVersions(
    ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA& configuration)
{
    auto const* config = reinterpret_cast<std::uint8_t const*>(&configuration);
    auto const* page = reinterpret_cast<std::uint8_t const*>(&m_page);
    // The four revision bytes at `position`, those beyond the page read as 0.
    auto revisionAt = [page](std::uint32_t position) {
        std::uint8_t bytes[4] = {};
        for (std::uint32_t i = 0; i < 4 && position + i < PAGE_BYTES; ++i)
            bytes[i] = page[position + i];
        return Conversion::hexToVersion(bytes, 4);
    };

    // AppendVersion adds to existing text and the last step tests for empty texts, so results of
    // an earlier call must go first.
    for (auto& text : versions)
        text.clear();
    // The type descriptor headers of the primary enclosure follow its
    // enclosure descriptor; byte 10 counts them.
    std::uint32_t const headers = config[10];
    // The enclosure descriptor starts at byte 8 and its length byte does not count its own first
    // four bytes: a length of 36 puts the first type header at 48.
    std::uint32_t const headerStart = 12u + config[11];
    std::uint32_t overall = 8;  // the first overall descriptor
    for (std::uint32_t t = 0; t < VERSION_COUNT && t < headers; ++t) {
        std::uint32_t const header = headerStart + 4 * t;
        // Running off either page ends the walk but keeps the texts found so far.
        if (header + 1 >= PAGE_BYTES || overall + 3 >= PAGE_BYTES)
            break;
        std::uint32_t const elements = config[header + 1];
        std::uint32_t const overallLength = page[overall + 3];
        std::uint32_t const firstElement = overall + 4 + overallLength;
        if (firstElement + 3 >= PAGE_BYTES)
            break;
        // The first element's length serves as the stride for all elements of this type.
        std::uint32_t const elementLength = page[firstElement + 3];
        std::uint32_t const offset = REVISION_OFFSET[t];
        unsigned count = 0;
        if (offset != 0 && elements != 0 && (overallLength != 0 || elementLength != 0)) {
            // A non-empty overall descriptor speaks for the whole type; the single elements are
            // read only when its length is 0.
            if (overallLength != 0) {
                std::string const version = revisionAt(overall + offset);
                if (!version.empty())
                    AppendVersion(versions[t], count, version);
            } else {
                for (std::uint32_t k = 0; k < elements; ++k) {
                    // With the first element at 12, length 28 and offset 4, element 1 has its
                    // revision at 12 + 32 + 4 = 48.
                    std::uint32_t const position = firstElement + k * (elementLength + 4) + offset;
                    if (position >= PAGE_BYTES)
                        break;
                    std::string const version = revisionAt(position);
                    if (!version.empty())
                        AppendVersion(versions[t], count, version);
                }
            }
        }
        // Needed for types without a revision too, or later types would be read from the wrong
        // place. Three elements of length 28 starting at 12 put the next overall descriptor at
        // 108.
        overall = firstElement + elements * (elementLength + 4);
    }
    // Entries 6 and 12 fill in for each other: if just one has text, both end up with it; if both
    // have text, neither changes.
    if (versions[6].empty())
        versions[6] = versions[12];
    else if (versions[12].empty())
        versions[12] = versions[6];
    return true;
}
