// Storage enclosure discovery on a controller, through the simulated
// platform: which boxes are sensed, the enclosures' identities, health,
// ports and redundant paths, boxes whose identifiers coincide, the merge,
// the removal of enclosures not found again, and the availability rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EnclosureDiscoveryBench.h"
#include "storage/TypedDevice.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverStorageEnclosure.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace StorageEnclosureDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace MIRT = Interface::MIRTMod;
using Sim::BoxDescription;
using Strings = std::vector<std::string>;

// Expected from valueOf where an attribute must not be set at all, as opposed to set but blank.
std::string const ABSENT = "<absent>";
// The name under which a pass files this operation's result, used to look it up among the results
// of the whole pass.
std::string const OPERATION = AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES;

// A box that passes as an enclosure, for tests to vary one thing at a time. The texts are
// blank-padded to the widths of SCSI inquiry data: 8 characters for the vendor, 16 for the
// product, 4 for the revision. The physical box number is one more than the index, so mixing up
// the two shows.
BoxDescription box(std::uint8_t index, std::string const& serial)
{
    BoxDescription described;
    described.parameter = index;
    described.inquiryValid = 1;
    described.vendor = "SIMVEND ";
    described.product = "Gristan 15 LFF  ";
    described.revision = "1.20";
    described.physicalBox = static_cast<std::uint8_t>(index + 1);
    described.bays = 8;
    described.serialNumber = serial;
    return described;
}

// The count is given apart from the list of boxes, so a controller can report more boxes than
// answer, or none while boxes are still described.
Sim::ArrayControllerDescription withBoxes(std::uint8_t count, std::vector<BoxDescription> const& boxes)
{
    Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
    description.drives.enclosureCount = count;
    description.drives.boxes = boxes;
    return description;
}

