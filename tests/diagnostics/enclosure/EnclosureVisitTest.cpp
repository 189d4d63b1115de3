// The visits of the devices around the drives through simulated
// controllers: storage enclosures (bus parameters per location, then the
// subcomponent versions of their first enclosure processor's family),
// enclosure processors, expanders, drive cages and arrays; and the devices
// no controller command reaches, shown from their attributes: drives behind
// host bus adapters and the adapters.

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "diagnostics/CommandCacheOn.h"
#include "diagnostics/DriveDumpBench.h"
#include "command/cache/CommandCache.h"
#include "common/text/Concat.h"
#include "core/tree/ReenumeratePredicate.h"
#include "diagnostics/DiagnosticMod.h"
#include "sim/targets/Enclosure.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "sim/controllers/BmicController.h"

namespace EnclosureVisitTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;

constexpr std::uint8_t SENSE_BUS_PARAMETERS = 0x65;

// 65h's CDB bytes 4 and 5 of each read, as "target/bus".
Lines busReads(SimulatedNode const& node)
{
    Lines found;
    for (std::string const& cdb : DriveDumpBench::cdbs(node, SENSE_BUS_PARAMETERS)) {
        found.push_back(cdb.substr(12, 2) + "/" + cdb.substr(15, 2));
    }
    return found;
}

// The manufacturing inquiry of a processor: subcomponent records.
Bytes manufacturing(std::vector<Bytes> const& records)
{
    Bytes data(164, 0);
    data[3] = 0xA0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::copy(records[i].begin(), records[i].end(), data.begin() + 4 + 8 * static_cast<std::ptrdiff_t>(i));
    }
    return data;
}

// A page's length field (bytes 2-3): what follows its 4-byte header.
void setPageLength(Bytes& page, std::size_t length)
{
    page[2] = static_cast<std::uint8_t>(length >> 8);
    page[3] = static_cast<std::uint8_t>(length);
}

// A configuration page of the SEP revision given and one type header per
// entry of `elements`, of that many elements.
Bytes configurationPage(char const revision[4], Bytes const& elements)
{
    Bytes page(48, 0);
    page[0] = 0x01;
    page[10] = static_cast<std::uint8_t>(elements.size());
    page[11] = 36;
    std::copy(revision, revision + 4, page.begin() + 44);
    for (std::uint8_t const count : elements) {
        page.insert(page.end(), {0x01, count, 0x00, 0x00});
    }
    setPageLength(page, page.size() - 4);
    return page;
}

// An element descriptor page: per type an empty overall descriptor, then
// one element descriptor per text given (each of its own length).
Bytes descriptorPage(std::vector<Lines> const& types)
{
    Bytes page(8, 0);
    page[0] = 0x07;
    for (Lines const& texts : types) {
        page.insert(page.end(), {0, 0, 0, 0});
        for (std::string const& text : texts) {
            page.insert(page.end(), {0, 0, 0, static_cast<std::uint8_t>(text.size())});
            page.insert(page.end(), text.begin(), text.end());
        }
    }
    setPageLength(page, page.size() - 4);
    return page;
}

// A re-enumeration that discovers nothing again and keeps the children.
class KeepChildren : public Core::Device::ReenumeratePredicate {
public:
    bool canRemoveStaleChildrenFor(DevicePtr) const override { return false; }
};

// The diagnostic read performed on the device, as the report performs it,
// on a thread of its own. A perform still running after the limit ends the
// test program: the hung thread holds the tree's lock, so the test could not
// even tear its devices down, and a hang is to be a failure, not a stuck run.
Core::OperationReturn performWithin(DevicePtr const& device, std::chrono::seconds limit)
{
    char const* const read = Interface::DiagnosticMod::SEP::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO;
    std::string const id = device->toString();  // asked now: it takes the lock a hung read holds
    std::future<Core::OperationReturn> done =
        std::async(std::launch::async, [device, read] { return device->perform(device->getOperation(read)); });
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "the diagnostic read of %s still running after %lld s\n", id.c_str(),
                     static_cast<long long>(limit.count()));
        std::abort();
    }
    return done.get();
}

