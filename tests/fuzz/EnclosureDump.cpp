// The dumps of a drive cage and of a storage enclosure over hostile
// controller and enclosure-processor answers: the bus parameters with every
// annotation (connection flags, SEP and expander numbers and types, failure
// and zoning maps, the module area and the extended drive maps on
// controllers of up to 65535 physical units, all placed by counts and
// offsets the controller gives), then the subcomponent versions from the
// processor's manufacturing inquiry or its SES configuration and element
// descriptor pages. The controller's node answers through the stand-in
// driver.
//
// Promises checked: the dump answers success; no SEP or expander list gets
// more than its 16 entries; each module status list has as many entries as
// its size; an extended map has no more set bits than its size; every
// version member of the pages' reader is one of its 23 component names.

#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/targets/Enclosure.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace EnclosureDump {

using namespace Fuzz;

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = DumpTree::NodePtr;

// The tree, the controller's and processor's addresses and the seed recording all use this path,
// so a change here reaches them together.
const char* const NODE = "/dev/tlrix/c0d0";
// KINDS is the count given to Pick, so a new kind goes before it. Seeds store the number itself,
// and reordering would change what existing inputs select.
enum Kind : std::uint8_t { DRIVE_CAGE, MANUFACTURING_ENCLOSURE, PAGES_ENCLOSURE, KINDS };
// Compared as whole strings, so the space in "PortA1 SASExternalConnector" counts.
const std::set<std::string> PAGE_COMPONENTS = {
    "SEP", "DriveBay", "DriveBayConnector", "Enclosure", "PowerSupply", "FanModule1", "FanModule2",
    "PortAEnclosureLinkModule", "PortA1 SASExternalConnector", "PortA2 SASExternalConnector", "PortA SASExpander",
    "PortAAlphanumericDisplay", "PortATemperatureSensor", "PortBEnclosureLinkModule", "PortB1 SASExternalConnector",
    "PortB2 SASExternalConnector", "PortB SASExpander", "PortBAlphanumericDisplay", "PortBTemperatureSensor",
    "MidplaneLogic", "LEDControlPSOC", "MidplaneTemperatureSensor", "PowerConverterBox"};

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