std::vector<DevicePtr> enclosuresOf(DevicePtr const& controller)
{
    return childrenOfType(controller, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
}

// Gives the identifiers in child order, which the tests compare directly. The static cast relies
// on enclosuresOf having selected the children by their type. An identifier is normally the serial
// number, the box index and a final 0: "SER3" at box 3 gives "SER330".
Strings identifiers(DevicePtr const& controller)
{
    Strings found;
    for (DevicePtr const& enclosure : enclosuresOf(controller)) {
        found.push_back(static_cast<Schema::StorageEnclosure&>(*enclosure).uniqueIdentifier());
    }
    return found;
}

// The one enclosure a single box gives.
DevicePtr discoverOneBox(BoxDescription const& described, FakeFeaturePublishers::Attributes const& attributes = {})
{
    // The bench ends with this function, so callers read the attributes of an enclosure whose
    // controller set-up is gone. They check the returned pointer before using it, since a box need
    // not give exactly one enclosure.
    EnclosureDiscoveryBench bench;
    bench.addController(withBoxes(1, {described}), attributes);
    bench.bench.reenumerate();
    return onlyChild(bench.controller(), SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
}

// The scan goes up from box 0 and stops once as many boxes have answered as the controller
// reports. With two reported and answers at 0 and 3, boxes 0 to 3 are sensed and box 4 is not. If
// too few answer, it ends after box 15.
TEST(ControllerEnclosureDiscovery, BoxesAreSensedUntilTheCountHaveAnswered)
{
    struct Case {
        char const* what;
        std::uint8_t count;
        std::vector<std::uint8_t> answering;
        unsigned sensedUpTo;  // boxes 0 to this one less are sensed by the scan
    } const cases[] = {
        {"no box", 0, {}, 0},
        {"two boxes at 0 and 3", 2, {0, 3}, 4},
        {"five reported, two answer", 5, {0, 7}, 16},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureDiscoveryBench bench;
        std::vector<BoxDescription> boxes;
        for (std::uint8_t index : c.answering) {
            boxes.push_back(box(index, "SER" + std::to_string(index)));
        }
        // A box that answers without inquiry data, bays or expanders is not one.
        BoxDescription silent;
        // Box 1 lies between the answering boxes 0 and 3. If it counted as an answer, the scan for
        // two boxes would stop there and never reach box 3.
        silent.parameter = 1;
        silent.inquiryValid = 0;
        silent.serialNumber = "SILENT";
        boxes.push_back(silent);
        std::shared_ptr<Sim::CissController> const controller = bench.addController(withBoxes(c.count, boxes));
        Core::Device::ResultList const results = bench.bench.reenumerate();
        // Runs to 16 so that the first box beyond the scan's limit is checked as well and must not
        // have been sensed.
        for (unsigned index = 0; index < 17; ++index) {
            bool const answers = std::find(c.answering.begin(), c.answering.end(), index) != c.answering.end();
            // An enclosure's box is sensed again by its drive cage, SEP and
            // expander discovery (the cache is off).
            EXPECT_EQ(controller->Count(Sim::BoxKey(index)),
                      answers ? 4u : index < c.sensedUpTo ? 1u : 0u)
                << "box " << index;
        }
        Strings expected;
        for (std::uint8_t index : c.answering) {
            expected.push_back("SER" + std::to_string(index) + std::to_string(index) + "0");
        }
        EXPECT_EQ(identifiers(bench.controller()), expected);
        // Fewer answers than the reported count is not a failure: the case with five reported and
        // two answering succeeds too.
        EXPECT_EQ(resultStatus(results, bench.controller(), OPERATION), MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    }
}

// Parameters that cannot be a box's (a processor, an expander or an
// installed drive the controller cannot address; it addresses 128 units
// unless a case says less) are taken as no answer: no enclosure is made of
// them, and the controller keeps a record of the box that says what is
// wrong with them. The listed numbers count only as far as the box's counts
// go (those counted, a SEP and an expander the controller's unit list
// lacks, are found by number and recorded with what the list lacks). Every
// such record's command succeeded: its status fields are all zero, so the
// dump shows its text, never a low-level status.
TEST(ControllerEnclosureDiscovery, ParametersThatCannotBeABoxsGiveNoEnclosure)
{
    // A case changes one valid box through a function pointer, so its lambda can capture nothing.
    // The expected text also selects the outcome: when it is blank, an enclosure must result.
    struct Case {
        char const* what;
        void (*change)(BoxDescription&);
        char const* implausible;  // what the record says is wrong; "" for parameters that can be a box's
        std::uint16_t units = 128;
    } const cases[] = {
        {"a processor past the controller's units", [](BoxDescription& b) {
             // Device numbers start at 0, so with 128 units the highest is 127. Number 20 passes
             // and 128 is the first that does not, and the record names only the offender.
             b.sepCount = 2;
             b.sepNumbers = {20, 128};
         }, "SEP 128 listed; the controller addresses 128"},
        {"an expander past the controller's units", [](BoxDescription& b) {
             // 300 does not fit in one byte. Cut to eight bits it would be 44 and look
             // addressable, so the text also proves that the number is read whole.
             b.expanders = 1;
             b.expanderNumbers = {300};
         }, "expander 300 listed; the controller addresses 128"},
        {"an installed drive past the controller's units", [](BoxDescription& b) { b.installed = {3, 64}; },
         "installed drive 64 named; the controller addresses 64", 64},
        {"every listed number addressable", [](BoxDescription& b) {
             // The counts are 1, so 127 and 126 are looked at while 128 and 300 behind them are
             // ignored. Drive 127 tests the upper edge from the permitted side.
             b.sepCount = 1;
             b.sepNumbers = {127, 128};
             b.expanders = 1;
             b.expanderNumbers = {126, 300};
             b.installed = {0, 127};
         }, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureDiscoveryBench bench;
        BoxDescription described = box(0, "SER0");
        c.change(described);
        Sim::ArrayControllerDescription description = withBoxes(1, {described});
        // Must be set before the controller is added, because the limit is part of what the
        // simulated controller is built to report.
        description.maxPhysicalUnits = c.units;
        bench.addController(description);
        bench.bench.reenumerate();
        bool const enclosure = std::string(c.implausible).empty();
        EXPECT_EQ(identifiers(bench.controller()), enclosure ? Strings{"SER000"} : Strings{});
        Strings records;
        for (Storage::FindingFailures::Entry const& entry :
             static_cast<Schema::ArrayController&>(*bench.controller()).findingFailures().entries()) {
            Storage::FindingFailures::Failure const& failure = entry.failure;
            // Puts a whole record into one line, so a wrong status field, byte count or text shows
            // up in a single comparison. The seven zeros and "0/0" in the expected lines are these
            // fields in the order written here.
            records.push_back(entry.structure + " " + entry.unit + " [" + std::to_string(failure.lowLevelStatus) +
                              " " + std::to_string(failure.commandStatus) + " " +
                              std::to_string(failure.scsiStatus) + " " + std::to_string(failure.senseKey) + " " +
                              std::to_string(failure.asc) + " " + std::to_string(failure.ascq) + " " +
                              std::to_string(failure.bytesReceived) + "/" + std::to_string(failure.bytesNeeded) +
                              "]: " + failure.implausible);
        }
        // The good box still leaves two records: 127 and 126 are within range, but the
        // controller's unit list has no such devices. That does not stop the enclosure from being
        // made. A bad box leaves exactly one record, naming the box.
        Strings const expected =
            enclosure ? Strings{"REPORT_PHYSICAL_LUNS SEP, device number 127 [0 0 0 0 0 0 0/0]: SEP 127 listed by its "
                                  "box; the unit list does not name it",
                                  "REPORT_PHYSICAL_LUNS Expander, device number 126 [0 0 0 0 0 0 0/0]: expander 126 "
                                  "listed by its box; the unit list does not name it"}
                        : Strings{std::string("SENSE_BUS_PARAMETERS Box index 0 [0 0 0 0 0 0 0/0]: ") + c.implausible};
        EXPECT_EQ(records, expected);
    }
}

// Enclosures no box matches are removed by the visit itself, also when the
// pass keeps the children that were not handed over again.
class KeepStaleChildren : public Core::Device::ReenumeratePredicate {
public:
    // Refusing for every device switches off the pass's own clean-up, so an enclosure that
    // disappears in the test below can only have been removed by the operation.
    bool canRemoveStaleChildrenFor(DevicePtr) const override { return false; }
};

TEST(ControllerEnclosureDiscovery, EnclosuresNotFoundAgainAreRemovedByTheVisit)
{
    EnclosureDiscoveryBench bench;
    Sim::ArrayControllerDescription description = withBoxes(2, {box(0, "KEEP"), box(1, "GONE")});
    std::shared_ptr<Sim::CissController> const controller = bench.addController(description);
    bench.bench.reenumerate();
    // The pointer is kept to check identity after the next pass, since an equal identifier alone
    // would not show whether the object was replaced.
    DevicePtr const kept = enclosuresOf(bench.controller()).front();
    ASSERT_EQ(identifiers(bench.controller()), (Strings{"KEEP00", "GONE10"}));

    // The serial number is part of the identifier, so a new one at the same box index makes a
    // different enclosure: "GONE10" must go and "OTHER10" must come.
    description.drives.boxes[1].serialNumber = "OTHER";
    Sim::AnswerAsDescribed(*controller, description);
    bench.bench.reenumerate(KeepStaleChildren());
    EXPECT_EQ(identifiers(bench.controller()), (Strings{"KEEP00", "OTHER10"}));
    EXPECT_EQ(enclosuresOf(bench.controller()).front(), kept) << "the enclosure found again is the same object";

    // The boxes are still described and would answer. Only the reported count is 0, and that alone
    // must empty the list.
    description.drives.enclosureCount = 0;
    Sim::AnswerAsDescribed(*controller, description);
    bench.bench.reenumerate(KeepStaleChildren());
    EXPECT_EQ(identifiers(bench.controller()), Strings{}) << "count 0";

    // A failing identify: no box is sensed and every enclosure goes (the
    // controller's own discovery sends identify too, so the visit is made
    // directly).
    description.drives.enclosureCount = 2;
    // Brings both enclosures back first, because the check that a failed identify removes them
    // would prove nothing on a controller without any.
    Sim::AnswerAsDescribed(*controller, description);
    bench.bench.reenumerate();
    ASSERT_EQ(enclosuresOf(bench.controller()).size(), 2u);
    controller->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
    // Taken after the last good pass, so the later comparison sees only commands sent by the
    // direct visit.
    unsigned const sensed = controller->Count(Sim::BoxKey(0));
    Core::OperationReturn const failure =
        Operations::DiscoverStorageEnclosure().visit(static_cast<Schema::ArrayController&>(*bench.controller()));
    EXPECT_EQ(identifiers(bench.controller()), Strings{}) << "identify failed";
    EXPECT_EQ(controller->Count(Sim::BoxKey(0)), sensed) << "no box is sensed";
    EXPECT_EQ(failure.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS), MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    // The sense data of the failed identify reaches the caller in the operation's return value.
    EXPECT_EQ(failure.getValueFor(MIRT::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "5");
}

// The identifier is built from the serial number with trailing blanks removed, then the box index
// 2 and a 0, so "ABC123" gives "ABC12320". The serial number attribute keeps its blanks. From the
// 30 characters, 24 are used, "A" to "X", in the attribute as in the identifier. A serial number
// of blanks is replaced by the controller's unique id.
TEST(ControllerEnclosureDiscovery, IdentityFromTheSerialNumberOrTheController)
{
    struct Case {
        char const* what;
        std::string serial;
        bool blank;             // the identifier starts with the controller's unique id
        std::string identifier; // otherwise
        std::string serialAttribute;
    } const cases[] = {
        {"trailing blanks", "ABC123   ", false, "ABC12320", "ABC123   "},
        {"blanks only", "      ", true, "", "      "},
        {"NULs only", "", true, "", ""},
        {"30 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", false, "ABCDEFGHIJKLMNOPQRSTUVWX20",
         "ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureDiscoveryBench bench;
        BoxDescription described = box(2, c.serial);
        // Differs from the index 2 so that the two cannot be confused: the identifier is built
        // with the index, while the box attribute shows 7.
        described.physicalBox = 7;
        bench.addController(withBoxes(1, {described}));
        bench.bench.reenumerate();
        DevicePtr const controller = bench.controller();
        DevicePtr const enclosure = onlyChild(controller, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
        ASSERT_TRUE(enclosure);
        // The controller's unique id is read from the device rather than written out, so the
        // expectation does not depend on how the bench sets it up.
        std::string const identifier =
            c.blank ? controller->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID) + "20" : c.identifier;
        EXPECT_EQ(static_cast<Schema::StorageEnclosure&>(*enclosure).uniqueIdentifier(), identifier);
        EXPECT_EQ(enclosure->toString(), controller->toString() + ",SE:" + identifier);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_SERIAL_NUMBER), c.serialAttribute);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_BOX), "7");
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_BOX_INDEX), "2");
        EXPECT_EQ(static_cast<Schema::StorageEnclosure&>(*enclosure).driveCageLocationList().size(), 1u);
    }
}

