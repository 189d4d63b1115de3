// The storage enclosure information read on an enclosure of a simulated
// controller: after discovery the box answers differently, and the read
// publishes what the new answer says (65h with the box index in the CDB).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/discovery/EnclosureDiscoveryBench.h"
#include "core/MIRTModVocabulary.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace EnclosureInfoReadTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace OR = Interface::MIRTMod::OperationReturn;
using Info = FakeFeaturePublishers::Attributes;
using Expected = std::map<std::string, std::string>;

// Stands for an attribute the enclosure does not have, so an expectation can ask for absence in
// the same map as for values. It differs from "", which means the attribute is there with empty
// text.
std::string const ABSENT = "<absent>";
constexpr std::uint8_t BUS_PARAMETERS = 0x65;

// The case tables hand these controller attributes to the bench, which has them in place at
// discovery. Paths joins both sets by taking element 0 of each.
Info const LONG_NAMES = {{AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}};
Info const DUAL_DOMAIN = {{AC::ATTR_NAME_DUAL_DOMAIN_ENABLED, AC::ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE}};

// The baseline that each case copies and then edits, so a row names just what differs. Vendor and
// product are padded with spaces to 8 and 16 characters, and the padding matters: the read
// publishes it, and the expected texts carry it.
Sim::BoxDescription standardBox()
{
    Sim::BoxDescription box;
    box.vendor = "SIMVEND ";
    box.product = "Varrow 4U60     ";
    box.revision = "0102";
    box.serialNumber = "BOX0001";
    box.physicalPort = "1E";
    box.physicalBox = 1;
    box.bays = 12;
    return box;
}

// One box found by discovery; then the box answers `changed` and the read
// runs on its enclosure.
struct EnclosureReadBench {
    // The box found at discovery is the unchanged standard one. What a test changes later reaches
    // the enclosure only through boxIs() followed by perform().
    explicit EnclosureReadBench(Info const& info = {}) : pass({standardBox()}, {}, {}, info)
    {
        enclosure = pass.enclosure();
    }
    // Rebuilds the whole 65h answer from a controller description holding just the changed box,
    // and stores it under the key of that box's parameter. The enclosure itself is not touched, so
    // its attributes stay as they were until the next perform().
    void boxIs(Sim::BoxDescription const& changed)
    {
        Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
        description.drives.boxes = {changed};
        pass.controller->SetAnswer(Sim::BoxKey(changed.parameter), Sim::BusParametersImage(description, changed));
    }
    Core::OperationReturn perform()
    {
        // Taken right before the read, because the controller's log also holds what was sent
        // earlier. A test compares count() with this number to see what the read alone sent.
        sentBefore = count();
        return enclosure->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadStorageEnclosureInfo()));
    }
    // Walks the controller's whole command log and counts the 65h entries; commands with another
    // opcode do not disturb the result.
    unsigned count() const
    {
        unsigned sent = 0;
        for (Sim::BmicCommand const& command : pass.controller->BmicCommands()) {
            sent += command.opcode == BUS_PARAMETERS ? 1 : 0;
        }
        return sent;
    }
    // Asks hasAttribute first, so a missing attribute comes back as ABSENT and an empty one as "".
    std::string value(std::string const& name) const
    {
        return enclosure->hasAttribute(name) ? enclosure->getValueFor(name) : ABSENT;
    }
    // Checks the named attributes and no others: an attribute that should be gone must be listed
    // with ABSENT. The name is printed on a mismatch, and the remaining entries are still
    // compared.
    void expect(Expected const& expected) const
    {
        for (auto const& [name, text] : expected) {
            EXPECT_EQ(value(name), text) << name;
        }
    }

    BoxesPass pass;
    Common::shared_ptr<Core::Device> enclosure;
    // Meaningful only after perform(); until then it is 0 and says nothing about earlier commands.
    unsigned sentBefore = 0;
};

// One row of a table: `change` edits a copy of the standard box, `expected` lists what the read
// must leave on the enclosure. `info` comes last with a default, so rows that need no controller
// attribute can omit it.
struct Case {
    char const* what;
    std::function<void(Sim::BoxDescription&)> change;
    Expected expected;
    Info info = {};
};

