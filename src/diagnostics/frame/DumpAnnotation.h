#pragma once

// Annotations of dumped members: what a visit adds to the member nodes that
// ProcessStructure made, after the dump. Each call annotates the node it is
// given; a node found by findComposite for a member the dump left out
// belongs to no tree, so its annotations go nowhere. Tables of flag bits are
// data (BitRow) walked by one function.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "command/structures/DriveMap.h"
#include "core/attributes/AttributeValue.h"
#include "diagnostics/frame/DumpTree.h"

namespace DumpAnnotation {

using DumpTree::AttributeMap;
using DumpTree::NodePtr;

// One reported bit of a flag member: its meta value when set and, when
// `whenClear` is not null, when clear (a bit without one gets a node only
// while set); the status of each state, null for none. A null meta name
// leaves the node without a meta value; `withBitValue` adds
// "ATTR_NAME_BIT_VALUE" (signed 32-bit, 1 set, 0 clear); `wideValue` writes
// the bit number as an unsigned 16-bit "ATTR_NAME_VALUE" instead of 8-bit.
struct BitRow {
    std::uint8_t bit = 0;
    char const* metaName = nullptr;
    char const* whenSet = nullptr;
    char const* whenClear = nullptr;
    char const* statusWhenSet = nullptr;
    char const* statusWhenClear = nullptr;
    bool withBitValue = false;
    bool wideValue = false;
};

// One code of a code member and its meta value.
struct CodeRow {
    std::uint64_t code = 0;
    char const* metaName = nullptr;
    char const* metaValue = nullptr;
};

// A command's buffer as bytes.
template <class Buffer>
unsigned char const* bytesOf(Buffer const& buffer)
{
    return reinterpret_cast<unsigned char const*>(buffer.get());
}

// The little-endian number of `width` bytes at `offset` of a command's
// buffer; 0 when it does not lie wholly inside the buffer.
template <class Buffer>
std::uint64_t numberAt(Buffer const& buffer, std::uint64_t offset, std::uint64_t width)
{
    std::uint64_t value = 0;
    if (!ReadStructureNumber(bytesOf(buffer), buffer.byteSize(), offset, width, value)) {
        return 0;
    }
    return value;
}

// The pair a meta value holds: (meta name, value).
Core::Attribute meta(char const* name, Core::AttributeValue value);

// Sets one entry in the node's attribute map (kept otherwise).
void set(NodePtr const& node, char const* key, Core::AttributeValue const& value);

// "ATTR_NAME_META_VALUE" = `pair` and, when not null, "ATTR_NAME_STATUS".
void setMeta(NodePtr const& node, Core::Attribute const& pair, char const* status = nullptr);

// The member form of a code: the node's map (an empty one when its value
// holds none) gains "ATTR_NAME_META_VALUE" = (metaName, valueText) unless
// metaName is null, and "ATTR_NAME_STATUS" = status unless status is null;
// its other entries stay. Either entry is written without the other.
void annotateMember(NodePtr const& node, char const* metaName, std::string valueText,
                    char const* status = nullptr);

// The meta value of the row whose code is `code`; nothing when no row has it.
void setCodeMeta(NodePtr const& node, std::uint64_t code, std::span<CodeRow const> rows);

// One "ATTR_NAME_BIT_POSITION" node per row that reports `value`'s bit in
// its present state, in row order: "ATTR_NAME_VALUE" the bit (unsigned
// 8-bit), "ATTR_NAME_META_VALUE" (unless the row's meta name is null) and,
// where the row gives one, "ATTR_NAME_STATUS". A row whose meta value for
// the present state is null gives no node.
void addBitNodes(NodePtr const& member, std::uint64_t value, std::span<BitRow const> rows);

// One "ATTR_NAME_BIT_POSITION" node appended to `member`: "ATTR_NAME_VALUE"
// = number (in the kind given), "ATTR_NAME_META_VALUE" = (metaName,
// metaValue) unless metaName is null, "ATTR_NAME_STATUS" unless status is
// null, plus the entries of `extra`. Answers the node.
NodePtr addBitNode(NodePtr const& member, Core::AttributeValue const& number, char const* metaName,
                   std::string metaValue, char const* status = nullptr,
                   AttributeMap extra = AttributeMap());

// One "ATTR_NAME_BIT_POSITION" node per set bit of the drive map `bytes`
// (`length` bytes, drive n at bit n mod 8 of byte n div 8), ascending:
// "ATTR_NAME_VALUE" the drive number (unsigned 16-bit) and
// "ATTR_NAME_ASSOCIATION" its deviceNumberAssociationBig. Drive numbers
// past 65535 are not reported.
void addDriveMapNodes(NodePtr const& member, unsigned char const* bytes, std::uint64_t length);

// An "ATTR_NAME_INDEX" node: "ATTR_NAME_VALUE" = index (unsigned 16-bit),
// "ATTR_NAME_ASSOCIATION" = the drive `associated` names, plus the entries
// of `extra` (a meta value, a status). Answers the node.
NodePtr addIndexNode(NodePtr const& member, std::uint16_t index, std::uint16_t associated,
                     AttributeMap extra = AttributeMap());
// The same with the association given whole (logicalDriveAssociation,
// deviceNumberAssociationSmall, ...).
NodePtr addIndexNode(NodePtr const& member, std::uint16_t index, DumpTree::Selector association,
                     AttributeMap extra = AttributeMap());

// A member the visit builds for data outside the registered layout,
// appended to `structure`: "ATTR_NAME_TYPE" = type ("BYTE []", "WORD []"),
// "ATTR_NAME_SIZE" (unsigned 64-bit), "ATTR_NAME_OFFSET" (unsigned 16-bit),
// "ATTR_NAME_NAME" and "ATTR_NAME_VALUE" = the elements rendered as the
// registry renders numbers ("0x.." joined by blanks). Answers the node.
NodePtr addPseudoMember(NodePtr const& structure, char const* type, std::uint64_t size, std::uint16_t offset,
                        char const* name, std::string value);
// The same with the offset in the number kind the caller gives, or without
// "ATTR_NAME_OFFSET" when `offset` is empty.
NodePtr addPseudoMember(NodePtr const& structure, char const* type, std::uint64_t size,
                        std::optional<Core::AttributeValue> const& offset, char const* name, std::string value);

// A member of a structure built by hand, without an offset: "ATTR_NAME_TYPE",
// "ATTR_NAME_SIZE" (in the number kind the caller gives), "ATTR_NAME_NAME"
// and "ATTR_NAME_VALUE". Answers the node.
NodePtr addHandMember(NodePtr const& parent, char const* type, Core::AttributeValue const& size, char const* name,
                      std::string value);

// An array member of a structure built by hand: "ATTR_NAME_MEMBER_STRUCTURE"
// {"ATTR_NAME_TYPE": type, "ATTR_NAME_NAME": name}, and one of its
// instances: "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE" {"ATTR_NAME_OFFSET": 0
// (unsigned 64-bit)}. Each answers the node appended.
NodePtr addHandArray(NodePtr const& parent, char const* type, char const* name);
NodePtr addHandInstance(NodePtr const& array);

// A section "ATTR_NAME_STRUCTURE" {"ATTR_NAME_NAME": name} appended to
// `parent`: the node a structure dump fills (ProcessStructure) or a
// structure built by hand holds its pseudo-members in. Answers it.
NodePtr addStructure(NodePtr const& parent, char const* name);

// One member of a failure record: "ATTR_NAME_ERROR" {"ATTR_NAME_TYPE": type,
// "ATTR_NAME_NAME": name, "ATTR_NAME_VALUE": value} appended to the
// record's section. Answers it.
NodePtr addErrorMember(NodePtr const& section, char const* type, char const* name, std::string const& value);

// The decimal text of a number: digits only, "0" for zero.
std::string decimalText(std::uint64_t value);

}  // namespace DumpAnnotation
