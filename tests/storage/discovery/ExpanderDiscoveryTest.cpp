// Expander discovery on a controller and its storage enclosures, through the
// simulated controller: which expanders each parent gets (box index FFh on
// the controller, the box's list or its index on an enclosure), an identify
// failure, what is published of each expander and when it is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnclosureDiscoveryBench.h"
#include "storage/TypedDevice.h"
#include "sim/controllers/SimulatedBoxes.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/controllers/ArrayController.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/discovery/DiscoverExpander.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace ExpanderDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace EX = Interface::StorageMod::Expander;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace MIRT = Interface::MIRTMod;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Sim::BoxDescription;
using Sim::PhysicalUnitDescription;
using Numbers = std::vector<std::uint16_t>;
using Strings = std::vector<std::string>;

// What the checks expect valueOf to give for an attribute the device does not have, as distinct
// from one published with a blank value.
std::string const ABSENT = "<absent>";
// The same operation name is looked up on the controller and on its enclosures.
std::string const OPERATION = AC::OPERATION_DISCOVER_EXPANDERS;

// A box index of FFh puts the expander on the controller; any other index ties it to that box. The
// WWID ends in the unit's index, so units differ and 50 shows up as 32h in the published text.
PhysicalUnitDescription expanderUnit(std::uint16_t index, std::uint8_t boxIndex)
{
    PhysicalUnitDescription unit;
    unit.index = index;
    unit.boxIndex = boxIndex;
    unit.vendor = "SIMVEND ";
    unit.serialNumber = "IntExp 12G Rev A";
    unit.firmware = "0412    ";
    unit.physicalPort = "1I";
    unit.physicalBox = 2;
    unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x0E, 0x0E, 0x00, static_cast<std::uint8_t>(index)};
    return unit;
}

// The count and the numbers are set separately so that a test can make them disagree. The defaults
// describe a box without a list, for which the box index decides.
BoxDescription expanderBox(std::uint8_t index, std::uint8_t count = 0, Numbers const& numbers = {})
{
    BoxDescription box;
    box.parameter = index;
    box.bays = 4;
    box.serialNumber = "BOX" + std::to_string(index);
    box.expanders = count;
    box.expanderNumbers = numbers;
    return box;
}

// A controller with the boxes and expanders given, after one pass.
struct ExpanderBench : BoxesPass {
    // The base class runs the first pass while it is constructed, so a test that changes the
    // controller's answers afterwards has to re-enumerate to see the effect.
    ExpanderBench(std::vector<BoxDescription> const& boxes, std::vector<PhysicalUnitDescription> const& expanders,
                  FakeFeaturePublishers::Attributes const& attributes = {})
        : BoxesPass(boxes, {}, expanders, attributes)
    {
    }
};

// Returns the indexes in child order, so comparing with a list of numbers checks the order and
// repeated children as well as which expanders are there.
Numbers expandersOf(DevicePtr const& parent)
{
    Numbers found;
    for (DevicePtr const& expander : childrenOfType(parent, EX::ATTR_VALUE_TYPE_EXPANDER)) {
        found.push_back(static_cast<Schema::Expander&>(*expander).bmicIndex());
    }
    return found;
}