// Builds a new bench per row, so no attribute of one case can leak into the next. The order is
// fixed: the changed answer must be in place before the read runs.
void runCases(std::vector<Case> const& cases)
{
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureReadBench bench(c.info);
        // Without an enclosure the later lines would dereference null. The assertion returns from
        // runCases, so the remaining rows are skipped too, while the calling test goes on.
        ASSERT_TRUE(bench.enclosure);
        Sim::BoxDescription box = standardBox();
        c.change(box);
        bench.boxIs(box);
        Core::OperationReturn const result = bench.perform();
        EXPECT_TRUE(static_cast<bool>(result));
        // The read needs exactly one 65h, whatever the box reports.
        EXPECT_EQ(bench.count(), bench.sentBefore + 1);
        bench.expect(c.expected);
    }
}

TEST(EnclosureInformationRead, WhenNothingIsRead)
{
    {
        SCOPED_TRACE("no box index: nothing sent, the read's attributes gone");
        EnclosureReadBench bench;
        // The box index goes into the CDB of the 65h, so without it there is nothing to ask for.
        // The read still succeeds, and the serial number known since discovery stays.
        bench.enclosure->Clear(SE::ATTR_NAME_BOX_INDEX);
        EXPECT_TRUE(static_cast<bool>(bench.perform()));
        EXPECT_EQ(bench.count(), bench.sentBefore);
        bench.expect({{SE::ATTR_NAME_MARKETING_NAME, ABSENT}, {SE::ATTR_NAME_STATUS, ABSENT},
                      {SE::ATTR_NAME_PRODUCT_ID, ABSENT}, {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, ABSENT},
                      {SE::ATTR_NAME_SERIAL_NUMBER, "BOX0001"}});
    }
    {
        SCOPED_TRACE("a failing 65h is the read's failure");
        EnclosureReadBench bench;
        bench.pass.controller->FailAnswer(Sim::BoxKey(0));
        Core::OperationReturn const result = bench.perform();
        // The failure arrives as a status attribute of the returned object, so the test looks
        // there and not for an exception.
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
        bench.expect({{SE::ATTR_NAME_MARKETING_NAME, ABSENT}, {SE::ATTR_NAME_LOCATION, ABSENT}});
    }
    {
        SCOPED_TRACE("a box reporting nothing valid: success, nothing published");
        EnclosureReadBench bench;
        Sim::BoxDescription box = standardBox();
        // Both values have to be 0 here. With the inquiry invalid but the 12 bays kept, the read
        // does publish, as the "inquiry invalid with bays" case in ProductLocationAndName shows.
        box.inquiryValid = 0;
        box.bays = 0;
        bench.boxIs(box);
        EXPECT_TRUE(static_cast<bool>(bench.perform()));
        bench.expect({{SE::ATTR_NAME_MARKETING_NAME, ABSENT}, {SE::ATTR_NAME_LOCATION, ABSENT}});
    }
}

