/*
 * Writes the annotations a visit lays over a dumped tree, in two ways. Some functions edit the
 * attribute map of a node that is already there, replacing an entry of the same key and keeping
 * the others; the rest build a fresh map and hand it to DumpTree::appendNode, which makes the
 * child node. Meta values go through meta(), so each is stored as a name and value pair inside one
 * attribute value. Nodes are dereferenced or passed on without a check, so callers must supply one
 * that is not empty. No state is kept between calls.
 */
#include "diagnostics/frame/DumpAnnotation.h"

#include <utility>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAssociations.h"

namespace DumpAnnotation {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;

// The bit-state entry some bit nodes carry beside their meta value.
char const BIT_VALUE[] = "ATTR_NAME_BIT_VALUE";

// Takes the value by copy so that callers can move a text in; it is then moved on into the pair.
Core::Attribute meta(char const* name, Core::AttributeValue value)
{
    return Core::Attribute(std::string(name), std::move(value));
}

void set(NodePtr const& node, char const* key, Core::AttributeValue const& value)
{
    // Assigning rather than emplacing matters on a repeated annotation: emplace would keep the
    // older value of the key.
    DumpTree::editAttributes(*node).insert_or_assign(key, value);
}

// Unlike annotateMember, this writes the meta value unconditionally and takes the pair ready made,
// so its value may be of a kind other than text.
void setMeta(NodePtr const& node, Core::Attribute const& pair, char const* status)
{
    AttributeMap& attributes = DumpTree::editAttributes(*node);
    attributes.insert_or_assign(Tree::ATTR_NAME_META_VALUE, Core::AttributeValue(pair));
    // With a null status an entry set by an earlier call stays as it was; it is not removed.
    if (status != nullptr) {
        attributes.insert_or_assign(Tree::ATTR_NAME_STATUS, Core::AttributeValue(status));
    }
}

void annotateMember(NodePtr const& node, char const* metaName, std::string valueText, char const* status)
{
    AttributeMap& attributes = DumpTree::editAttributes(*node);
    // The two tests are independent: a null metaName with a status marks the node without giving
    // it a meta value, and valueText is then ignored.
    if (metaName != nullptr) {
        attributes.insert_or_assign(Tree::ATTR_NAME_META_VALUE,
                                    Core::AttributeValue(meta(metaName, Core::AttributeValue(std::move(valueText)))));
    }
    if (status != nullptr) {
        attributes.insert_or_assign(Tree::ATTR_NAME_STATUS, Core::AttributeValue(status));
    }
}

// A linear search in which the first row with the code wins, so of two rows with the same code the
// later one is never reached. No status is passed on, which leaves one already on the node
// untouched.
void setCodeMeta(NodePtr const& node, std::uint64_t code, std::span<CodeRow const> rows)
{
    for (CodeRow const& row : rows) {
        if (row.code == code) {
            // The value becomes a std::string parameter, which must not be built from a null
            // pointer. A row without a value therefore matches but writes nothing.
            if (row.metaValue != nullptr) {
                annotateMember(node, row.metaName, row.metaValue);
            }
            return;
        }
    }
}

// Each row is judged on its own, so a table may list bits in any order or name one bit twice,
// giving two nodes. Row bits must lie in 0 to 63, since a shift by 64 or more is undefined for the
// 64-bit value.
void addBitNodes(NodePtr const& member, std::uint64_t value, std::span<BitRow const> rows)
{
    for (BitRow const& row : rows) {
        // With value 0x05, bit 2 gives (5 >> 2) & 1 = 1 and takes the row's set texts, while bit 1
        // gives 0 and takes the clear ones.
        bool const isSet = ((value >> row.bit) & 1u) != 0;
        char const* const metaValue = isSet ? row.whenSet : row.whenClear;
        // This text decides whether the node exists at all, even for a row with a null metaName:
        // such a row still needs a non-null text here, although the text itself is not written.
        if (metaValue == nullptr) {
            continue;
        }
        // Keys added in their order, each after the last: nothing moved aside.
        AttributeMap attributes;
        if (row.withBitValue) {
            attributes.emplace_hint(attributes.end(), BIT_VALUE, Core::AttributeValue(std::int32_t{isSet ? 1 : 0}));
        }
        if (row.metaName != nullptr) {
            attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_META_VALUE,
                                    Core::AttributeValue(meta(row.metaName, Core::AttributeValue(metaValue))));
        }
        // The status follows the same bit state as the text but is optional by itself; null only
        // leaves the entry out.
        if (char const* const status = isSet ? row.statusWhenSet : row.statusWhenClear; status != nullptr) {
            attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_STATUS, Core::AttributeValue(status));
        }
        attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_VALUE,
                                row.wideValue ? Core::AttributeValue(std::uint16_t{row.bit})
                                              : Core::AttributeValue(std::uint8_t{row.bit}));
        DumpTree::appendNode(member, Tree::ATTR_NAME_BIT_POSITION, std::move(attributes));
    }
}

