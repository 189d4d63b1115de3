// Array controller discovery on the root, through the simulated platform:
// which adapters become controllers, in which order and identity, their
// failed status, and the attributes every new controller carries.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "storage/discovery/DiscoverArrayController.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/models/ControllerMarketingNames.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace ArrayControllerDiscoveryTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace AC = Interface::StorageMod::ArrayController;
namespace FAC = Interface::StorageMod::FailedArrayController;
namespace Root = Interface::StorageMod::ModRoot;
using Sim::ArrayControllerDescription;

// The model used wherever a test does not care which one it gets.
std::string const KESH = AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I;
// Stands in the tables for an attribute that the controller must not have. It has to be the same
// text that valueOf gives for a missing attribute, and it differs from an attribute that is
// present but empty.
std::string const ABSENT = "<absent>";

// The marketing name listed for a model name.
std::string marketingNameOf(std::string const& name)
{
    for (std::size_t row = 0; row < Operations::controllerMarketingNameCount; ++row) {
        if (name == Operations::controllerMarketingNames[row].controllerName) {
            return Operations::controllerMarketingNames[row].marketingName;
        }
    }
    // Marks the running test as failed but does not stop it. The empty text is returned so that a
    // table being built with this function can still be completed.
    ADD_FAILURE() << "no marketing name listed for " << name;
    return "";
}

// An empty slot leaves the slot unset, and the system then reports "UNKNOWN". The PCI address is
// what tells several adapters of the same model apart on one bench.
ArrayControllerDescription kesh(std::string const& pciAddress = "0000:03:00.0", std::string const& slot = "")
{
    ArrayControllerDescription description = ControllerDiscoveryBench::model(KESH, pciAddress);
    description.slot = slot;
    return description;
}

// The one controller discovery makes of the description, with the cache on
// (as the program runs); `prepare` may change the bench and the controller
// before the pass.
using Prepare = std::function<void(ControllerDiscoveryBench&, Sim::CissController&)>;
// The order matters: the adapter is added, the cache switched on, then the changes of prepare are
// made, and only then does the pass run. The bench is local and gone when the caller gets the
// controller, so a test that needs a second pass or command counts has to build its own.
DevicePtr discoverOne(ArrayControllerDescription const& description, Prepare const& prepare = {})
{
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    bench.cacheOn();
    // An empty std::function converts to false; calling it would throw.
    if (prepare) {
        prepare(bench, *controller);
    }
    bench.reenumerate();
    return bench.only();
}

// Runs the operation that limits discovery to the named models. The mask type is set first, then
// each name is passed as an argument of its own under the same attribute name.
void performAllowedList(DevicePtr const& root, char const* maskType, std::vector<std::string> const& names)
{
    Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::WriteAllowedControllerDiscovery());
    // Every argument goes in as an action value, so the mask type and the model names differ only
    // by attribute name.
    auto set = [&](char const* name, std::string const& value) {
        operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
            Core::DeviceOperation::ACTION_VALUE,
            Core::DeviceOperation::Argument(name, Core::AttributeValue(value))));
    };
    set(Root::ATTR_NAME_MASK_TYPE, maskType);
    for (std::string const& name : names) {
        set(AC::ATTR_NAME_CONTROLLER_NAME, name);
    }
    EXPECT_TRUE(root->perform(operation));
}