TEST(EnclosureInformationRead, ProductLocationAndName)
{
    // The first row changes nothing and so pins the full set of values. Later rows list only what
    // their change affects: for instance, bit 0 of the connection flags turns the location from
    // internal to external, and a serial number of 30 characters ends at X, the 24th.
    runCases({
        {"the box as discovered, product of the table",
         [](Sim::BoxDescription&) {},
         {{SE::ATTR_NAME_PRODUCT_ID, "Varrow 4U60     "},
          {SE::ATTR_NAME_VENDOR_ID, "SIMVEND "},
          {SE::ATTR_NAME_FIRMWARE_REVISION, "0102"},
          {SE::ATTR_NAME_MARKETING_NAME, "Varrow 4U 60-Bay Disk Enclosure"},
          {SE::ATTR_NAME_SERIAL_NUMBER, "BOX0001"},
          {SE::ATTR_NAME_PORT, "1E"},
          {SE::ATTR_NAME_BOX, "1"},
          {SE::ATTR_NAME_LOCATION, SE::ATTR_VALUE_LOCATION_INTERNAL}}},
        {"a family member", [](Sim::BoxDescription& b) { b.product = "Boskar 2U SW    "; },
         {{SE::ATTR_NAME_MARKETING_NAME, "Boskar Disk Enclosure"}}},
        {"unknown product", [](Sim::BoxDescription& b) { b.product = "Other Box       "; },
         {{SE::ATTR_NAME_MARKETING_NAME, "Storage Enclosure"}}},
        {"inquiry invalid with bays: no identity, serial kept",
         [](Sim::BoxDescription& b) {
             // The bays stay at 12, so the box still counts as reporting something and gets the
             // generic name. The emptied serial number is expected as "", present but empty, while
             // product and vendor id must be missing altogether.
             b.inquiryValid = 0;
             b.serialNumber = "";
         },
         {{SE::ATTR_NAME_PRODUCT_ID, ABSENT},
          {SE::ATTR_NAME_VENDOR_ID, ABSENT},
          {SE::ATTR_NAME_SERIAL_NUMBER, ""},
          {SE::ATTR_NAME_MARKETING_NAME, "Storage Enclosure"}}},
        {"a serial number of 30 characters is cut at 24",
         [](Sim::BoxDescription& b) { b.serialNumber = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"; },
         {{SE::ATTR_NAME_SERIAL_NUMBER, "ABCDEFGHIJKLMNOPQRSTUVWX"}}},
        {"external", [](Sim::BoxDescription& b) { b.connectionFlags = 0x0001; },
         {{SE::ATTR_NAME_LOCATION, SE::ATTR_VALUE_LOCATION_EXTERNAL}}},
        {"long name of the active path",
         [](Sim::BoxDescription& b) {
             // The active path is the index into the long names: 1 picks " CN1  ", which is
             // published without its blanks as "CN1".
             b.activePath = 1;
             b.longConnectorNames = {"CN0", " CN1  "};
         },
         {{SE::ATTR_NAME_PORT, "CN1"}}, LONG_NAMES},
        {"blank long name: the short port",
         [](Sim::BoxDescription& b) { b.longConnectorNames = {"        "}; },
         {{SE::ATTR_NAME_PORT, "1E"}}, LONG_NAMES},
        {"both blank: no port",
         [](Sim::BoxDescription& b) {
             // A long name of blanks counts as none, and the empty short port then leaves nothing
             // to fall back on. The attribute is missing in that case, not empty.
             b.longConnectorNames = {"        "};
             b.physicalPort = "";
         },
         {{SE::ATTR_NAME_PORT, ABSENT}}, LONG_NAMES},
        {"active path 9 names no long name: the short port",
         [](Sim::BoxDescription& b) {
             // All eight names are filled, with indexes 0 to 7, so index 9 lies outside them. The
             // read must take the short port "1E" and not one of the long names.
             b.activePath = 9;
             b.longConnectorNames = {"CN0", "CN1", "CN2", "CN3", "CN4", "CN5", "CN6", "CN7"};
         },
         {{SE::ATTR_NAME_PORT, "1E"}}, LONG_NAMES},
    });
}

TEST(EnclosureInformationRead, Health)
{
    // In the case titles V is validAlarmBits, S is alarmStatus and T is temperatureStatus. A
    // status bit counts only when its valid bit is set: the first row has S=19h with V=00h, so no
    // part status appears and the overall status is OK.
    runCases({
        {"V=00h: no part statuses, OK",
         [](Sim::BoxDescription& b) { b.alarmStatus = 0x19; },
         {{SE::ATTR_NAME_FAN_STATUS, ABSENT},
          {SE::ATTR_NAME_POWER_SUPPLY_STATUS, ABSENT},
          {SE::ATTR_NAME_TEMPERATURE_STATUS, ABSENT},
          {SE::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_OK"}}},
        {"V=S=09h: fan failure, redundancy degraded: critical",
         [](Sim::BoxDescription& b) {
             // 09h sets bits 0 and 3: bit 0 is the fan failure, bit 3 the degraded power supply
             // redundancy. The failed fan makes the overall status critical.
             b.validAlarmBits = 0x09;
             b.alarmStatus = 0x09;
         },
         {{SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_FAILURE},
          {SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED},
          {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_CRITICAL}}},
        {"T=03h: warning first",
         [](Sim::BoxDescription& b) {
             // Bit 1 of the valid bits lets the temperature count. T=03h has its two lowest bits
             // set, and the warning, which 01h alone also gives, is the one reported; overall that
             // means degraded.
             b.validAlarmBits = 0x02;
             b.temperatureStatus = 0x03;
         },
         {{SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION},
          {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
        {"failed fan with a temperature warning: critical",
         [](Sim::BoxDescription& b) {
             // Valid bits 0 and 1 admit both fan and temperature. A warning alone would give
             // degraded, but the worse result of the failed fan stands.
             b.validAlarmBits = 0x03;
             b.alarmStatus = 0x01;
             b.temperatureStatus = 0x01;
         },
         {{SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_FAILURE},
          {SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION},
          {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_CRITICAL}}},
        {"first SEP an SSP one: not redundant",
         [](Sim::BoxDescription& b) {
             // The SEP type alone leads to "not redundant" here, with no alarm bit involved. The
             // overall status stays OK, so missing redundancy is not treated as a fault.
             b.sepCount = 1;
             b.sepTypes = {3};
         },
         {{SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT},
          {SE::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_OK"}}},
    });
}

// Builds the raw UBM block byte by byte: version at 0 and 1, vendor id at 2, device code at 4,
// part number at 8 and product name at 40. Everything else stays zero, which also ends both texts,
// since they are copied without a NUL.
std::array<std::uint8_t, 72> ubmBlock(std::uint8_t major, std::uint8_t minor)
{
    std::array<std::uint8_t, 72> ubm{};
    ubm[0] = major;
    ubm[1] = minor;
    // The low byte comes first, so 34h 12h reads as 1234h, published in decimal as "4660".
    ubm[2] = 0x34;  // vendor 1234h
    ubm[3] = 0x12;
    ubm[4] = 7;     // manager device code 7
    std::string const part = "UBM-PART-9";
    std::string const product = "UBM Backplane";
    std::copy(part.begin(), part.end(), ubm.begin() + 8);
    std::copy(product.begin(), product.end(), ubm.begin() + 40);
    return ubm;
}

TEST(EnclosureInformationRead, Backplane)
{
    // Raw Wendle block: byte 0 is the application firmware version, byte 1 the bootloader version,
    // byte 3 the in-bootloader flag, and the name starts at byte 4. The zeros behind the 10
    // characters end the name.
    std::array<std::uint8_t, 20> wendle{};
    wendle[0] = 12;
    wendle[1] = 3;
    wendle[3] = 1;
    std::string const wendleName = "Wendle PIC";
    std::copy(wendleName.begin(), wendleName.end(), wendle.begin() + 4);
    runCases({
        {"two SEPs over {1,5}: the Wendle PIC",
         [&](Sim::BoxDescription& b) {
             // The two SEPs have separate effects: the first one's type 1 gives the reported
             // backplane type SGPIO, and the second one's type 5 makes the Wendle block count.
             b.sepCount = 2;
             b.sepTypes = {1, 5};
             b.wendle = wendle;
         },
         {{SE::ATTR_NAME_SEP_DEVICE_COUNT, "2"},
          {SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_SGPIO},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE},
          {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, "12"},
          {SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION, "3"},
          {SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER, SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, "Wendle PIC"}}},
        {"one SEP over {1,5}: the second is not scanned",
         [&](Sim::BoxDescription& b) {
             // The Wendle block is filled as before, so only the count of 1 keeps type 5 from
             // being seen and the PIC from being published.
             b.sepCount = 1;
             b.sepTypes = {1, 5};
             b.wendle = wendle;
         },
         {{SE::ATTR_NAME_SEP_DEVICE_COUNT, "1"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE},
          {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, ABSENT}}},
        {"{5,6}: both, the UBM name wins",
         [&](Sim::BoxDescription& b) {
             // Type 5 brings in the Wendle block and type 6 the UBM one, so the firmware version
             // "12" stands beside the image version "1.05". Both blocks carry a product name, and
             // the UBM one is kept. The minor version is written with two digits.
             b.sepCount = 2;
             b.sepTypes = {5, 6};
             b.wendle = wendle;
             b.ubm = ubmBlock(1, 5);
         },
         {{SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_I2C_QUEVAR_WENDLE},
          {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, "12"},
          {SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION, "1.05"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PCI_VENDOR_ID, "4660"},
          {SE::ATTR_NAME_BACKPLANE_PIC_MANAGER_DEVICE_CODE, "7"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER, "UBM-PART-9"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, "UBM Backplane"},
          {SE::ATTR_NAME_BACKPLANE_PIC_TYPE, SE::ATTR_VALUE_BACKPLANE_PIC_TYPE_UBM}}},
        {"type 12 is unknown",
         [](Sim::BoxDescription& b) {
             b.sepCount = 1;
             b.sepTypes = {12};
         },
         {{SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_UNKNOWN}}},
    });

    SCOPED_TRACE("a UBM backplane that goes leaves nothing of it");
    // Two reads on one enclosure, which runCases cannot do because it starts each row with a new
    // bench. Only this way can values left over from an earlier read show up.
    EnclosureReadBench bench;
    Sim::BoxDescription box = standardBox();
    box.sepCount = 1;
    // Type 7 selects the UBM block just as type 6 does.
    box.sepTypes = {7};
    box.ubm = ubmBlock(2, 7);
    bench.boxIs(box);
    bench.perform();
    EXPECT_EQ(bench.value(SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION), "2.07");
    // Only the type changes; the UBM block is still in the answer. The attributes must therefore
    // vanish because the type no longer calls for them and the read removes the old ones.
    box.sepTypes = {1};
    bench.boxIs(box);
    bench.perform();
    bench.expect({{SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE},
                  {SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION, ABSENT},
                  {SE::ATTR_NAME_BACKPLANE_PIC_PCI_VENDOR_ID, ABSENT},
                  {SE::ATTR_NAME_BACKPLANE_PIC_MANAGER_DEVICE_CODE, ABSENT},
                  {SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER, ABSENT},
                  {SE::ATTR_NAME_BACKPLANE_PIC_TYPE, ABSENT}});
}

// The path table as "port/box/status/active" entries in order.
std::vector<std::string> pathTable(Core::Device const& enclosure)
{
    std::vector<std::string> entries;
    // A missing table and an empty one both give an empty vector, which a path case writes as {}.
    if (!enclosure.hasAttribute(SE::ATTR_NAME_MULTI_DOMAIN_PATHS)) {
        return entries;
    }
    auto const table =
        enclosure.getPublicValueFor(SE::ATTR_NAME_MULTI_DOMAIN_PATHS).getAs<Common::list<Core::AttributeValue>>();
    for (Core::AttributeValue const& entry : table) {
        auto const map = entry.getAs<Common::map<std::string, Core::AttributeValue>>();
        // A key missing from the entry gives "?", so a lost port or box shows up in the compared
        // text instead of ending the test.
        auto text = [&map](char const* name) {
            auto const found = map.find(name);
            return found == map.end() ? std::string("?") : found->second.value.toString();
        };
        std::string active = text(SE::ATTR_NAME_IS_PATH_ACTIVE);
        std::string status = text(SE::ATTR_NAME_MULTI_DOMAIN_STATUS);
        // Any status other than OK is written as FAILED, and any active value other than true as
        // inactive.
        entries.push_back(text(SE::ATTR_NAME_PORT) + "/" + text(SE::ATTR_NAME_BOX) + "/" +
                          (status == SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ? "OK" : "FAILED") + "/" +
                          (active == SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE ? "active" : "inactive"));
    }
    return entries;
}

TEST(EnclosureInformationRead, Paths)
{
    // `status` is the expected multi-domain status, or ABSENT, and `table` the expected path
    // entries in order. They are separate because the status can appear without a table when dual
    // domain is off.
    struct PathCase {
        char const* what;
        std::function<void(Sim::BoxDescription&)> change;
        Info info;
        std::string status;
        std::vector<std::string> table;
    };
    std::vector<PathCase> const cases = {
        {"no maps, dual domain: path 0 alone", [](Sim::BoxDescription&) {}, DUAL_DOMAIN, ABSENT, {"1I/4/OK/active"}},
        {"F=02h P=03h",
         [](Sim::BoxDescription& b) {
             // Bit n of each map stands for path n. P=03h lists paths 0 and 1, and F=02h marks
             // path 1 as failed, hence "2I/5/FAILED/inactive".
             b.pathFailureMap = 0x02;
             b.pathPresentMap = 0x03;
         },
         DUAL_DOMAIN, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, {"1I/4/OK/active", "2I/5/FAILED/inactive"}},
        {"dual domain off: the status alone",
         [](Sim::BoxDescription& b) { b.pathPresentMap = 0x03; },
         {}, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK, {}},
        {"cabling not recommended",
         [](Sim::BoxDescription& b) {
             // Path 0 is present and not failed, which would give OK; bit 13 of the connection
             // flags makes the status the cabling one instead.
             b.pathPresentMap = 0x01;
             b.connectionFlags = 0x2000;
         },
         {}, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED, {}},
        {"fixed length 1275: connector maps ignored",
         [](Sim::BoxDescription& b) {
             // One byte short of the length at which the connector maps count. Their bit 2 is set
             // but must have no effect, so path 0 is listed alone.
             b.fixedStructureLength = 1275;
             b.connectorMap = 0x04;
             b.activeConnectorMap = 0x04;
         },
         DUAL_DOMAIN, ABSENT, {"1I/4/OK/active"}},
        {"fixed length 1276: connector maps count",
         [](Sim::BoxDescription& b) {
             // At 1276 the same maps take effect: 04h is bit 2, the third path, which adds
             // "3I/6/OK/active". The multi-domain status remains absent, since these maps do not
             // feed it.
             b.fixedStructureLength = 1276;
             b.connectorMap = 0x04;
             b.activeConnectorMap = 0x04;
         },
         DUAL_DOMAIN, ABSENT, {"1I/4/OK/active", "3I/6/OK/active"}},
        {"active path 12 names none",
         [](Sim::BoxDescription& b) {
             // Path 0 is listed in other cases without a map bit because it is the active one.
             // With 12 as the active path that reason is gone, so only path 1 from the present map
             // remains, and it is inactive.
             b.activePath = 12;
             b.pathPresentMap = 0x02;
         },
         DUAL_DOMAIN, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK, {"2I/5/OK/inactive"}},
        {"long names",
         [](Sim::BoxDescription& b) {
             // The long name replaces the port "1I" and loses its blanks; the box number 4 still
             // comes from the path's own entry.
             b.pathPresentMap = 0x01;
             b.longConnectorNames = {" CN0 "};
         },
         Info{DUAL_DOMAIN[0], LONG_NAMES[0]}, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK, {"CN0/4/OK/active"}},
    };
    for (PathCase const& c : cases) {
        SCOPED_TRACE(c.what);
        EnclosureReadBench bench(c.info);
        Sim::BoxDescription box = standardBox();
        // Set before `change` runs, so a row could still override them. Box numbers 4 to 6 differ
        // from the path indexes, so a mix-up of the two would show.
        box.pathPorts = {"1I", "2I", "3I"};
        box.pathBoxes = {4, 5, 6};
        c.change(box);
        bench.boxIs(box);
        // Plants a stale value on the enclosure itself. The active flag belongs to the entries of
        // the table, so after the read it must be gone from the enclosure.
        bench.enclosure->Receive(Core::Attribute(SE::ATTR_NAME_IS_PATH_ACTIVE, Core::AttributeValue("earlier")));
        bench.perform();
        EXPECT_EQ(bench.value(SE::ATTR_NAME_MULTI_DOMAIN_STATUS), c.status);
        EXPECT_EQ(pathTable(*bench.enclosure), c.table);
        EXPECT_EQ(bench.value(SE::ATTR_NAME_IS_PATH_ACTIVE), ABSENT);
    }
}

TEST(EnclosureInformationRead, FilterWantsAnArrayController)
{
    // The enclosure from discovery sits below an array controller and is allowed. The loose one is
    // built by hand and attached to nothing, so the filter must refuse it and give "not
    // implemented" as the reason.
    EnclosureReadBench bench;
    Operations::ReadStorageEnclosureInfo operation;
    EXPECT_TRUE(operation.pFilterImpl()->applyImpl(bench.enclosure).isAllowed());
    Common::shared_ptr<Core::Device> const loose(new Schema::StorageEnclosure(0, "", "LOOSE"));
    Core::FilterReturn const answer = operation.pFilterImpl()->applyImpl(loose);
    EXPECT_FALSE(answer.isAllowed());
    EXPECT_EQ(answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
              Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_IMPLEMENTED);
}

} // namespace

}  // namespace EnclosureInfoReadTest
