// The array information read: label, status rule, predictive-spare and
// boot-connector attributes, the array type and the frame of its passes.

#include "ArrayInfoBench.h"
#include "storage/association/AssociationArrayPhysicalDrive.h"
#include "storage/vocabulary/AssociationVocabulary.h"

namespace StorageTest {
namespace {

using ArrayInfo = ArrayInfoBench;
using Type = Schema::PhysicalDrive::EnDriveType;

// The number is read as letters without a zero digit: one letter covers 0 to 25, two letters cover
// 26 to 701 (26 + 26 x 26 = 702 labels so far), so 702 is the first with three. The cases sit on
// both sides of those borders, where a plain base-26 conversion would go wrong. The member is
// called directly, so no controller answers are described.
TEST_F(ArrayInfo, LabelsCountLikeColumnNames)
{
    std::map<unsigned short, char const*> const cases = {{0, "A"},   {25, "Z"},  {26, "AA"},
                                                         {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
    for (auto const& [number, label] : cases) {
        DevicePtr const array = addArray(number, {});
        read().publishArrayNumber(asArray(array));
        EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_LABEL), label) << number;
    }
    DevicePtr const unnumbered = addArray(3, {});
    // An array that has lost its number must get no label at all; falling back to number 0 would
    // show it as "A".
    unnumbered->Clear(AR::ATTR_NAME_ARRAY_NUMBER);
    read().publishArrayNumber(asArray(unnumbered));
    EXPECT_FALSE(unnumbered->hasAttribute(AR::ATTR_NAME_ARRAY_LABEL));
}

// Each case describes data drives 0 and 1 (1000 blocks), logical drive 0 at
// offset 0 and, where said, the conditions of the rule.
TEST_F(ArrayInfo, StatusRuleTakesTheFirstConditionThatHolds)
{
    // The conditions default to not holding, so a row names just what it switches on. Designated
    // initializers must follow the order of the members, which is why a new condition has to be
    // added both here and in the same place within the rows. Most rows switch on a later condition
    // as well, which proves the precedence and not merely the condition.
    struct Case {
        char const* what;
        bool sedWaiting = false;
        bool locked = false;
        bool failedBit = false;
        bool driveAbsent = false;
        bool driveErasing = false;
        bool gaps = false;
        bool smallSpare = false;
        bool spareUnread = false;   // its identify failed: no size
        bool sedUnread = false;     // the controller's states whose reads failed
        bool lockUnread = false;
        std::uint8_t unitStatus = LD_OK;
        // This member has no default, so each row has to set it: left out, it would be null and
        // could not be compared with the attribute's text.
        char const* expected;  // "(absent)": undecided, none published
    } const cases[] = {
        {.what = "nothing wrong", .expected = AR::ATTR_VALUE_STATUS_OK},
        {.what = "SED waiting before everything", .sedWaiting = true, .locked = true, .failedBit = true, .gaps = true,
         .expected = AR::ATTR_VALUE_STATUS_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD},
        {.what = "controller locked", .locked = true, .failedBit = true,
         .expected = AR::ATTR_VALUE_STATUS_CBE_WAITING_ON_CONTROLLER_PASSWORD},
        {.what = "failed bit before an erasing logical drive", .failedBit = true, .unitStatus = LD_ERASE_IN_PROGRESS,
         .expected = AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE},
        {.what = "a data drive not present", .driveAbsent = true, .gaps = true,
         .expected = AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE},
        {.what = "an erasing drive before gaps", .driveErasing = true, .gaps = true,
         .expected = AR::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE},
        {.what = "gaps before a small spare", .gaps = true, .smallSpare = true,
         .expected = AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS},
        {.what = "small spare before initializing", .smallSpare = true, .unitStatus = LD_RPI_QUEUED,
         .expected = AR::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL},
        {.what = "initializing", .unitStatus = LD_RPI_QUEUED, .expected = AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE},
        {.what = "SED qualification", .unitStatus = LD_SED_QUAL_FAILED,
         .expected = AR::ATTR_VALUE_STATUS_HAS_LOGICAL_DRIVE_WITH_SED_QUAL_STATUS},
        {.what = "an erasing logical drive", .unitStatus = LD_ERASE_IN_PROGRESS,
         .expected = AR::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE},
        // A condition whose read failed, where it would decide, leaves the
        // status undecided; an earlier one still decides.
        {.what = "SED state unread", .failedBit = true, .sedUnread = true, .expected = "(absent)"},
        {.what = "lock state unread", .failedBit = true, .lockUnread = true, .expected = "(absent)"},
        {.what = "SED waiting, lock state unread", .sedWaiting = true, .lockUnread = true,
         .expected = AR::ATTR_VALUE_STATUS_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD},
        {.what = "a spare of unknown size", .spareUnread = true, .unitStatus = LD_RPI_QUEUED, .expected = "(absent)"},
        {.what = "gaps before a spare of unknown size", .gaps = true, .spareUnread = true,
         .expected = AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS},
    };
    // Numbers the array and, through the sums below, its drives and logical drives. With 16 cases
    // the data drives run from 0 to 31 and the spares from 100 to 115, so the two ranges do not
    // meet.
    unsigned short number = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // One controller serves the whole table. Without these two removals the states put by an
        // earlier row would still hold and, standing first in the rule, would decide the later
        // rows.
        controller->Clear(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD);
        controller->Clear(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED);
        if (c.sedWaiting) {
            controllerHas(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                          AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_TRUE);
        }
        if (c.locked) {
            controllerHas(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE);
        }
        // A state whose read failed is the value UNKNOWN on the controller, which differs from no
        // attribute: the first row has neither attribute and still ends with status OK, while
        // UNKNOWN leaves the status undecided.
        if (c.sedUnread) {
            controllerHas(AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                          AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN);
        }
        if (c.lockUnread) {
            controllerHas(AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN);
        }
        // Drives and logical drives numbered per case, so no answer carries over.
        auto const a = static_cast<std::uint16_t>(2 * number);
        auto const b = static_cast<std::uint16_t>(2 * number + 1);
        auto const spare = static_cast<std::uint16_t>(100 + number);
        auto const first = static_cast<std::uint16_t>(2 * number);
        auto const second = static_cast<std::uint16_t>(2 * number + 1);
        Sim::DriveAnswers driveA = diskAnswer(a, 1000);
        // Only the first data drive erases and only the second goes absent, so the two conditions
        // stay independent. The erasing drive is still present, otherwise the failed-drive
        // condition would decide before it.
        driveA.extraDeviceFlags = c.driveErasing ? 0x0010 : 0;
        Sim::DriveAnswers driveB = diskAnswer(b, 1000);
        driveB.deviceFlags = c.driveAbsent ? 0 : 1;
        answer(driveA);
        answer(driveB);
        Sim::LogicalDriveDescription one = volume(first, 0, 100);
        one.unitStatus = c.unitStatus;
        // The first logical drive takes blocks 0 to 99 of each drive. A start at 100 follows
        // directly; a start at 200 leaves 100 blocks unused, far more than the single-block unit
        // of exponent 0 tolerates.
        Sim::LogicalDriveDescription two = volume(second, c.gaps ? 200 : 100, 100);
        answer(one);
        answer(two);
        // The spare's size comes from its device attribute and not from a 15h answer, so leaving
        // the attribute off is enough to make the size unknown.
        if (c.spareUnread) {
            physicalDrive(spare, Schema::PhysicalDrive::DRIVE_TYPE_SPARE, {});
        } else {
            // The data drives have 1000 blocks. A spare of exactly 1000 is large enough, and one
            // block less is already too small.
            physicalDrive(spare, Schema::PhysicalDrive::DRIVE_TYPE_SPARE,
                          {{PD::ATTR_NAME_TOTAL_BLOCKS, c.smallSpare ? "999" : "1000"}});
        }
        // The failed map names a drive whose identify reports it present, so in those rows the bit
        // alone has to produce the failed status.
        DevicePtr const array = addArray(number, {a, b}, {first, second}, {spare}, c.failedBit ? Numbers{a} : Numbers{});
        // An earlier text is put so that the undecided rows prove removal: without it, "(absent)"
        // would also pass if the read never touched the status.
        put(array, AR::ATTR_NAME_STATUS, "earlier");
        // The visit succeeds in the undecided rows too. An unknown condition withholds the status
        // but is not a failure of the operation.
        EXPECT_TRUE(topDown(array));
        EXPECT_EQ(value(array, AR::ATTR_NAME_STATUS), c.expected);
        ++number;
    }
}

// A failed 12h command fails the visit and withholds the status, yet what does not depend on the
// logical drives, here the label and the boot connector, must still be published.
TEST_F(ArrayInfo, FailedLogicalDriveReadLeavesNoStatus)
{
    answer(diskAnswer(0, 1000));
    answer(volume(0, 0, 100));
    // Logical drive 0 answers and logical drive 1 fails, so the failure comes in the middle of the
    // walk and not on its first command.
    bmic->FailAnswer(Sim::LogicalDriveKey(0x12, 1));
    physicalDrive(0, Schema::PhysicalDrive::DRIVE_TYPE_DATA,
                  {{PD::ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR, PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_TRUE}});
    DevicePtr const array = addArray(0, {0}, {0, 1});
    // Starts from OK, the worst value to leave behind: the array would go on looking healthy after
    // a read that could not tell.
    put(array, AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_OK);

    Core::OperationReturn const result = topDown(array);
    EXPECT_FALSE(result);
    // The failed command's SCSI status 2, check condition, has to reach the caller through the
    // operation's result.
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_STATUS"), "2");
    EXPECT_FALSE(array->hasAttribute(AR::ATTR_NAME_STATUS)) << "an earlier status does not survive";
    EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR), AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_TRUE);
    EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_LABEL), "A");
}