// Text ends at a NUL, but trailing blanks are kept: the vendor reads "SIM" while the product keeps
// its five blanks. The marketing name is a text of its own and not a copy of the product.
TEST(ControllerEnclosureDiscovery, InquiryTextsAndNames)
{
    BoxDescription described = box(0, "INQ");
    described.vendor = "SIM";          // NUL after three letters
    described.product = "Varrow 2U12     ";
    described.revision = "1.2 ";
    DevicePtr enclosure = discoverOneBox(described);
    ASSERT_TRUE(enclosure);
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_VENDOR_ID), "SIM");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_PRODUCT_ID), "Varrow 2U12     ");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_FIRMWARE_REVISION), "1.2 ");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_MARKETING_NAME), "Varrow 2U 12-Bay Disk Enclosure");
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT), SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);

    // Bays without inquiry data: an enclosure without the inquiry texts.
    described.inquiryValid = 0;
    // The description still carries vendor, product and revision, so their absence shows that the
    // valid flag decides and not the contents. The eight bays are what still makes this box an
    // enclosure, unlike the silent box in the scan test.
    enclosure = discoverOneBox(described);
    ASSERT_TRUE(enclosure);
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_PRODUCT_ID), ABSENT);
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_VENDOR_ID), ABSENT);
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_FIRMWARE_REVISION), ABSENT);
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_MARKETING_NAME), "Storage Enclosure");

    // Inquiry data valid but blank: the texts are set all the same.
    described.inquiryValid = 1;
    described.vendor = "";
    enclosure = discoverOneBox(described);
    EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_VENDOR_ID), "");
}