TEST(ArrayControllerDiscovery, AdaptersComeOutInSlotOrderWithStableIdentities)
{
    ControllerDiscoveryBench bench;
    // In the adapter list's (PCI) order; two equal slots last.
    bench.add(kesh("0000:03:00.0", "S:10"));
    // Slot 2 is added after slot 10 to show the text order: "S:10" and "S:2" differ at the third
    // character, and '1' comes before '2'.
    bench.add(kesh("0000:04:00.0", "S:2"));
    bench.add(kesh("0000:05:00.0", "C:1"));
    bench.add(kesh("0000:06:00.0"));  // "UNKNOWN", sorted as S:0
    bench.add(kesh("0000:07:00.0", "S:5"));
    bench.add(kesh("0000:08:00.0", "S:5"));
    bench.cacheOn();
    bench.reenumerate();
    // The unique id is the CRC-32 of "<slot>:<PCI address>:<base id>" in a
    // zeroed 256-byte block; S:10 sorts before S:2 (texts, not numbers);
    // equal slots at the end come out in reverse.
    std::vector<std::string> const expected = {
        "AC:2151093655",  // C:1, 0000:05:00.0
        "AC:3240853742",  // UNKNOWN, 0000:06:00.0
        "AC:2422307824",  // S:10, 0000:03:00.0
        "AC:3572185593",  // S:2, 0000:04:00.0
        "AC:3667768040",  // S:5, 0000:08:00.0
        "AC:4142310625",  // S:5, 0000:07:00.0
    };
    // Compared as texts the slots run C:1, S:0, S:10, S:2, S:5, S:5. The list checks order and
    // identity at once, so a change to the key or to the sorting shows up here.
    EXPECT_EQ(bench.identities(), expected);

    std::vector<DevicePtr> const first = bench.controllers();
    bench.reenumerate();
    // The lists hold pointers, so equality means that the second pass kept the very same objects
    // and did not replace them with equal ones.
    EXPECT_EQ(bench.controllers(), first) << "controllers found again are the same children";
    for (DevicePtr const& controller : first) {
        EXPECT_EQ(valueOf(controller, "ATTR_NAME_UNIQUE_ID"), controller->toString());
    }
}

TEST(ArrayControllerDiscovery, OnlyTheFirst255CharactersOfTheIdentityKeyCount)
{
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_PCI_ADDRESS] = "0000030000";
    // Key: "S:1:0000030000:" (15 characters), then the base id.
    std::string const base(239, 'b');
    // Captures the field array by reference and overwrites slot and base id on each call. The PCI
    // address set above stays the same throughout.
    auto idWith = [&](std::string const& slot, std::string const& tail) {
        fields[Core::SysMod::DEVICE_INFO_SLOT] = slot;
        fields[Core::SysMod::DEVICE_INFO_BASE_ID] = base + tail;
        return Operations::DiscoverArrayController::uniqueIdFor(fields);
    };
    // The 15 characters before the base id and its 239 letters make 254. The first character of
    // the tail is therefore number 255 and still counts, the second is number 256 and does not.
    EXPECT_EQ(idWith("S:1", "xz"), idWith("S:1", "xw")) << "the 256th character is not in the block";
    EXPECT_NE(idWith("S:1", "x"), idWith("S:1", "y")) << "the 255th is";
    EXPECT_EQ(idWith(" S:1\t", "x"), idWith("S:1", "x")) << "the slot is trimmed";
}

TEST(ArrayControllerDiscovery, EqualSlotsBeforeAHigherOneKeepTheirOrder)
{
    // The counterpart of the slot order test, where two equal slots at the end came out reversed.
    // Here S:6 follows them, and they keep the order of the adapter list.
    ControllerDiscoveryBench bench;
    bench.add(kesh("0000:07:00.0", "S:5"));
    bench.add(kesh("0000:08:00.0", "S:5"));
    bench.add(kesh("0000:09:00.0", "S:6"));
    bench.cacheOn();
    bench.reenumerate();
    std::vector<std::string> buses;
    for (DevicePtr const& controller : bench.controllers()) {
        // All three adapters are the same model, so the bus number identifies them.
        buses.push_back(valueOf(controller, AC::ATTR_NAME_PCI_BUS));
    }
    EXPECT_EQ(buses, (std::vector<std::string>{"7", "8", "9"}));
}