// Data drive 1 of the array is failed for predictive spare rebuild or on the
// boot connector; drive 2 belongs to another array.
TEST_F(ArrayInfo, PredictiveSpareAndBootConnectorLookAtThisArraysDataDrives)
{
    // The third row turns the feature off but keeps the drive's conditions. The predictive
    // attribute is then not published, rather than published as false, while the boot connector
    // attribute does not depend on the feature.
    struct Case {
        char const* what;
        bool enabled;
        unsigned short drive;  // the drive with the conditions
        char const* predictive;
        char const* boot;
    } const cases[] = {
        {"own data drive", true, 1, AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_TRUE,
         AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_TRUE},
        {"another array's drive", true, 2, AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_FALSE,
         AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_FALSE},
        {"predictive spare rebuild off", false, 1, NOT_PUBLISHED, AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_TRUE},
    };
    unsigned short arrayNumber = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is put on the shared controller, so without this the last row would still
        // find it enabled by the rows before.
        controller->Clear(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD);
        if (c.enabled) {
            controllerHas(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
        }
        // Drives numbered per case: the checks see every drive of the controller.
        auto const base = static_cast<unsigned short>(10 * arrayNumber);
        for (unsigned short n : {0, 1, 2}) {
            std::map<std::string, std::string> attributes;
            // The drive number in the table is relative to the case. In the second row the
            // conditions fall on drive 12, while array 1 holds drives 10 and 11. Drive 1 of the
            // first case also still carries them, so the row fails if the check looks beyond its
            // own array.
            if (n == c.drive) {
                attributes = {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA},
                              {PD::ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR, PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_TRUE}};
            }
            physicalDrive(static_cast<unsigned short>(base + n), Schema::PhysicalDrive::DRIVE_TYPE_DATA, attributes);
            answer(diskAnswer(static_cast<std::uint16_t>(base + n), 1000));
        }
        // The unsigned literal matters: base + 1 would be an int, and narrowing it to unsigned
        // inside the braces does not compile. The third drive is below the controller but
        // deliberately not in the map.
        DevicePtr const array = addArray(arrayNumber++, {base, base + 1u});
        topDown(array);
        EXPECT_EQ(value(array, AR::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD), c.predictive);
        EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR), c.boot);
    }
}

