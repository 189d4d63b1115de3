// The report's conversion of dump trees, over what a controller answered:
// a registered structure laid over any bytes and dumped as the diagnostic
// read dumps it, then converted for the report (every named converter:
// drive error logs, port records, collapsed records, byte dumps, flat and
// meta structures); and the converters that read dump values as numbers,
// over any texts: a drive error log's counts and slots, a port record's
// offset and size, a byte list.
//
// Promises checked: an error log shows each slot present at most once; a
// port record always gets an index; a byte list never grows.

#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "command/CommandMod.h"
#include "command/structures/StructureRegistry.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpTree.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/report/Property.h"
#include "sim/controllers/SimulatedArrayController.h"

namespace ReportConverters {

using namespace Fuzz;

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;
using NodePtr = Common::shared_ptr<Core::AttributeComposite>;
using PropertyPtr = TVKSDL_PRIVATE::PropertyPtr;

// The count is held in a function static, so module initialization runs once, on the first call.
// Fuzz cases and seeds both go through here before they look a structure up, which is what fills
// the registry for them. The count is also used as a divisor, so it must not be zero.
std::uint64_t Structures()
{
    static const std::uint64_t count = [] {
        Interface::CommandMod::InitializeModule(false);
        return structureInstanceCount();
    }();
    return count;
}

// Builds one dump node from texts alone. A repeated attribute name keeps its last value, because
// the map is assigned by key. Children are received in the order given, and ErrorLog depends on
// that order when it picks the converted entries by position.
NodePtr Node(const char* kind, std::vector<std::pair<const char*, std::string>> attributes,
             const std::vector<NodePtr>& children = {})
{
    DumpTree::AttributeMap map;
    for (const auto& [name, value] : attributes) {
        map[name] = Core::AttributeValue(value);
    }
    NodePtr const node = DumpTree::newNode(kind, map);
    for (const NodePtr& child : children) {
        node->Receive(child);
    }
    return node;
}

NodePtr Member(const std::string& name, const std::string& value)
{
    return Node(DUMP::ATTR_NAME_MEMBER, {{DUMP::ATTR_NAME_NAME, name}, {DUMP::ATTR_NAME_VALUE, value}});
}

std::vector<PropertyPtr> ChildrenOf(const PropertyPtr& element)
{
    return std::vector<PropertyPtr>(element->beginChild(), element->endChild());
}

PropertyPtr NewElement()
{
    return PropertyPtr(new TVKSDL_PRIVATE::PropertyComposite("Device"));
}

// A structure over the bytes, dumped and converted.
void Dumped(Input& input)
{
    // The remainder turns any 16-bit number into a registered index: with 300 structures, 305
    // selects index 5.
    const StructureRecord* record = structureInstance(input.Take<std::uint16_t>() % Structures());
    // The bytes left may be fewer or more than the structure declares, so the dump has to cope
    // with both.
    ExactBuffer bytes(input.Rest());
    Operations::ReadDeviceDiagnosticInfo dump;
    NodePtr const section = Node(DUMP::ATTR_NAME_STRUCTURE, {{DUMP::ATTR_NAME_NAME, record->name}});
    dump.ProcessStructure(record->name.c_str(), bytes.data(), bytes.size(), section, {});
    TVKSDL_PRIVATE::CReportGenerator generator;
    // Nothing is checked on the converted element; this case only requires that dump and
    // conversion run to their end.
    generator.ProcessAttribute(section, NewElement());
}

void ErrorLog(Input& input)
{
    const std::string logged = input.Chunk();
    const std::string entries = input.Chunk();
    // The number of slot nodes is drawn apart from the two count texts, so the log may claim more
    // or fewer entries than it holds, or claim something that is not a number.
    const unsigned slots = input.Pick(9);
    std::vector<NodePtr> entryNodes;
    for (unsigned slot = 0; slot < slots; ++slot) {
        // Slot numbers run from 0 without repeats, so a number shown twice can only come from the
        // conversion.
        entryNodes.push_back(Node(DUMP::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE, {}, {Member("bSlot", std::to_string(slot))}));
    }
    NodePtr const log = Node(DUMP::ATTR_NAME_STRUCTURE, {{DUMP::ATTR_NAME_NAME, "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"}},
                             {Member("dwErrorsLogged", logged), Member("wEntryCount", entries),
                              Node(DUMP::ATTR_NAME_MEMBER_STRUCTURE, {{DUMP::ATTR_NAME_NAME, "PhysicalDriveErrorLogEntries"}},
                                   entryNodes)});
    PropertyPtr const parent = NewElement();
    TVKSDL_PRIVATE::CReportGenerator generator;
    generator.ProcessAttribute(log, parent);
    // The first child of the parent is the converted log, and its children are expected in the
    // order of the three members built above, with the entries at position 2.
    const std::vector<PropertyPtr> members = ChildrenOf(*parent->beginChild());
    FUZZ_CHECK(members.size() == 3, "an error log without its three members");
    std::set<std::string> shown;
    for (const PropertyPtr& slot : ChildrenOf(members[2])) {
        // The first child of a converted slot carries its number; insert reports false when that
        // number was already seen.
        FUZZ_CHECK(shown.insert((*slot->beginChild())->getAttribute("value")).second, "a slot shown twice");
    }
}

void PortRecord(Input& input)
{
    const std::string offset = input.Chunk();
    const std::string size = input.Chunk();
    NodePtr const ports = Node(DUMP::ATTR_NAME_MEMBER_STRUCTURE, {{DUMP::ATTR_NAME_NAME, "externalPortInfo"}},
                               {Node(DUMP::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE,
                                     {{DUMP::ATTR_NAME_OFFSET, offset}, {DUMP::ATTR_NAME_SIZE, size}},
                                     {Member("bPort", "0x01")})});
    PropertyPtr const parent = NewElement();
    TVKSDL_PRIVATE::CReportGenerator generator;
    generator.ProcessAttribute(ports, parent);
    // Two levels down: the converted port list, then its single record. The index is expected to
    // be the first child of that record.
    PropertyPtr const record = *(*parent->beginChild())->beginChild();
    PropertyPtr const index = *record->beginChild();
    // Only the presence of an index is required, whatever the offset and size texts hold; its
    // value is not compared.
    FUZZ_CHECK(index->getAttribute("id") == "Index" && !index->getAttribute("value").empty(), "a record without an index");
}

void ByteList(Input& input)
{
    const std::string value = input.Rest();
    PropertyPtr const parent = NewElement();
    TVKSDL_PRIVATE::CReportGenerator generator;
    generator.ProcessAttribute(Member("bBuffer", value), parent);
    const std::vector<PropertyPtr> made = ChildrenOf(parent);
    // Lengths are counted in characters of text: "0x4b 0x56" has 9, so its converted value may
    // have at most 9. An empty text must still give one element, with an empty value.
    FUZZ_CHECK(made.size() == 1 && made[0]->getAttribute("value").size() <= value.size(), "a byte list that grew");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    // The case numbers are repeated as the first value of each seed, so reordering the cases means
    // changing the seeds too.
    switch (input.Pick(4)) {
    case 0:
        Dumped(input);
        break;
    case 1:
        ErrorLog(input);
        break;
    case 2:
        PortRecord(input);
        break;
    default:
        ByteList(input);
        break;
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    std::vector<std::string> seeds;
    // Must come before findStructure below, since this call loads the registry.
    const std::uint64_t count = Structures();
    // The simulated controller's identify data, and every fifth structure
    // over its declared size, half filled.
    std::uint64_t identify = 0;
    if (findStructure("IDENTIFY_CONTROLLER", identify)) {
        const std::vector<std::uint8_t> image = Sim::IdentifyControllerImage(Sim::ArrayControllerDescription());
        seeds.push_back(Seed().Put<std::uint16_t>(0).Put(static_cast<std::uint16_t>(identify))
                            .Raw(std::string(image.begin(), image.end())).Bytes());
    }
    // The index is stored in 16 bits and is below the count, so the remainder taken in Dumped
    // gives it back unchanged.
    for (std::uint64_t index = 0; index < count && index < 0xFFFF; index += 5) {
        std::string bytes(structureInstance(index)->size, '\0');
        for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
            // Cycles through the printable characters 0x20 to 0x7E, starting again at i = 95. A
            // 10-byte structure gets 5 such bytes and then 5 zeros.
            bytes[i] = static_cast<char>(0x20 + i % 95);
        }
        seeds.push_back(Seed().Put<std::uint16_t>(0).Put(static_cast<std::uint16_t>(index)).Raw(bytes).Bytes());
    }
    // Values follow the order in which ErrorLog reads them: errors logged, entry count, then the
    // number of slots.
    seeds.push_back(Seed().Put<std::uint16_t>(1).Chunk("0x0000000A").Chunk("0x0004").Put<std::uint16_t>(4).Bytes());
    seeds.push_back(Seed().Put<std::uint16_t>(2).Chunk("96").Chunk("48").Bytes());
    // Raw rather than Chunk, because ByteList takes all the remaining input as its text.
    seeds.push_back(Seed().Put<std::uint16_t>(3).Raw("0x4b 0x56 0x53 0x44 0x5f 0x52 0x49 0x53").Bytes());
    return seeds;
}

}  // namespace ReportConverters