class EnclosureVisit : public ::testing::Test {
protected:
    // An enclosure below the controller with its locations (bus, target).
    DevicePtr enclosure(std::vector<std::pair<std::uint8_t, std::uint8_t>> const& locations)
    {
        auto* made = new Schema::StorageEnclosure(static_cast<unsigned char>(next), "SN" + std::to_string(next),
                                                  "UID" + std::to_string(next));
        ++next;
        for (auto const& [bus, target] : locations) {
            made->AddDriveCageLocation({bus, target});
        }
        DevicePtr const device(made);
        EXPECT_TRUE(node.controller->receive(device));
        return device;
    }

    // A processor of `productId` (none when null) below `parent`, answered
    // by `target`.
    DevicePtr processor(DevicePtr const& parent, std::uint16_t index, char const* productId,
                        std::shared_ptr<Sim::ScsiTarget> target)
    {
        DevicePtr const sep(
            new Schema::SEP(DriveDumpBench::deviceInfo(node, index, "SEP", std::move(target)), false, ""));
        if (productId != nullptr) {
            DriveDumpBench::publish(sep, Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID, productId);
        }
        EXPECT_TRUE(parent->receive(sep));
        return sep;
    }

    DriveDumpBench bench;
    SimulatedNode& node = bench.addController();
    unsigned next = 1;
};

