// The identify data dump of one device of a controller's index space
// ("PHYSICAL_DRIVE_STATUS"), through a simulated controller: every
// annotation read from the answer's bytes, the per-PHY walks, the failure
// records, and the blacklist of each drive's own controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "diagnostics/DriveDumpBench.h"
#include "common/text/Concat.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace PhysicalDriveStatusDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;

// Checks how a physical drive's identify answer is turned into an annotated tree, by feeding a
// simulated controller hand-patched answers and comparing the dump as short text lines. A test
// hands byte patches to the fixture, which installs the answer under the drive's number, runs the
// dump and returns the tree's first child, the status section. The helpers then flatten one member
// of that section, or its children, into strings that can be compared in one step. The answer has
// to be installed before the dump, and the encryption flags appear only while the drive's
// controller publishes support for them.
std::string cut(std::string const& text, std::string const& prefix)
{
    // A text shorter than the prefix compares as unequal and comes back whole, so a constant of
    // another family stays visible in the result instead of being cut wrongly.
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

// A member's own annotation: "META_NAME=META_VALUE STATUS" (value constants
// without "ATTR_VALUE_", statuses without "ATTR_VALUE_STATUS_").
std::string ownAnnotation(NodePtr const& member)
{
    // Takes one copy of the member's attributes for the lookup below; a member without a meta
    // value leaves the line empty up to the status.
    AttributeMap const attributes = DumpTree::attributesOf(*member);
    std::string line;
    if (auto const found = attributes.find(Tree::ATTR_NAME_META_VALUE); found != attributes.end()) {
        // The meta value is itself a name and value pair. The name is kept in full here, whereas
        // annotations() drops it, because the tests of single members also pin which meta
        // attribute was chosen.
        Core::Attribute const pair = found->second.getAs<Core::Attribute>();
        line = pair.first + "=" + cut(pair.second.value.toString(), "ATTR_VALUE_");
    }
    // The separating blank is added even when no meta value came before it, so a member with a
    // status alone yields " CRITICAL" with a leading blank. A member with neither yields an empty
    // string.
    if (std::string const status = text(member, Tree::ATTR_NAME_STATUS); !status.empty()) {
        line += " " + cut(status, "ATTR_VALUE_STATUS_");
    }
    return line;
}

// Each child of a member: "NUMBER VALUE STATUS" and " bit=1" for a child
// with a bit value.
Lines annotations(NodePtr const& member)
{
    // Keeps the order of the children in the tree, so comparing the result with an expected list
    // also checks their order and that there are no extra ones.
    Lines lines;
    for (NodePtr const& child : children(member)) {
        AttributeMap const attributes = DumpTree::attributesOf(*child);
        // The line starts with the child's VALUE attribute, which is the bit position for flag
        // members and the array index for the per-PHY members.
        std::string line = text(child, Tree::ATTR_NAME_VALUE);
        if (auto const found = attributes.find(Tree::ATTR_NAME_META_VALUE); found != attributes.end()) {
            Common::Append(line,
                           {" ", cut(found->second.getAs<Core::Attribute>().second.value.toString(), "ATTR_VALUE_")});
        }
        if (std::string const status = text(child, Tree::ATTR_NAME_STATUS); !status.empty()) {
            line += " " + cut(status, "ATTR_VALUE_STATUS_");
        }
        // In the flag members tested here the bit value shows up on unknown bits, for example "31
        // FLAG_UNKNOWN UNKNOWN_BIT_SET bit=1"; named bits have no such suffix.
        if (std::string const bit = text(child, "ATTR_NAME_BIT_VALUE"); !bit.empty()) {
            line += " bit=" + bit;
        }
        lines.push_back(line);
    }
    return lines;
}

// Gives each test a fresh bench with one controller that supports encryption. Tests patch an
// answer and read the section through statusOf(), or use the bench directly when they need a
// failure or a second controller.
class PhysicalDriveStatusDump : public ::testing::Test {
protected:
    PhysicalDriveStatusDump()
    {
        // Without this the dump leaves bEncryptionFlags out of the section, and the tests that
        // look that member up would have nothing to read.
        DriveDumpBench::publish(node.controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
                                AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE);
    }

    // The identify section of drive `number` answering the bytes patched in.
    NodePtr statusOf(Patches const& patches, std::uint16_t number = 5)
    {
        // A patch maps a byte offset to the bytes written from there on. Wider members are
        // little-endian: {1222, {0x00, 0x04}} makes the word 0400h, which is bit 10. The answer
        // must be in place before the dump below asks for it.
        node.bmic->SetAnswer(identifyKey(number), image(IDENTIFY_BYTES, patches));
        NodePtr const root = bench.dump<Schema::PhysicalDrive>(bench.drive(node, number));
        // A non-fatal check: a wrong name is reported, but the function still returns the first
        // child. With no child at all, at(0) throws and ends the test.
        EXPECT_EQ(childNames(root).at(0), "PHYSICAL_DRIVE_STATUS");
        return children(root).at(0);
    }

    // Looks the member up by name with the product's own search, so the tests do not depend on
    // where a member stands within the section.
    static NodePtr member(NodePtr const& section, char const* name)
    {
        return Operations::ReadDeviceDiagnosticInfo::findComposite(section, name);
    }

    // Must be declared before the node, because members are initialised in declaration order and
    // the node comes from a call on the bench.
    DriveDumpBench bench;
    // A reference to a node the bench owns. Tests add further controllers and go on using this
    // one, so the bench must keep its nodes at a fixed address.
    SimulatedNode& node = bench.addController();
};

// One row of the flag table: the member to look at, the bytes that differ from the plain answer,
// and the complete list of lines expected. An empty list means that the member has no annotated
// bits at all.
struct FlagCase {
    char const* member;
    Patches patches;
    Lines expected;
};

// Covers bits that stand alone, bits whose text depends on another bit or member, bits that give a
// line even when clear, and bits that are ignored when set.
TEST_F(PhysicalDriveStatusDump, FlagMembersBitByBit)
{
    // Example of a dependent bit: 01h at offset 104 sets bit 0 and leaves bit 2 clear, so bit 2 is
    // reported as disabled, while 0Eh sets bits 1 to 3 without bit 0 and they all stay silent.
    // Example of ignored bits: FCh, BBh at offset 1222 is the word BBFCh, in which exactly the
    // four named bits 0, 1, 10 and 14 are clear, so nothing is expected.
    std::vector<FlagCase> const cases = {
        {"bDeviceFlags", {}, {}},
        {"bDeviceFlags",
         {{103, {0xFF}}},
         {"0 DEVICE_FLAG_DISK_DRIVE_PRESENT", "1 DEVICE_FLAG_NON_DISK_DEVICE_PRESENT",
          "2 DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED", "3 DEVICE_FLAG_SYNCHRONOUS_TRANSFERS_ENABLED",
          "4 DEVICE_FLAG_NARROW_TRANSFERS_ENABLED", "5 DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI WARNING",
          "6 DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED", "7 DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED"}},
        // bMoreDeviceFlags: bits 1-3 only with bit 0, bit 4 only with a
        // device present.
        {"bMoreDeviceFlags", {}, {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED"}},
        {"bMoreDeviceFlags", {{104, {0x0E}}}, {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED"}},
        {"bMoreDeviceFlags",
         {{104, {0x01}}},
         {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED",
          "2 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED INFORMATIONAL"}},
        {"bMoreDeviceFlags", {{104, {0x10}}}, {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED"}},
        {"bMoreDeviceFlags",
         {{103, {0x02}}, {104, {0x10}}},
         {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED",
          "4 DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR"}},
        {"bMoreDeviceFlags",
         {{103, {0x01}}},
         {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED",
          "4 DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR"}},
        {"bMoreDeviceFlags",
         {{103, {0x01}}, {104, {0xFF}}},
         {"0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED",
          "1 DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES WARNING",
          "2 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED",
          "3 DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES WARNING",
          "4 DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR", "5 DEVICE_FLAG_CONFIGURED_DATA_DRIVE",
          "6 DEVICE_FLAG_CONFIGURED_SPARE_DRIVE", "7 DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE INFORMATIONAL"}},
        // bYetMoreDeviceFlags: the ST clocking mode only with bit 2.
        {"bYetMoreDeviceFlags", {}, {}},
        {"bYetMoreDeviceFlags", {{106, {0x01}}}, {"0 DEVICE_FLAG_DT_CLOCKING_MODE"}},
        {"bYetMoreDeviceFlags",
         {{106, {0x04}}},
         {"0 DEVICE_FLAG_ST_CLOCKING_MODE", "2 DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING"}},
        {"bYetMoreDeviceFlags",
         {{106, {0x05}}},
         {"0 DEVICE_FLAG_DT_CLOCKING_MODE", "2 DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING"}},
        {"bYetMoreDeviceFlags", {{106, {0x02}}}, {"1 DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING"}},
        {"bYetMoreDeviceFlags",
         {{106, {0x60}}},
         {"5 DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS WARNING",
          "6 DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE WARNING"}},
        {"bYetMoreDeviceFlags",
         {{106, {0xFF}}},
         {"0 DEVICE_FLAG_DT_CLOCKING_MODE", "1 DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING",
          "2 DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING", "3 DEVICE_FLAG_U320_TRANSFERS_ENABLED",
          "4 DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI", "5 DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS WARNING",
          "6 DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE WARNING",
          "7 DEVICE_FLAG_DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE"}},
        {"bEvenMoreDeviceFlags", {{107, {0x20}}}, {}},
        {"bEvenMoreDeviceFlags", {{107, {0x08}}}, {"3 DEVICE_FLAG_SMART_REPORTS_OVERHEAT CRITICAL"}},
        {"bEvenMoreDeviceFlags",
         {{107, {0xFF}}},
         {"0 DEVICE_FLAG_QAS_IS_SUPPORTED", "1 DEVICE_FLAG_QAS_IS_ENABLED",
          "2 DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "3 DEVICE_FLAG_SMART_REPORTS_OVERHEAT CRITICAL",
          "4 DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", "6 DEVICE_FLAG_NCQ_CAPABLE", "7 DEVICE_FLAG_NCQ_ENABLED"}},
        // wExtraDeviceFlags: bit 10 is mask 04h of its second byte.
        {"wExtraDeviceFlags", {{1222, {0x00, 0x04}}}, {"10 DEVICE_FLAG_WEAR_GAUGE_SUPPORTED"}},
        {"wExtraDeviceFlags",
         {{1222, {0xFF, 0xFF}}},
         {"0 DEVICE_FLAG_ZONED_DEVICE", "1 DEVICE_FLAG_OVERHEATED_AT_LEAST_ONCE", "10 DEVICE_FLAG_WEAR_GAUGE_SUPPORTED",
          "14 DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE"}},
        {"wExtraDeviceFlags", {{1222, {0xFC, 0xBB}}}, {}},
        {"bEncryptionFlags", {}, {}},
        {"bEncryptionFlags",
         {{1867, {0x80}}},
         {"7 ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES"}},
        {"bEncryptionFlags",
         {{1867, {0x03}}},
         {"0 ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KWV_TO_RETREIVE_KEY",
          "1 ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_HAS_KEY_FROM_KWV"}},
        // dwMiscDriveFlags: bits 15-31 are never looked at.
        {"dwMiscDriveFlags", {{1932, {0x00, 0x80, 0xFF, 0xFF}}}, {}},
        {"dwMiscDriveFlags", {{1932, {0x00, 0x01}}}, {"8 MISC_DRIVE_FLAGS_DRIVE_IN_HBA_MODE"}},
        {"dwMiscDriveFlags",
         {{1932, {0x48}}},
         {"3 MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_D", "6 MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_5"}},
        {"dwMiscDriveFlags",
         {{1932, {0x00, 0x38}}},
         {"11 MISC_DRIVE_FLAGS_MASKED_SMR_HOST_AWARE", "12 MISC_DRIVE_FLAGS_MASKED_SMR_HOST_MANAGED",
          "13 MISC_DRIVE_FLAGS_MASKED_SMR_DEVICE_MANAGED"}},
        {"bSanitizePolicy", {}, {}},
        {"bSanitizePolicy", {{2552, {0x80}}}, {}},
        {"bSanitizePolicy",
         {{2552, {0xFF}}},
         {"0 SANITIZE_LOCK_FREEZE_MODE_SUPPORTED", "1 SANITIZE_LOCK_ANTIFREEZE_MODE_SUPPORTED",
          "2 SANITIZE_LOCK_FREEZE_MODE_ENABLED", "3 SANITIZE_LOCK_ANTIFREEZE_MODE_ENABLED",
          "4 SANITIZE_LOCK_FREEZE_MODE_ATTEMPTED_BUT_ERROR_ENCOUNTERED",
          "5 SANITIZE_LOCK_ANTIFREEZE_MODE_ATTEMPTED_BUT_ERROR_ENCOUNTERED",
          "6 SANITIZE_LOCK_RESTRICTED_SANITIZE_OVERRIDE_ENABLED"}},
        {"bSanitizePolicy",
         {{2552, {0x30}}},
         {"4 SANITIZE_LOCK_FREEZE_MODE_ATTEMPTED_BUT_ERROR_ENCOUNTERED",
          "5 SANITIZE_LOCK_ANTIFREEZE_MODE_ATTEMPTED_BUT_ERROR_ENCOUNTERED"}},
        // dwDriveFeatureFlags: bits 20-31 are unknown bits.
        {"dwDriveFeatureFlags", {}, {}},
        {"dwDriveFeatureFlags", {{2554, {0x01}}}, {"0 DEVICE_FEATURE_FLAG_SED_DRIVE"}},
        {"dwDriveFeatureFlags", {{2554, {0x00, 0x80}}}, {"15 DEVICE_FEATURE_FLAG_SED_IS_INCOMPATIBLE"}},
        {"dwDriveFeatureFlags", {{2554, {0x00, 0x00, 0x00, 0x80}}}, {"31 FLAG_UNKNOWN UNKNOWN_BIT_SET bit=1"}},
        {"dwDriveFeatureFlags",
         {{2554, {0x00, 0x00, 0x18}}},
         {"19 DEVICE_FEATURE_FLAG_SED_IS_DATA_LOCKED", "20 FLAG_UNKNOWN UNKNOWN_BIT_SET bit=1"}},
        {"wDriveUnsupportedReason", {{2558, {0xE0, 0xFF}}}, {}},
        {"wDriveUnsupportedReason",
         {{2558, {0x1F}}},
         {"0 DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_FORMAT", "1 DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_SECURITY_STATE",
          "2 DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_BY_BACKPLANE",
          "3 DRIVE_UNSUPPORTED_REASON_UNSUPPORTED_BY_CONTROLLER", "4 DRIVE_UNSUPPORTED_REASON_SWRAID_NVME"}},
    };
    // Each row gets a drive number of its own, so an answer installed for one row is not the one
    // another row asks for.
    std::uint16_t number = 0;
    for (FlagCase const& c : cases) {
        // EXPECT_EQ evaluates its arguments once, so the increment inside it advances the number
        // by exactly one per row. The member name is printed on failure because many rows share
        // this line.
        EXPECT_EQ(annotations(member(statusOf(c.patches, number++), c.member)), c.expected) << c.member;
    }
}

// Sets every bit of four members at once and checks how many are reported, which catches a bit
// that is wrongly dropped or added without listing all the names.
TEST_F(PhysicalDriveStatusDump, AllBitsOfTheWideMembers)
{
    NodePtr const section = statusOf({{1867, {0xFF}}, {1932, {0xFF, 0xFF, 0xFF, 0xFF}}, {2552, {0xFF}},
                                      {2554, {0xFF, 0xFF, 0xFF, 0xFF}}});
    EXPECT_EQ(annotations(member(section, "bEncryptionFlags")).size(), 8u);
    // 15 of the 32 set bits are reported, bits 0 to 14, as the higher ones are ignored. For the
    // sanitize policy below, 7 of 8 remain because bit 7 is ignored.
    EXPECT_EQ(annotations(member(section, "dwMiscDriveFlags")).size(), 15u);
    EXPECT_EQ(annotations(member(section, "bSanitizePolicy")).size(), 7u);
    Lines const features = annotations(member(section, "dwDriveFeatureFlags"));
    // Fatal on purpose of the indexing below: with fewer than 32 entries the accesses by position
    // would run past the end of the list.
    ASSERT_EQ(features.size(), 32u);
    // Bit 19 is the last named one; from bit 20 on each set bit is still listed, but as unknown
    // and with its value. This differs from dwMiscDriveFlags, where unnamed high bits leave no
    // trace.
    EXPECT_EQ(features[19], "19 DEVICE_FEATURE_FLAG_SED_IS_DATA_LOCKED");
    for (std::size_t n = 20; n < 32; ++n) {
        std::string expected = std::to_string(n);
        expected += " FLAG_UNKNOWN UNKNOWN_BIT_SET bit=1";
        EXPECT_EQ(features[n], expected);
    }
    // The exact forms: the bit number as u8, the bit value as i32, the pair
    // of meta name and text.
    EXPECT_EQ(canonicalTree(children(member(section, "dwDriveFeatureFlags")).back()),
              Lines{"BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(ATTR_NAME_FLAG, t:ATTR_VALUE_FLAG_UNKNOWN), "
                    "STATUS=t:ATTR_VALUE_STATUS_UNKNOWN_BIT_SET, VALUE=u8:31}"});
    // A named bit carries neither a status nor a bit value here, in contrast to the unknown bit 31
    // above, so the whole node fits in these two attributes.
    EXPECT_EQ(canonicalTree(children(member(section, "bSanitizePolicy")).front()),
              Lines{"BIT_POSITION {META_VALUE=(ATTR_NAME_SANITIZE_LOCK, t:ATTR_VALUE_SANITIZE_LOCK_FREEZE_MODE_SUPPORTED), "
                    "VALUE=u8:0}"});
}

// Covers members that carry one annotation on themselves rather than one per child, hence
// ownAnnotation() instead of annotations().
TEST_F(PhysicalDriveStatusDump, CodeMembers)
{
    struct Case {
        Patches patches;
        char const* member;
        std::string expected;
    };
    // The device type depends on more than its own byte. Code 2 with a rotational speed of 1
    // (offset 116) reads as a SAS SSD; code 1 with the bytes 00h, 10h at offset 2, which is 1000h
    // or 4096, gets the 4K suffix. An expected empty string means that the value is left without
    // any annotation, as for a zero bXRBSupport.
    std::vector<Case> const cases = {
        {{}, "bDriveStamped", "ATTR_NAME_STAMPED=STAMPED_NO WARNING"},
        {{{101, {0x05}}}, "bDriveStamped", "ATTR_NAME_STAMPED=STAMPED_YES"},
        {{}, "bLastFailureReason", "ATTR_NAME_LAST_FAILURE_REASON=LAST_FAILURE_REASON_NO_FAILURE"},
        {{{102, {0xFF}}}, "bLastFailureReason", "ATTR_NAME_LAST_FAILURE_REASON=LAST_FAILURE_REASON_UNKNOWN"},
        {{}, "bXRBSupport", ""},
        {{{1221, {0x03}}}, "bXRBSupport", "ATTR_NAME_XRB_SUPPORT=XRB_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED WARNING"},
        {{}, "bRedundantPathFailureMap", ""},
        {{{1737, {0x02}}}, "bRedundantPathFailureMap", " CRITICAL"},
        {{{120, {0x02}}, {116, {0x01}}}, "bDeviceType", "ATTR_NAME_INTERFACE=INTERFACE_SAS_SSD"},
        {{{120, {0x01}}, {2, {0x00, 0x10}}}, "bDeviceType", "ATTR_NAME_INTERFACE=INTERFACE_SATA_UNKNOWN_4K"},
    };
    std::uint16_t number = 0;
    for (Case const& c : cases) {
        EXPECT_EQ(ownAnnotation(member(statusOf(c.patches, number++), c.member)), c.expected) << c.member;
    }
}

// The shown speed is the nearest hundred, with halves going up: 149 gives 100 and 150 gives 200.
TEST_F(PhysicalDriveStatusDump, RotationalSpeedRoundsToHundreds)
{
    // The pairs sit on both sides of the rounding limits. The largest value is expected as 0,
    // which matches adding 50 in 32 bits: the sum wraps round to 49, and 49 holds no full hundred.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> const speeds = {
        {0, 0}, {1, 0}, {49, 0}, {50, 100}, {149, 100}, {150, 200}, {7199, 7200}, {0xFFFFFFFFu, 0}};
    std::uint16_t number = 0;
    for (auto const& [rpm, shown] : speeds) {
        // Splits the speed into four bytes, lowest first, as the answer stores it; 7199 is 1C1Fh
        // and becomes 1Fh, 1Ch, 0, 0.
        NodePtr const speed = member(statusOf({{116, {static_cast<std::uint8_t>(rpm), static_cast<std::uint8_t>(rpm >> 8),
                                                      static_cast<std::uint8_t>(rpm >> 16),
                                                      static_cast<std::uint8_t>(rpm >> 24)}}},
                                              number++),
                                     "dwRPM");
        // Compares the typed form, so the value must be an unsigned 32-bit number and not a text.
        // The attribute must exist even for speed 0, since at() throws when it is missing.
        EXPECT_EQ(canonicalValue(DumpTree::attributesOf(*speed).at(Tree::ATTR_NAME_META_VALUE)),
                  "(ATTR_NAME_ROTATIONAL_SPEED, u32:" + std::to_string(shown) + ")")
            << rpm;
    }
}

// The number of children of each per-PHY array comes from the PHY count in the answer, limited to
// the array's size; the second half checks what the entries say.
TEST_F(PhysicalDriveStatusDump, PerPhyArraysFollowTheCountUpToTheirSize)
{
    char const* const arrays[] = {"bPHYConnectedDeviceType", "wPHYToAttachedDeviceIndex", "bMaxLinkRate",
                                  "bNegotiatedLogicalLinkRate", "bNegotiatedPhysicalLinkRate"};
    // 300 PHYs: the walks stop at the arrays' 256 entries (past them lie the
    // following members and, for wPHYToAttachedDeviceIndex, the answer's end).
    for (auto const& [count, walked] : std::vector<std::pair<std::uint16_t, std::size_t>>{{0, 0}, {3, 3}, {300, 256}}) {
        // The count is stored low byte first, so 300 becomes 2Ch, 01h. It also serves as the drive
        // number, which keeps the three rounds on separate drives.
        NodePtr const section = statusOf({{194, {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)}}},
                                         count);
        for (char const* name : arrays) {
            EXPECT_EQ(children(member(section, name)).size(), walked) << name << " " << count;
        }
    }

    // Three PHYs: a SAS drive, an expander, nothing; attached to 2, 300 and
    // FFFFh; a SAS device reads the rate codes as SAS rates, an NVMe device
    // (type 9) reads 8 as PCIe generation 1.
    Patches const phys = {{194, {3, 0}},      {196, {0x02, 0x05, 0xFF}}, {708, {0x02, 0x00, 0x2C, 0x01, 0xFF, 0xFF}},
                          {2031, {8, 11, 0}}, {1224, {9, 12, 2}},        {2287, {10, 1, 3}}};
    // The same bytes with only the device type changed, so any difference between the two dumps
    // comes from the type and not from the rate codes.
    Patches nvme = phys;
    nvme[120] = {9};
    // Numbers 40 and 41 were not used by the rounds above, and the two drives need different
    // numbers because both answers are installed on the same controller.
    NodePtr const sas = statusOf(phys, 40);
    NodePtr const pcie = statusOf(nvme, 41);
    EXPECT_EQ(annotations(member(sas, "bPHYConnectedDeviceType")),
              (Lines{"0 INTERFACE_SAS", "1 INTERFACE_EXPANDER", "2 INTERFACE_PHY_NOT_CONNECTED"}));
    // Four lines are the array itself and its three entries, so the PHY with FFFFh keeps its entry
    // too.
    EXPECT_EQ(canonicalTree(member(sas, "wPHYToAttachedDeviceIndex")).size(), 4u);
    // The bytes 2Ch, 01h of the second PHY make 300, a device number that needs both bytes;
    // reading the low byte alone would give 44.
    EXPECT_EQ(canonicalTree(children(member(sas, "wPHYToAttachedDeviceIndex")).at(1)),
              Lines{"INDEX {ASSOCIATION={DEVICE_NUMBER=u16:300}, VALUE=u16:1}"});
    EXPECT_EQ(canonicalTree(children(member(sas, "bMaxLinkRate")).at(0)),
              Lines{"INDEX {META_VALUE=(ATTR_NAME_MAX_LINK_RATE, t:ATTR_VALUE_MAXIMUM_LINK_RATE_1_5_GBPS), VALUE=u16:0}"});
    EXPECT_EQ(annotations(member(sas, "bMaxLinkRate")),
              (Lines{"0 MAXIMUM_LINK_RATE_1_5_GBPS", "1 MAXIMUM_LINK_RATE_12_0_GBPS", "2 MAXIMUM_LINK_RATE_UNKNOWN"}));
    // The same codes 8, 11 and 0 as for the SAS drive: 8 turns from 1.5 Gbps into generation 1 and
    // 11 from 12 Gbps into generation 4, while 0 is unknown for both.
    EXPECT_EQ(annotations(member(pcie, "bMaxLinkRate")),
              (Lines{"0 MAXIMUM_LINK_RATE_PCIE_GEN1", "1 MAXIMUM_LINK_RATE_PCIE_GEN4", "2 MAXIMUM_LINK_RATE_UNKNOWN"}));
    // Codes 9, 12 and 2 from offset 1224. Code 2 is an outcome of the negotiation rather than a
    // speed, yet it is reported in the same attribute.
    EXPECT_EQ(annotations(member(sas, "bNegotiatedLogicalLinkRate")),
              (Lines{"0 NEGOTIATED_LINK_RATE_3_0_GBPS", "1 NEGOTIATED_LINK_RATE_22_5_GBPS",
                     "2 NEGOTIATED_LINK_RATE_NEGOTIATION_FAILED"}));
    // Codes 10, 1 and 3 from offset 2287: 10 continues the generations as the third, and the other
    // two have no PCIe reading, so they fall back to unknown.
    EXPECT_EQ(annotations(member(pcie, "bNegotiatedPhysicalLinkRate")),
              (Lines{"0 NEGOTIATED_PHYSICAL_LINK_RATE_PCIE_GEN3", "1 NEGOTIATED_PHYSICAL_LINK_RATE_UNKNOWN",
                     "2 NEGOTIATED_PHYSICAL_LINK_RATE_UNKNOWN"}));
}

// Two ways for the command to fail leave different records: a controller that answers with an
// error status gives the command's status fields, one that cannot be reached gives a single
// low-level status.
TEST_F(PhysicalDriveStatusDump, FailureRecordsAndTheCommandOfALargeNumber)
{
    // Drive 300, busy: its number travels in CDB bytes 2 and 9; the record
    // holds the five status fields and nothing else is added.
    Sim::ScsiReply busy;
    busy.status = Sim::SCSI_STATUS_BUSY;
    // Replaces the answer for this one drive with the busy reply, so no identify data reaches the
    // dump.
    node.bmic->FailAnswer(identifyKey(300), 0, busy);
    NodePtr const failed = bench.dump<Schema::PhysicalDrive>(bench.drive(node, 300));
    // The section keeps its name and place when the command fails; checked fatally because the
    // next line reads that child.
    ASSERT_EQ(childNames(failed).at(0), "PHYSICAL_DRIVE_STATUS");
    EXPECT_EQ(memberValues(children(failed).at(0)),
              (Lines{"wCommandStatus=0x0001", "bScsiStatus=0x08", "bSenseKey=0x00", "bASC=0x00", "bASCQ=0x00"}));
    // 300 is 012Ch: the low byte 2Ch stands in byte 2 and the high byte 01h in byte 9, counted
    // from 0. A number below 256 would leave byte 9 at zero and not show whether the high byte is
    // sent.
    EXPECT_EQ(DriveDumpBench::cdbs(node, IDENTIFY_PHYSICAL_DRIVE).at(0), "26 00 2C 00 00 00 15 0C 00 01");

    // A controller that cannot be reached: the low-level status alone.
    SimulatedNode& gone = bench.addController();
    // The path is failed on a second controller, so the commands recorded for the first one are
    // not affected.
    bench.sim.FailPath(gone.node, ENXIO);
    NodePtr const unreachable = bench.dump<Schema::PhysicalDrive>(bench.drive(gone, 1));
    Lines const fields = memberValues(children(unreachable).at(0));
    ASSERT_EQ(fields.size(), 1u);
    // Tests for the prefix alone, since rfind() from position 0 can match nowhere else. The number
    // after it is left open.
    EXPECT_EQ(fields[0].rfind("i32LowLevelStatus=", 0), 0u);
}

// Whether bEncryptionFlags is shown must be decided anew for each dump, from the controller that
// owns the drive.
TEST_F(PhysicalDriveStatusDump, EachDriveFollowsItsOwnControllersCurrentFeatures)
{
    // Drives of two controllers, one with encryption support and one
    // without, dumped alternately by one operation object.
    SimulatedNode& plain = bench.addController();
    // Both drives answer with the same bytes, bit 1 set in each of the two members, so a
    // difference in the dumps can come only from their controllers.
    Patches const encrypted = {{1867, {0x02}}, {1932, {0x02}}};
    node.bmic->SetAnswer(identifyKey(1), image(IDENTIFY_BYTES, encrypted));
    plain.bmic->SetAnswer(identifyKey(2), image(IDENTIFY_BYTES, encrypted));
    // The device objects are created once and dumped repeatedly, so the later change on the
    // controller has to take effect through an existing device.
    DevicePtr const first = bench.drive(node, 1);
    DevicePtr const second = bench.drive(plain, 2);
    auto const encryptionShown = [&](DevicePtr const& drive) {
        NodePtr const section = children(bench.dump<Schema::PhysicalDrive>(drive)).at(0);
        // The miscellaneous flags are never withheld.
        EXPECT_EQ(annotations(member(section, "dwMiscDriveFlags")), Lines{"1 MISC_DRIVE_FLAGS_ENCRYPTED"});
        // Looks for the name among the section's children, because a withheld member is absent as
        // a whole and not merely without annotations.
        Lines const names = childNames(section);
        return std::find(names.begin(), names.end(), "bEncryptionFlags") != names.end();
    };
    EXPECT_TRUE(encryptionShown(first));
    EXPECT_FALSE(encryptionShown(second));
    // Going back to the first drive shows that the member withheld for the second one does not
    // stay withheld for drives dumped after it.
    EXPECT_TRUE(encryptionShown(first));
    // The controller stops reporting the support: the next dump follows it.
    DriveDumpBench::publish(node.controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
                            AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE);
    EXPECT_FALSE(encryptionShown(first));
}

}  // namespace

}  // namespace PhysicalDriveStatusDumpTest
