// SEP discovery on a controller and its storage enclosures, through the
// simulated controller: which SEPs each parent gets (by box index, by the
// box's exact list), identify failures, what is published of each SEP
// (port, box, inquiry texts, world-wide id, active path, component
// versions, marketing name) and when the operation is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EnclosureDiscoveryBench.h"
#include "storage/TypedDevice.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "sim/controllers/SimulatedBoxes.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "sim/drivers/Bytes.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverSEP.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace SEPDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;
namespace MIRT = Interface::MIRTMod;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Sim::BoxDescription;
using Sim::PhysicalUnitDescription;
using Strings = std::vector<std::string>;
using Numbers = std::vector<std::uint16_t>;

std::string const ABSENT = "<absent>";
std::string const OPERATION = AC::OPERATION_DISCOVER_SEPS;

PhysicalUnitDescription sepUnit(std::uint16_t index, std::uint8_t boxIndex)
{
    PhysicalUnitDescription unit;
    unit.index = index;
    unit.boxIndex = boxIndex;
    unit.vendor = "SIMVEND ";
    unit.product = "Gristan 15 LFF  ";
    unit.firmware = "3.10";
    unit.physicalPort = "1I";
    unit.physicalBox = 1;
    unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x01, 0x02, 0x03, static_cast<std::uint8_t>(index)};
    return unit;
}

BoxDescription enclosureBox(std::uint8_t index, std::uint8_t sepCount = 0, Numbers const& numbers = {})
{
    BoxDescription box;
    box.parameter = index;
    box.bays = 4;
    box.serialNumber = "BOX" + std::to_string(index);
    box.sepCount = sepCount;
    box.sepNumbers = numbers;
    return box;
}

// A controller with the boxes and SEPs given, after one pass.
struct SepBench : BoxesPass {
    SepBench(std::vector<BoxDescription> const& boxes, std::vector<PhysicalUnitDescription> const& seps,
             FakeFeaturePublishers::Attributes const& attributes = {})
        : BoxesPass(boxes, seps, {}, attributes)
    {
    }
};

// The BMIC indexes of the parent's SEPs, in order.
Numbers sepsOf(DevicePtr const& parent)
{
    Numbers found;
    for (DevicePtr const& sep : childrenOfType(parent, SEPNames::ATTR_VALUE_TYPE_SEP)) {
        found.push_back(static_cast<Schema::SEP&>(*sep).bmicIndex());
    }
    return found;
}