TEST_F(EnclosureVisit, BusParametersPerLocationThenVersionsByFamily)
{
    DriveDumpBench::answerDeviceReads(node);
    auto manufacturingSep = std::make_shared<Sim::Enclosure>();
    manufacturingSep->SetReadBuffer(0x01, 0xD0,
                                    manufacturing({{0x10, 0, 6, 0, '1', '.', '0', '0'},
                                                   {0x10, 0, 0, 0, ' ', ' ', ' ', ' '},
                                                   {0x10, 0, 6, 0, '1', '.', '1', '0'},
                                                   {0x10, 0, 7, 0, '9', '.', '9', '9'}}));
    DevicePtr const box = enclosure({{0, 5}, {0, 6}});
    processor(box, 20, "XRB60           ", manufacturingSep);
    NodePtr const root = bench.dump<Schema::StorageEnclosure>(box);
    EXPECT_EQ(text(root, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    EXPECT_EQ(sections(root), (Lines{"SENSE_BUS_PARAMETERS", "SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS"}));
    EXPECT_EQ(busReads(node), (Lines{"05/00", "06/00"}));
    EXPECT_EQ(canonicalTree(children(root).at(2)),
              (Lines{"STRUCTURE {NAME=t:SUBCOMPONENT_VERSIONS}",
                     "  MEMBER {NAME=t:PowerSupply, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 1.00, (2) 1.10}"}));

    // Manufacturing data whose one entry does not start with 10h: the
    // section without members.
    auto unmarked = std::make_shared<Sim::Enclosure>();
    unmarked->SetReadBuffer(0x01, 0xD0, manufacturing({{0x00, 0, 6, 0, '1', '.', '0', '0'}}));
    DevicePtr const unmarkedBox = enclosure({});
    processor(unmarkedBox, 24, "XRB60           ", unmarked);
    EXPECT_EQ(canonicalTree(children(bench.dump<Schema::StorageEnclosure>(unmarkedBox)).at(0)),
              Lines{"STRUCTURE {NAME=t:SUBCOMPONENT_VERSIONS}"});

    // The family reading the diagnostic pages; descriptors of unequal
    // lengths, the Port A link module taking Port B's version.
    auto pagesSep = std::make_shared<Sim::Enclosure>();
    pagesSep->SetDiagnosticPage(0x01, configurationPage("v2.5", Bytes(13, 1)));
    std::vector<Lines> texts(13, Lines{""});
    texts[3] = {"3.10 power"};
    texts[4] = {"1.2"};
    texts[12] = {"4.00"};
    pagesSep->SetDiagnosticPage(0x07, descriptorPage(texts));
    DevicePtr const pronkel = enclosure({});
    processor(pronkel, 21, PRODUCT_ID_PRONKEL, pagesSep);
    NodePtr const read = bench.dump<Schema::StorageEnclosure>(pronkel);
    EXPECT_EQ(canonicalTree(children(read).at(0)),
              (Lines{"STRUCTURE {NAME=t:SUBCOMPONENT_VERSIONS}",
                     "  MEMBER {NAME=t:SEP, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 2.5}",
                     "  MEMBER {NAME=t:PowerSupply, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 3.10}",
                     "  MEMBER {NAME=t:FanModule1, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 1.2}",
                     "  MEMBER {NAME=t:PortAEnclosureLinkModule, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 4.00}",
                     "  MEMBER {NAME=t:PortBEnclosureLinkModule, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 4.00}"}));

    // Another family, a processor without a product id, no processor:
    // bus parameters only.
    DevicePtr const other = enclosure({{1, 0}});
    processor(other, 22, "SOMETHING ELSE  ", std::make_shared<Sim::Enclosure>());
    EXPECT_EQ(sections(bench.dump<Schema::StorageEnclosure>(other)), Lines{"SENSE_BUS_PARAMETERS"});
    DevicePtr const unnamed = enclosure({{1, 0}});
    processor(unnamed, 23, nullptr, std::make_shared<Sim::Enclosure>());
    EXPECT_EQ(sections(bench.dump<Schema::StorageEnclosure>(unnamed)), Lines{"SENSE_BUS_PARAMETERS"});
    EXPECT_TRUE(sections(bench.dump<Schema::StorageEnclosure>(enclosure({}))).empty());
}

TEST_F(EnclosureVisit, EachDescriptorAtItsOwnLengthInsideThePage)
{
    // Positions 0-5: two fan modules of position 4 of unequal lengths, then
    // position 5's revision.
    Bytes const configuration = configurationPage("v2.5", {1, 1, 1, 1, 2, 1});
    std::vector<Lines> types(6, Lines{""});
    types[4] = {"1.0", "2.00 fan"};
    types[5] = {"5.50"};
    Bytes const whole = descriptorPage(types);
    // Position 5's element descriptor: its last 8 bytes.
    Bytes pageEndsBefore = whole;
    setPageLength(pageEndsBefore, whole.size() - 4 - 8);
    Bytes const cutShort(whole.begin(), whole.end() - 8);
    Lines const header = {"STRUCTURE {NAME=t:SUBCOMPONENT_VERSIONS}",
                          "  MEMBER {NAME=t:SEP, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 2.5}",
                          "  MEMBER {NAME=t:FanModule1, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 1.0, (2) 2.00}"};
    Lines withLast = header;
    withLast.push_back("  MEMBER {NAME=t:FanModule2, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:(1) 5.50}");
    Lines const revisionOnly(header.begin(), header.begin() + 2);
    auto const dword = [](std::size_t value) {
        // Room for the widest value: "0x", a digit a nibble, the end.
        char text[2 + 2 * sizeof value + 1];
        std::snprintf(text, sizeof text, "0x%08zX", value);
        return std::string(text);
    };
    struct Case {
        char const* name;
        Bytes descriptors;
        Lines expected;
        Lines sectionNames;
    };
    std::vector<Case> const cases = {
        {"the whole page", whole, withLast, {"SUBCOMPONENT_VERSIONS"}},
        // The target sends the revision, but past the page's own length.
        {"the page length ends before the last descriptor", pageEndsBefore, header, {"SUBCOMPONENT_VERSIONS"}},
        // The page length covers the revision, but it never came back: a
        // short answer, the descriptors' failure record after the section.
        {"the answer cut short", cutShort, revisionOnly, {"SUBCOMPONENT_VERSIONS", "SUBCOMPONENT_VERSIONS error"}},
    };
    std::uint16_t index = 50;
    for (Case const& c : cases) {
        auto target = std::make_shared<Sim::Enclosure>();
        target->SetDiagnosticPage(0x01, configuration);
        target->SetDiagnosticPage(0x07, c.descriptors);
        DevicePtr const box = enclosure({});
        processor(box, index++, PRODUCT_ID_PRONKEL, target);
        NodePtr const root = bench.dump<Schema::StorageEnclosure>(box);
        EXPECT_EQ(sections(root), c.sectionNames) << c.name;
        EXPECT_EQ(canonicalTree(children(root).at(0)), c.expected) << c.name;
        if (c.sectionNames.size() > 1) {
            // Its record ends with the bytes that came and those the page declared.
            Lines const failure = canonicalTree(children(root).at(1));
            ASSERT_GE(failure.size(), 2u);
            Lines const counts(failure.end() - 2, failure.end());
            Lines const expected = {
                Common::Concat({"  ERROR {NAME=t:dwBytesReceived, TYPE=t:DWORD, VALUE=t:", dword(cutShort.size()), "}"}),
                Common::Concat({"  ERROR {NAME=t:dwBytesNeeded, TYPE=t:DWORD, VALUE=t:", dword(whole.size()), "}"})};
            EXPECT_EQ(counts, expected) << c.name;
        }
    }
}

TEST_F(EnclosureVisit, VersionReadsFailing)
{
    // Page 01h refused: its failure record alone; page 07h refused: the
    // section with its SEP revision, then the failure record.
    auto noConfiguration = std::make_shared<Sim::Enclosure>();
    DevicePtr const first = enclosure({});
    processor(first, 30, PRODUCT_ID_PRONKEL, noConfiguration);
    EXPECT_EQ(sections(bench.dump<Schema::StorageEnclosure>(first)), Lines{"SUBCOMPONENT_VERSIONS error"});

    auto noDescriptors = std::make_shared<Sim::Enclosure>();
    noDescriptors->SetDiagnosticPage(0x01, configurationPage("    ", {}));
    DevicePtr const second = enclosure({});
    processor(second, 31, PRODUCT_ID_PRONKEL, noDescriptors);
    NodePtr const root = bench.dump<Schema::StorageEnclosure>(second);
    EXPECT_EQ(sections(root), (Lines{"SUBCOMPONENT_VERSIONS", "SUBCOMPONENT_VERSIONS error"}));
    EXPECT_EQ(memberValues(children(root).at(0)), Lines{"SEP=(1) "});

    // The manufacturing inquiry refused.
    DevicePtr const third = enclosure({});
    processor(third, 32, "TKR450", std::make_shared<Sim::Enclosure>());
    EXPECT_EQ(sections(bench.dump<Schema::StorageEnclosure>(third)), Lines{"SUBCOMPONENT_VERSIONS error"});
}

// What its readers found could not be its box's parameters follows the
// parameters as they answer now: a failure record naming the box, whose
// status fields read 0 (the command succeeded) and which says what is wrong.
TEST_F(EnclosureVisit, ARecordOfAnAnswerThatCannotBeTheBoxsFollowsTheParameters)
{
    DevicePtr const box = enclosure({{1, 0}});
    static_cast<Schema::StorageEnclosure&>(*box).readFailures().add(
        "SENSE_BUS_PARAMETERS", "Box index 1", {0, 0, 0, 0, 0, 0, 0, 0, "SEP 300 listed; the controller addresses 128"});
    Lines const tree = canonicalTree(bench.dump<Schema::StorageEnclosure>(box));
    auto const record =
        std::find(tree.begin(), tree.end(), "  STRUCTURE {NAME=t:SENSE_BUS_PARAMETERS, VARIATION=t:Box index 1}");
    EXPECT_NE(std::find(tree.begin(), record, "  STRUCTURE {NAME=t:SENSE_BUS_PARAMETERS}"), record)
        << "the section first";
    EXPECT_EQ(Lines(record, tree.end()),
              (Lines{"  STRUCTURE {NAME=t:SENSE_BUS_PARAMETERS, VARIATION=t:Box index 1}",
                     "    ERROR {NAME=t:wCommandStatus, TYPE=t:WORD, VALUE=t:0x0000}",
                     "    ERROR {NAME=t:bScsiStatus, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:bSenseKey, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:bASC, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:bASCQ, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:sImplausibleAnswer, TYPE=t:char [], VALUE=t:SEP 300 listed; the controller "
                     "addresses 128}"}));
}

TEST_F(EnclosureVisit, AProcessorWhoseVersionReadFailsCarriesTheFailure)
{
    DriveDumpBench::answerDeviceReads(node);
    // The cache is on, as in a report, and off again however the test ends.
    CommandCacheOn const cacheOn;
    auto const readBuffers = [](Sim::ScsiTarget const& target) {
        unsigned count = 0;
        for (Sim::ScsiCommand const& command : target.Commands()) {
            count += command.cdb[0] == 0x3C ? 1 : 0;
        }
        return count;
    };
    // Answered: the enclosure shows the versions; the processor's dump
    // adds nothing and is answered from memory.
    auto answering = std::make_shared<Sim::Enclosure>();
    answering->SetReadBuffer(0x01, 0xD0, manufacturing({{0x10, 0, 0, 0, '1', '.', '0', '0'}}));
    DevicePtr const box = enclosure({});
    DevicePtr const good = processor(box, 60, "XRB60           ", answering);
    EXPECT_EQ(sections(bench.dump<Schema::StorageEnclosure>(box)), Lines{"SUBCOMPONENT_VERSIONS"});
    EXPECT_EQ(sections(bench.dump<Schema::SEP>(good)), Lines{"PHYSICAL_DRIVE_STATUS"});
    EXPECT_EQ(readBuffers(*answering), 1u);

    // Refused: the processor the read went to carries the failure too.
    auto refusing = std::make_shared<Sim::Enclosure>();
    DevicePtr const other = enclosure({});
    DevicePtr const failing = processor(other, 61, "XRB60           ", refusing);
    EXPECT_EQ(sections(bench.dump<Schema::StorageEnclosure>(other)), Lines{"SUBCOMPONENT_VERSIONS error"});
    NodePtr const root = bench.dump<Schema::SEP>(failing);
    EXPECT_EQ(sections(root), (Lines{"PHYSICAL_DRIVE_STATUS", "SUBCOMPONENT_VERSIONS error"}));
    EXPECT_EQ(memberValues(children(root).at(1)).at(1), "bScsiStatus=0x02");

    // A family whose versions come from the SES pages reads none here.
    auto pages = std::make_shared<Sim::Enclosure>();
    DevicePtr const pronkel = processor(enclosure({}), 62, PRODUCT_ID_PRONKEL, pages);
    EXPECT_EQ(sections(bench.dump<Schema::SEP>(pronkel)), Lines{"PHYSICAL_DRIVE_STATUS"});
    EXPECT_EQ(readBuffers(*pages), 0u);
}

TEST_F(EnclosureVisit, TheFirstProcessorDepthFirstIsRead)
{
    auto firstSep = std::make_shared<Sim::Enclosure>();
    firstSep->SetReadBuffer(0x01, 0xD0, manufacturing({{0x10, 0, 0, 0, '1', '.', '0', '0'}}));
    auto secondSep = std::make_shared<Sim::Enclosure>();
    secondSep->SetReadBuffer(0x01, 0xD0, manufacturing({{0x10, 0, 0, 0, '2', '.', '0', '0'}}));
    DevicePtr const box = enclosure({});
    DevicePtr const cage(new Schema::DriveCage(0, 1, "1I", PhysicalDriveMap()));
    ASSERT_TRUE(box->receive(cage));
    processor(cage, 40, "XRB70", firstSep);
    processor(box, 41, "XRB70", secondSep);
    NodePtr const root = bench.dump<Schema::StorageEnclosure>(box);
    EXPECT_EQ(memberValues(children(root).at(0)), Lines{"SEP=(1) 1.00"});
    EXPECT_TRUE(secondSep->Commands().empty());
}

TEST_F(EnclosureVisit, ProcessorsExpandersCagesAndArrays)
{
    DriveDumpBench::answerDeviceReads(node);
    // A processor and an expander: their identify data by index.
    DevicePtr const sep = processor(node.controller, 300, "SOMETHING ELSE  ", nullptr);
    NodePtr const sepRoot = bench.dump<Schema::SEP>(sep);
    EXPECT_EQ(text(sepRoot, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_SEP");
    EXPECT_EQ(sections(sepRoot), Lines{"PHYSICAL_DRIVE_STATUS"});
    EXPECT_EQ(DriveDumpBench::cdbs(node, IDENTIFY_PHYSICAL_DRIVE).back(), "26 00 2C 00 00 00 15 0C 00 01");

    DevicePtr const expander(new Schema::Expander(DriveDumpBench::deviceInfo(node, 12, "EXPANDER", nullptr)));
    ASSERT_TRUE(node.controller->receive(expander));
    node.bmic->FailAnswer(identifyKey(12));
    NodePtr const expanderRoot = bench.dump<Schema::Expander>(expander);
    EXPECT_EQ(text(expanderRoot, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_EXPANDER");
    EXPECT_EQ(sections(expanderRoot), Lines{"PHYSICAL_DRIVE_STATUS error"});

    // A drive cage at bus 1, target 4.
    DevicePtr const cage(new Schema::DriveCage(1, 4, "2I", PhysicalDriveMap()));
    ASSERT_TRUE(node.controller->receive(cage));
    NodePtr const cageRoot = bench.dump<Schema::DriveCage>(cage);
    EXPECT_EQ(sections(cageRoot), Lines{"SENSE_BUS_PARAMETERS"});
    EXPECT_EQ(busReads(node).back(), "04/01");

    // An array: its root alone.
    DevicePtr const array(new Schema::Array(0, LogicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                                            PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), {},
                                            Schema::Array::SPARE_TYPE_DEDICATED, false));
    ASSERT_TRUE(node.controller->receive(array));
    NodePtr const arrayRoot = bench.dump<Schema::Array>(array);
    EXPECT_EQ(text(arrayRoot, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_ARRAY");
    EXPECT_TRUE(children(arrayRoot).empty());
}

TEST_F(EnclosureVisit, ProcessorHardwareRevision)
{
    DriveDumpBench::answerDeviceReads(node);
    // The diagnostic read and the hardware-revision read attached to
    // processors. The report performs the diagnostic read on the processor,
    // under its lock; the visit performs the revision read on the same
    // processor inside it, taking that lock again on the same thread.
    Interface::DiagnosticMod::InitializeModule();
    for (char const* operation : {Interface::DiagnosticMod::SEP::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO,
                                  Interface::DiagnosticMod::SEP::OPERATION_READ_SEP_INFO}) {
        Core::Device::RegisterOperation(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP, operation);
    }
    auto chip = [](std::uint8_t descriptor, std::uint8_t revision) {
        Bytes bytes(24, 0);
        bytes[12] = descriptor;
        bytes[23] = revision;
        return bytes;
    };
    struct Case {
        char const* name;
        char const* productId;
        Bytes answer;  // empty: refused
        Lines expected;
    };
    std::vector<Case> const cases = {
        {"revision read", PRODUCT_ID_FENTRAL, chip(0x11, 2), {"PHYSICAL_DRIVE_STATUS", "HARDWARE_REVISIONS"}},
        {"read failing: its failure in place of the section", PRODUCT_ID_FENTRAL, {},
         {"PHYSICAL_DRIVE_STATUS", "HARDWARE_REVISIONS error"}},
        {"another descriptor", PRODUCT_ID_FENTRAL, chip(0x12, 2), {"PHYSICAL_DRIVE_STATUS"}},
        {"a family read without revision", PRODUCT_ID_MORLIND_SFF_1, chip(0x11, 2), {"PHYSICAL_DRIVE_STATUS"}},
        {"a family the read does not list", PRODUCT_ID_GRISTAN, chip(0x11, 2), {"PHYSICAL_DRIVE_STATUS"}},
    };
    std::uint16_t index = 0x80;
    for (Case const& c : cases) {
        auto target = std::make_shared<Sim::Enclosure>();
        if (!c.answer.empty()) {
            target->SetReadBuffer(0x01, 0xD0, c.answer);
        }
        DevicePtr const sep = processor(node.controller, index++, c.productId, target);
        // Its read operations attached as a re-enumeration attaches them,
        // then its write-type ones (the revision read).
        sep->Reenumerate(KeepChildren());
        Core::OperationReturn const result = performWithin(sep, std::chrono::seconds(30));
        ASSERT_TRUE(static_cast<bool>(result)) << c.name;
        NodePtr const root = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
        EXPECT_EQ(sections(root), c.expected) << c.name;
        if (c.expected.size() == 2 && c.expected[1] == "HARDWARE_REVISIONS") {
            EXPECT_EQ(canonicalTree(children(root).at(1)),
                      (Lines{"STRUCTURE {NAME=t:HARDWARE_REVISIONS}",
                             "  MEMBER {NAME=t:cASICRevision, SIZE=u64:5, TYPE=t:char [], VALUE=t:Rev C}"}));
        }
    }
}

TEST(AdapterVisits, DrivesAndAdaptersFromTheirAttributes)
{
    DriveDumpBench bench;
    DevicePtr const adapter(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "0", "PCI:1")));
    ASSERT_TRUE(bench.root->receive(adapter));
    unsigned target = 1;
    struct Case {
        char const* name;
        std::vector<std::pair<char const*, char const*>> attributes;
        Lines expected;
    };
    std::vector<Case> const cases = {
        // (a block size no read gave is unknown, not 512)
        {"interface and serial only",
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS}, {PD::ATTR_NAME_SERIAL_NUMBER, "S<&>1"}},
         {"PHYSICAL_DRIVE_INFO", "Interface=SAS", "SerialNumber=S<&>1"}},
        {"a solid-state drive of 4096-byte blocks",
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD}, {PD::ATTR_NAME_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_DRIVE_MODEL, "SIM SSD"}},
         {"PHYSICAL_DRIVE_INFO", "Interface=SATA_SSD", "DriveModel=SIM SSD", "LogicalBlockSize=4096",
          "VELA_SSD_WEAR_GAUGE"}},
        {"an interface value shorter than its prefix", {{PD::ATTR_NAME_INTERFACE, "SAS"}},
         {"PHYSICAL_DRIVE_INFO", "Interface=SAS"}},
    };
    for (Case const& c : cases) {
        std::string const info = SchemaTest::deviceInfo("hba", "1", "SCSI:0:" + std::to_string(target++) + ":0");
        DevicePtr const drive(new Schema::NonVelaArrayPhysicalDrive(info, info));
        ASSERT_TRUE(adapter->receive(drive));
        for (auto const& [name, value] : c.attributes) {
            DriveDumpBench::publish(drive, name, value);
        }
        NodePtr const root = bench.dump<Schema::NonVelaArrayPhysicalDrive>(drive);
        Lines found;
        for (NodePtr const& structure : children(root)) {
            found.push_back(text(structure, Tree::ATTR_NAME_NAME));
            if (found.back() == "PHYSICAL_DRIVE_INFO") {
                for (std::string const& line : memberValues(structure)) {
                    found.push_back(line);
                }
            }
        }
        EXPECT_EQ(found, c.expected) << c.name;
    }
    // A member's size is its text's length.
    std::string const info = SchemaTest::deviceInfo("hba", "1", "SCSI:0:9:0");
    DevicePtr const drive(new Schema::NonVelaArrayPhysicalDrive(info, info));
    ASSERT_TRUE(adapter->receive(drive));
    DriveDumpBench::publish(drive, PD::ATTR_NAME_BLOCK_SIZE, "4096");
    EXPECT_EQ(canonicalTree(children(bench.dump<Schema::NonVelaArrayPhysicalDrive>(drive)).at(0)),
              (Lines{"STRUCTURE {NAME=t:PHYSICAL_DRIVE_INFO}",
                     "  MEMBER {NAME=t:LogicalBlockSize, SIZE=u64:4, TYPE=t:char [], VALUE=t:4096}"}));

    // Adapters: the type as the report names it.
    struct AdapterCase {
        char const* type;
        char const* marketingName;
        Lines expected;
    };
    std::vector<AdapterCase> const adapters = {
        {HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA, "Sim SAS HBA", {"MarketingName=Sim SAS HBA", "AdapterType=QV SAS HBA"}},
        {HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA, nullptr, {"AdapterType=Generic HBA"}},
        {HBA::ATTR_VALUE_ADAPTER_TYPE_NVME, nullptr, {"AdapterType=NVMe"}},
        {"SOMETHING_ELSE", nullptr, {"AdapterType=SOMETHING_ELSE"}},
        {nullptr, nullptr, {"AdapterType="}},
    };
    unsigned adapterNumber = 2;
    for (AdapterCase const& c : adapters) {
        std::string const base = "hba" + std::to_string(adapterNumber++);
        DevicePtr const made(new Schema::HostBusAdapter(SchemaTest::deviceInfo(base, "0", "PCI:" + base)));
        // Told apart by their node names.
        DriveDumpBench::publish(made, HBA::ATTR_NAME_DEVICE_NODE_NAME, "/dev/" + base);
        ASSERT_TRUE(bench.root->receive(made));
        if (c.type != nullptr) {
            DriveDumpBench::publish(made, HBA::ATTR_NAME_ADAPTER_TYPE, c.type);
        }
        if (c.marketingName != nullptr) {
            DriveDumpBench::publish(made, HBA::ATTR_NAME_MARKETING_NAME, c.marketingName);
        }
        DriveDumpBench::publish(made, HBA::ATTR_NAME_PCI_BUS, "5");
        NodePtr const root = bench.dump<Schema::HostBusAdapter>(made);
        EXPECT_EQ(text(root, Tree::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_HBA");
        ASSERT_EQ(childNames(root), Lines{"HOST_BUS_ADAPTER_INFO"});
        Lines expected = c.expected;
        expected.push_back("PCIBus=5");
        EXPECT_EQ(memberValues(children(root).at(0)), expected) << (c.type ? c.type : "none");
    }
}

// The failures an adapter or a drive keeps follow its section as failure
// records, in order, the unit as the variation: a transport failure by its
// low-level status alone, another by its five status fields, an answer that
// cannot be what was asked by its five fields and what is wrong with it;
// none for a read the dump sends itself.
TEST(AdapterVisits, KeptFailuresAsFailureRecords)
{
    DriveDumpBench bench;
    DevicePtr const adapter(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hbaf", "0", "PCI:1")));
    ASSERT_TRUE(bench.root->receive(adapter));
    auto& hba = dynamic_cast<Schema::HostBusAdapter&>(*adapter);
    hba.findingFailures().add("CSMI_PHY_INFO", "", {5, 0, 0, 0, 0, 0});
    hba.findingFailures().add("INQUIRY", "SAS address 500C0F0000000001", {0, 0, 2, 3, 0x11, 0});
    hba.findingFailures().add("INQUIRY", "SAS address 500C0F0000000002",
                              {0, 0, 0, 0, 0, 0, 0, 0, "names another unit"});
    // A read the dump sends itself has its record where the dump reads it:
    // none here.
    hba.findingFailures().add("IDENTIFY_CONTROLLER", "", {0, 1, 8, 0, 0, 0}, true);
    Lines const adapterTree = canonicalTree(bench.dump<Schema::HostBusAdapter>(adapter));
    Lines const adapterRecords(std::find(adapterTree.begin(), adapterTree.end(), "  STRUCTURE {NAME=t:CSMI_PHY_INFO}"),
                               adapterTree.end());
    EXPECT_EQ(adapterRecords,
              (Lines{"  STRUCTURE {NAME=t:CSMI_PHY_INFO}",
                     "    ERROR {NAME=t:i32LowLevelStatus, TYPE=t:INT32, VALUE=t:0x00000005}",
                     "  STRUCTURE {NAME=t:INQUIRY, VARIATION=t:SAS address 500C0F0000000001}",
                     "    ERROR {NAME=t:wCommandStatus, TYPE=t:WORD, VALUE=t:0x0000}",
                     "    ERROR {NAME=t:bScsiStatus, TYPE=t:BYTE, VALUE=t:0x02}",
                     "    ERROR {NAME=t:bSenseKey, TYPE=t:BYTE, VALUE=t:0x03}",
                     "    ERROR {NAME=t:bASC, TYPE=t:BYTE, VALUE=t:0x11}",
                     "    ERROR {NAME=t:bASCQ, TYPE=t:BYTE, VALUE=t:0x00}",
                     "  STRUCTURE {NAME=t:INQUIRY, VARIATION=t:SAS address 500C0F0000000002}",
                     "    ERROR {NAME=t:wCommandStatus, TYPE=t:WORD, VALUE=t:0x0000}",
                     "    ERROR {NAME=t:bScsiStatus, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:bSenseKey, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:bASC, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:bASCQ, TYPE=t:BYTE, VALUE=t:0x00}",
                     "    ERROR {NAME=t:sImplausibleAnswer, TYPE=t:char [], VALUE=t:names another unit}"}));

    // A drive: its identity reads' failures, then its wear read's.
    std::string const info = SchemaTest::deviceInfo("hbaf", "1", "SCSI:0:1:0");
    DevicePtr const drive(new Schema::NonVelaArrayPhysicalDrive(info, info));
    ASSERT_TRUE(adapter->receive(drive));
    auto& nonVela = dynamic_cast<Schema::NonVelaArrayPhysicalDrive&>(*drive);
    nonVela.wearFailures().add("NVME_SMART_HEALTH_LOG", "", {0, 6, 0, 0, 0, 0});
    nonVela.identityFailures().add("VPD_PAGE_80", "", {5, 0, 0, 0, 0, 0});
    EXPECT_EQ(childNames(bench.dump<Schema::NonVelaArrayPhysicalDrive>(drive)),
              (Lines{"PHYSICAL_DRIVE_INFO", "VPD_PAGE_80", "NVME_SMART_HEALTH_LOG"}));
}

}  // namespace

}  // namespace EnclosureVisitTest