// A missing attribute gives an empty string. For a name that matches no check; for a size it makes
// std::stoul throw, so a list without its size cannot pass.
std::string textOf(const NodePtr& node, const char* key)
{
    DumpTree::AttributeMap attributes = DumpTree::attributesOf(*node);
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

std::vector<NodePtr> childrenOf(const NodePtr& node)
{
    return std::vector<NodePtr>(node->beginChild(), node->endChild());
}

// Members are picked by name and others are passed over, so a member renamed in the dump would
// lose its check without any failure here.
void ExpectSoundBusParameters(const NodePtr& section)
{
    for (const NodePtr& member : childrenOf(section)) {
        const std::string name = textOf(member, Tree::ATTR_NAME_NAME);
        const std::size_t entries = childrenOf(member).size();
        // The controller's count may be higher than the list can hold: the seed announces 20 SEPs,
        // and the list must still stop at 16.
        if (name == "wSEPDeviceNumbers" || name == "wExpanderDeviceNumbers" || name == "bSEPDeviceTypes") {
            FUZZ_CHECK(entries <= 16, name + " with " + std::to_string(entries) + " entries");
        } else if (name == "pbFanModuleStatus" || name == "pbPowerSupplyModuleStatus") {
            // A status list has one entry per module, so the count must match exactly. The maps
            // below list only set bits, where a size of 128 with 5 entries is sound.
            FUZZ_CHECK(entries == std::stoul(textOf(member, Tree::ATTR_NAME_SIZE)), name + " unlike its size");
        } else if (name == "bExtendedInstalledDriveMap" || name == "bExtendedBusMap") {
            FUZZ_CHECK(entries <= std::stoul(textOf(member, Tree::ATTR_NAME_SIZE)), name + " past its size");
        }
    }
}

// Judges only the sections that are present, in whatever order they come; a root without children
// passes.
void ExpectSound(const NodePtr& root, Kind kind)
{
    for (const NodePtr& section : childrenOf(root)) {
        const std::string name = textOf(section, Tree::ATTR_NAME_NAME);
        if (name == "SENSE_BUS_PARAMETERS") {
            ExpectSoundBusParameters(section);
        } else if (name == "SUBCOMPONENT_VERSIONS" && kind == PAGES_ENCLOSURE) {
            for (const NodePtr& member : childrenOf(section)) {
                if (member->first == std::string(Tree::ATTR_NAME_MEMBER)) {
                    FUZZ_CHECK(PAGE_COMPONENTS.count(textOf(member, Tree::ATTR_NAME_NAME)) == 1,
                               "an unknown component " + textOf(member, Tree::ATTR_NAME_NAME));
                }
            }
        } else {
            // The manufacturing kind's version section also lands here and passes on its section
            // name alone, since the component names are fixed only for the pages' reader.
            FUZZ_CHECK(name == "SUBCOMPONENT_VERSIONS", "an unexpected section " + name);
        }
    }
}

// Takes kind, units, target and bus from the input in that order, builds a small device tree, runs
// the reader on it and checks the result. The prefix in Seeds must keep the same order and widths.
void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const auto kind = static_cast<Kind>(input.Pick(KINDS));
    const std::uint16_t units = input.Take<std::uint16_t>();
    const std::uint8_t target = input.Take<std::uint8_t>();
    const std::uint8_t bus = input.Take<std::uint8_t>();
    // The driver gets what is left of the input, so the four values above must be taken first.
    // When a seed is recorded, the simulated node answers instead.
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController(
        CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}), false,
        32, units, "5"));
    root->receive(controller);

    Operations::ReadDeviceDiagnosticInfo reader;
    Core::OperationReturn result;
    if (kind == DRIVE_CAGE) {
        DevicePtr const cage(new Schema::DriveCage(bus, target, "1I", PhysicalDriveMap()));
        controller->receive(cage);
        result = reader.visit(dynamic_cast<Schema::DriveCage&>(*cage));
    } else {
        // The raw pointer is kept only to add the cage location, which needs the concrete type;
        // box owns the enclosure from its construction on.
        auto* enclosure = new Schema::StorageEnclosure(bus, "SN", "UID");
        enclosure->AddDriveCageLocation({bus, target});
        DevicePtr const box(enclosure);
        controller->receive(box);
        namespace SM = Core::SysMod;
        SM::DeviceInfoArray fields;
        // The address is unpacked into fields, given its device index and packed again for the
        // SEP.
        SM::toPropertyTable(
            CommandTest::DeviceInfo({NODE, 0, "CISS:0000000000004001", "CISS:0000000000000000", "SEP"}), fields);
        fields[SM::DEVICE_INFO_DEVICE_INDEX] = "1";
        DevicePtr const sep(new Schema::SEP(SM::toDeviceInfo(fields), false, ""));
        // The product ID is the only difference in setup between the two enclosure kinds, and it
        // must be in place before the visit.
        sep->Receive(Core::Attribute(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID,
                                     Core::AttributeValue(kind == PAGES_ENCLOSURE ? PRODUCT_ID_PRONKEL : "XRB60")));
        box->receive(sep);
        result = reader.visit(dynamic_cast<Schema::StorageEnclosure&>(*box));
    }
    FUZZ_CHECK(result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_STATUS) ==
                   Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS,
               "a dump that does not answer success");
    ExpectSound(result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>(), kind);
    // The input belongs to the caller and ends before the shared nodes do, so the driver must not
    // keep its pointer.
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Builds one well-formed controller and enclosure processor for each kind and keeps the answers
// they give during a dump, so that mutation starts from inputs that get past the early length and
// count fields.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    // Bus parameters with every flag, 20 SEPs, a module area and both
    // extended maps; a processor answering both version reads.
    std::vector<std::uint8_t> bus(1536, 0);
    for (std::size_t offset : {128, 129, 265, 422, 424, 450, 451}) {
        bus[offset] = 0xFF;
    }
    bus[324] = 20;
    bus[267] = 3;
    bus[405] = 0x00;
    // The offsets are stored low byte first: 0x40 then 0x05 is 0x0540, or 1344. The last, 1500,
    // must agree with the index of the two bytes set below, and 1536 is the very end of the
    // buffer.
    bus[406] = 0x05;  // 1280
    bus[407] = 0x40;
    bus[408] = 0x05;  // 1344
    bus[412] = 0x00;
    bus[413] = 0x06;  // 1536
    bus[416] = 0xDC;
    bus[417] = 0x05;  // 1500
    bus[1500] = 2;
    bus[1501] = 3;
    std::vector<std::uint8_t> manufacturing(164, 0);
    // 0xA0 is 160, the 164 bytes less the four of the header. The eight records fill bytes 4 to
    // 67, numbered 0 to 7 in their third byte, and the rest stays zero.
    manufacturing[3] = 0xA0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint8_t record[] = {0x10, 0, static_cast<std::uint8_t>(i), 0, '1', '.', '0', '0'};
        std::copy(std::begin(record), std::end(record), manufacturing.begin() + 4 + 8 * static_cast<std::ptrdiff_t>(i));
    }
    std::vector<std::uint8_t> configuration(48, 0);
    // The 48 bytes are an 8-byte page header and an enclosure descriptor of 4 + 36 bytes. Byte 10
    // is the number of type headers and must equal the loop's 22.
    configuration[0] = 0x01;
    configuration[10] = 22;
    configuration[11] = 36;
    for (int t = 0; t < 22; ++t) {
        configuration.insert(configuration.end(), {0x01, 0x02, 0x00, 0x00});
    }
    // The length leaves out the first four bytes: 48 + 22 * 4 = 136 gives 132. One byte is enough
    // up to 52 type headers; beyond that byte 2 is needed as well.
    configuration[3] = static_cast<std::uint8_t>(configuration.size() - 4);
    std::vector<std::uint8_t> descriptors(8, 0);
    descriptors[0] = 0x07;
    for (int t = 0; t < 22; ++t) {
        // Each type has an empty overall descriptor, then one for each of the 2 elements its
        // configuration header states, with texts of 4 and 6 bytes. Types and elements must agree
        // between both pages, or the texts are matched to the wrong elements.
        descriptors.insert(descriptors.end(), {0, 0, 0, 0, 0, 0, 0, 4, '2', '.', '0', '0', 0, 0, 0, 6, '2', '.', '1', '0', ' ', ' '});
    }
    // 8 + 22 * 22 = 492 bytes, less four is 488, or 0x01E8, so here the length needs both bytes,
    // high byte first.
    descriptors[2] = static_cast<std::uint8_t>((descriptors.size() - 4) >> 8);
    descriptors[3] = static_cast<std::uint8_t>(descriptors.size() - 4);
    for (std::uint8_t const kind : {DRIVE_CAGE, MANUFACTURING_ENCLOSURE, PAGES_ENCLOSURE}) {
        auto controller = std::make_shared<Sim::BmicController>();
        controller->SetReadData(0x11, std::vector<std::uint8_t>(1024, 0x20));
        controller->SetReadData(0x65, bus);
        auto processor = std::make_shared<Sim::Enclosure>();
        processor->SetReadBuffer(0x01, 0xD0, manufacturing);
        processor->SetDiagnosticPage(0x01, configuration);
        processor->SetDiagnosticPage(0x07, descriptors);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);
        // The last two bytes, 0x40 and 0x01, are the end of the SEP's CISS address in Run; the two
        // must match for the processor to be reached.
        node->Targets().Add({0, 0, 0, 0, 0, 0, 0x40, 0x01}, processor);

        Seed prefix;
        // The kind takes two bytes, although the enum has one, because Run reads it back through
        // Pick. Then come 1024 units, target 5 and bus 0.
        prefix.Put<std::uint16_t>(kind).Put<std::uint16_t>(1024).Put<std::uint8_t>(5).Put<std::uint8_t>(0);
        Seed recording;
        nodes.Record(NODE, node, recording);
        // Run is called without fuzzing here, so it reads only the prefix while the node's answers
        // are recorded to follow it in the seed.
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace EnclosureDump
