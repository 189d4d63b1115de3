/*
 * Turns the bytes of a registered structure into dump tree nodes, one child for each member kept,
 * and follows nested structures down to their plain values. ProcessStructure builds the test for
 * members to leave out and passes it to dumpStructure, which calls itself for the elements of
 * structure-typed members. The arrays in RAW_UNTIL_WRITTEN take another path: their bytes are
 * copied into the node, and decodeRawElement runs the same walk when a reader asks for an element.
 * findComposite then looks up a finished member by name.
 */
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/structures/StructureProxy.h"
#include "command/structures/StructureRegistry.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpTree.h"
#include "storage/devices/DeviceFinders.h"

namespace Operations {

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;

std::string const ARRAY_SUFFIX = " []";

bool isReserved(std::string const& type)
{
    return type == "RESERVED" || type == "RESERVED []";
}

// The element type of a structure-typed member: its type without " []".
std::string elementTypeOf(std::string const& type)
{
    // The length is tested first because the subtraction is unsigned and would wrap for a shorter
    // text. "ENTRY []" gives "ENTRY"; a type without the suffix comes back unchanged.
    if (type.size() >= ARRAY_SUFFIX.size() &&
        type.compare(type.size() - ARRAY_SUFFIX.size(), ARRAY_SUFFIX.size(), ARRAY_SUFFIX) == 0) {
        return type.substr(0, type.size() - ARRAY_SUFFIX.size());
    }
    return type;
}

// The member's bytes lie wholly inside the first `length` bytes.
bool insideBuffer(unsigned long offset, unsigned long size, unsigned long length)
{
    // Written as a subtraction because offset + size could wrap; the first test keeps the
    // subtraction itself from wrapping. With length 100, a member of 8 bytes at offset 96 fails,
    // since only 4 bytes are left.
    return offset <= length && size <= length - offset;
}

using NodePtr = DumpTree::NodePtr;

// Whether a member is left out: asked with the structure and member names.
using WithheldTest = std::function<bool(char const* structureName, char const* memberName)>;

// Structure arrays whose elements the report decodes only for the slots in
// use: the drive error logs' entries (most logs hold few of their slots).
struct RawArray {
    char const* structureName;
    char const* memberName;
};
// Both names must match, so the same member name in another structure is decoded at once. A
// structure added here must have elements that withhold nothing by controller, because
// decodeRawElement never asks the controller.
RawArray const RAW_UNTIL_WRITTEN[] = {
    {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "PhysicalDriveErrorLogEntries"},
    {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "PhysicalDriveErrorLogEntries"},
};

bool keptRaw(char const* structureName, char const* memberName)
{
    for (RawArray const& array : RAW_UNTIL_WRITTEN) {
        if (std::strcmp(array.structureName, structureName) == 0 && std::strcmp(array.memberName, memberName) == 0) {
            return true;
        }
    }
    return false;
}

// Declared ahead because decodeRawElement and dumpStructure refer to each other.
void dumpStructure(char const* structureName, unsigned char const* buffer, unsigned long length, NodePtr const& node,
                   WithheldTest const& withheld);

// Decodes one raw element; only the members every dump withholds are left out
// (the arrays kept raw hold no structure withheld by controller).
void decodeRawElement(char const* elementType, unsigned char const* bytes, unsigned long length,
                      NodePtr const& instance)
{
    dumpStructure(elementType, bytes, length, instance, &ReadDeviceDiagnosticInfo::isAlwaysWithheld);
}

void dumpStructure(char const* structureName, unsigned char const* buffer, unsigned long length, NodePtr const& node,
                   WithheldTest const& withheld)
{
    // A null buffer counts as empty whatever length says, so a member that has bytes never passes
    // insideBuffer and nothing is read through the null pointer.
    if (buffer == nullptr) {
        length = 0;
    }
    // The proxy only reads the buffer.
    StructureProxy const structure(structureName, const_cast<unsigned char*>(buffer), length);

    // Edited in place, so a name or offset the caller already gave the node stays.
    DumpTree::editAttributes(*node)[Tree::ATTR_NAME_SIZE] =
        Core::AttributeValue(static_cast<unsigned long>(structure.getStructureSize()));

    // Only a few structures withhold members: the others' are not asked about.
    bool const screened = ReadDeviceDiagnosticInfo::mayWithhold(structureName);
    std::vector<MemberRecord const*> const members = structure.members();
    // At most one child a member: the list grows once.
    node->reserveChildren(members.size());
    for (MemberRecord const* record : members) {
        char const* const member = record->name.c_str();
        std::string type;
        unsigned long size = 0;
        unsigned long offset = 0;
        bool isStructure = false;
        structure.MemberInfo(*record, type, size, offset, isStructure);
        // A member cut off by the end of the buffer is left out whole, not shortened, and the loop
        // goes on to the next one.
        if (!insideBuffer(offset, size, length) || (screened && withheld(structureName, member))) {
            continue;
        }
        // Only plain members are dropped as reserved; a structure-typed one is kept whatever its
        // type text.
        if (!isStructure && isReserved(type)) {
            continue;
        }
        // Taken now because type is moved into the attribute map further down and must not be read
        // after that.
        std::string const elementType = isStructure ? elementTypeOf(type) : std::string();
        // Keys added in their order, each after the last: no search, and
        // room for them all at once.
        DumpTree::AttributeMap memberAttributes;
        // Name, offset, size and type make four; a plain member adds its value as the fifth. A new
        // key has to go in at its sorted place, since the hints all point to the end.
        memberAttributes.reserve(isStructure ? 4 : 5);
        memberAttributes.emplace_hint(memberAttributes.end(), Tree::ATTR_NAME_NAME,
                                      Core::AttributeValue(std::string(record->name)));
        memberAttributes.emplace_hint(memberAttributes.end(), Tree::ATTR_NAME_OFFSET, Core::AttributeValue(offset));
        memberAttributes.emplace_hint(memberAttributes.end(), Tree::ATTR_NAME_SIZE, Core::AttributeValue(size));
        memberAttributes.emplace_hint(memberAttributes.end(), Tree::ATTR_NAME_TYPE, Core::AttributeValue(std::move(type)));
        if (!isStructure) {
            memberAttributes.emplace_hint(memberAttributes.end(), Tree::ATTR_NAME_VALUE,
                                          Core::AttributeValue(structure.read(*record)));
            DumpTree::appendNode(node, Tree::ATTR_NAME_MEMBER, std::move(memberAttributes));
            continue;
        }

        // This proxy has no buffer and is asked only for the size. A size of 0 must not reach the
        // divisions below, so such a member becomes a node without elements.
        unsigned long const elementSize =
            static_cast<unsigned long>(StructureProxy(elementType.c_str(), nullptr).getStructureSize());
        if (elementSize != 0 && keptRaw(structureName, member)) {
            DumpTree::RawElements raw;
            // The division drops a partial element at the end: 130 bytes of 40-byte elements keep
            // 3 of them, 120 bytes. They are copied because the node may be read after the
            // caller's buffer is gone.
            raw.bytes.assign(buffer + offset, buffer + offset + (size / elementSize) * elementSize);
            raw.elementType = elementType;
            raw.elementSize = elementSize;
            raw.decode = &decodeRawElement;
            DumpTree::appendRawArray(node, Tree::ATTR_NAME_MEMBER_STRUCTURE, std::move(memberAttributes),
                                     std::move(raw));
            continue;
        }
        NodePtr const memberNode =
            DumpTree::appendNode(node, Tree::ATTR_NAME_MEMBER_STRUCTURE, std::move(memberAttributes));
        if (elementSize == 0) {
            continue;
        }
        // A single structure is simply an array of one. The published offset counts from the start
        // of the member, while the bytes are found from the start of the buffer: element 2 of 40
        // bytes at member offset 16 is published as 80 and read from 96. Passing elementSize as
        // the length keeps a nested member from reaching into the next element.
        for (unsigned long index = 0; index < size / elementSize; ++index) {
            unsigned long const elementOffset = index * elementSize;
            DumpTree::AttributeMap instance;
            instance.emplace(Tree::ATTR_NAME_OFFSET, Core::AttributeValue(elementOffset));
            NodePtr const instanceNode =
                DumpTree::appendNode(memberNode, Tree::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE, std::move(instance));
            dumpStructure(elementType.c_str(), buffer + offset + elementOffset, elementSize, instanceNode, withheld);
        }
    }
}

} // namespace