TEST(SEPDiscovery, ControllerKeepsTheSepsInNoBoxAndEnclosuresTheirOwn)
{
    SepBench seps({enclosureBox(3)}, {sepUnit(20, 0xFF), sepUnit(21, 3), sepUnit(22, 5)});
    DevicePtr const controller = seps.bench.controller();
    EXPECT_EQ(sepsOf(controller), Numbers{20});
    EXPECT_EQ(sepsOf(seps.enclosure(0)), Numbers{21});
    EXPECT_EQ(childrenOfType(controller, SEPNames::ATTR_VALUE_TYPE_SEP).front()->toString(),
              controller->toString() + ",S:20");
    EXPECT_EQ(childrenOfType(seps.enclosure(0), SEPNames::ATTR_VALUE_TYPE_SEP).front()->toString(),
              controller->toString() + ",S:21") << "the enclosure is skipped in the identity";
    EXPECT_EQ(resultStatus(seps.results, controller, OPERATION), MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    EXPECT_EQ(resultStatus(seps.results, seps.enclosure(0), OPERATION), MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

TEST(SEPDiscovery, TheBoxsListOrItsIndexChoosesTheEnclosuresSeps)
{
    struct Case {
        char const* what;
        std::uint8_t count;
        Numbers numbers;
        Numbers expected;
        Numbers identified;  // the SEPs the enclosure's discovery identifies
    } const cases[] = {
        {"an exact list, whatever the box indexes say", 2, {22, 21}, {21, 22}, {21, 22}},
        {"a listed 0: the box index decides", 2, {21, 0}, {21, 23}, {20, 21, 22, 23}},
        {"a number the unit list lacks: that SEP by its number, the list's others by box index", 2, {21, 99},
         {21, 99, 23}, {20, 21, 22, 23}},
        {"no list", 0, {}, {21, 23}, {20, 21, 22, 23}},
        {"only the first count numbers", 1, {22, 99}, {22}, {22}},
        {"a count beyond the list's 16", 40, {21, 22, 21, 22, 21, 22, 21, 22, 21, 22, 21, 22, 21, 22, 21, 22},
         {21, 22}, {21, 22}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SepBench seps({enclosureBox(3, c.count, c.numbers)},
                      {sepUnit(20, 0xFF), sepUnit(21, 3), sepUnit(22, 5), sepUnit(23, 3)});
        EXPECT_EQ(sepsOf(seps.enclosure(0)), c.expected);
        // Identify counts: the controller's own walk identifies all four.
        Numbers identified;
        for (std::uint16_t index : {20, 21, 22, 23}) {
            if (seps.controller->Count(Sim::PhysicalDriveKey(0x15, index)) > 1) {
                identified.push_back(index);
            }
        }
        EXPECT_EQ(identified, c.identified);
    }
}

TEST(SEPDiscovery, IdentifyFailures)
{
    // The walk with box check ends at the first failure, which is the result.
    {
        SepBench seps({}, {sepUnit(30, 0xFF), sepUnit(31, 0xFF), sepUnit(32, 0xFF)});
        seps.controller->FailAnswer(Sim::PhysicalDriveKey(0x15, 31));
        Core::Device::ResultList const results = seps.bench.bench.reenumerate();
        DevicePtr const controller = seps.bench.controller();
        EXPECT_EQ(sepsOf(controller), Numbers{30});
        Core::OperationReturn const result = resultOf(results, controller, OPERATION);
        EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS), MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "5");
        EXPECT_EQ(seps.controller->Count(Sim::PhysicalDriveKey(0x15, 32)), 1u) << "not identified in the second pass";
        // The SEP left out leaves its failure with the controller, once.
        auto const& entries = dynamic_cast<Schema::ArrayController&>(*controller).findingFailures().entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].structure, "PHYSICAL_DRIVE_STATUS");
        EXPECT_EQ(entries[0].unit, "SEP, device number 31");
        EXPECT_EQ(entries[0].failure.senseKey, 5);
        EXPECT_EQ(entries[0].failure.lowLevelStatus, 0);
    }
    // Answered when asked again: the SEP is found and its record goes.
    {
        SepBench seps({}, {sepUnit(30, 0xFF)});
        seps.controller->FailAnswer(Sim::PhysicalDriveKey(0x15, 30), 1);
        seps.bench.bench.reenumerate();
        seps.bench.bench.reenumerate();
        DevicePtr const controller = seps.bench.controller();
        EXPECT_GE(seps.controller->Count(Sim::PhysicalDriveKey(0x15, 30)), 2u);
        EXPECT_EQ(sepsOf(controller), Numbers{30});
        EXPECT_TRUE(dynamic_cast<Schema::ArrayController&>(*controller).findingFailures().entries().empty());
    }
    // An exact list tries every listed SEP; the result stays success.
    {
        SepBench seps({enclosureBox(3, 3, {40, 41, 42})}, {sepUnit(40, 3), sepUnit(41, 3), sepUnit(42, 3)});
        seps.controller->FailAnswer(Sim::PhysicalDriveKey(0x15, 41));
        Core::Device::ResultList const results = seps.bench.bench.reenumerate();
        EXPECT_EQ(sepsOf(seps.enclosure(0)), (Numbers{40, 42}));
        EXPECT_EQ(resultStatus(results, seps.enclosure(0), OPERATION), MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
        // Found from the enclosure: the controller above it keeps the failure.
        auto const& entries =
            dynamic_cast<Schema::ArrayController&>(*seps.bench.controller()).findingFailures().entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].unit, "SEP, device number 41");
    }
    // A box that does not answer: the walk with box check.
    {
        SepBench seps({enclosureBox(3, 1, {41})}, {sepUnit(40, 3), sepUnit(41, 0xFF)});
        seps.controller->FailAnswer(Sim::BoxKey(3), 0);
        // From now on the box does not answer.
        Operations::DiscoverSEP operation;
        Core::OperationReturn const result = operation.visit(static_cast<Schema::StorageEnclosure&>(*seps.enclosure(0)));
        EXPECT_TRUE(result);
        EXPECT_EQ(sepsOf(seps.enclosure(0)), (Numbers{41, 40})) << "41 stays from the first pass; 40 by its index";
    }
}