NodePtr addBitNode(NodePtr const& member, Core::AttributeValue const& number, char const* metaName,
                   std::string metaText, char const* status, AttributeMap extra)
{
    // The caller's entries go in first and the function's own are assigned over them, so number
    // wins over a value in extra. A meta value or status in extra survives only when the matching
    // argument is null.
    AttributeMap attributes = std::move(extra);
    attributes.insert_or_assign(Tree::ATTR_NAME_VALUE, number);
    if (metaName != nullptr) {
        attributes.insert_or_assign(Tree::ATTR_NAME_META_VALUE,
                                    Core::AttributeValue(meta(metaName, Core::AttributeValue(std::move(metaText)))));
    }
    if (status != nullptr) {
        attributes.insert_or_assign(Tree::ATTR_NAME_STATUS, Core::AttributeValue(status));
    }
    return DumpTree::appendNode(member, Tree::ATTR_NAME_BIT_POSITION, std::move(attributes));
}

// Set bits become nodes and clear bits leave no trace. With length 0 the loop body never runs, so
// bytes is not read.
void addDriveMapNodes(NodePtr const& member, unsigned char const* bytes, std::uint64_t length)
{
    // A wide counter: a map of 65536 drives ends.
    for (std::uint64_t n = 0; n < length * 8 && n <= 0xFFFF; ++n) {
        // The shift binds tighter than the mask, so this tests one bit: drive 19 is bit 3 of byte
        // 2, as 19 / 8 = 2 and 19 % 8 = 3.
        if ((bytes[n / 8] >> (n % 8) & 1u) == 0) {
            continue;
        }
        // The loop bound keeps n at 65535 or less, so the narrowing loses nothing.
        auto const drive = static_cast<std::uint16_t>(n);
        AttributeMap attributes;
        attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_ASSOCIATION,
                                Core::AttributeValue(deviceNumberAssociationBig(drive)));
        attributes.emplace_hint(attributes.end(), Tree::ATTR_NAME_VALUE, Core::AttributeValue(drive));
        DumpTree::appendNode(member, Tree::ATTR_NAME_BIT_POSITION, std::move(attributes));
    }
}

NodePtr addIndexNode(NodePtr const& member, std::uint16_t index, std::uint16_t associated, AttributeMap extra)
{
    // Passing a Selector picks the overload below, which does the work for both forms.
    return addIndexNode(member, index, deviceNumberAssociationBig(associated), std::move(extra));
}

NodePtr addIndexNode(NodePtr const& member, std::uint16_t index, DumpTree::Selector association, AttributeMap extra)
{
    // As in addBitNode, extra is the base and the index and association replace entries of the
    // same key in it.
    AttributeMap attributes = std::move(extra);
    attributes.insert_or_assign(Tree::ATTR_NAME_VALUE, Core::AttributeValue(index));
    attributes.insert_or_assign(Tree::ATTR_NAME_ASSOCIATION, Core::AttributeValue(std::move(association)));
    return DumpTree::appendNode(member, Tree::ATTR_NAME_INDEX, std::move(attributes));
}