void ReadDeviceDiagnosticInfo::ProcessStructure(char const* structureName, unsigned char const* buffer,
                                                unsigned long length, NodePtr node, DevicePtr device)
{
    if (!node) {
        return;
    }
    // What the controller withholds, decided once per dump at its first
    // member that may be withheld by controller.
    std::vector<tBlackListType> byController;
    // A flag of its own, because an empty list is also a valid outcome: without it, a controller
    // that withholds nothing would be looked up again for each member.
    bool decided = false;
    WithheldTest const withheld = [&](char const* structure, char const* member) {
        // The test that needs no device comes first. Without a device only these members are left
        // out, and the controller is not searched for unless the structure can be withheld by it.
        if (isAlwaysWithheld(structure, member)) {
            return true;
        }
        if (!device || member == nullptr || !withholdsByController(structure)) {
            return false;
        }
        if (!decided) {
            decided = true;
            if (DevicePtr const controller = arrayControllerFinder(device)) {
                byController = withheldByController(*controller);
            }
        }
        return lists(byController, structure, member);
    };
    dumpStructure(structureName, buffer, length, node, withheld);
}

// Looks at direct children only, and the first match wins. A null memberName is taken as empty
// text, which matches a child with no name attribute or an empty one.
ReadDeviceDiagnosticInfo::NodePtr ReadDeviceDiagnosticInfo::findComposite(NodePtr node, char const* memberName)
{
    std::string_view const wanted = memberName != nullptr ? memberName : "";
    static std::string const nameKey = Tree::ATTR_NAME_NAME;
    if (node) {
        for (auto it = node->beginChild(); it != node->endChild(); ++it) {
            if (*it) {
                DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(**it);
                auto const name = attributes.find(nameKey);
                std::string scratch;
                if (name == attributes.end() ? wanted.empty() : name->second.text(scratch) == wanted) {
                    return *it;
                }
            }
        }
    }
    // A miss gives a new empty node, so callers get no null pointer. It hangs in no tree, and
    // anything added to it does not show in the dump.
    return NodePtr(new Core::AttributeComposite());
}

} // namespace Operations
