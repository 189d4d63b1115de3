/*
 * Turns one feature page of a controller's reply into a dump section with its flag bits explained.
 * decodeFeaturePage finds the page, lets the reader dump it by its layout, then reads each listed
 * member straight from the page's bytes and passes the value to annotate. That step writes either
 * a code's meaning or the known and unknown bits into the node the layout dump made, so the dump
 * must come first. No state outlives a call.
 */
#include "diagnostics/features/FeaturePageFrame.h"

#include <algorithm>
#include <optional>

#include "command/structures/DriveMap.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace FeaturePageFrame {

namespace {

namespace DM = Interface::DiagnosticMod::ArrayController;
namespace SM = Interface::StorageMod::ArrayController;

constexpr std::uint64_t PAGES_SIZE = sizeof(_SENSE_FEATURE);

char const BIT_VALUE[] = "ATTR_NAME_BIT_VALUE";

// The set bits of [first, last] of `value`, ascending, as unknown bits.
void sweepUnknownBits(NodePtr const& member, std::uint64_t value, std::uint8_t first, std::uint8_t last)
{
    // The counter is wider than the 8-bit limits, so it can pass any sweepLast and end the loop.
    // With first above last the body does not run.
    for (unsigned bit = first; bit <= last; ++bit) {
        BitRow const row{static_cast<std::uint8_t>(bit), DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_UNKNOWN, nullptr,
                         SM::ATTR_VALUE_STATUS_UNKNOWN_BIT_SET,  nullptr, true, false};
        // The row has no text for the clear state, so a clear bit leaves no node.
        DumpAnnotation::addBitNodes(member, value, std::span<BitRow const>(&row, 1));
    }
}

// The known bits of `rows` for `value`; their bit numbers unsigned 32-bit
// when `wide`.
void addKnownBits(NodePtr const& member, std::uint64_t value, std::span<BitRow const> rows, bool wide)
{
    // Both branches report the same bits; the wide one builds the nodes here so that the bit
    // number can be stored as 32-bit.
    if (!wide) {
        DumpAnnotation::addBitNodes(member, value, rows);
        return;
    }
    for (BitRow const& row : rows) {
        bool const isSet = ((value >> row.bit) & 1u) != 0;
        char const* const metaValue = isSet ? row.whenSet : row.whenClear;
        // A state without a text is not reported.
        if (metaValue == nullptr) {
            continue;
        }
        DumpAnnotation::AttributeMap extra;
        if (row.withBitValue) {
            extra[BIT_VALUE] = Core::AttributeValue(std::int32_t{isSet ? 1 : 0});
        }
        DumpAnnotation::addBitNode(member, Core::AttributeValue(std::uint32_t{row.bit}), row.metaName, metaValue,
                                   isSet ? row.statusWhenSet : row.statusWhenClear, extra);
    }
}

// One element's value annotated into the member's node.
void annotate(NodePtr const& node, std::uint64_t value, FlagMember const& member)
{
    // A member with a meaning function is a code, not a set of flags, so its bit tables and sweep
    // are passed over.
    if (member.meaning != nullptr) {
        DumpAnnotation::annotateMember(node, member.meaningName, member.meaning(value));
        return;
    }
    std::span<BitRow const> before = member.bits;
    std::span<BitRow const> after;
    if (member.sweepInBitOrder) {
        // Finds the first known bit at or above the sweep, which needs the table in ascending
        // order. Known bits 0, 1, 2, 6, 7 with a sweep from 3 split into 0 to 2 and 6 to 7.
        auto const split = std::find_if(member.bits.begin(), member.bits.end(),
                                        [&member](BitRow const& row) { return row.bit >= member.sweepFirst; });
        auto const count = static_cast<std::size_t>(split - member.bits.begin());
        before = member.bits.first(count);
        after = member.bits.subspan(count);
    }
    addKnownBits(node, value, before, member.wideKnownBits);
    sweepUnknownBits(node, value, member.sweepFirst, member.sweepLast);
    addKnownBits(node, value, after, member.wideKnownBits);
}

}  // namespace

std::uint64_t pagesExtent(Operations::ReadDeviceDiagnosticInfo::FeaturePages const& pages)
{
    // A missing buffer counts as zero bytes, which decodeFeaturePage then turns down as too short.
    return pages.get() == nullptr ? 0 : std::min<std::uint64_t>(pages.byteSize(), PAGES_SIZE);
}

bool decodeFeaturePage(Operations::ReadDeviceDiagnosticInfo& reader,
                       Operations::ReadDeviceDiagnosticInfo::FeaturePages const& pages, NodePtr const& root,
                       Page const& page)
{
    std::uint64_t const extent = pagesExtent(pages);
    if (extent < PAGES_SIZE) {
        return false;  // the lookup walks 512 bytes
    }
    auto const* const header = Schema::ArrayController::getSenseFeaturePage(pages, page.page, page.subpage);
    if (header == nullptr) {
        return false;
    }
    auto const* const entry = reinterpret_cast<unsigned char const*>(header);
    // The bytes from the page's header to the end of the 512.
    std::uint64_t const inside = extent - static_cast<std::uint64_t>(entry - DumpAnnotation::bytesOf(pages));

    NodePtr const section = DumpAnnotation::addStructure(root, page.displayName);
    reader.ProcessStructure(page.layout, entry, static_cast<unsigned long>(inside), section,
                            Operations::ReadDeviceDiagnosticInfo::DevicePtr());

    std::uint64_t length = 0;
    // If the length cannot be read it stays 0, which shuts out the gated members and leaves the
    // ungated ones.
    ReadStructureNumber(entry, inside, 2, 2, length);
    std::optional<CompositeIndex> members;  // made on the first look-up
    for (FlagMember const& member : page.members) {
        // Body indexes start after the 4 header bytes: offset 7 is index 3, so the page length
        // must be at least 4.
        std::uint64_t const gate = member.gate.value_or(static_cast<std::uint16_t>(member.offset - 4));
        if (!member.ungated && length <= gate) {
            continue;
        }
        std::uint64_t enable = 0;
        // An enabling byte outside the page's bytes counts as zero.
        if (member.enabledBy.has_value() && (!ReadStructureNumber(entry, inside, *member.enabledBy, 1, enable) || enable == 0)) {
            continue;
        }
        for (unsigned element = 0; element < member.entries; ++element) {
            std::uint64_t value = 0;
            if (!ReadStructureNumber(entry, inside, member.offset + std::uint64_t{element} * member.width, member.width,
                                     value)) {
                continue;
            }
            // Built after the layout dump has filled the section, and skipped altogether when no
            // member passes its tests.
            if (!members) {
                members.emplace(section);
            }
            annotate(members->find(member.name), value, member);
        }
    }
    // Reports that the page was there, even if no member was annotated.
    return true;
}

}  // namespace FeaturePageFrame
