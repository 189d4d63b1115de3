/*
 * Writes the report's annotations onto dump tree nodes. Some functions change an existing node by
 * copying its attribute map, editing the copy and storing it back; others append child nodes for
 * bits, drives, indexes or extra members through DumpTree::appendNode. The editing functions
 * dereference their node and so need one, while the appending functions accept an empty parent and
 * then attach nothing.
 */
#include "diagnostics/DumpAnnotation.h"

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpAssociations.h"

namespace DumpAnnotation {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;

Core::Attribute meta(char const* name, Core::AttributeValue const& value)
{
    return Core::Attribute(std::string(name), value);
}

void set(NodePtr const& node, char const* key, Core::AttributeValue const& value)
{
    // A copy, so entries under other keys survive; a node whose value holds no map starts from an
    // empty one.
    AttributeMap attributes = DumpTree::attributesOf(*node);
    attributes[key] = value;
    node->second = Core::AttributeValue(attributes);
}

// With a null status, a status the node already has is kept, not cleared.
void setMeta(NodePtr const& node, Core::Attribute const& pair, char const* status)
{
    AttributeMap attributes = DumpTree::attributesOf(*node);
    attributes[Tree::ATTR_NAME_META_VALUE] = Core::AttributeValue(pair);
    if (status != nullptr) {
        attributes[Tree::ATTR_NAME_STATUS] = Core::AttributeValue(status);
    }
    node->second = Core::AttributeValue(attributes);
}

// The first row with the code wins, and a code found in no row leaves the node as it was.
void setCodeMeta(NodePtr const& node, std::uint64_t code, std::span<CodeRow const> rows)
{
    for (CodeRow const& row : rows) {
        if (row.code == code) {
            setMeta(node, meta(row.metaName, Core::AttributeValue(row.metaValue)));
            return;
        }
    }
}

// Row bits must stay below 64, the width of value. With value 0x05, a row for bit 2 takes its set
// text and a row for bit 1 its clear text.
void addBitNodes(NodePtr const& member, std::uint64_t value, std::span<BitRow const> rows)
{
    for (BitRow const& row : rows) {
        bool const isSet = ((value >> row.bit) & 1u) != 0;
        char const* const metaValue = isSet ? row.whenSet : row.whenClear;
        // A null text for the bit's present state suppresses the node, so a row can report one
        // state alone.
        if (metaValue == nullptr) {
            continue;
        }
        AttributeMap attributes;
        attributes[Tree::ATTR_NAME_VALUE] = Core::AttributeValue(std::uint8_t{row.bit});
        attributes[Tree::ATTR_NAME_META_VALUE] = Core::AttributeValue(meta(row.metaName, Core::AttributeValue(metaValue)));
        if (char const* const status = isSet ? row.statusWhenSet : row.statusWhenClear; status != nullptr) {
            attributes[Tree::ATTR_NAME_STATUS] = Core::AttributeValue(status);
        }
        DumpTree::appendNode(member, Tree::ATTR_NAME_BIT_POSITION, attributes);
    }
}

void addDriveMapNodes(NodePtr const& member, unsigned char const* bytes, std::uint64_t length)
{
    // A wide counter: a map of 65536 drives ends.
    for (std::uint64_t n = 0; n < length * 8 && n <= 0xFFFF; ++n) {
        // Bits count from the lowest of each byte: 0x04 in byte 1 is n = 10, read as bytes[1] >>
        // 2.
        if ((bytes[n / 8] >> (n % 8) & 1u) == 0) {
            continue;
        }
        // Loses nothing, as the loop stops n at 0xFFFF.
        auto const drive = static_cast<std::uint16_t>(n);
        AttributeMap attributes;
        attributes[Tree::ATTR_NAME_VALUE] = Core::AttributeValue(drive);
        attributes[Tree::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(deviceNumberAssociationBig(drive));
        DumpTree::appendNode(member, Tree::ATTR_NAME_BIT_POSITION, attributes);
    }
}

// The node shows index but refers to the drive associated, and the two may differ. Both are
// written after extra is copied, so they replace entries of extra under the same keys.
NodePtr addIndexNode(NodePtr const& member, std::uint16_t index, std::uint16_t associated, AttributeMap const& extra)
{
    AttributeMap attributes = extra;
    attributes[Tree::ATTR_NAME_VALUE] = Core::AttributeValue(index);
    attributes[Tree::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(deviceNumberAssociationBig(associated));
    return DumpTree::appendNode(member, Tree::ATTR_NAME_INDEX, attributes);
}

// The size and offset are shown as given and are not checked against the structure.
NodePtr addPseudoMember(NodePtr const& structure, char const* type, std::uint64_t size, std::uint16_t offset,
                        char const* name, std::string const& value)
{
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(type);
    attributes[Tree::ATTR_NAME_SIZE] = Core::AttributeValue(size);
    attributes[Tree::ATTR_NAME_OFFSET] = Core::AttributeValue(offset);
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(name);
    attributes[Tree::ATTR_NAME_VALUE] = Core::AttributeValue(value);
    return DumpTree::appendNode(structure, Tree::ATTR_NAME_MEMBER, attributes);
}

}  // namespace DumpAnnotation