// The controller's finding failures, as "STRUCTURE unit".
Strings recordsOf(DevicePtr const& controller)
{
    return entriesOf(dynamic_cast<Schema::ArrayController&>(*controller).findingFailures());
}

// The box's list finds its SEPs whatever the controller's unit list says:
// one the list lacks is found by its number (it has no address then), and
// where the list answered, the disagreement stays on the controller.
TEST(SEPDiscovery, TheBoxsListFindsTheSepsTheUnitListLacks)
{
    Sim::ScsiReply busy;
    busy.status = Sim::SCSI_STATUS_BUSY;
    enum List { FAILS, EMPTY, OTHER_UNITS, CUT_SHORT };
    struct Case {
        char const* what;
        List list;
        std::uint8_t count;
        Numbers numbers;
        Numbers controller;
        Numbers enclosure;  // in order; those without an address last
        Numbers addressed;  // the enclosure's SEPs found with their address
        Strings records;
    } const cases[] = {
        {"the list fails: the box's numbers, each once", FAILS, 3, {23, 21, 23}, {}, {23, 21}, {}, {}},
        {"the list fails, a listed 0: the box's list is not trusted", FAILS, 2, {21, 0}, {}, {}, {}, {}},
        {"the list fails, the box lists none", FAILS, 0, {}, {}, {}, {}, {}},
        {"the list answers without units", EMPTY, 3, {23, 21, 23}, {}, {23, 21}, {},
         {"REPORT_PHYSICAL_LUNS SEP, device number 23", "REPORT_PHYSICAL_LUNS SEP, device number 21"}},
        {"the list names other units", OTHER_UNITS, 2, {21, 23}, {}, {21, 23}, {},
         {"REPORT_PHYSICAL_LUNS SEP, device number 21", "REPORT_PHYSICAL_LUNS SEP, device number 23"}},
        {"the list is cut short after SEP 21", CUT_SHORT, 2, {21, 23}, {20}, {21, 23}, {21},
         {"REPORT_PHYSICAL_LUNS SEP, device number 23"}},
        {"the list answers without units, a listed 0", EMPTY, 2, {21, 0}, {}, {}, {}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SepBench seps({enclosureBox(3, c.count, c.numbers)}, {sepUnit(20, 0xFF), sepUnit(21, 3), sepUnit(23, 5)});
        switch (c.list) {
        case FAILS: seps.controller->FailPhysicalLuns(busy); break;
        case EMPTY: seps.controller->SetPhysicalLuns({}); break;
        case OTHER_UNITS:
            // Whole and GOOD, but naming a SEP and an expander there are not.
            seps.controller->SetPhysicalLuns({Sim::PhysicalDeviceLunEntry({77, Sim::DEVICE_CODE_SEP, 0}),
                                              Sim::PhysicalDeviceLunEntry({78, Sim::DEVICE_CODE_EXPANDER, 0})});
            break;
        case CUT_SHORT:
            seps.controller->SetPhysicalLuns({Sim::PhysicalDeviceLunEntry({20, Sim::DEVICE_CODE_SEP, 0}),
                                              Sim::PhysicalDeviceLunEntry({21, Sim::DEVICE_CODE_SEP, 0}),
                                              Sim::PhysicalDeviceLunEntry({23, Sim::DEVICE_CODE_SEP, 0})});
            seps.controller->CutPhysicalLuns(2);
            break;
        }
        seps.bench.bench.reenumerate();
        // The SEP in no box is found by the unit list alone.
        EXPECT_EQ(sepsOf(seps.bench.controller()), c.controller);
        // Two SEPs without an address are still two; the ones of the first
        // pass, found with their addresses, are gone.
        EXPECT_EQ(sepsOf(seps.enclosure(0)), c.enclosure);
        Numbers addressed;
        for (DevicePtr const& sep : childrenOfType(seps.enclosure(0), SEPNames::ATTR_VALUE_TYPE_SEP)) {
            EXPECT_EQ(sep->getValueFor(SEPNames::ATTR_NAME_PRODUCT_ID), "Gristan 15 LFF  ") << "identified by number";
            if (!Core::SysMod::getSasAddress(static_cast<Schema::SEP&>(*sep).ConcreteSCSIDevice::handle()).empty()) {
                addressed.push_back(static_cast<Schema::SEP&>(*sep).bmicIndex());
            }
        }
        EXPECT_EQ(addressed, c.addressed) << "no address made up";
        EXPECT_EQ(recordsOf(seps.bench.controller()), c.records);
    }
}

// The disagreement's record goes once the list holds the SEP again.
TEST(SEPDiscovery, TheDisagreementsRecordGoesWhenTheListHoldsTheSep)
{
    SepBench seps({enclosureBox(3, 1, {21})}, {sepUnit(21, 3)});
    seps.controller->SetPhysicalLuns({});
    seps.bench.bench.reenumerate();
    ASSERT_EQ(recordsOf(seps.bench.controller()), Strings{"REPORT_PHYSICAL_LUNS SEP, device number 21"});
    seps.controller->SetPhysicalLuns({Sim::PhysicalDeviceLunEntry({21, Sim::DEVICE_CODE_SEP, 0})});
    seps.bench.bench.reenumerate();
    EXPECT_EQ(sepsOf(seps.enclosure(0)), Numbers{21});
    EXPECT_EQ(recordsOf(seps.bench.controller()), Strings{});
}

TEST(SEPDiscovery, PortBoxAndActivePath)
{
    FakeFeaturePublishers::Attributes const multiPath = {
        {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE}};
    FakeFeaturePublishers::Attributes const multiPathLongNames = {
        {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE},
        {AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}};
    struct Case {
        char const* what;
        FakeFeaturePublishers::Attributes attributes;
        std::string physicalPort;
        std::uint8_t physicalBox, active, present;
        std::string port, box, activePort, activeBox;
    } const cases[] = {
        {"unknown port", {}, "??", 4, 0, 0x01, SEPNames::ATTR_VALUE_PORT_UNKNOWN, "4", ABSENT, ABSENT},
        {"box 0", {}, "1I", 0, 0, 0, "1I", ABSENT, ABSENT, ABSENT},
        {"box 255", {}, "1I", 255, 0, 0, "1I", ABSENT, ABSENT, ABSENT},
        {"active path 1", multiPath, "1I", 2, 1, 0x03, "1I", "2", "2", "12"},
        {"path port ending in NUL", multiPath, "1I", 2, 2, 0x04, "1I", "2", "3", "13"},
        {"path bit clear", multiPath, "1I", 2, 2, 0x03, "1I", "2", ABSENT, ABSENT},
        {"long names: trimmed for the port, not for the path", multiPathLongNames, "1I", 2, 0, 0x01, "P1", "2",
         " P1 ", "11"},
        {"long name of 8 characters", multiPathLongNames, "1I", 2, 1, 0x02, "Port 1AB", "2", "Port 1AB", "12"},
        {"long name blank", multiPathLongNames, "2I", 2, 3, 0x08, "2I", "2", "        ", "14"},
        {"active path 9", multiPathLongNames, "1I", 2, 9, 0xFF, "1I", "2", ABSENT, ABSENT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicalUnitDescription unit = sepUnit(20, 0xFF);
        unit.physicalPort = c.physicalPort;
        unit.physicalBox = c.physicalBox;
        unit.activePath = c.active;
        unit.pathPresentMap = c.present;
        unit.pathPorts = {"1", "2", "3", "4"};
        unit.pathBoxes = {11, 12, 13, 14};
        unit.longConnectorNames = {" P1 ", "Port 1AB", "", "        "};
        SepBench seps({}, {unit}, c.attributes);
        DevicePtr const sep = onlyChild(seps.bench.controller(), SEPNames::ATTR_VALUE_TYPE_SEP);
        ASSERT_TRUE(sep);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_PORT), c.port);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_BOX), c.box);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_ACTIVE_PATH_PORT), c.activePort);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_ACTIVE_PATH_BOX), c.activeBox);
    }
}