NodePtr addPseudoMember(NodePtr const& structure, char const* type, std::uint64_t size, std::uint16_t offset,
                        char const* name, std::string value)
{
    // Naming the optional type selects the overload below instead of this one, and the offset
    // keeps its unsigned 16-bit kind inside the value.
    return addPseudoMember(structure, type, size, std::optional<Core::AttributeValue>(Core::AttributeValue(offset)),
                           name, std::move(value));
}

NodePtr addPseudoMember(NodePtr const& structure, char const* type, std::uint64_t size,
                        std::optional<Core::AttributeValue> const& offset, char const* name, std::string value)
{
    AttributeMap attributes;
    // Five is the full set of entries, reached when an offset is given; without one the map holds
    // four.
    attributes.reserve(5);
    attributes.emplace(Tree::ATTR_NAME_TYPE, Core::AttributeValue(type));
    attributes.emplace(Tree::ATTR_NAME_SIZE, Core::AttributeValue(size));
    if (offset) {
        attributes.emplace(Tree::ATTR_NAME_OFFSET, *offset);
    }
    attributes.emplace(Tree::ATTR_NAME_NAME, Core::AttributeValue(name));
    attributes.emplace(Tree::ATTR_NAME_VALUE, Core::AttributeValue(std::move(value)));
    return DumpTree::appendNode(structure, Tree::ATTR_NAME_MEMBER, std::move(attributes));
}

// Stores size exactly as given, so the caller's choice of number kind reaches the dump;
// addPseudoMember instead fixes it at unsigned 64-bit.
NodePtr addHandMember(NodePtr const& parent, char const* type, Core::AttributeValue const& size, char const* name,
                      std::string value)
{
    AttributeMap attributes;
    attributes.emplace(Tree::ATTR_NAME_TYPE, Core::AttributeValue(type));
    attributes.emplace(Tree::ATTR_NAME_SIZE, size);
    attributes.emplace(Tree::ATTR_NAME_NAME, Core::AttributeValue(name));
    attributes.emplace(Tree::ATTR_NAME_VALUE, Core::AttributeValue(std::move(value)));
    return DumpTree::appendNode(parent, Tree::ATTR_NAME_MEMBER, std::move(attributes));
}

NodePtr addHandArray(NodePtr const& parent, char const* type, char const* name)
{
    AttributeMap attributes;
    attributes.emplace(Tree::ATTR_NAME_TYPE, Core::AttributeValue(type));
    attributes.emplace(Tree::ATTR_NAME_NAME, Core::AttributeValue(name));
    return DumpTree::appendNode(parent, Tree::ATTR_NAME_MEMBER_STRUCTURE, std::move(attributes));
}

NodePtr addHandInstance(NodePtr const& array)
{
    AttributeMap attributes;
    // The braces with the type fix the number kind; a bare 0 would be an int.
    attributes.emplace(Tree::ATTR_NAME_OFFSET, Core::AttributeValue(std::uint64_t{0}));
    return DumpTree::appendNode(array, Tree::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE, std::move(attributes));
}

// CollectFailureRecords looks for sections of this kind directly below the tree's root and reads
// the name given here as the record's structure.
NodePtr addStructure(NodePtr const& parent, char const* name)
{
    AttributeMap attributes;
    attributes.emplace(Tree::ATTR_NAME_NAME, Core::AttributeValue(name));
    return DumpTree::appendNode(parent, Tree::ATTR_NAME_STRUCTURE, std::move(attributes));
}

// CollectFailureRecords accepts a section as a failure record only while all its children are
// nodes of this kind, so appending another kind of node beside them makes it pass over the whole
// section.
NodePtr addErrorMember(NodePtr const& section, char const* type, char const* name, std::string const& value)
{
    AttributeMap error;
    error[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(type);
    error[Tree::ATTR_NAME_NAME] = Core::AttributeValue(name);
    error[Tree::ATTR_NAME_VALUE] = Core::AttributeValue(value);
    return DumpTree::appendNode(section, Tree::ATTR_NAME_ERROR, std::move(error));
}

std::string decimalText(std::uint64_t value)
{
    return std::to_string(value);
}

}  // namespace DumpAnnotation
