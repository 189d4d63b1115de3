/*
 * Supplies the pieces a state dump uses once its reply has arrived: bounded reads, arrays shown as
 * pseudo-members, lists of existing drives and entries for single elements. readArray copies an
 * array out of the reply; addPseudoMember then renders it, and addIndexedEntries asks a rule which
 * elements get an entry. listedNumbers gives its numbers in the ascending order that a rule's
 * candidates need. A read outside the reply gives 0 or an empty array and reports no error.
 */
#include "diagnostics/frame/StateDumpFrame.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "command/structures/DriveMap.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpDeviceLists.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace StateDump {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

DevicePtr devicePtrOf(BMICDevice& controller)
{
    // Goes by the object's run-time type, since a BMICDevice need not be a Core::Device.
    auto* const device = dynamic_cast<Core::Device*>(&controller);
    return device != nullptr ? device->getDevicePtr() : DevicePtr();
}

std::uint64_t Reply::number(std::uint64_t offset, std::uint64_t width) const
{
    std::uint64_t value = 0;
    // A 0 can thus be a stored zero or a field beyond the reply; a caller that must tell them
    // apart has to compare with length.
    if (!ReadStructureNumber(bytes, length, offset, width, value)) {
        return 0;
    }
    return value;
}

std::uint64_t ExtendedArray::element(std::uint64_t i) const
{
    std::uint64_t value = 0;
    // The index is tested first, which also keeps i * width from wrapping for a huge i.
    if (i >= count() || !ReadStructureNumber(bytes.data(), bytes.size(), i * width, width, value)) {
        return 0;
    }
    return value;
}

ExtendedArray readArray(Reply const& reply, std::uint64_t offset, std::uint64_t count, unsigned width)
{
    ExtendedArray array;
    // Set before the early return, so an empty array still shows the right element type.
    array.width = width;
    if (reply.bytes == nullptr || offset >= reply.length) {
        return array;
    }
    // The early return ensures offset is below length, so the subtraction cannot wrap; width must
    // not be 0. With length 100, offset 90 and 8 elements of 4 bytes asked for, 10 / 4 leaves 2
    // elements, 8 bytes.
    std::uint64_t const kept = std::min(count, (reply.length - offset) / width);
    array.bytes.assign(reply.bytes + offset, reply.bytes + offset + kept * width);
    return array;
}

namespace {

// The elements of `array` as the registry renders numbers of its width.
std::string render(ExtendedArray const& array)
{
    auto const length = static_cast<unsigned long>(array.bytes.size());
    void const* const data = array.bytes.data();
    // The length passed on is in bytes, not elements. The cases must stay in step with typeOf, or
    // the type shown would not fit the text.
    switch (array.width) {
    case 2:
        return toNumberTypeProxyWithSize<std::uint16_t>(static_cast<std::uint16_t const*>(data), length);
    case 4:
        return toNumberTypeProxyWithSize<std::uint32_t>(static_cast<std::uint32_t const*>(data), length);
    case 8:
        return toNumberTypeProxyWithSize<unsigned long long>(static_cast<unsigned long long const*>(data), length);
    default:
        return toNumberTypeProxyWithSize<unsigned char>(static_cast<unsigned char const*>(data), length);
    }
}

char const* typeOf(unsigned width)
{
    switch (width) {
    case 2:
        return "WORD []";
    case 4:
        return "DWORD []";
    case 8:
        return "QWORD []";
    default:
        return "BYTE []";
    }
}

}  // namespace

NodePtr addPseudoMember(NodePtr const& section, char const* name, ExtendedArray const& array,
                        Core::AttributeValue const& offset)
{
    return DumpAnnotation::addPseudoMember(section, typeOf(array.width), array.count(),
                                           std::optional<Core::AttributeValue>(offset), name, render(array));
}

DriveLists driveListsOf(DevicePtr const& controller)
{
    DriveLists lists;
    lists.logical = attributeListBelow(controller, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::ATTR_NAME_DRIVE_NUMBER);
    lists.physical = attributeListBelow(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::ATTR_NAME_DEVICE_NUMBER);
    return lists;
}

bool isListed(Common::CompoundList const& list, std::uint64_t n)
{
    return list.contains(DumpAnnotation::decimalText(n));
}

std::vector<std::uint64_t> listedNumbers(Common::CompoundList const& list)
{
    std::vector<std::uint64_t> numbers;
    for (std::string const& item : list) {
        // Only a number's own decimal text names it: digits alone (no sign
        // or blank), read whole, within 64 bits, without a leading zero.
        std::uint64_t n = 0;
        auto const [end, error] = std::from_chars(item.data(), item.data() + item.size(), n);
        // "7" is kept. "07" also reads as 7 but is written back as "7", so it is dropped, and "7a"
        // stops short of its end.
        if (error == std::errc() && end == item.data() + item.size() && DumpAnnotation::decimalText(n) == item) {
            numbers.push_back(n);
        }
    }
    // Sorting comes first because unique removes only neighbouring duplicates, and
    // addIndexedEntries stops at the first candidate past the end.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void addIndexedEntries(NodePtr const& member, std::uint64_t count, EntryRule const& rule)
{
    // Indexes are published as 16-bit numbers: no array reaches past 65535.
    std::uint64_t const end = std::min<std::uint64_t>(count, 0x10000);
    // A rule must set selected and association, as calling an empty std::function throws; extra
    // and annotate may be empty. They run for selected elements only, and annotate comes last
    // because it needs the entry node.
    auto const add = [&member, &rule](std::uint64_t i) {
        if (!rule.selected(i)) {
            return;
        }
        auto const index = static_cast<std::uint16_t>(i);
        NodePtr const entry = DumpAnnotation::addIndexNode(member, index, rule.association(index),
                                                           rule.extra ? rule.extra(i) : AttributeMap());
        if (rule.annotate) {
            rule.annotate(entry, i);
        }
    };
    // Presence decides, not content: an empty candidate list adds no entries and does not fall
    // back to the full loop.
    if (rule.candidates) {
        for (std::uint64_t const i : *rule.candidates) {
            // Stopping here relies on ascending order: with end 32, candidates 1, 5, 40 add up to
            // two entries and stop at 40.
            if (i >= end) {
                break;
            }
            add(i);
        }
        return;
    }
    for (std::uint64_t i = 0; i < end; ++i) {
        add(i);
    }
}

}  // namespace StateDump