// An alarm counts only where its valid bit is set: 0x01 for the fan, 0x02 for the temperature,
// 0x08 for the power supply. The overall status is the worst of the parts. In the last case valid
// is 0x03, so a degraded fan and a critical temperature give critical.
TEST(ControllerEnclosureDiscovery, AlarmBitsGiveTheStatuses)
{
    // For the fan, alarm 0x10 means degraded and 0x01 failure, and 0x11 gives degraded because the
    // former is tested first. For the temperature, 1 is a warning and 2 critical, yet 3 is again a
    // warning. Without valid power bits, a first SEP of type 3 gives "not redundant", which leaves
    // the overall status OK.
    struct Case {
        std::uint8_t valid, alarm, temperature, firstSepType;
        std::string fan, power, temperatureStatus, status;
    } const cases[] = {
        {0x00, 0xFF, 0xFF, 0, ABSENT, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_OK},
        {0x00, 0x00, 0x00, 3, ABSENT, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT, ABSENT, SE::ATTR_VALUE_STATUS_OK},
        {0x01, 0x00, 0x00, 0, SE::ATTR_VALUE_FAN_STATUS_OK, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_OK},
        {0x01, 0x10, 0x00, 0, SE::ATTR_VALUE_FAN_STATUS_DEGRADED, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_DEGRADED},
        {0x01, 0x01, 0x00, 0, SE::ATTR_VALUE_FAN_STATUS_FAILURE, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_CRITICAL},
        {0x01, 0x11, 0x00, 0, SE::ATTR_VALUE_FAN_STATUS_DEGRADED, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_DEGRADED},
        {0x08, 0x08, 0x00, 3, ABSENT, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED, ABSENT,
         SE::ATTR_VALUE_STATUS_DEGRADED},
        {0x08, 0x00, 0x00, 3, ABSENT, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT, ABSENT, SE::ATTR_VALUE_STATUS_OK},
        {0x02, 0x00, 0x01, 0, ABSENT, ABSENT, SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION,
         SE::ATTR_VALUE_STATUS_DEGRADED},
        {0x02, 0x00, 0x03, 0, ABSENT, ABSENT, SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION,
         SE::ATTR_VALUE_STATUS_DEGRADED},
        {0x02, 0x00, 0x02, 0, ABSENT, ABSENT, SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION,
         SE::ATTR_VALUE_STATUS_CRITICAL},
        {0x03, 0x10, 0x02, 0, SE::ATTR_VALUE_FAN_STATUS_DEGRADED, ABSENT,
         SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION, SE::ATTR_VALUE_STATUS_CRITICAL},
    };
    for (Case const& c : cases) {
        // The conversions to int matter: a std::uint8_t would be streamed as a character, and most
        // of these values are not printable.
        SCOPED_TRACE(testing::Message() << "valid " << int(c.valid) << " alarm " << int(c.alarm) << " temperature "
                                        << int(c.temperature) << " first SEP type " << int(c.firstSepType));
        BoxDescription described = box(0, "HEALTH");
        described.validAlarmBits = c.valid;
        described.alarmStatus = c.alarm;
        described.temperatureStatus = c.temperature;
        described.sepTypes = {c.firstSepType};
        DevicePtr const enclosure = discoverOneBox(described);
        ASSERT_TRUE(enclosure);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_FAN_STATUS), c.fan);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_POWER_SUPPLY_STATUS), c.power);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_TEMPERATURE_STATUS), c.temperatureStatus);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_STATUS), c.status);
    }
}