// The list wins over the box index when its count is not 0. With count 1 and numbers 51 and 52,
// just 51 is taken; with count 40 and sixteen entries of 52, the walk stays within the list and 52
// becomes one child.
TEST(ExpanderDiscovery, TheListOrTheBoxIndexChoosesEachParentsExpanders)
{
    struct Case {
        char const* what;
        std::uint8_t count;
        Numbers numbers;
        Numbers enclosure;
        unsigned identifiesOfUnlisted;  // identify commands for 51, which box 3 holds but may not list
    } const cases[] = {
        {"no list: box index 3", 0, {}, {51}, 2},
        {"a listed expander of another box", 1, {52}, {52}, 1},
        {"only the first count numbers", 1, {51, 52}, {51}, 2},
        {"a count beyond the list's 16", 40, {52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52}, {52}, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Expander 50 belongs to the controller, 51 to box 3, and 52 to box 7, which does not
        // exist here. So 52 can appear under the enclosure only through the list.
        ExpanderBench expanders({expanderBox(3, c.count, c.numbers)},
                                {expanderUnit(50, 0xFF), expanderUnit(51, 3), expanderUnit(52, 7)});
        EXPECT_EQ(expandersOf(expanders.bench.controller()), Numbers{50});
        EXPECT_EQ(expandersOf(expanders.enclosure(0)), c.enclosure);
        // The controller's walk identifies 51 once to learn its box index. The enclosure's walk
        // adds a second command when 51 is a candidate; where the list holds 52 alone, the count
        // stays 1.
        EXPECT_EQ(expanders.controller->Count(Sim::PhysicalDriveKey(0x15, 51)), c.identifiesOfUnlisted)
            << "an expander the list leaves out is dropped unsent";
        EXPECT_EQ(resultStatus(expanders.results, expanders.enclosure(0), OPERATION),
                  MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    }

    // Having no expanders is not an error: the operation still runs and succeeds, with no
    // children.
    ExpanderBench none({expanderBox(3)}, {});
    EXPECT_EQ(expandersOf(none.bench.controller()), Numbers{});
    EXPECT_EQ(resultStatus(none.results, none.bench.controller(), OPERATION), MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

// The box's list finds its expanders whatever the controller's unit list
// says: one the list lacks is found by its number, and where the list
// answered, the disagreement stays on the controller.
TEST(ExpanderDiscovery, TheBoxsListFindsTheExpandersTheUnitListLacks)
{
    // A busy status makes the unit list command itself fail, unlike the EMPTY case, where it
    // succeeds and names nothing.
    Sim::ScsiReply busy;
    busy.status = Sim::SCSI_STATUS_BUSY;
    enum List { FAILS, EMPTY, OTHER_UNITS, CUT_SHORT };
    struct Case {
        char const* what;
        List list;
        std::uint8_t count;
        Numbers numbers;
        Numbers controller;
        Numbers enclosure;
        Strings records;
    } const cases[] = {
        {"the list fails: the box's numbers, each once", FAILS, 3, {52, 51, 52}, {}, {52, 51}, {}},
        {"the list fails, a listed 0: the box's list is not trusted", FAILS, 2, {51, 0}, {}, {}, {}},
        {"the list fails, the box lists none", FAILS, 0, {}, {}, {}, {}},
        {"the list answers without units", EMPTY, 2, {51, 52}, {}, {51, 52},
         {"REPORT_PHYSICAL_LUNS Expander, device number 51", "REPORT_PHYSICAL_LUNS Expander, device number 52"}},
        {"the list names other units", OTHER_UNITS, 2, {52, 51}, {}, {52, 51},
         {"REPORT_PHYSICAL_LUNS Expander, device number 52", "REPORT_PHYSICAL_LUNS Expander, device number 51"}},
        {"the list is cut short after expander 51", CUT_SHORT, 2, {51, 52}, {50}, {51, 52},
         {"REPORT_PHYSICAL_LUNS Expander, device number 52"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // This first pass sees the intact unit list. The switch then spoils the list, and the
        // second pass has to correct the tree, for example by dropping expander 50 from the
        // controller when the list fails.
        ExpanderBench expanders({expanderBox(3, c.count, c.numbers)},
                                {expanderUnit(50, 0xFF), expanderUnit(51, 3), expanderUnit(52, 7)});
        switch (c.list) {
        case FAILS: expanders.controller->FailPhysicalLuns(busy); break;
        case EMPTY: expanders.controller->SetPhysicalLuns({}); break;
        case OTHER_UNITS:
            // Unit 78 is none of the described expanders, so the list is valid but names neither
            // the controller's 50 nor the box's 51 and 52.
            expanders.controller->SetPhysicalLuns({Sim::PhysicalDeviceLunEntry({78, Sim::DEVICE_CODE_EXPANDER, 0})});
            break;
        case CUT_SHORT:
            expanders.controller->SetPhysicalLuns({Sim::PhysicalDeviceLunEntry({50, Sim::DEVICE_CODE_EXPANDER, 0}),
                                                   Sim::PhysicalDeviceLunEntry({51, Sim::DEVICE_CODE_EXPANDER, 0}),
                                                   Sim::PhysicalDeviceLunEntry({52, Sim::DEVICE_CODE_EXPANDER, 0})});
            // Two of the three entries remain, 50 and 51. The controller keeps 50, the enclosure
            // takes 51 from the list and finds 52 by its number, and so just 52 is recorded.
            expanders.controller->CutPhysicalLuns(2);
            break;
        }
        expanders.bench.bench.reenumerate();
        EXPECT_EQ(expandersOf(expanders.bench.controller()), c.controller);
        // The enclosure's expanders follow the order of the box's numbers: 52, 51, 52 gives 52
        // then 51.
        EXPECT_EQ(expandersOf(expanders.enclosure(0)), c.enclosure);
        Strings records;
        // The whole list of entries is compared, so an extra or repeated record fails as well.
        // Where the unit list failed outright, none is expected, since it said nothing that could
        // disagree.
        for (Storage::FindingFailures::Entry const& entry :
             static_cast<Schema::ArrayController&>(*expanders.bench.controller()).findingFailures().entries()) {
            records.push_back(entry.structure + " " + entry.unit);
        }
        EXPECT_EQ(records, c.records);
    }
}

TEST(ExpanderDiscovery, AnIdentifyFailureEndsTheWalk)
{
    // There are no boxes, so no enclosure walk adds identify commands and the count checked at the
    // end belongs to the controller's walk alone.
    ExpanderBench expanders({}, {expanderUnit(60, 0xFF), expanderUnit(61, 0xFF), expanderUnit(62, 0xFF)});
    ASSERT_EQ(expandersOf(expanders.bench.controller()), (Numbers{60, 61, 62}));
    // The failure is put on the middle unit so that one expander lies before it and one after it
    // in the walk.
    expanders.controller->FailAnswer(Sim::PhysicalDriveKey(0x15, 61));
    Core::Device::ResultList const results = expanders.bench.bench.reenumerate();
    EXPECT_EQ(expandersOf(expanders.bench.controller()), Numbers{60}) << "those not walked go as stale children";
    // resultOf gives a success without attributes when the operation did not run, so the status
    // and sense key checks also prove that it ran. Sense key 5 is ILLEGAL REQUEST in SCSI.
    Core::OperationReturn const result = resultOf(results, expanders.bench.controller(), OPERATION);
    EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS), MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "5");
    // The single command is from the first pass; the second stopped at 61 and never asked for 62.
    EXPECT_EQ(expanders.controller->Count(Sim::PhysicalDriveKey(0x15, 62)), 1u);
}

// The port comes from the active path's long name if the controller supports long names and that
// name is not blank, else from the unit's physical port. The active path attributes need
// multi-path support and the path's bit in the present map.
TEST(ExpanderDiscovery, PublishedAttributes)
{
    FakeFeaturePublishers::Attributes const multiPath = {
        {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE}};
    // Differs from the set above by long connector names alone, so a pair of cases can show which
    // attribute causes a change.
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
        {"unknown port", {}, "??", 0, 0, 0x01, EX::ATTR_VALUE_PORT_UNKNOWN, ABSENT, ABSENT, ABSENT},
        {"blank port", {}, "  ", 255, 0, 0, "  ", ABSENT, ABSENT, ABSENT},
        {"blank long name: the blank port", multiPathLongNames, "  ", 3, 2, 0, "  ", "3", ABSENT, ABSENT},
        {"long name, trimmed in both", multiPathLongNames, "1I", 3, 0, 0x01, "P1", "3", "P1", "11"},
        {"active path 1 without long names", multiPath, "1I", 3, 1, 0x03, "1I", "3", "2E", "12"},
        {"path bit clear", multiPath, "1I", 3, 1, 0x01, "1I", "3", ABSENT, ABSENT},
        {"multi-path not supported", {}, "1I", 3, 1, 0x03, "1I", "3", ABSENT, ABSENT},
        {"active path 8", multiPathLongNames, "1I", 3, 8, 0xFF, "1I", "3", ABSENT, ABSENT},
    };
    // Traced for active path 1 with map 03h: bit 1 is set, so entry 1 of the path tables gives
    // port 2E and box 12. With map 01h that bit is clear and both are absent. Path 8 has no bit in
    // an 8-bit map, so even FFh publishes nothing for it.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicalUnitDescription unit = expanderUnit(50, 0xFF);
        unit.physicalPort = c.physicalPort;
        // Boxes 0 and 255 both mean that no box is published, while 3 is published as "3".
        unit.physicalBox = c.physicalBox;
        unit.activePath = c.active;
        unit.pathPresentMap = c.present;
        unit.pathPorts = {"1E", "2E", "3E"};
        unit.pathBoxes = {11, 12, 13};
        // The first name has blanks on both sides to show the trimming, and the third is all
        // blanks, so active path 2 falls back to the physical port.
        unit.longConnectorNames = {" P1 ", "Port B", "        "};
        ExpanderBench expanders({}, {unit}, c.attributes);
        DevicePtr const expander = onlyChild(expanders.bench.controller(), EX::ATTR_VALUE_TYPE_EXPANDER);
        ASSERT_TRUE(expander);
        EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_PORT), c.port);
        EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_BOX), c.box);
        EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_ACTIVE_PATH_PORT), c.activePort);
        EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_ACTIVE_PATH_BOX), c.activeBox);
    }

    // Texts end at their first NUL; trailing blanks stay.
    PhysicalUnitDescription unit = expanderUnit(50, 0xFF);
    unit.vendor = "SIM";
    // The text says what is tested: the published product ID is taken from the serial number
    // field, so "IntExp" is expected below and this value must not appear.
    unit.product = "not read";
    unit.serialNumber = "IntExp";
    unit.firmware = "1.0 ";
    ExpanderBench expanders({}, {unit});
    DevicePtr const expander = onlyChild(expanders.bench.controller(), EX::ATTR_VALUE_TYPE_EXPANDER);
    ASSERT_TRUE(expander);
    EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_VENDOR_ID), "SIM");
    EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_PRODUCT_ID), "IntExp");
    EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_FIRMWARE_REVISION), "1.0 ");
    // All eight bytes in hexadecimal without separators; the last, 32h, is index 50.
    EXPECT_EQ(valueOf(expander, EX::ATTR_NAME_WWID), "500CA0000E0E0032");
    // The device's string extends its parent's with the expander's index, so it is unique among
    // the controller's expanders.
    EXPECT_EQ(expander->toString(), expanders.bench.controller()->toString() + ",E:50");
}