TEST(ArrayControllerDiscovery, StatusTextsGiveFailedControllers)
{
    struct Case {
        std::string status;
        std::string expectedStatus;
        std::string lockupCode;
        std::string nodeError = ABSENT;  // the errno of a node that does not open
    };
    // A lockup code is read as hexadecimal and published in decimal: 1A becomes 26 and ffffffff
    // becomes 4294967295. A status that begins with FAILED but gives no usable code still means
    // locked up, only without the code attribute. FAILED_COMMUNICATION begins the same way and yet
    // has a status of its own, so it must be told apart before the general case. A text that is
    // not known gives a failed controller with unknown status.
    Case const cases[] = {
        {"OFFLINE", AC::ATTR_VALUE_STATUS_OFFLINE, ABSENT},
        {"POWEROFF", AC::ATTR_VALUE_STATUS_POWEROFF, ABSENT},
        {"BAD_DRIVER", AC::ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT, ABSENT},
        {"MISSING_NODE", AC::ATTR_VALUE_STATUS_MISSING_NODE, ABSENT},
        {"FAILED_COMMUNICATION", AC::ATTR_VALUE_STATUS_COMMUNICATION_FAILED, ABSENT},
        {"FAILED 1A", AC::ATTR_VALUE_STATUS_LOCKED_UP, "26"},
        {"FAILED:ffffffff", AC::ATTR_VALUE_STATUS_LOCKED_UP, "4294967295"},
        {"FAILED", AC::ATTR_VALUE_STATUS_LOCKED_UP, ABSENT},
        {"FAILEDX", AC::ATTR_VALUE_STATUS_LOCKED_UP, ABSENT},
        {"FAILED 123456789", AC::ATTR_VALUE_STATUS_LOCKED_UP, ABSENT},  // longer than eight digits
        {"FAILED Z1", AC::ATTR_VALUE_STATUS_LOCKED_UP, "1"},  // the digits at the end
        {"NODE_OPEN_FAILED:6", AC::ATTR_VALUE_STATUS_NODE_OPEN_FAILED, ABSENT, "6"},
        {"SLEEPY", AC::ATTR_VALUE_STATUS_UNKNOWN, ABSENT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.status);
        ArrayControllerDescription description = kesh();
        description.status = c.status;
        DevicePtr const controller = discoverOne(description);
        ASSERT_TRUE(controller);
        // Both prefix and number are in toString. Cutting four characters, the length of "FAC:",
        // and putting the prefix back leaves just the prefix to be checked.
        EXPECT_EQ(controller->toString(), "FAC:" + controller->toString().substr(4));
        EXPECT_EQ(valueOf(controller, "ATTR_NAME_TYPE"), FAC::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
        EXPECT_EQ(valueOf(controller, AC::ATTR_NAME_STATUS), c.expectedStatus);
        EXPECT_EQ(valueOf(controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE), c.lockupCode);
        EXPECT_EQ(valueOf(controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_NODE_ERROR), c.nodeError);
        // Compares two truth values: the device node is published exactly when a node error is
        // expected.
        EXPECT_EQ(valueOf(controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_DEVICE_NODE) != ABSENT,
                  c.nodeError != ABSENT);
        EXPECT_EQ(valueOf(controller, AC::ATTR_NAME_CONTROLLER_NAME), KESH) << "failed controllers carry the attributes too";
    }
}

TEST(ArrayControllerDiscovery, IdentifyFailureAndRecoverySwapTheControllerClass)
{
    ControllerDiscoveryBench bench;  // cache off: every pass asks the controller
    std::shared_ptr<Sim::CissController> const controller = bench.add(kesh());
    // One failure only: the first identify goes wrong and the next one is answered again.
    controller->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY, 1);
    bench.reenumerate();
    DevicePtr const failed = bench.only();
    ASSERT_TRUE(failed);
    // The number behind "FAC:". The later steps expect the same number behind "AC:" and "FAC:",
    // since the identity comes from slot, address and base id and not from the state of the
    // controller.
    std::string const uniqueId = failed->toString().substr(4);
    EXPECT_EQ(failed->toString(), "FAC:" + uniqueId);
    EXPECT_EQ(valueOf(failed, AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_COMMUNICATION_FAILED);
    // After a failed identify, the controller is not asked for its feature pages either.
    EXPECT_EQ(controller->Count(Sim::SENSE_FEATURE_PAGES_KEY), 0u);

    bench.reenumerate();
    // The list has exactly one entry, so the failed controller was removed when the working one
    // took its place.
    EXPECT_EQ(bench.identities(), std::vector<std::string>{"AC:" + uniqueId});
    EXPECT_EQ(valueOf(bench.only(), AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OK) << "as the information read found it";

    // Without a count the failure lasts, so it also covers the pass that follows.
    controller->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
    bench.reenumerate();
    EXPECT_EQ(bench.identities(), std::vector<std::string>{"FAC:" + uniqueId});
    // The first and last calls of reenumerate end after one failed identify each. The middle one
    // sends three, one for discovery and two for the information read: 1 + 3 + 1 = 5.
    EXPECT_EQ(controller->Count(Sim::IDENTIFY_CONTROLLER_KEY), 5u)
        << "discovery's in each pass, and the information read's in both passes while the controller answers";
}

TEST(ArrayControllerDiscovery, FailedControllerFoundAgainKeepsNoStaleLockupCode)
{
    ControllerDiscoveryBench bench;
    ArrayControllerDescription description = kesh();
    description.status = "FAILED 1A";
    bench.add(description);
    bench.cacheOn();
    bench.reenumerate();
    DevicePtr const failed = bench.only();
    EXPECT_EQ(valueOf(failed, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE), "26");

    // Changes the status text of the adapter already on the bench, which is found by its PCI
    // address. Slot and address stay the same, and so does the identity.
    bench.adapterText(description.pciAddress, Core::SysMod::DEVICE_INFO_CONTROLLER_STATUS, "OFFLINE");
    bench.reenumerate();
    // The same object is kept, so its attributes are updated in place. The code 26 has to be taken
    // away explicitly, since the new status brings no code that would overwrite it.
    EXPECT_EQ(bench.only(), failed);
    EXPECT_EQ(valueOf(failed, AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_OFFLINE);
    EXPECT_EQ(valueOf(failed, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE), ABSENT);
}

TEST(ArrayControllerDiscovery, SlotAndLocation)
{
    struct Case {
        char const* what;
        std::string model;
        std::string slot;  // "" leaves the system's "UNKNOWN"
        // Decides which slot field of the identify answer counts: from length 454 on it is the
        // 16-bit extendedSlot, below that the 8-bit pciSlot.
        std::uint32_t fixedLength;
        std::uint8_t pciSlot;
        std::uint16_t extendedSlot;
        bool identifyFails;
        std::map<std::string, std::string> expected;
    };
    std::string const DURSKEL = AC::ATTR_VALUE_CONTROLLER_NAME_DURSKEL;
    // With an S slot text the identify answer wins over the text, except where it is all ones for
    // its width: 255 in the short field or 65535 in the long one leaves the 3 of "S:3". In the
    // long field 255 is an ordinary slot. When the system's slot is unknown there is no text to
    // fall back on, so even 255 and 65535 are published as they are.
    Case const cases[] = {
        {"S form, identify slot", KESH, "S:3", 0, 7, 0, false, {{AC::ATTR_NAME_SLOT, "7"}}},
        {"S form, short slot 255", KESH, "S:3", 0, 255, 0, false, {{AC::ATTR_NAME_SLOT, "3"}}},
        {"length 453 is short", KESH, "S:3", 453, 9, 11, false, {{AC::ATTR_NAME_SLOT, "9"}}},
        {"length 454 is long", KESH, "S:3", 454, 9, 11, false, {{AC::ATTR_NAME_SLOT, "11"}}},
        {"S form, long slot 65535", KESH, "S:3", 454, 0, 65535, false, {{AC::ATTR_NAME_SLOT, "3"}}},
        {"S form, long slot 255", KESH, "S:3", 454, 0, 255, false, {{AC::ATTR_NAME_SLOT, "255"}}},
        {"S form, identify failed", KESH, "S:3", 0, 7, 0, true, {{AC::ATTR_NAME_SLOT, "UNKNOWN"}}},
        {"unknown slot, short 255", KESH, "", 0, 255, 0, false, {{AC::ATTR_NAME_SLOT, "255"}}},
        {"unknown slot, long 65535", KESH, "", 454, 0, 65535, false, {{AC::ATTR_NAME_SLOT, "65535"}}},
        {"TREVASK family", DURSKEL, "S:3", 0, 7, 0, false, {{AC::ATTR_NAME_SLOT, "0"}}},
        {"C form with two parts", KESH, "C:1:2", 0, 7, 0, false,
         {{AC::ATTR_NAME_CABINET, "1"}, {AC::ATTR_NAME_CELL, "2"}, {AC::ATTR_NAME_IO_CABINET, "2"},
          {AC::ATTR_NAME_IO_BAY, "2"}, {AC::ATTR_NAME_IO_CHASSIS, "2"}, {AC::ATTR_NAME_SLOT, "2"},
          {AC::ATTR_NAME_BLADE_SLOT, ABSENT}}},
        {"C form ending in ':'", KESH, "C:1:2:3:4:5:", 0, 7, 0, false,
         {{AC::ATTR_NAME_IO_CHASSIS, "5"}, {AC::ATTR_NAME_SLOT, "7"}}},
        {"T form", KESH, "T:4:9", 0, 7, 0, false, {{AC::ATTR_NAME_BLADE_SLOT, "4"}, {AC::ATTR_NAME_SLOT, "9"}}},
        {"M form", KESH, "M:r:7:c:b:m:x", 0, 1, 0, false,
         {{AC::ATTR_NAME_ROOT_PORT, "r"}, {AC::ATTR_NAME_SLOT, "7"}, {AC::ATTR_NAME_CABINET, "c"},
          {AC::ATTR_NAME_BLADE, "b"}, {AC::ATTR_NAME_MEZZ_INFO, "m:x"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // In the C form the last part given fills the places that follow it: "C:1:2" sets cabinet
        // 1 and uses 2 for cell, cabinet, bay, chassis and slot. With a colon at the end the slot
        // part is empty, and the slot 7 from identify is used instead.
        ArrayControllerDescription description = ControllerDiscoveryBench::model(c.model);
        description.slot = c.slot;
        description.fixedStructureLength = c.fixedLength;
        description.pciSlot = c.pciSlot;
        description.extendedPciSlot = c.extendedSlot;
        // Runs before the discovery pass, so the very first identify already fails. The expected
        // slot is then "UNKNOWN", not the 3 of the slot text.
        DevicePtr const controller = discoverOne(description, [&](ControllerDiscoveryBench&, Sim::CissController& sim) {
            if (c.identifyFails) {
                sim.FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
            }
        });
        // Looks only at the attributes a row lists; the others are left untested for that row.
        for (auto const& [name, value] : c.expected) {
            EXPECT_EQ(valueOf(controller, name), value) << name;
        }
    }
}

TEST(ArrayControllerDiscovery, DriverPciAndNameAttributes)
{
    struct Case {
        char const* what;
        std::string pciAddress;
        std::string ioBypass;       // the driver's status file
        std::string osDescription;  // the PCI ID database's line
        // Replaces single device-info fields by index, which allows texts that the simulated
        // platform would not produce from the description, such as an address of another length.
        std::map<std::size_t, std::string> texts;  // substituted device-info fields
        std::map<std::string, std::string> expected;
        bool unknownModel = false;  // ids no model has, named generically
    };
    std::string const T = "_TRUE";
    // The parts of an address are hexadecimal and come out in decimal: bus 0b is 11. In the short
    // form "00000b00.1" the first four digits are the domain, then two for the bus and two for the
    // device, with the function after the full stop. A text of nine characters fits no form, and
    // then domain, bus and function are all left out. Bus ff drops only the bus. Either bypass
    // text means that the driver supports the feature, but only "enabled" means that it is on.
    Case const cases[] = {
        {"plain", "0000:0b:00.1", "", "", {},
         {{AC::ATTR_NAME_PCI_DOMAIN, "0"}, {AC::ATTR_NAME_PCI_BUS, "11"}, {AC::ATTR_NAME_PCI_DEVICE, "0"},
          {AC::ATTR_NAME_PCI_FUNCTION, "1"}, {AC::ATTR_NAME_DRIVER_NAME, "kvsd"},
          {AC::ATTR_NAME_DRIVER_VERSION, "0.0.0"}, {AC::ATTR_NAME_BUS_TYPE, AC::ATTR_VALUE_BUS_TYPE_PCI},
          {AC::ATTR_NAME_DRIVER_SUPPORTS_SPORVIN, AC::ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_FALSE},
          {AC::ATTR_NAME_DRIVER_ENABLES_SPORVIN, AC::ATTR_VALUE_DRIVER_ENABLES_SPORVIN_FALSE},
          {AC::ATTR_NAME_DEVICE_ID, std::to_string(0xD7A10A02u)}, {AC::ATTR_NAME_DEVICE_ID_HEX, "D7A10A02"},
          {AC::ATTR_NAME_SUBSYSTEM_ID, std::to_string(0xD7A11101u)}, {AC::ATTR_NAME_SUBSYSTEM_ID_HEX, "D7A11101"},
          {AC::ATTR_NAME_CONTROLLER_NAME, KESH}, {AC::ATTR_NAME_MARKETING_NAME, marketingNameOf(KESH)}}},
        {"bus FF is no bus", "0000:ff:00.0", "", "", {},
         {{AC::ATTR_NAME_PCI_BUS, ABSENT}, {AC::ATTR_NAME_PCI_DOMAIN, "0"}}},
        {"address with a full stop", "0000:03:00.0", "", "", {{Core::SysMod::DEVICE_INFO_PCI_ADDRESS, "00000b00.1"}},
         {{AC::ATTR_NAME_PCI_BUS, "11"}, {AC::ATTR_NAME_PCI_FUNCTION, "1"}}},
        {"address of another length", "0000:03:00.0", "", "", {{Core::SysMod::DEVICE_INFO_PCI_ADDRESS, "000003000"}},
         {{AC::ATTR_NAME_PCI_DOMAIN, ABSENT}, {AC::ATTR_NAME_PCI_BUS, ABSENT}, {AC::ATTR_NAME_PCI_FUNCTION, ABSENT}}},
        {"bypass enabled", "0000:03:00.0", "enabled", "", {},
         {{AC::ATTR_NAME_DRIVER_SUPPORTS_SPORVIN, AC::ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_TRUE},
          {AC::ATTR_NAME_DRIVER_ENABLES_SPORVIN, AC::ATTR_VALUE_DRIVER_ENABLES_SPORVIN_TRUE}}},
        {"bypass disabled", "0000:03:00.0", "disabled", "", {},
         {{AC::ATTR_NAME_DRIVER_SUPPORTS_SPORVIN, AC::ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_TRUE},
          {AC::ATTR_NAME_DRIVER_ENABLES_SPORVIN, AC::ATTR_VALUE_DRIVER_ENABLES_SPORVIN_FALSE}}},
        {"marketing name from the OS description when none is listed", "0000:03:00.0", "", "Simulated RAID adapter",
         {},
         {{AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC},
          {AC::ATTR_NAME_MARKETING_NAME, "Simulated RAID adapter"}},
         true},
        {"empty driver texts", "0000:03:00.0", "", "",
         {{Core::SysMod::DEVICE_INFO_DRIVER_NAME, ""}, {Core::SysMod::DEVICE_INFO_DRIVER_VERSION, ""}},
         {{AC::ATTR_NAME_DRIVER_NAME, ABSENT}, {AC::ATTR_NAME_DRIVER_VERSION, ABSENT}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ArrayControllerDescription description = kesh(c.pciAddress);
        description.ioBypass = c.ioBypass;
        description.osDescription = c.osDescription;
        if (c.unknownModel) {
            // Moves the device id away from the listed models, so the generic name applies and the
            // marketing name has to come from the OS description.
            description.device = 0x7777;
        }
        DevicePtr const controller = discoverOne(description, [&](ControllerDiscoveryBench& bench, Sim::CissController&) {
            // This switch is static and shared by all benches. Assigning the row's value sets it
            // in both directions, so the one generic row does not affect the rows after it.
            Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = c.unknownModel;
            for (auto const& [field, text] : c.texts) {
                bench.adapterText(c.pciAddress, field, text);
            }
        });
        for (auto const& [name, value] : c.expected) {
            EXPECT_EQ(valueOf(controller, name), value) << name;
        }
    }
}

TEST(ArrayControllerDiscovery, FeaturePagesAreAskedOnlyWhenIdentifySaysSo)
{
    // Feature page 2, subpage 1, with the over-2 TiB bit (byte 4, bit 5).
    std::vector<std::uint8_t> pages(512, 0);
    pages[2] = 16;                            // total length
    pages[4] = 2, pages[5] = 1, pages[6] = 8; // page header
    // The page header starts at index 4, so byte 4 of the page is index 8, and bit 5 is 1 << 5 =
    // 0x20.
    pages[8] = 0x20;
    struct Case {
        bool valid;
        bool supported;
        std::uint32_t length;
        bool failPages;
        unsigned expectedReads;
        bool over2TiB;
    };
    // The pages are read only if the flags are valid, the feature is reported and the identify
    // structure is at least 269 bytes long; 268 is one too short. The last row asks but gets no
    // answer, and the over-2 TiB support then reads as false.
    Case const cases[] = {
        {true, true, 269, false, 1, true},
        {true, true, 268, false, 0, false},
        {false, true, 300, false, 0, false},
        {true, false, 300, false, 0, false},
        {true, true, 300, true, 1, false},  // the read fails: zero pages, controller still made
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valid << c.supported << " " << c.length << " " << c.failPages);
        ArrayControllerDescription description = kesh();
        description.evenMoreFlagsValid = c.valid;
        description.senseFeaturePages = c.supported;
        description.fixedStructureLength = c.length;
        description.featurePages = pages;
        unsigned reads = 0;
        // The cache stays off, so the repeated reads reach the simulated controller and can be
        // counted.
        ControllerDiscoveryBench bench;
        std::shared_ptr<Sim::CissController> const sim = bench.add(description);
        if (c.failPages) {
            sim->FailAnswer(Sim::SENSE_FEATURE_PAGES_KEY);
        }
        bench.reenumerate();
        // Discovery's read, then the information read's in both passes.
        reads = sim->Count(Sim::SENSE_FEATURE_PAGES_KEY);
        // Three reads or none. A failing read is repeated just as often as a good one, so the
        // failure is not remembered.
        EXPECT_EQ(reads, 3 * c.expectedReads);
        // The raw pointer stays valid after the temporary DevicePtr has gone, because the root of
        // the bench still holds the controller as its child.
        auto const* controller = dynamic_cast<Schema::ArrayController*>(bench.only().get());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->over2TBSupport(), c.over2TiB);
        // Identify is sent three times in every row, whether or not the pages are asked for.
        EXPECT_EQ(sim->Count(Sim::IDENTIFY_CONTROLLER_KEY), 3u);
    }
}

TEST(ArrayControllerDiscovery, UnitLimitsFromIdentify)
{
    struct Case {
        std::uint16_t logical;
        std::uint16_t physical;
        unsigned expectedLogical;
        unsigned expectedPhysical;
    };
    // A limit of 0 means that the controller reports none, and the defaults of 32 logical and 128
    // physical units apply. Other values are taken as they are; 1024 also shows that the physical
    // limit is not cut to 8 bits.
    for (Case const& c : {Case{0, 0, 32, 128}, Case{64, 1024, 64, 1024}}) {
        ArrayControllerDescription description = kesh();
        description.maxLogicalUnits = c.logical;
        description.maxPhysicalUnits = c.physical;
        // Kept in a named variable because the bench is already gone: this pointer is what keeps
        // the controller alive for the raw pointer below.
        DevicePtr const device = discoverOne(description);
        auto const* controller = dynamic_cast<Schema::ArrayController*>(device.get());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->maxLogicalUnits(), c.expectedLogical);
        EXPECT_EQ(controller->maxPhysicalUnits(), c.expectedPhysical);
    }
}

TEST(ArrayControllerDiscovery, UnnamedOrDisallowedModelsAreSkipped)
{
    ControllerDiscoveryBench bench;
    bench.add(kesh("0000:03:00.0"));
    bench.add(ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_16I, "0000:04:00.0"));
    ArrayControllerDescription unknown = kesh("0000:05:00.0");
    unknown.device = 0x7777;  // no model has these ids
    // Kept to count the commands that reach this adapter in the second pass.
    std::shared_ptr<Sim::CissController> const unknownSim = bench.add(unknown);
    // Without this switch an adapter that matches no model is skipped; with it, the adapter is
    // discovered under the generic name.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = true;
    bench.cacheOn();  // the adapter list is taken once and kept
    bench.reenumerate();
    std::vector<std::string> names;
    for (DevicePtr const& controller : bench.controllers()) {
        names.push_back(valueOf(controller, AC::ATTR_NAME_CONTROLLER_NAME));
    }
    // Equal ("UNKNOWN") slots: in reverse of the adapter list.
    EXPECT_EQ(names, (std::vector<std::string>{AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC,
                                                AC::ATTR_VALUE_CONTROLLER_NAME_KESH_16I, KESH}));

    // The same adapters, now without generic support and with an allow-list
    // of one model: only that model is discovered, and no command reaches
    // the others.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = false;
    performAllowedList(bench.root, Root::ATTR_VALUE_MASK_TYPE_ENABLED, {AC::ATTR_VALUE_CONTROLLER_NAME_KESH_16I});
    // The first pass was allowed to talk to this adapter, so the count is taken now and only an
    // increase would be wrong.
    unsigned const unknownCommands = static_cast<unsigned>(unknownSim->BmicCommands().size());
    bench.reenumerate();
    // The other two were children of the root after the first pass. A model that is no longer
    // allowed is therefore removed, not merely left out when new controllers are added. The
    // assertion is fatal because the next line asks for the only controller.
    ASSERT_EQ(bench.controllers().size(), 1u);
    EXPECT_EQ(valueOf(bench.only(), AC::ATTR_NAME_CONTROLLER_NAME), AC::ATTR_VALUE_CONTROLLER_NAME_KESH_16I);
    // An unchanged count shows that the adapter was sorted out by its ids alone, before any
    // command was sent to it.
    EXPECT_EQ(unknownSim->BmicCommands().size(), unknownCommands);
}

TEST(ArrayControllerDiscovery, NoAdaptersNoControllers)
{
    ControllerDiscoveryBench bench;
    // An empty adapter list is not an error: whatever results the pass returns must convert to
    // true, and an empty result list is accepted as well.
    Core::Device::ResultList const results = bench.reenumerate();
    EXPECT_TRUE(bench.controllers().empty());
    for (Core::OperationReturn const& result : results) {
        EXPECT_TRUE(result);
    }
}

} // namespace

}  // namespace ArrayControllerDiscoveryTest