// The text is taken through the data-drive association, not through the drive map. Both arrays
// have the same map, drives 3 and 4, but only one gets associated, and only that one publishes a
// text.
TEST_F(ArrayInfo, ArrayDriveTextComesFromTheFirstDataDriveInBothPasses)
{
    DevicePtr const first = physicalDrive(3, Schema::PhysicalDrive::DRIVE_TYPE_DATA,
                                          {{PD::ATTR_NAME_ARRAY_DRIVE, "SAS HDD 1.2 TB"}});
    physicalDrive(4, Schema::PhysicalDrive::DRIVE_TYPE_DATA, {{PD::ATTR_NAME_ARRAY_DRIVE, "SATA SSD"}});
    DevicePtr const associated = addArray(0, {3, 4});
    DevicePtr const unassociated = addArray(1, {3, 4});
    EXPECT_TRUE(associated->perform(Operation(new Operations::AssociationArrayPhysicalDrive())));
    // Asserted and not just expected, since without the association the rest of the test would
    // prove nothing.
    ASSERT_TRUE(associated->hasAssociation(AR::ASSOCIATION_DATA_DRIVE));

    bottomUp(associated);
    bottomUp(unassociated);
    EXPECT_EQ(value(associated, PD::ATTR_NAME_ARRAY_DRIVE), "SAS HDD 1.2 TB");
    EXPECT_EQ(value(unassociated, PD::ATTR_NAME_ARRAY_DRIVE), NOT_PUBLISHED);

    // Changes the drive after the first pass, so the top-down visit has to read it again; a text
    // kept from the bottom-up pass would show 1.2 TB.
    put(first, PD::ATTR_NAME_ARRAY_DRIVE, "SAS HDD 2.4 TB");
    topDown(associated);
    topDown(unassociated);
    EXPECT_EQ(value(associated, PD::ATTR_NAME_ARRAY_DRIVE), "SAS HDD 2.4 TB");
    EXPECT_EQ(value(unassociated, PD::ATTR_NAME_ARRAY_DRIVE), NOT_PUBLISHED);
}