TEST(SEPDiscovery, IdentityTextsAndMarketingName)
{
    struct Case {
        std::string vendor, product, firmware;
        std::string productId, marketingName;
    } const cases[] = {
        {"SIMVEND ", "Gristan 15 LFF  ", "3.10    ", "Gristan 15 LFF  ", "Gristan 15-Bay LFF Backplane Processor"},
        {"SIM", "Gristan 15 LFF", "3.1", "Gristan 15 LFF", "SEP"},  // cut at NUL, so no key of the table
        {"SIMVEND ", "", "", ABSENT, "SEP"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.product);
        PhysicalUnitDescription unit = sepUnit(20, 0xFF);
        unit.vendor = c.vendor;
        unit.product = c.product;
        unit.firmware = c.firmware;
        SepBench seps({}, {unit});
        DevicePtr const sep = onlyChild(seps.bench.controller(), SEPNames::ATTR_VALUE_TYPE_SEP);
        ASSERT_TRUE(sep);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_VENDOR_ID), c.vendor);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_PRODUCT_ID), c.productId);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_FIRMWARE_REVISION), c.firmware.empty() ? ABSENT : c.firmware);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_WWID), "500CA00001020314");
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_MARKETING_NAME), c.marketingName);
        EXPECT_EQ(valueOf(sep, SEPNames::ATTR_NAME_DEVICE_NUMBER), "20");
    }
}

