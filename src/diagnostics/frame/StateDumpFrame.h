#pragma once

// The shape every controller state dump follows: one sense command sent on
// the caller's stack; a failed command leaves its failure record and
// nothing else; a reply becomes a structure section dumped member by member
// and is then annotated with indexed entries (one per selected element of a
// per-drive array, tied to its drive), pseudo-members (arrays lying behind
// the registered fixed part, placed by an offset field of the reply) and
// flag annotations. Dumps whose entries stand for drives keep only the
// entries of drives that exist, by device-number lists.
//
// Every reply field is read inside the reply as received: an extended array
// keeps only the whole elements that lie inside it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "command/controller/BMICDevice.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/containers/CompoundList.h"
#include "core/operations/OperationReturn.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpTree.h"

namespace StateDump {

using DumpTree::AttributeMap;
using DumpTree::NodePtr;
using DevicePtr = Common::shared_ptr<Core::Device>;

// How a dump sends its command: the command's call operator (success is its
// answer) or the controller command execution (success is the result
// record's truth; the record is dropped with the dump).
enum class SendPath { CallOperator, ExecuteCommand };

// The controller's own shared pointer (for the dump's member blacklist);
// empty for a sender that is not a device.
DevicePtr devicePtrOf(BMICDevice& controller);

// A reply as received: its bytes and length.
struct Reply {
    unsigned char const* bytes = nullptr;
    std::uint64_t length = 0;

    // The little-endian number of `width` bytes at `offset`; 0 when it does
    // not lie wholly inside the reply.
    std::uint64_t number(std::uint64_t offset, std::uint64_t width) const;
};

// The frame's fixed part. Sends `command` to `controller` by `path`. On
// failure appends the failure record named `layout` to `parent` (no
// variation) and answers an empty node. On success appends the section
// {"ATTR_NAME_NAME": layout} to `parent`, dumps the reply into it as the
// registered layout `layout` and answers the section; `reply` then
// describes the reply as received (it lives as long as the command).
template <class Command>
NodePtr dumpReply(Operations::ReadDeviceDiagnosticInfo& reader, Command& command, BMICDevice& controller,
                  char const* layout, NodePtr const& parent, Reply& reply, SendPath path = SendPath::CallOperator)
{
    bool sent = false;
    if (path == SendPath::CallOperator) {
        sent = command(controller);
    } else {
        Core::OperationReturn result;
        DeviceCommandReturn::executeCommand(command, controller, result);
        sent = static_cast<bool>(result);
    }
    if (!sent) {
        Operations::ReadDeviceDiagnosticInfo::CommandError(command, layout, parent);
        return NodePtr();
    }
    reply = Reply{DumpAnnotation::bytesOf(command.buffer()), command.buffer().byteSize()};
    NodePtr const section = DumpAnnotation::addStructure(parent, layout);
    reader.ProcessStructure(layout, reply.bytes, static_cast<unsigned long>(reply.length), section,
                            devicePtrOf(controller));
    return section;
}

// An array read out of the reply: a copy of its whole elements of `width`
// bytes (1, 2, 4 or 8) that lie inside the reply.
struct ExtendedArray {
    std::vector<unsigned char> bytes;
    unsigned width = 1;

    std::uint64_t count() const { return bytes.size() / width; }
    // Element i, little-endian; 0 past the last one.
    std::uint64_t element(std::uint64_t i) const;
};

// `count` elements of `width` bytes from `offset` of the reply, cut to the
// whole elements inside it; none when `offset` is at or past its end.
ExtendedArray readArray(Reply const& reply, std::uint64_t offset, std::uint64_t count, unsigned width);

// Appends to `section` the pseudo-member `name` of `array`: "ATTR_NAME_TYPE"
// "BYTE []" to "QWORD []" by the element width, "ATTR_NAME_SIZE" the
// element count (unsigned 64-bit), "ATTR_NAME_OFFSET" = `offset` (in the
// offset field's own width), "ATTR_NAME_VALUE" the elements as the
// registry renders numbers. Answers it.
NodePtr addPseudoMember(NodePtr const& section, char const* name, ExtendedArray const& array,
                        Core::AttributeValue const& offset);

// The drives that exist below the controller's storage system, as the
// texts of their numbers (each once, in the order found).
struct DriveLists {
    Common::CompoundList logical{false};   // ATTR_NAME_DRIVE_NUMBER of logical drives
    Common::CompoundList physical{false};  // ATTR_NAME_DEVICE_NUMBER of physical drives
};
DriveLists driveListsOf(DevicePtr const& controller);

// True when `list` holds the decimal text of n.
bool isListed(Common::CompoundList const& list, std::uint64_t n);

// Every n whose decimal text `list` holds, ascending, each once.
std::vector<std::uint64_t> listedNumbers(Common::CompoundList const& list);

// What decides and fills the indexed entries of one array.
struct EntryRule {
    // Whether element i gets an entry.
    std::function<bool(std::uint64_t i)> selected;
    // The "ATTR_NAME_ASSOCIATION" of element i's entry.
    std::function<DumpTree::Selector(std::uint16_t i)> association;
    // Further keys of element i's entry (a meta value, a status); none when empty.
    std::function<AttributeMap(std::uint64_t i)> extra;
    // Children of element i's entry (flag annotations); none when empty.
    std::function<void(NodePtr const& entry, std::uint64_t i)> annotate;
    // When present, the only elements that may be selected, ascending (the
    // others are not asked about): the drives of a list rather than every
    // element of a long array.
    std::optional<std::vector<std::uint64_t>> candidates;
};

// For i from 0 to count - 1 (or each of rule.candidates below count),
// ascending, appends to `member` the entry
// "ATTR_NAME_INDEX" {"ATTR_NAME_VALUE": i (unsigned 16-bit),
// "ATTR_NAME_ASSOCIATION": rule.association(i), rule.extra(i)} of every
// selected element, then its rule.annotate children.
void addIndexedEntries(NodePtr const& member, std::uint64_t count, EntryRule const& rule);

}  // namespace StateDump