// Flag 0x0001 alone decides between external and internal. A multi-domain status appears only if
// one of the path maps is not zero: flags 0x6000 with empty maps show none. With maps, 0x2001
// reports the cabling, and where a path failure comes together with the cabling flag, as in the
// last case, the failure wins.
TEST(ControllerEnclosureDiscovery, LocationAndMultiDomainStatus)
{
    struct Case {
        std::uint16_t flags;
        std::uint8_t present, failure;
        std::string location, multiDomain;
    } const cases[] = {
        {0x0000, 0, 0, SE::ATTR_VALUE_LOCATION_INTERNAL, ABSENT},
        {0x0001, 0, 0, SE::ATTR_VALUE_LOCATION_EXTERNAL, ABSENT},
        {0x6000, 0, 0, SE::ATTR_VALUE_LOCATION_INTERNAL, ABSENT},
        {0x0000, 0x03, 0, SE::ATTR_VALUE_LOCATION_INTERNAL, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
        {0x2001, 0x03, 0, SE::ATTR_VALUE_LOCATION_EXTERNAL, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED},
        {0x4000, 0x00, 0x02, SE::ATTR_VALUE_LOCATION_INTERNAL, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE},
        {0x6000, 0x03, 0x01, SE::ATTR_VALUE_LOCATION_INTERNAL, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " present " << int(c.present) << " failure "
                                        << int(c.failure));
        BoxDescription described = box(0, "PATHS");
        // Both maps are set separately from the flags because either one is enough for a status:
        // the case with nothing present and failure 0x02 still has one.
        described.connectionFlags = c.flags;
        described.pathPresentMap = c.present;
        described.pathFailureMap = c.failure;
        DevicePtr const enclosure = discoverOneBox(described);
        ASSERT_TRUE(enclosure);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_LOCATION), c.location);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_MULTI_DOMAIN_STATUS), c.multiDomain);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_MULTI_DOMAIN_PATHS), ABSENT) << "dual domain is not enabled";
    }
}

// The path table as "port/box/status/active" lines.
Strings pathsOf(DevicePtr const& enclosure)
{
    Strings lines;
    auto const table = enclosure->getPublicValueFor(SE::ATTR_NAME_MULTI_DOMAIN_PATHS).getAs<Common::list<Core::AttributeValue>>();
    for (Core::AttributeValue const& value : table) {
        auto const entry = value.getAs<Common::map<std::string, Core::AttributeValue>>();
        // A missing port or box becomes "?" and so stands out in a failed comparison instead of
        // ending the test with a bad lookup.
        auto text = [&entry](char const* name) {
            auto const found = entry.find(name);
            return found == entry.end() ? std::string("?") : found->second.value.toString();
        };
        // Only the exact OK and TRUE values read as "OK" and "active". Whatever else is found, a
        // missing entry included, reads as "FAILED" or "inactive".
        lines.push_back(text(SE::ATTR_NAME_PORT) + "/" + text(SE::ATTR_NAME_BOX) + "/" +
                        (text(SE::ATTR_NAME_MULTI_DOMAIN_STATUS) == SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ? "OK" : "FAILED") +
                        "/" + (text(SE::ATTR_NAME_IS_PATH_ACTIVE) == SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE ? "active" : "inactive"));
    }
    return lines;
}