// The manufacturing inquiry (buffer D0h): 8-byte records of subcomponent
// type and version.
std::vector<std::uint8_t> manufacturing(std::vector<std::vector<std::uint8_t>> const& records)
{
    std::vector<std::uint8_t> data(164, 0);
    Sim::PutBE(data.data(), 2, 0x00A0, 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::copy(records[i].begin(), records[i].end(), data.begin() + 4 + 8 * i);
    }
    return data;
}

// The configuration page (revision at 44) with element type headers, and
// the element descriptor page: one element per type, its text the version.
void sesPages(Sim::Enclosure& target, std::vector<std::string> const& versions)
{
    std::vector<std::uint8_t> configuration(48, 0);
    configuration[0] = 0x01;
    configuration[10] = static_cast<std::uint8_t>(versions.size());
    configuration[11] = 36;
    std::copy_n("2.05", 4, configuration.begin() + 44);
    std::vector<std::uint8_t> descriptors(8, 0);
    descriptors[0] = 0x07;
    for (std::string const& version : versions) {
        configuration.insert(configuration.end(), {0x01, 1, 0x00, 0x00});
        descriptors.insert(descriptors.end(), {0, 0, 0, 0});  // overall: no text
        descriptors.insert(descriptors.end(), {0, 0, 0, static_cast<std::uint8_t>(version.size())});
        descriptors.insert(descriptors.end(), version.begin(), version.end());
    }
    Sim::PutBE(configuration.data(), 2, configuration.size() - 4, 2);
    Sim::PutBE(descriptors.data(), 2, descriptors.size() - 4, 2);
    target.SetDiagnosticPage(0x01, configuration);
    target.SetDiagnosticPage(0x07, descriptors);
}

