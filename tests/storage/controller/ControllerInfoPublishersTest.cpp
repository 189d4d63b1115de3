// The controller information read's publishers, called directly on a
// controller whose commands reach a simulated controller: firmware
// versions, reboot status, identify information, modes, disabled
// configuration, abnormal logical drives and marketing names.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "common/text/Concat.h"
#include "storage/models/ControllerMarketingNames.h"
#include "storage/devices/controllers/Port.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerEncryptionVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace ControllerInfoPublishersTest {

namespace {

using namespace StorageTest;
using Attributes = std::map<std::string, std::string>;
namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;

// What bench.value() gives for an attribute the device does not hold. The two texts must stay
// equal, because an EXPECT_NE against this constant would otherwise pass whatever the publisher
// did.
std::string const ABSENT = "<absent>";
// Used for firmware versions that are published as they stand, and again in the marketing name
// test, which needs a row for this name in the marketing table.
std::string const KESH = AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I;
// Selects the dotted form of a four-character version in FirmwareVersions.
std::string const TROMBIK = AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK;  // XRB_BELSKO family

// The texts of a list value, joined by blanks.
std::string listText(ControllerOnSimulator const& bench, std::string const& name)
{
    std::string text;
    for (Core::AttributeValue const& element :
         bench.device->getPublicValueFor(name).getAs<Common::list<Core::AttributeValue>>()) {
        // The blank goes before an element, and only once text holds something, so the result has
        // no leading or trailing blank. An empty list gives an empty text. The order of the
        // elements is kept, which lets the reboot test check order by comparing one string.
        Common::Append(text, {(text.empty() ? "" : " "), element.value.toString()});
    }
    return text;
}

TEST(ControllerInfoPublishers, FirmwareVersions)
{
    struct Case {
        char const* what;
        std::string name;
        Identify identify;
        // Empty means the publisher must leave the earlier version in place.
        std::string version;
        // Empty means the publisher must remove the attribute, unlike an empty version.
        std::string pending;
    };
    // The running version is read at offset 5 and the flash version at 9, so the first text has
    // four characters at most. With bit 29 of the flags at 286 set, the text at 325 is the
    // version, trimmed; a blank one does not fall back to the "1.50" at 5. The TROMBIK name drops
    // a leading zero and puts a dot before the last two digits: "0150" gives "1.50" and "2100"
    // gives "21.00". The length at 240 must reach 456 before the text at 455 counts; from then on
    // the flash version is no longer a fallback, even when that text is empty.
    Case const cases[] = {
        {"running and flash versions", KESH, Identify().text(5, "1.50").text(9, "1.60").put(240, 400, 4), "1.50",
         "1.60"},
        {"a NUL ends the text", KESH, Identify().text(5, "2.0").text(9, "1.0"), "2.0", "1.0"},
        {"the tag is the version", KESH, Identify().text(5, "1.50").bit(286, 29).text(325, "  3.10  "), "3.10", ""},
        {"a blank tag publishes no version", KESH, Identify().text(5, "1.50").bit(286, 29).text(325, "    "),
         "earlier", ""},
        {"dotted: 0150", TROMBIK, Identify().text(5, "0150"), "1.50", ""},
        {"dotted: 2100", TROMBIK, Identify().text(5, "2100"), "21.00", ""},
        {"dotted: five characters stay", TROMBIK, Identify().bit(286, 29).text(325, "1.2.3"), "1.2.3", ""},
        {"length 455: pending from flash", KESH, Identify().text(9, "1.60").put(240, 455, 4).text(455, "9.99"), "",
         "1.60"},
        {"length 456: pending version", KESH, Identify().text(9, "1.60").put(240, 456, 4).text(455, " 4.00 "), "",
         "4.00"},
        {"length 456: no pending version", KESH, Identify().text(9, "1.60").put(240, 456, 4), "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        // Both attributes start with a value, so that the checks can tell an attribute left alone
        // from one that was removed.
        bench.put(AC::ATTR_NAME_FIRMWARE_VERSION, "earlier");
        bench.put(AC::ATTR_NAME_FIRMWARE_VERSION_PENDING, "earlier");
        bench.operation.publishFirmwareVersion(*bench.controller, c.name, c.identify.buffer());
        // No version to publish keeps the old value, while below no pending version must take the
        // old value away. A stale pending version would announce an update that is no longer
        // waiting.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_FIRMWARE_VERSION), c.version.empty() ? std::string("earlier") : c.version);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_FIRMWARE_VERSION_PENDING), c.pending.empty() ? ABSENT : c.pending);
    }
}

TEST(ControllerInfoPublishers, RebootReasonsInOrderAndColdReboot)
{
    // Common start of the reason values. The expected status is these values joined by single
    // blanks, in the order the publisher adds them.
    std::string const R = "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_";
    std::string const supported = AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS;
    std::string const warning = AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT;
    std::string const runtime = AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED;
    std::string const oob = AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED;
    struct Case {
        char const* what;
        // Written as four bytes at offset 527. The low bits are single reasons and bit 31 asks for
        // a cold reboot.
        std::uint32_t reasons;
        Attributes attributes;
        // Applies to the second of the two ports only; the first one stays unchanged.
        bool changedPort;
        std::vector<std::uint8_t> outOfBand;  // the 80h answer's first bytes; empty: the read fails
        std::string status;
        bool cold;
    };
    // Two groups of four bytes, the current and the pending interface. The first three of each are
    // compared, here 1, 2, 3 on both sides; the fourth bytes, 0 and 9, are reserved and must not
    // count as a change.
    std::vector<std::uint8_t> const same = {1, 2, 3, 0, 1, 2, 3, 9};
    // Bits 0 to 9 and the cold bit count only when the device supports reboot reasons: 80000201h
    // without that support gives neither a reason nor a cold reboot. The cold bit alone names no
    // reason, so the status is UNKNOWN. The power mode warning works without that support, and it
    // replaces the plain POWER_MODE of bit 2 with a more exact reason. In the last row 3FFh and
    // the attributes together give twelve reasons, each listed once; OOB_MESSAGING_CHANGE comes
    // from the bits there, since the interface is not read.
    Case const cases[] = {
        {"reasons not supported", 0x80000201u, {{supported, flag(supported, false)}}, false, {},
         "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED", false},
        {"bits 0 and 9", 0x201u, {{supported, flag(supported, true)}}, false, {}, R + "FW_UPDATE " + R +
         "UEFS_KMS_MASTER_KEY_REKEY_RESET", false},
        {"only the cold bit", 0x80000000u, {{supported, flag(supported, true)}}, false, {}, R + "UNKNOWN", true},
        {"cold bit and bit 0", 0x80000001u, {{supported, flag(supported, true)}}, false, {}, R + "FW_UPDATE", true},
        {"cold performance warning replaces bit 2", 0x4u,
         {{supported, flag(supported, true)}, {warning, "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_PERFORMANCE"}},
         false, {}, R + "POWER_MODE_PERFORMANCE", true},
        {"savings warning", 0x4u, {{supported, flag(supported, true)}, {warning, "X_POWER_SAVINGS"}}, false, {},
         R + "POWER_MODE_SAVINGS", false},
        {"warning not required keeps bit 2", 0x4u,
         {{supported, flag(supported, true)}, {warning, AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED}},
         false, {}, R + "POWER_MODE", false},
        {"any other warning sets the power mode", 0, {{warning, "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED"}},
         false, {}, R + "POWER_MODE", false},
        {"port changed, runtime change not supported", 0, {{runtime, flag(runtime, false)}}, true, {},
         R + "PORT_MODE_CHANGE", false},
        {"port changed, runtime change supported", 0, {{runtime, flag(runtime, true)}}, true, {},
         "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED", false},
        {"port changed, runtime change unknown", 0, {}, true, {}, "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED",
         false},
        {"pending out-of-band interface differs", 0, {{oob, flag(oob, true)}}, false, {1, 2, 3, 0, 1, 2, 4, 0},
         R + "OOB_MESSAGING_CHANGE", false},
        {"only the reserved bytes differ", 0, {{oob, flag(oob, true)}}, false, same,
         "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED", false},
        {"out-of-band read fails", 0, {{oob, flag(oob, true)}}, false, {},
         "ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED", false},
        {"every reason, in order", 0x3FFu,
         {{supported, flag(supported, true)},
          {AC::ATTR_NAME_SANITIZE_LOCK_CHANGED, flag(AC::ATTR_NAME_SANITIZE_LOCK_CHANGED, true)},
          {AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL,
           flag(AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL, true)},
          {runtime, flag(runtime, false)}},
         true, {},
         R + "FW_UPDATE " + R + "CPLD_UPDATE " + R + "POWER_MODE " + R + "PORT_MODE_CHANGE " + R +
             "BACKPLANE_DISCOVERY_PROTOCOL " + R + "OOB_MESSAGING_CHANGE " + R + "UNLOCKED_SED_WITH_RIS " + R +
             "PCIE_RELAXED_ORDERING " + R + "SANITIZE_LOCK_CHANGED " + R + "PCIE_MRSS_OVERRIDE_SET " + R +
             "UEFI_KMS_ENCRYPTION_ENABLEMENT " + R + "UEFS_KMS_MASTER_KEY_REKEY_RESET",
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each row keeps attributes, ports and command counts of one row out of
        // the next.
        ControllerOnSimulator bench;
        for (auto const& [name, value] : c.attributes) {
            bench.put(name, value);
        }
        // With the change on port 2 only, a publisher that looked at just the first port would
        // fail the port rows.
        for (unsigned short number : {1, 2}) {
            Common::shared_ptr<Core::Device> const port(new Schema::Port("port", number));
            port->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE_CHANGED,
                                          Core::AttributeValue(flag(PT::ATTR_NAME_PORT_MODE_CHANGED,
                                                                    c.changedPort && number == 2))));
            bench.device->receive(port);
        }
        // An empty answer stands for a failed command, so a row cannot ask for a successful read
        // without data. Rows that do not list the interface attribute also get the failure, which
        // has no effect because they send no command.
        if (c.outOfBand.empty()) {
            bench.sim->FailAnswer(Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY);
        } else {
            bench.sim->SetAnswer(Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY, c.outOfBand);
        }
        bench.operation.publishRebootStatus(*bench.controller, Identify().put(527, c.reasons, 4).buffer());
        // A status without any reason is still a list, holding the single NOT_REQUIRED value.
        EXPECT_EQ(listText(bench, AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS), c.status);
        // The cold flag is expected in every row, also as false, so the publisher has to write it
        // even when no reboot is needed.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED),
                  flag(AC::ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED, c.cold));
        // The map's count is 0 or 1 and serves as the expected number of 80h commands. That works
        // because the rows listing this attribute all set it true; a row listing it as false would
        // need another expected value.
        EXPECT_EQ(bench.count(0x80), c.attributes.count(oob)) << "the interface is read only when supported";
    }
}

