#pragma once

// The frame every feature page decoder runs, driven by the page's data:
// find the page, append its section, dump it with its registered layout,
// then annotate its flag members bit by bit. A decoder is one Page record
// handed to decodeFeaturePage; what sets a page apart is an option of its
// data, never a copy of the frame.
//
// Bounds: the page is looked up inside the reply's first 512 bytes (a reply
// that grew to a larger recorded size adds nothing), and only the bytes from
// the page's header to byte 511 are dumped or read: a member that does not
// lie wholly inside them is neither dumped nor annotated.

#include <cstdint>
#include <optional>
#include <span>

#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"

namespace FeaturePageFrame {

using DumpAnnotation::BitRow;
using DumpAnnotation::NodePtr;

// A known bit of a flag member: one node in either state, with its bit
// number (unsigned 8-bit), its state ("ATTR_NAME_BIT_VALUE" 1 or 0) and the
// meta value (metaName, value of that state).
constexpr BitRow flag(std::uint8_t bit, char const* metaName, char const* whenSet, char const* whenClear)
{
    return BitRow{bit, metaName, whenSet, whenClear, nullptr, nullptr, true, false};
}

// One annotated member of a page.
struct FlagMember {
    char const* name;    // as the layout names it
    std::uint8_t offset; // from the page header's first byte
    std::uint8_t width;  // bytes, read little-endian from the page itself
    // The known bits, annotated first, in this order.
    std::span<BitRow const> bits;
    // The bits whose set state has no known meaning, swept in ascending
    // order after the known bits: each set one gets a node (ATTR_NAME_FLAG,
    // ATTR_VALUE_FLAG_UNKNOWN) with the unknown-bit status. None when
    // sweepFirst > sweepLast.
    std::uint8_t sweepFirst = 1;
    std::uint8_t sweepLast = 0;
    // The member is annotated only while wPageLength exceeds this body
    // index; by default its own (offset - 4).
    std::optional<std::uint16_t> gate = std::nullopt;
    // Annotated whatever wPageLength says.
    bool ungated = false;
    // Annotated only while the byte at this offset of the page is non-zero
    // (besides the length test).
    std::optional<std::uint8_t> enabledBy = std::nullopt;
    // The member is an array of `entries` elements of `width` bytes each,
    // annotated one after another under its one node: only their order
    // tells the elements' nodes apart. An element outside the page's bytes
    // is skipped.
    std::uint8_t entries = 1;
    // The sweep stands among the known bits by bit number (the known bits
    // below sweepFirst, the sweep, then the other known bits) instead of
    // after them all.
    bool sweepInBitOrder = false;
    // The known bits' "ATTR_NAME_VALUE" is held as unsigned 32-bit.
    bool wideKnownBits = false;
    // A member read as a code: no bit nodes and no sweep; the member's own
    // map gains "ATTR_NAME_META_VALUE" = (meaningName, meaning(value)).
    char const* meaningName = nullptr;
    char const* (*meaning)(std::uint64_t) = nullptr;
};

// One page: its codes, the name its section shows, the registered layout it
// is dumped with (the two may differ) and its annotated members in order.
struct Page {
    std::uint8_t page;
    std::uint8_t subpage;
    char const* displayName;
    char const* layout;
    std::span<FlagMember const> members;
};

// The reply's bytes the decoders look at: the first 512 (fewer only when
// the buffer is smaller).
std::uint64_t pagesExtent(Operations::ReadDeviceDiagnosticInfo::FeaturePages const& pages);

// Runs the frame for `page` over the reply, appending its section to
// `root` when the reply holds the page. Answers whether it did. Sends
// nothing; cannot fail.
bool decodeFeaturePage(Operations::ReadDeviceDiagnosticInfo& reader,
                       Operations::ReadDeviceDiagnosticInfo::FeaturePages const& pages, NodePtr const& root,
                       Page const& page);

}  // namespace FeaturePageFrame