TEST(ExpanderDiscovery, RefusedWhileAnActivationIsPendingAndWhereItDoesNotApply)
{
    // The pending activation is published with the controller information, before expander
    // discovery is considered. The enclosure must still be found, or there would be no second
    // device to check the refusal on.
    ExpanderBench expanders({expanderBox(3)}, {expanderUnit(50, 0xFF), expanderUnit(51, 3)},
                            {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}});
    ASSERT_TRUE(expanders.enclosure(0));
    // The reason has 40 characters and the bar is the 41st. Comparing up to the bar proves that a
    // comment follows without tying the test to its wording.
    EXPECT_EQ(refusalOf(expanders.bench.controller(), OPERATION).substr(0, 41), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|");
    EXPECT_EQ(refusalOf(expanders.enclosure(0), OPERATION).substr(0, 41), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|");
    EXPECT_EQ(expandersOf(expanders.bench.controller()), Numbers{});

    std::string const notApplicable = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    // A small tree built by hand, root, adapter, enclosure, so that the filter sees an enclosure
    // whose parent is a host bus adapter and not an array controller.
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const adapter = typed(Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA, "HBA:1");
    DevicePtr const adapterEnclosure = typed(SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "HBA:1,SE:1");
    root->receive(adapter);
    adapter->receive(adapterEnclosure);
    Operations::DiscoverExpander const operation;
    for (DevicePtr const& device : {adapterEnclosure, adapter}) {
        SCOPED_TRACE(device->toString());
        // The filter is asked directly, without a pass, as neither device belongs to the bench.
        Core::FilterReturn const answer = operation.pFilterImpl()->applyImpl(device);
        EXPECT_FALSE(answer.isAllowed());
        EXPECT_EQ(answer.getValueFor(MIRT::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON), notApplicable);
        // Unlike the refusal for a pending activation, this one carries the reason alone.
        EXPECT_FALSE(answer.hasAttribute(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT));
    }
}

} // namespace

}  // namespace ExpanderDiscoveryTest