TEST(ControllerInfoPublishers, DriveCountFromTheDriveMaps)
{
    struct Case {
        char const* what;
        // Decides both the size of the maps and where they are: up to 128 positions they are at
        // fixed offsets, above that at the offsets stored at 162 and 164.
        unsigned short positions;
        Identify identify;
        std::string count;
    };
    // Drive n is bit n % 8 of byte n / 8, and a drive set in either map counts once. In the first
    // row 03h at 54 gives drives 0 and 1, and 80h at 85 is byte 15, bit 7, so drive 127: 3 in all.
    // In the second, byte 16 of the maps is at 616 and 716, which gives drives 0, 128 and 129;
    // whole bytes are counted, so 129 is included although the positions end at 128. The FFh at
    // 617 lies behind the 17 bytes. In the third, only 1020 to 1023 are inside the buffer, and 0Fh
    // gives 4.
    Case const cases[] = {
        // 128 positions: the 16-byte maps at 54 and 70; drive 0 in both
        // counts once, drive 127 only in the external map.
        {"128 positions", 128, Identify().set(54, 0x03).set(70, 0x01).set(85, 0x80).set(600, 0xFF), "3"},
        // 129 positions: 17-byte maps at the offsets given, not at 54 and 70.
        {"129 positions", 129,
         Identify().set(54, 0xFF).put(162, 600, 2).put(164, 700, 2).set(600, 0x01).set(616, 0x01).set(617, 0xFF)
             .set(716, 0x03),
         "3"},
        {"maps partly past the buffer", 256, Identify().put(162, 1020, 2).put(164, 0xFFFF, 2).set(1023, 0x0F), "4"},
        {"maps wholly past the buffer", 2048, Identify().put(162, 4000, 2).put(164, 60000, 2), "0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Four logical units, as the default bench has, and the row's number of drive positions.
        ControllerOnSimulator bench(4, c.positions);
        bench.operation.publishIdentifyInfo(*bench.controller, c.identify.buffer(), noFeatures(), false);
        // Maps outside the buffer must still publish "0" and not leave the attribute out.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT), c.count);
    }
}

TEST(ControllerInfoPublishers, IdentifyInformationInRaidAndHbaMode)
{
    // One buffer for both modes, with a different value in most fields so that a mixed-up offset
    // shows. The logical drive count is the 300 at 154, which does not fit in one byte, and not
    // the FFh in byte 0. The part number has blanks around it to show trimming. In the byte at
    // 268, 82h is bit 7 for TOFU plus the checksum status 2.
    Identify const raid = Identify()
                              .set(0, 0xFF)
                              .put(154, 300, 2)
                              .set(30, 0x01)
                              .set(36, 7)
                              .text(40, "B")
                              .set(53, 0)
                              .set(111, 9)
                              .put(143, 256, 2)
                              .text(148, "0202")
                              .put(192, 1, 4)
                              .bit(184, 28)
                              .bit(184, 9)
                              .set(133, 0x01)
                              .put(190, 77, 2)
                              .filled(400)
                              .text(244, "Jan 01 2030")
                              .text(325, "tag-5")
                              .text(293, " PN-1 ")
                              .text(129, "5.00")
                              .bit(268, 7)
                              .put(268, 0x82, 1)  // checksum status 2, TOFU
                              .set(290, 3)
                              .set(291, 8);
    // Expected in both modes. The compile stamp is built from two fields, the text at 244 and the
    // firmware tag at 325, with a blank between them.
    Attributes const always = {
        {AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, flag(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, true)},
        {AC::ATTR_NAME_FIRMWARE_BUILD, "77"},
        {AC::ATTR_NAME_FIRMWARE_TAG, "tag-5"},
        {AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, "Jan 01 2030 tag-5"},
        {AC::ATTR_NAME_HARDWARE_REVISION, "B"},
        {AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION, "5.00"},
        {AC::ATTR_NAME_FIRMWARE_PART_NUMBER, "PN-1"},
        {AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP},
        {AC::ATTR_NAME_IS_TOFU_SUPPORTED, flag(AC::ATTR_NAME_IS_TOFU_SUPPORTED, true)},
        {AC::ATTR_NAME_CPLD_REVISION, "9"},
        {AC::ATTR_NAME_CPU_REVISION, "7"},
        {AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
        {AC::ATTR_NAME_PCIE_GEN, AC::ATTR_VALUE_PCIE_GEN_GEN3},
        {AC::ATTR_NAME_PCIE_WIDTH, "8"},
    };
    // Expected in RAID mode and absent in HBA mode. The volume limit of 4 comes from the bench's
    // logical units, not from the identify data.
    Attributes const raidOnly = {
        {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "300"},
        {AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "2048"},
        {AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE_KB, "1024"},
        {AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, "524288"},
        {AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS, flag(AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS, true)},
        {AC::ATTR_NAME_HOTPLUG_SUPPORTED, flag(AC::ATTR_NAME_HOTPLUG_SUPPORTED, true)},
        {AC::ATTR_NAME_NCQ_SUPPORTED, flag(AC::ATTR_NAME_NCQ_SUPPORTED, true)},
        {AC::ATTR_NAME_RECOVERY_ROM_ACTIVE_IMAGE, AC::ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_B},
        {AC::ATTR_NAME_DRIVES_PER_PORT, "256"},
        {AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, "4"},
        {AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY, "16"},
    };
    for (bool hba : {false, true}) {
        SCOPED_TRACE(hba ? "HBA mode" : "RAID mode");
        ControllerOnSimulator bench;
        // A family has to be set before the call: without one the PCIe generation and width,
        // expected below, are not published.
        bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR);
        // A copy, since the HBA pass changes the mode byte and the shared buffer has to stay as it
        // is.
        Identify identify = raid;
        if (hba) {
            identify.put(240, 400, 4).set(292, 1);  // a valid mode field holding HBA mode
        }
        bench.operation.publishIdentifyInfo(*bench.controller, identify.buffer(), noFeatures(), false);
        // The call also sets the controller's own mode from the identify data, and the choice
        // between the two attribute sets follows from it.
        EXPECT_EQ(bench.controller->isVelaArrayMode(), !hba);
        expectAttributes(bench, always);
        for (auto const& [name, value] : raidOnly) {
            // The bench starts without these attributes, so in HBA mode this shows that they were
            // not published, not that an old value was removed.
            EXPECT_EQ(bench.value(name), hba ? ABSENT : value) << name;
        }
        // The encryption publisher ran from it (without pages it always
        // publishes the capability).
        EXPECT_NE(bench.value(AC::ATTR_NAME_ENCRYPTION_SUPPORTED), ABSENT);
    }
}

TEST(ControllerInfoPublishers, IdentifyFamilyFlagsAndTextThresholds)
{
    std::string const durskel = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DURSKEL;
    std::string const oem = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1;
    struct Case {
        char const* what;
        // Empty means the family attribute is not set at all, which differs from a family the
        // publisher does not know.
        std::string family;
        Identify identify;
        Attributes expected;
    };
    // For Durskel, bit 0 of byte 120 says hotplug is supported and bit 1 that it is enabled;
    // HOTPLUG_SUPPORTED needs the second, so 01h gives false and 03h true. Without a family it is
    // true whatever the byte holds. A PCIe width of 0 is left out, and generation 5 leaves out
    // both values, even with a width of 4. The length at 240 must lie above the start of a text:
    // the tag at 325 is absent at length 325 and published at 326. A blank stamp stays absent even
    // when there is a tag to add to it.
    Case const cases[] = {
        {"Durskel, hotplug supported not enabled", durskel, Identify().set(120, 0x01),
         {{AC::ATTR_NAME_FIRMWARE_SUPPORTS_DURSKEL_HOTPLUG, flag(AC::ATTR_NAME_FIRMWARE_SUPPORTS_DURSKEL_HOTPLUG, true)},
          {AC::ATTR_NAME_WOLDAX_BASE_SUPPORT, flag(AC::ATTR_NAME_WOLDAX_BASE_SUPPORT, false)},
          {AC::ATTR_NAME_WOLDAX_OPTION_ROM_FW_BUILD, ABSENT},
          {AC::ATTR_NAME_HOTPLUG_SUPPORTED, flag(AC::ATTR_NAME_HOTPLUG_SUPPORTED, false)}}},
        {"Durskel, hotplug enabled", durskel, Identify().set(120, 0x03),
         {{AC::ATTR_NAME_HOTPLUG_SUPPORTED, flag(AC::ATTR_NAME_HOTPLUG_SUPPORTED, true)}}},
        {"Woldax base support", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
         Identify().set(120, 0x08).set(121, 0x04).text(276, "ab").put(280, 12, 2),
         {{AC::ATTR_NAME_WOLDAX_OPTION_ROM_FW_REVISION, "ab"},
          {AC::ATTR_NAME_WOLDAX_OPTION_ROM_FW_BUILD, "12"},
          {AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, flag(AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, true)},
          {AC::ATTR_NAME_HOTPLUG_SUPPORTED, flag(AC::ATTR_NAME_HOTPLUG_SUPPORTED, true)}}},
        {"no family: hotplug, no family flags, no PCIe", "", Identify().set(120, 0xFF).set(290, 3),
         {{AC::ATTR_NAME_HOTPLUG_SUPPORTED, flag(AC::ATTR_NAME_HOTPLUG_SUPPORTED, true)},
          {AC::ATTR_NAME_FIRMWARE_SUPPORTS_DURSKEL_HOTPLUG, ABSENT},
          {AC::ATTR_NAME_PCIE_GEN, ABSENT}}},
        {"PCIe generation 5", oem, Identify().set(290, 5).set(291, 4),
         {{AC::ATTR_NAME_PCIE_GEN, ABSENT}, {AC::ATTR_NAME_PCIE_WIDTH, ABSENT}}},
        {"PCIe generation 3 without width", oem, Identify().set(290, 3),
         {{AC::ATTR_NAME_PCIE_GEN, AC::ATTR_VALUE_PCIE_GEN_GEN3}, {AC::ATTR_NAME_PCIE_WIDTH, ABSENT}}},
        {"safe stripe size 0, lower-case revision, unknown DDFF", "", Identify().text(40, "b").text(148, "0103"),
         {{AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, ABSENT},
          {AC::ATTR_NAME_HARDWARE_REVISION, AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN},
          {AC::ATTR_NAME_DDFF_VERSION, ABSENT},
          {AC::ATTR_NAME_IS_TOFU_SUPPORTED, flag(AC::ATTR_NAME_IS_TOFU_SUPPORTED, false)},
          {AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, ABSENT},
          {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}}},
        {"length 244: no stamp", "", Identify().put(240, 244, 4).text(244, "stamp"),
         {{AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, ABSENT}}},
        {"length 293: a stamp, no part number, no tag", "",
         Identify().put(240, 293, 4).text(244, "stamp").text(293, "PN").text(325, "tag"),
         {{AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, "stamp"},
          {AC::ATTR_NAME_FIRMWARE_PART_NUMBER, ABSENT},
          {AC::ATTR_NAME_FIRMWARE_TAG, ABSENT}}},
        {"length 325: a part number, no tag", "", Identify().put(240, 325, 4).text(293, "PN").text(325, "tag"),
         {{AC::ATTR_NAME_FIRMWARE_PART_NUMBER, "PN"}, {AC::ATTR_NAME_FIRMWARE_TAG, ABSENT}}},
        {"length 326: a tag; a blank stamp is not published", "",
         Identify().put(240, 326, 4).text(244, "   ").text(325, "tag"),
         {{AC::ATTR_NAME_FIRMWARE_TAG, "tag"}, {AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, ABSENT}}},
        {"tag bit: no build, no tag, stamp alone", "",
         Identify().put(240, 400, 4).bit(286, 29).put(190, 5, 2).text(244, "stamp").text(325, "tag"),
         {{AC::ATTR_NAME_FIRMWARE_BUILD, ABSENT},
          {AC::ATTR_NAME_FIRMWARE_TAG, ABSENT},
          {AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, "stamp"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        // Gives the tag bit row something to remove: there the build must end up absent, not just
        // unwritten.
        bench.put(AC::ATTR_NAME_FIRMWARE_BUILD, "earlier");
        if (!c.family.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        }
        bench.operation.publishIdentifyInfo(*bench.controller, c.identify.buffer(), noFeatures(), false);
        // Checks only the attributes the row lists. What else the publisher wrote is not compared,
        // so a new attribute does not break these rows.
        expectAttributes(bench, c.expected);
    }
}

TEST(ControllerInfoPublishers, ControllerAndHbaModes)
{
    std::string const mode = AC::ATTR_NAME_CONTROLLER_MODE;
    std::string const pending = AC::ATTR_NAME_PENDING_CONTROLLER_MODE;
    std::string const enabled = AC::ATTR_NAME_HBA_MODE_ENABLED;
    std::string const mixedEnabled = AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED;
    std::string const changed = AC::ATTR_NAME_HBA_MODE_CHANGED;
    std::string const threshold = AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SUPPORTED;
    std::string const size = AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SIZE;
    // A length of 300 makes both the extra flags at 286 and the mode byte at 292 valid. The first
    // row leaves it out on purpose.
    Identify const valid = Identify().filled(300);
    // The feature page that reports the write cache bypass threshold. It reaches the publisher
    // only in rows whose features member is true.
    Sim::FeaturePage const bypass{1, 1, {0x08}};
    struct Case {
        char const* what;
        Identify identify;
        // Placed in byte 123 of the controller parameters and compared with byte 237 of the
        // identify data, the value at power-up, to find out whether the mode was changed.
        std::uint8_t nvram;
        // In the parameters at offset 224. A limit of 0 is published as 65, any other value used
        // here as it is.
        std::uint32_t bypassLimit;
        bool features;
        // Expected number of 64h commands. It is 0 where the step ends early or no support flag
        // calls for the parameters.
        unsigned parameterReads;
        Attributes expected;
    };
    // The mixed mode flag, bit 12 at 286, wins over the mode byte, so a byte of 1 still gives
    // MIXED. Otherwise 0 is Vela array, 1 is HBA and 2 is unknown, which ends the step before any
    // command, although bit 25 is set. For the pending mode, NVRAM 08h means HBA, 00h Vela array
    // and 0Ch unknown. The change flag compares with byte 237: 08h against 08h is unchanged, while
    // 00h against 08h, or 0Ch against 00h, is changed.
    Case const cases[] = {
        {"extra flags not valid: only bit 25 counts", Identify().bit(184, 25).bit(286, 5).bit(286, 12), 0x04, 0, false,
         1,
         {{AC::ATTR_NAME_HBA_MODE_SUPPORTED, flag(AC::ATTR_NAME_HBA_MODE_SUPPORTED, true)},
          {AC::ATTR_NAME_VELA_HBA_MODE_SUPPORTED, flag(AC::ATTR_NAME_VELA_HBA_MODE_SUPPORTED, false)},
          {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, flag(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, false)},
          {mode, ABSENT},
          {enabled, flag(enabled, true)},
          {pending, ABSENT},
          {threshold, flag(threshold, false)},
          {size, ABSENT}}},
        {"mixed mode whatever the mode byte", Identify(valid).bit(286, 12).set(292, 1), 0x0C, 0, true, 1,
         {{mode, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
          {threshold, flag(threshold, true)},
          {size, "65"},
          {changed, ABSENT},
          {enabled, ABSENT},
          {pending, ABSENT}}},
        {"mode 2 ends the step", Identify(valid).bit(184, 25).set(292, 2), 0, 0, false, 0,
         {{mode, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN}, {changed, ABSENT}}},
        {"no support flags: no command", Identify(valid).set(292, 1), 0, 0, true, 0,
         {{mode, AC::ATTR_VALUE_CONTROLLER_MODE_HBA}, {threshold, ABSENT}}},
        {"Vela HBA, NVRAM 0Ch", Identify(valid).bit(286, 5), 0x0C, 128, true, 1,
         {{mode, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY},
          {enabled, flag(enabled, true)},
          {mixedEnabled, flag(mixedEnabled, true)},
          {pending, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN},
          {changed, flag(changed, true)},
          {size, "128"}}},
        {"Vela HBA, NVRAM 08h, unchanged since power-up", Identify(valid).bit(286, 5).set(237, 0x08), 0x08, 0, false,
         1,
         {{pending, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA},
          {changed, flag(changed, false)},
          {threshold, flag(threshold, false)}}},
        {"Vela HBA, NVRAM 00h, changed since power-up", Identify(valid).bit(286, 5).set(237, 0x08), 0x00, 0, false, 1,
         {{pending, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_VELAARRAY}, {changed, flag(changed, true)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        // All zero but for the two fields the publisher uses, so an expected value can only come
        // from those or from the identify data.
        std::vector<std::uint8_t> parameters(512, 0);
        parameters[123] = c.nvram;
        Sim::PutLE(parameters.data(), 224, c.bypassLimit, 4);
        bench.sim->SetAnswer(Sim::SENSE_CONTROLLER_PARAMETERS_KEY, parameters);
        bench.operation.publishControllerAndHBAModeInfo(*bench.controller, c.identify.buffer(),
                                                        c.features ? featureBuffer({bypass}) : noFeatures(), c.features);
        expectAttributes(bench, c.expected);
        // Also catches a publisher that reads the parameters once for the threshold and again for
        // the pending mode.
        EXPECT_EQ(bench.count(0x64), c.parameterReads);
    }

    // A failed parameters read: the flags and the mode, nothing after.
    ControllerOnSimulator bench;
    // Uses a Vela HBA buffer and the feature page, so a successful read would publish both the
    // threshold and the change flag. Their absence is therefore due to the failure alone.
    bench.sim->FailAnswer(Sim::SENSE_CONTROLLER_PARAMETERS_KEY);
    bench.operation.publishControllerAndHBAModeInfo(*bench.controller, Identify(valid).bit(286, 5).buffer(),
                                                    featureBuffer({bypass}), true);
    expectAttributes(bench, {{mode, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY}, {threshold, ABSENT}, {changed, ABSENT}});
}

TEST(ControllerInfoPublishers, MinimumStripSizes)
{
    std::string const supported = AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED;
    Identify const identify = Identify().put(385, 16, 2).put(387, 32, 2);
    // The three states of the support attribute: not set, false and true. Only true may publish
    // the sizes; an attribute that is not set counts as not supported.
    for (std::string const& state : {std::string(), flag(supported, false), flag(supported, true)}) {
        SCOPED_TRACE(state);
        ControllerOnSimulator bench;
        if (!state.empty()) {
            bench.put(supported, state);
        }
        // The sizes are two-byte values at the odd offsets 385 and 387, next to each other, so a
        // wrong width would mix 16 and 32.
        bench.operation.publishMinStripSize(*bench.controller, identify.buffer());
        bool const published = state == flag(supported, true);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE), published ? "16" : ABSENT);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_MIN_PARITY_STRIP_SIZE), published ? "32" : ABSENT);
    }
}

TEST(ControllerInfoPublishers, DisabledConfigurationStatus)
{
    std::string const S = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_";
    struct Case {
        std::uint8_t swapped;
        std::uint8_t moreSwapped;
        std::uint16_t yetMoreSwapped;
        std::string expected;
    };
    // One status is published even when several bits are set, so the rows with more than one bit
    // check the order of precedence. In byte 30, 40h wins over 04h (44h gives MAX_PDRIVES) and 20h
    // wins over 40h (60h gives MAX_VOLUMES). Bit 10h of byte 114 wins over that 20h. Bit 12 of the
    // field at 234 comes before everything else, as the last row shows with all other bits set.
    Case const cases[] = {
        {0x00, 0x00, 0x0000, "OK"},
        {0x04, 0x00, 0x0000, "HAS_UNSUPPORTED_CONFIG"},
        {0x44, 0x00, 0x0000, "MAX_PDRIVES_REACHED"},
        {0x60, 0x00, 0x0000, "MAX_VOLUMES_REACHED"},
        {0x80, 0x00, 0x0000, "NOT_BACKWARDS_COMPATIBLE"},
        {0x20, 0x10, 0x0000, "HAS_UNSUPPORTED_PARITY_RAID"},
        {0x00, 0x48, 0x0000, "REDUNDANT_PATHS_NOT_SUPPORTED"},
        {0xFF, 0xFF, 0x1000, "HAS_UNFLUSHABLE_CACHE_FROM_LOCKED_SED"},
    };
    for (Case const& c : cases) {
        ControllerOnSimulator bench;
        bench.operation.publishDisabledConfigInfo(
            *bench.controller, Identify().set(30, c.swapped).set(114, c.moreSwapped).put(234, c.yetMoreSwapped, 2).buffer());
        // The three inputs are printed because these rows have no name; the casts keep the bytes
        // from being printed as characters.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS), S + c.expected)
            << unsigned{c.swapped} << " " << unsigned{c.moreSwapped} << " " << c.yetMoreSwapped;
    }
}

TEST(ControllerInfoPublishers, AbnormalLogicalDrives)
{
    // The scan visits the configured logical drives (a configuration that
    // names drives) until the identify data's count of them is met; numbers
    // without one cost one configuration read, and none beyond the count.
    std::string const name = AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE;
    struct Case {
        char const* what;
        // Passed as an argument. It is the number of drives to find, not the highest drive number,
        // so gaps in the numbering do not use it up.
        unsigned short count;
        std::set<std::uint16_t> configured;               // 50h answers that name a drive
        std::map<std::uint16_t, std::uint8_t> statuses;  // 12h answers; unlisted drives fail
        std::uint16_t flags;                              // wYetMoreSwappedCableFlags
        bool abnormal;
        unsigned configurationReads;
        unsigned statusReads;
    };
    std::set<std::uint16_t> const all = {0, 1, 2, 3};
    // Status 6 or 7 is abnormal; 0, 1 and 2 are normal. Bits 11 and 12 of the flags are enough by
    // themselves, without a command. With drive 1 at status 6 the scan ends after two reads of
    // each kind, and drive 2 is not asked. A failed status read does not end it: drive 0 fails and
    // drive 1 is still found. With only drive 2 configured, numbers 0 and 1 cost a configuration
    // read each but no status read. With a count of 3 and one drive there, the four logical units
    // are the limit.
    Case const cases[] = {
        {"no logical drives: flags only", 0, all, {{0, 6}}, 0x0000, false, 0, 0},
        {"no logical drives, bit 11", 0, all, {}, 0x0800, true, 0, 0},
        {"no logical drives, bit 12", 0, all, {}, 0x1000, true, 0, 0},
        {"wrong drive replaced stops the scan", 3, all, {{0, 0}, {1, 6}, {2, 7}, {3, 0}}, 0x0000, true, 2, 2},
        {"improperly connected after a failed read", 2, all, {{1, 7}}, 0x0000, true, 2, 2},
        {"numbers without a configured drive are passed over", 1, {2}, {{0, 6}, {1, 6}, {2, 7}}, 0x0000, true, 3, 1},
        {"every drive normal: the count ends the scan", 2, all, {{0, 1}, {1, 2}, {2, 6}, {3, 7}}, 0x0000, false, 2, 2},
        {"a count above the drives there: the controller's limit", 3, {1}, {{1, 0}}, 0x0000, false, 4, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;  // 4 logical units
        // Set to true beforehand, so that a normal result has to remove the attribute; it is not
        // published as false.
        bench.put(name, flag(name, true));
        // All four numbers get an answer, also those the scan should not reach, so that a scan
        // going too far shows in the counts and not as an unprepared command.
        for (std::uint16_t number = 0; number < 4; ++number) {
            std::vector<std::uint8_t> configuration(1024, 0);
            // A count other than zero makes this a configured drive. The read itself succeeds for
            // the other numbers too.
            configuration[10] = c.configured.count(number) != 0 ? 1 : 0;  // wAssignedDrives
            bench.sim->SetAnswer(Sim::BmicKey{0x50, 0, number}, configuration);
            auto const found = c.statuses.find(number);
            if (found == c.statuses.end()) {
                bench.sim->FailAnswer(Sim::BmicKey{0x12, 0, number});
            } else {
                std::vector<std::uint8_t> status(3584, 0);
                // The status is the first byte of the answer; the rest stays zero.
                status[0] = found->second;
                bench.sim->SetAnswer(Sim::BmicKey{0x12, 0, number}, status);
            }
        }
        bench.operation.checkForAbnormalLogicalDriveStatus(*bench.controller, Identify().put(234, c.flags, 2).buffer(),
                                                           c.count);
        EXPECT_EQ(bench.value(name), c.abnormal ? flag(name, true) : ABSENT);
        EXPECT_EQ(bench.count(0x50), c.configurationReads);
        EXPECT_EQ(bench.count(0x12), c.statusReads);
    }
}

TEST(ControllerInfoPublishers, MarketingNames)
{
    // Every model name of the controller model data has a row; keys distinct.
    std::map<std::string, std::string> rows;
    for (std::size_t row = 0; row < Operations::controllerMarketingNameCount; ++row) {
        // emplace does not overwrite: for a key already there, second is false and the check names
        // the duplicate.
        EXPECT_TRUE(rows.emplace(Operations::controllerMarketingNames[row].controllerName,
                                 Operations::controllerMarketingNames[row].marketingName)
                        .second)
            << Operations::controllerMarketingNames[row].controllerName;
    }
    // This table has no count and ends with a row whose vendor id is 0. The supplementary table
    // below is walked by its count instead.
    for (Operations::ControllerModelRow const* model = Operations::WriteAllowedControllerDiscovery::staticControllerMap;
         model->pciVendorId != 0; ++model) {
        EXPECT_EQ(rows.count(model->controllerName), 1u) << model->controllerName;
    }
    for (std::size_t row = 0; row < Operations::WriteAllowedControllerDiscovery::supplementaryControllerModelCount;
         ++row) {
        char const* const name = Operations::WriteAllowedControllerDiscovery::supplementaryControllerModels[row].controllerName;
        EXPECT_EQ(rows.count(name), 1u) << name;
    }

    // Taken from the table, so that rewording the marketing text does not break the test. at()
    // throws if the name has no row, which fails the test here.
    std::string const listed = rows.at(KESH);
    std::string const vendor = AC::ATTR_NAME_CONTROLLER_VENDOR_ID;
    std::string const product = AC::ATTR_NAME_CONTROLLER_PRODUCT_ID;
    std::string const family = AC::ATTR_NAME_FAMILY_ID;
    struct Case {
        char const* what;
        Attributes attributes;
        std::string expected;
    };
    // A listed name wins over the vendor, and the generic name gives an empty text, not the
    // default. The lookup is exact: another letter case or a trailing blank makes the name
    // unlisted. Unlisted names are built from vendor, family and product, each trimmed and empty
    // parts skipped, so a blank vendor gives "F2 X1". Without a vendor attribute the result is the
    // default, even with family and product set, and the same holds without a controller name.
    Case const cases[] = {
        {"no name: the default", {{vendor, "VNDR"}, {product, "X1"}, {family, "F2"}}, "Vela Array"},
        {"a listed name", {{AC::ATTR_NAME_CONTROLLER_NAME, KESH}, {vendor, "VNDR"}}, listed},
        {"the generic name shows none", {{AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC}}, ""},
        {"another letter case is not listed",
         {{AC::ATTR_NAME_CONTROLLER_NAME, "attr_value_controller_name_kesh_8i"}, {vendor, "VNDR"}}, "VNDR"},
        {"a trailing blank is not listed", {{AC::ATTR_NAME_CONTROLLER_NAME, KESH + " "}}, "Vela Array"},
        {"vendor and product, trimmed",
         {{AC::ATTR_NAME_CONTROLLER_NAME, "OTHER"}, {vendor, " VNDR "}, {product, "RAID 8i  "}}, "VNDR RAID 8i"},
        {"vendor, family and product",
         {{AC::ATTR_NAME_CONTROLLER_NAME, "OTHER"}, {vendor, " VNDR "}, {product, "RAID 8i  "}, {family, "F2"}},
         "VNDR F2 RAID 8i"},
        {"blank vendor", {{AC::ATTR_NAME_CONTROLLER_NAME, "OTHER"}, {vendor, "  "}, {product, "X1"}, {family, "F2"}},
         "F2 X1"},
        {"no vendor: the default", {{AC::ATTR_NAME_CONTROLLER_NAME, "OTHER"}, {product, "X1"}, {family, "F2"}},
         "Vela Array"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        for (auto const& [name, value] : c.attributes) {
            bench.put(name, value);
        }
        EXPECT_EQ(ArrayControllerMarketingNameFor(bench.device.get()), c.expected);
        // The second call would differ if the first one had stored its result, or a trimmed part,
        // in an attribute it reads.
        EXPECT_EQ(ArrayControllerMarketingNameFor(bench.device.get()), c.expected) << "asking again changes nothing";
    }
}

} // namespace

}  // namespace ControllerInfoPublishersTest