// The active path comes first, even when the present map leaves it out, and the other present
// paths follow in ascending order. An active number of 9 is beyond the eight paths, so none is
// marked active and the port falls back to the box's own "1E".
TEST(ControllerEnclosureDiscovery, PortAndRedundantPaths)
{
    FakeFeaturePublishers::Attributes const dualDomain = {
        {AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, AC::ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE}};
    FakeFeaturePublishers::Attributes const dualDomainLongNames = {
        {AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, AC::ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE},
        {AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}};
    // The connector maps count only from a structure length of 1276. At 1275 both are 0xFF and
    // still add nothing. At 1276, connector map 0x0C adds paths 2 and 3, and active map 0x04 marks
    // path 2: "3E/13" is active and "4E/14" is not, after the active path 0.
    struct Case {
        char const* what;
        FakeFeaturePublishers::Attributes attributes;
        std::uint8_t active, present, failure;
        std::uint32_t fixedLength;
        std::uint8_t activeMap, connectorMap;
        // Long names lose their outer blanks, so " Port 1 " reads "Port 1", and the active path's
        // name also becomes the enclosure's port. If that name is blank, the port stays "1E",
        // while the path's own line shows the blank name: "/12/OK/active".
        std::vector<std::string> longNames;
        std::string port;
        Strings paths;
    } const cases[] = {
        {"two paths, the active one first", dualDomain, 1, 0x03, 0x01, 1275, 0xFF, 0xFF, {},
         "1E", {"2E/12/OK/active", "1E/11/FAILED/inactive"}},
        {"a single path", dualDomain, 0, 0, 0, 0, 0, 0, {}, "1E", {"1E/11/OK/active"}},
        {"connector maps of a long structure", dualDomain, 0, 0, 0, 1276, 0x04, 0x0C, {},
         "1E", {"1E/11/OK/active", "3E/13/OK/active", "4E/14/OK/inactive"}},
        {"no active path", dualDomain, 9, 0x02, 0, 0, 0, 0, {}, "1E", {"2E/12/OK/inactive"}},
        {"long names", dualDomainLongNames, 1, 0x03, 0, 0, 0, 0, {" Port 1 ", "Port 2  "},
         "Port 2", {"Port 2/12/OK/active", "Port 1/11/OK/inactive"}},
        {"long name of the active path blank", dualDomainLongNames, 1, 0x02, 0, 0, 0, 0, {"Port 1", "        "},
         "1E", {"/12/OK/active"}},
        {"long names, active path 9", dualDomainLongNames, 9, 0x01, 0, 0, 0, 0, {"Port 1"},
         "1E", {"Port 1/11/OK/inactive"}},
        {"dual domain off", {}, 1, 0x03, 0x01, 0, 0, 0, {}, "1E", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BoxDescription described = box(0, "PATHS");
        described.physicalPort = "1E";
        described.activePath = c.active;
        described.pathPresentMap = c.present;
        described.pathFailureMap = c.failure;
        described.fixedStructureLength = c.fixedLength;
        described.activeConnectorMap = c.activeMap;
        described.connectorMap = c.connectorMap;
        described.pathPorts = {"1E", "2E", "3E", "4E", " 5", "6 ", "7E", "8E"};
        // The box number is the path's index plus 11, so a line tells which path it came from even
        // when a long name takes the place of the port.
        described.pathBoxes = {11, 12, 13, 14, 15, 16, 17, 18};
        described.longConnectorNames = c.longNames;
        DevicePtr const enclosure = discoverOneBox(described, c.attributes);
        ASSERT_TRUE(enclosure);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_PORT), c.port);
        EXPECT_EQ(pathsOf(enclosure), c.paths);
    }
}

TEST(ControllerEnclosureDiscovery, BoxesWhoseIdentifiersReadAlikeStayApart)
{
    // "AB11" at box 0 and "AB1" at box 10 both read AB1100.
    EnclosureDiscoveryBench bench;
    // Box 0 is found first and keeps the plain form. The later box gets separators, "AB1:10:0",
    // because "AB1", "10" and "0" run together would repeat the first identifier.
    bench.addController(withBoxes(2, {box(0, "AB11"), box(10, "AB1")}));
    bench.bench.reenumerate();
    EXPECT_EQ(identifiers(bench.controller()), (Strings{"AB1100", "AB1:10:0"}));
    for (DevicePtr const& enclosure : enclosuresOf(bench.controller())) {
        // One drive cage location each proves that neither box was merged into the other.
        EXPECT_EQ(static_cast<Schema::StorageEnclosure&>(*enclosure).driveCageLocationList().size(), 1u);
    }
}