TEST(SEPDiscovery, ComponentVersionsOfTheProductsThatReportThem)
{
    struct Case {
        char const* what;
        std::string product;
        bool manufacturingAnswers;
        std::vector<std::pair<std::string, std::string>> expected;
    } const cases[] = {
        {"manufacturing inquiry", "XRB70           ", true,
         {{SEPNames::ATTR_NAME_SEP_VERSION, "(1) 1.02"},
          {SEPNames::ATTR_NAME_POWER_SUPPLY_VERSION, "(1) 0.5"},
          {SEPNames::ATTR_NAME_BPM_VERSION, ABSENT},
          {SEPNames::ATTR_NAME_DRIVE_BAY_VERSION, ABSENT}}},
        {"manufacturing inquiry fails", "TKR450          ", false,
         {{SEPNames::ATTR_NAME_SEP_VERSION, ABSENT}, {SEPNames::ATTR_NAME_POWER_SUPPLY_VERSION, ABSENT}}},
        {"SES pages of the Pronkel family", "Pronkel SW Mod A", true,
         {{SEPNames::ATTR_NAME_SEP_VERSION, "(1) 2.05"},
          {SEPNames::ATTR_NAME_DRIVE_BAY_VERSION, ABSENT},
          {SEPNames::ATTR_NAME_POWER_SUPPLY_VERSION, "(1) 1.10"},
          {SEPNames::ATTR_NAME_FAN_MODULE_1_VERSION, "(1) 4.00"},
          {SEPNames::ATTR_NAME_FAN_MODULE_2_VERSION, ABSENT}}},
        {"another product", "Gristan 15 LFF  ", true, {{SEPNames::ATTR_NAME_SEP_VERSION, ABSENT}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicalUnitDescription unit = sepUnit(20, 0xFF);
        unit.product = c.product;
        unit.target = std::make_shared<Sim::Enclosure>();
        if (c.manufacturingAnswers) {
            unit.target->SetReadBuffer(0x01, 0xD0,
                                       manufacturing({{0x10, 0, 0, 0, '1', '.', '0', '2'},
                                                      {0x10, 0, 6, 0, '0', '.', '5', ' '}}));
        }
        sesPages(*unit.target, {"", "", "", "1.10", "4.00"});
        SepBench seps({}, {unit});
        DevicePtr const sep = onlyChild(seps.bench.controller(), SEPNames::ATTR_VALUE_TYPE_SEP);
        ASSERT_TRUE(sep);
        for (auto const& [name, value] : c.expected) {
            EXPECT_EQ(valueOf(sep, name), value) << name;
        }
    }
}

TEST(SEPDiscovery, RefusedWhileAnActivationIsPendingAndWhereItDoesNotApply)
{
    SepBench seps({enclosureBox(3)}, {sepUnit(20, 0xFF), sepUnit(21, 3)},
                  {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}});
    DevicePtr const controller = seps.bench.controller();
    ASSERT_TRUE(seps.enclosure(0)) << "enclosure discovery goes on while the activation is pending";
    std::string const refused = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|The controller is performing Online "
                                "Firmware Activation or delay <= 1 minute, config changes are disabled.";
    EXPECT_EQ(refusalOf(controller, OPERATION), refused);
    EXPECT_EQ(refusalOf(seps.enclosure(0), OPERATION), refused);
    EXPECT_EQ(sepsOf(controller), Numbers{});
    EXPECT_EQ(sepsOf(seps.enclosure(0)), Numbers{});

    std::string const notApplicable = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const adapter = typed(Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA, "HBA:1");
    root->receive(adapter);
    DevicePtr const adapterEnclosure = typed(SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "HBA:1,SE:1");
    DevicePtr const looseEnclosure = typed(SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "SE:2");
    DevicePtr const boxedEnclosure = typed(SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "SE:3");
    put(boxedEnclosure, SE::ATTR_NAME_BOX_INDEX, "3");
    adapter->receive(adapterEnclosure);
    struct Case {
        char const* what;
        DevicePtr device;
        std::string reason;
    } const cases[] = {
        {"adapter enclosure without box index", adapterEnclosure, ""},
        {"enclosure without box index", looseEnclosure, notApplicable},
        {"enclosure with box index", boxedEnclosure, ""},
        {"adapter", adapter, notApplicable},
    };
    Operations::DiscoverSEP const operation;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Core::FilterReturn const answer = operation.pFilterImpl()->applyImpl(c.device);
        EXPECT_EQ(answer.isAllowed() ? "" : answer.getValueFor(MIRT::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                  c.reason);
    }

    // An enclosure whose storage system sends no controller commands.
    DevicePtr const failed =
        typed(Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, "FAC:1");
    root->receive(failed);
    DevicePtr const orphan(new Schema::StorageEnclosure(1, "ORPHAN", "ORPHAN10"));
    put(orphan, SE::ATTR_NAME_BOX_INDEX, "1");
    failed->receive(orphan);
    EXPECT_EQ(Operations::DiscoverSEP().visit(static_cast<Schema::StorageEnclosure&>(*orphan))
                  .getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
}

} // namespace

}  // namespace SEPDiscoveryTest