// The bottom-up pass only types the array: no command is sent.
TEST_F(ArrayInfo, BottomUpPassTypesTheArrayFromItsLogicalDrives)
{
    char const* const DATA = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
    char const* const PRIMARY = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY;
    char const* const BACKUP = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP;
    char const* const ORPHAN = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    char const* const CACHE = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
    // The types are those before the pass. The pass may also rewrite the logical drives: two
    // primaries whose peer array has only one logical drive make a data array, and both become
    // data drives. A null type gives a logical drive without the attribute, which ends the walk
    // with type data and rewrites nothing.
    struct Case {
        char const* what;
        std::vector<char const*> types;  // of the array's logical drives; null: none
        int peerDrives;                  // logical drives of the peer array; -1: no peer
        bool cacheArray;
        char const* expected;
        char const* rewritten;  // every logical drive afterwards; null: as they were
    } const cases[] = {
        {"data and data", {DATA, DATA}, -1, false, AR::ATTR_VALUE_ARRAY_TYPE_DATA, nullptr},
        {"primary, peer with as many", {PRIMARY, PRIMARY}, 2, false, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
         nullptr},
        {"primary, peer with fewer", {PRIMARY, PRIMARY}, 1, false, AR::ATTR_VALUE_ARRAY_TYPE_DATA, DATA},
        {"backup without peer", {BACKUP}, -1, false, AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN, ORPHAN},
        {"data then primary", {DATA, PRIMARY}, -1, false, AR::ATTR_VALUE_ARRAY_TYPE_DATA, DATA},
        {"an untyped drive ends the walk", {BACKUP, nullptr, ORPHAN}, -1, false, AR::ATTR_VALUE_ARRAY_TYPE_DATA,
         nullptr},
        {"cache logical drive", {CACHE}, -1, false, AR::ATTR_VALUE_ARRAY_TYPE_CACHE, nullptr},
        {"a cache array keeps its type", {PRIMARY}, 1, true, AR::ATTR_VALUE_ARRAY_TYPE_CACHE, nullptr},
    };
    // These three counters run on across the cases, because arrays of earlier cases stay below the
    // controller. A reused signature could make a logical drive find its peer in another case's
    // array.
    unsigned short arrayNumber = 0;
    unsigned short ldNumber = 0;
    unsigned signature = 1000;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePtr const array = addArray(arrayNumber++, {});
        if (c.cacheArray) {
            put(array, AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE);
        }
        std::string const peerSignature = std::to_string(signature++);
        std::vector<DevicePtr> own;
        for (char const* type : c.types) {
            DevicePtr const drive = addDrive(array, ldNumber++);
            if (type != nullptr) {
                put(drive, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, type);
            }
            put(drive, LD::ATTR_NAME_SIGNATURE, std::to_string(signature++));
            // Put even when no peer array follows; the signature then belongs to no logical drive,
            // which is how a backup becomes an orphan.
            put(drive, LD::ATTR_NAME_SIGNATURE_OTHER, peerSignature);
            own.push_back(drive);
        }
        if (c.peerDrives >= 0) {
            DevicePtr const peerArray = addArray(arrayNumber++, {});
            for (int n = 0; n < c.peerDrives; ++n) {
                DevicePtr const drive = addDrive(peerArray, ldNumber++);
                // Only the peer's first logical drive carries the signature looked for; the others
                // get fresh ones. The count of two in the second case therefore has to come from
                // the peer's array and not from matching signatures.
                put(drive, LD::ATTR_NAME_SIGNATURE, n == 0 ? peerSignature : std::to_string(signature++));
            }
        }
        // The bench's constructor and earlier cases may have left entries, so the check compares
        // counts around the pass instead of expecting an empty list.
        std::size_t const before = bmic->Commands().size();
        EXPECT_TRUE(bottomUp(array));
        EXPECT_EQ(bmic->Commands().size(), before);
        EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_TYPE), c.expected);
        for (std::size_t n = 0; n < own.size(); ++n) {
            // Without a rewrite the original types are expected back, which also catches a pass
            // that changes them while the array type comes out right. A null original stays
            // unpublished.
            char const* const expected = c.rewritten != nullptr ? c.rewritten : c.types[n];
            EXPECT_EQ(value(own[n], LD::ATTR_NAME_LOGICAL_DRIVE_TYPE), expected != nullptr ? expected : NOT_PUBLISHED) << n;
        }
    }
}

} // namespace
} // namespace StorageTest
