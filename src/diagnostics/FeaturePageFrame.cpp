/*
 * Decodes one feature page, described by a Page record, from a Sense Feature reply into a section
 * of the dump. decodeFeaturePage checks the reply's extent, finds the page, has the reader dump
 * its members and then annotates the flag members bit by bit. The dump has to come first, because
 * the annotations hang on member nodes looked up in the finished section.
 */
#include "diagnostics/FeaturePageFrame.h"

#include <algorithm>

#include "command/DriveMap.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/ArrayController.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"

namespace FeaturePageFrame {

namespace {

namespace DM = Interface::DiagnosticMod::ArrayController;
namespace SM = Interface::StorageMod::ArrayController;

constexpr std::uint64_t PAGES_SIZE = sizeof(_SENSE_FEATURE);

// The set bits of [first, last] of `value`, ascending, as unknown bits.
void sweepUnknownBits(NodePtr const& member, std::uint64_t value, std::uint8_t first, std::uint8_t last)
{
    for (unsigned bit = first; bit <= last; ++bit) {
        // The null clear text makes addBitNodes skip bits that are 0.
        BitRow const row{static_cast<std::uint8_t>(bit), DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_UNKNOWN, nullptr,
                         SM::ATTR_VALUE_STATUS_UNKNOWN_BIT_SET,  nullptr, true, false};
        DumpAnnotation::addBitNodes(member, value, std::span<BitRow const>(&row, 1));
    }
}

}  // namespace

std::uint64_t pagesExtent(Operations::ReadDeviceDiagnosticInfo::FeaturePages const& pages)
{
    // An absent reply counts as 0 bytes, and a longer one is cut to the structure's size.
    return pages.get() == nullptr ? 0 : std::min<std::uint64_t>(pages.byteSize(), PAGES_SIZE);
}

void decodeFeaturePage(Operations::ReadDeviceDiagnosticInfo& reader,
                       Operations::ReadDeviceDiagnosticInfo::FeaturePages const& pages, NodePtr const& root,
                       Page const& page)
{
    std::uint64_t const extent = pagesExtent(pages);
    if (extent < PAGES_SIZE) {
        return;  // the lookup walks 512 bytes
    }
    auto const* const header = Schema::ArrayController::getSenseFeaturePage(pages, page.page, page.subpage);
    if (header == nullptr) {
        return;
    }
    auto const* const entry = reinterpret_cast<unsigned char const*>(header);
    // The bytes from the page's header to the end of the 512.
    std::uint64_t const inside = extent - static_cast<std::uint64_t>(entry - DumpAnnotation::bytesOf(pages));

    NodePtr const section = DumpAnnotation::addStructure(root, page.displayName);
    // A page starting at offset 100 has 412 bytes left to dump from. With the empty device
    // pointer, no controller is consulted about withheld members.
    reader.ProcessStructure(page.layout, entry, static_cast<unsigned long>(inside), section,
                            Operations::ReadDeviceDiagnosticInfo::DevicePtr());

    std::uint64_t length = 0;
    // A length of 0 lets no member through, since no gate is below 0.
    ReadStructureNumber(entry, inside, 2, 2, length);
    for (FlagMember const& member : page.members) {
        // Without a gate of its own, a member is gated by its offset less the 4 leading bytes that
        // the page length leaves out. A member at offset 6 has gate 2, so a length of 2 skips it
        // and 3 admits it.
        std::uint64_t const gate = member.gate.value_or(static_cast<std::uint16_t>(member.offset - 4));
        std::uint64_t value = 0;
        if (length <= gate || !ReadStructureNumber(entry, inside, member.offset, member.width, value)) {
            continue;
        }
        NodePtr const node = Operations::ReadDeviceDiagnosticInfo::findComposite(section, member.name);
        DumpAnnotation::addBitNodes(node, value, member.bits);
        // Runs after the member's known bits, so the unknown ones follow them in the report.
        sweepUnknownBits(node, value, member.sweepFirst, member.sweepLast);
    }
}

}  // namespace FeaturePageFrame