// Fan and temperature values already on the enclosure stand, and the box fills in only what is
// missing. The overall status takes the worse of the two all the same, so a fan shown as OK can
// stand beside a critical status, as in the third case.
TEST(ControllerEnclosureDiscovery, AMergedBoxTakesTheWorseHealth)
{
    struct Health {
        std::uint8_t valid, alarm, temperature, firstSepType;
    };
    // The power supply follows its own rule. A redundant status replaces "not redundant", an
    // existing redundant one stands, and a box without any power status removes the one that was
    // there.
    struct Case {
        char const* what;
        Health first, second;
        std::string fan, power, temperature, status;
    } const cases[] = {
        {"a critical temperature outweighs a degraded fan", {0x01, 0x10, 0, 0}, {0x02, 0, 0x02, 0},
         SE::ATTR_VALUE_FAN_STATUS_DEGRADED, ABSENT, SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION,
         SE::ATTR_VALUE_STATUS_CRITICAL},
        {"the box's fan stands where the enclosure has none", {0, 0, 0, 0}, {0x01, 0x01, 0, 0},
         SE::ATTR_VALUE_FAN_STATUS_FAILURE, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_CRITICAL},
        {"the enclosure's fan stands where it has one", {0x01, 0, 0, 0}, {0x01, 0x01, 0, 0},
         SE::ATTR_VALUE_FAN_STATUS_OK, ABSENT, ABSENT, SE::ATTR_VALUE_STATUS_CRITICAL},
        {"a redundant supply replaces a non-redundant one", {0, 0, 0, 3}, {0x08, 0x08, 0, 0}, ABSENT,
         SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED, ABSENT, SE::ATTR_VALUE_STATUS_DEGRADED},
        {"the enclosure's redundant supply stands", {0x08, 0, 0, 0}, {0x08, 0x08, 0, 0}, ABSENT,
         SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT, ABSENT, SE::ATTR_VALUE_STATUS_DEGRADED},
        {"a box without power status removes it", {0x08, 0, 0, 0}, {0, 0, 0, 0}, ABSENT, ABSENT, ABSENT,
         SE::ATTR_VALUE_STATUS_OK},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureDiscoveryBench bench;
        // The box is always index 4 with serial number "MERGE", so both descriptions lead to the
        // identifier "MERGE40" and differ in health alone.
        auto described = [](Health const& health) {
            BoxDescription made = box(4, "MERGE");
            made.validAlarmBits = health.valid;
            made.alarmStatus = health.alarm;
            made.temperatureStatus = health.temperature;
            made.sepTypes = {health.firstSepType};
            return made;
        };
        // The first health is discovered by a full pass, which creates the enclosure that the
        // second is to be merged into.
        Sim::ArrayControllerDescription description = withBoxes(1, {described(c.first)});
        std::shared_ptr<Sim::CissController> const sim = bench.addController(description);
        bench.bench.reenumerate();
        DevicePtr const controller = bench.controller();
        DevicePtr const target = onlyChild(controller, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
        ASSERT_TRUE(target);

        // The same box again in the same pass: its identifier was made already.
        description.drives.boxes = {described(c.second)};
        Sim::AnswerAsDescribed(*sim, description);
        Operations::DiscoverStorageEnclosure operation;
        Operations::DiscoverStorageEnclosure::IdentifierList seen;
        // This list holds the identifiers made so far in a pass. Entering "MERGE40" by hand makes
        // the operation take box 4 as a repeat, which leads to the merge instead of a refresh.
        seen.push_back("MERGE40");
        Operations::DiscoverStorageEnclosure::DeviceList existing;
        // Called for box 4 alone, without the scan around it, so the test supplies the lists that
        // the scan would carry from box to box. A true result means the box counts as found.
        EXPECT_TRUE(operation.discover(*controller, controller, dynamic_cast<ConcreteBMICDevice&>(*controller), 4, 0,
                                       seen, existing));
        EXPECT_EQ(enclosuresOf(controller), std::vector<DevicePtr>{target}) << "merged, not added";
        // A merged box adds no identifier, but it does add its drive cage location, which is why
        // that list grows from one to two.
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(static_cast<Schema::StorageEnclosure&>(*target).driveCageLocationList().size(), 2u);
        EXPECT_EQ(valueOf(target, SE::ATTR_NAME_FAN_STATUS), c.fan);
        EXPECT_EQ(valueOf(target, SE::ATTR_NAME_POWER_SUPPLY_STATUS), c.power);
        EXPECT_EQ(valueOf(target, SE::ATTR_NAME_TEMPERATURE_STATUS), c.temperature);
        EXPECT_EQ(valueOf(target, SE::ATTR_NAME_STATUS), c.status);
    }

    // An identifier made printable is found again for the merge.
    {
        EnclosureDiscoveryBench bench;
        // Joined from pieces because in one literal the B would be read as a further hexadecimal
        // digit of the escape.
        std::string const serial = std::string("A") + '\x01' + "B";
        bench.addController(withBoxes(1, {box(4, serial)}));
        bench.bench.reenumerate();
        DevicePtr const controller = bench.controller();
        DevicePtr const target = onlyChild(controller, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
        ASSERT_TRUE(target);
        EXPECT_EQ(static_cast<Schema::StorageEnclosure&>(*target).uniqueIdentifier().substr(0, 4), "CHK_");
        Operations::DiscoverStorageEnclosure operation;
        Operations::DiscoverStorageEnclosure::IdentifierList seen;
        // The list holds the identifier as first made, control character included, while the
        // enclosure carries the "CHK_" form. The merge has to convert the one into the other to
        // find its target.
        seen.push_back(serial + "40");
        Operations::DiscoverStorageEnclosure::DeviceList existing;
        EXPECT_TRUE(operation.discover(*controller, controller, dynamic_cast<ConcreteBMICDevice&>(*controller), 4, 0,
                                       seen, existing));
        // The second location shows that the enclosure was found under its converted identifier.
        // Had it been missed, the call would still return true, as the next block shows.
        EXPECT_EQ(static_cast<Schema::StorageEnclosure&>(*target).driveCageLocationList().size(), 2u);
    }

    // A merge that finds no enclosure changes nothing and counts the box.
    EnclosureDiscoveryBench bench;
    bench.addController(withBoxes(1, {box(4, "MERGE")}));
    bench.bench.reenumerate();
    DevicePtr const controller = bench.controller();
    Operations::DiscoverStorageEnclosure operation;
    Operations::DiscoverStorageEnclosure::IdentifierList seen;
    seen.push_back("MERGE40");
    Operations::DiscoverStorageEnclosure::DeviceList existing;
    // Takes the enclosure off the controller while its identifier stays in the list, so the merge
    // is chosen but has no target.
    controller->clear(enclosuresOf(controller).front());
    EXPECT_TRUE(operation.discover(*controller, controller, dynamic_cast<ConcreteBMICDevice&>(*controller), 4, 0, seen,
                                   existing));
    // No enclosure is created in place of the missing one, although the call reports the box as
    // found.
    EXPECT_TRUE(enclosuresOf(controller).empty());
}

// Availability depends on the device's type first. A controller must have status OK and no
// activation under way, though a pending one does not block. An adapter must be of the CSMI type.
// Other types, and an adapter that states none, are answered with "not applicable".
TEST(ControllerEnclosureDiscovery, AvailableOnHealthyControllersAndCsmiAdapters)
{
    namespace Reason = Interface::StorageMod::UnavailableOperationReason;
    std::string const notApplicable = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    struct Case {
        char const* what;
        std::string type;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string reason;  // "" when available
    } const cases[] = {
        {"controller OK", AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}}, ""},
        {"controller not OK", AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
         {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK}}, Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        {"activation pending", AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
         {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK},
          {AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
         ""},
        {"activation running", AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
         {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK},
          {AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING}},
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {"CSMI adapter", HBA::ATTR_VALUE_TYPE_HBA, {{HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA}}, ""},
        {"NVMe adapter", HBA::ATTR_VALUE_TYPE_HBA, {{HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME}},
         notApplicable},
        {"adapter without a type", HBA::ATTR_VALUE_TYPE_HBA, {}, notApplicable},
        {"drive cage", "ATTR_VALUE_TYPE_DRIVE_CAGE", {}, notApplicable},
    };
    Operations::DiscoverStorageEnclosure const operation;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A bare device with nothing but its type and the listed attributes is enough, since the
        // filter decides from these and no command has to be answered.
        DevicePtr const device = typed(c.type, "device");
        for (auto const& [name, value] : c.attributes) {
            put(device, name, value);
        }
        // The filter is asked directly and the operation never runs, so the answer shows the rule
        // by itself.
        Core::FilterReturn const answer = operation.pFilterImpl()->applyImpl(device);
        EXPECT_EQ(answer.isAllowed(), c.reason.empty());
        // An allowed answer is compared as blank, which is also how the table marks an available
        // case. The reason is read only from a refusal.
        EXPECT_EQ(answer.isAllowed() ? "" : answer.getValueFor(MIRT::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                  c.reason);
    }
}

} // namespace

}  // namespace StorageEnclosureDiscoveryTest
