// The logical drive information read: the visit's order and guards, erase
// progress, boot target, stripe, general and size attributes.

#include <array>

#include "LogicalDriveInfoBench.h"
#include "core/MIRTModVocabulary.h"

namespace StorageTest {
namespace LogicalDriveInfoTest {

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

using LogicalDriveInfo = LogicalDriveInfoBench;

// Checks the read by installing raw answers, running one pass over a drive, and comparing the
// attributes and the command trace it leaves behind. A test shapes byte images with offset, value
// and width, registers them through an answer helper, and then calls the top-down or bottom-up
// pass. Attributes persist between passes, so the table-driven tests seed or clear them before a
// case; the seeded text "earlier" tells a value the read cleared or replaced from one it left
// alone. In the traces and keys, 50h is the configuration, 10h identify, 12h status, E5h erase
// progress and 70h surface status.
constexpr unsigned char ERASING = 15;    // unit status: erase in progress

// A configuration of a plain RAID 0 drive of 512-byte blocks.
Image raid0Config()
{
    // The RAID code at offset 12 stays zero, which the read reports as RAID 0; only the two-byte
    // block size at offset 24 is filled in. Tests chain further fields onto the returned image.
    return Image(CONFIG_SIZE).put(24, 512, 2);
}

TEST_F(LogicalDriveInfo, TopDownReadsConfigurationStatusAndSurfaceInOrder)
{
    answerConfig(raid0Config().put(0, 0x1234, 4).put(50, 128, 2));
    EXPECT_TRUE(topDown());
    // The trace is compared as a whole, so an extra, missing or reordered command fails here. E5h
    // is absent because the default status does not report an erase.
    EXPECT_EQ(trace(), (Trace{"R50:0", "R10:0", "RC1:0", "R12:0", "R70:0"}));
    // The signature is published in decimal: 1234h is 4096 + 512 + 48 + 4 = 4660.
    EXPECT_EQ(value(LD::ATTR_NAME_SIGNATURE), "4660");
    EXPECT_EQ(value(LD::ATTR_NAME_RAID), LD::ATTR_VALUE_RAID_0);
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_OK);
    // A surface answer without a completion time still publishes this flag, as FALSE. When the
    // surface read fails the flag is missing altogether, so its presence also shows that the
    // answer was taken.
    EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED),
              LD::ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_FALSE);
    EXPECT_EQ(operation->typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_ALL);
}

// Attributes the visit clears first, seeded as an earlier read left them.
void seedEarlierRead(DevicePtr const& device)
{
    for (char const* name : {LD::ATTR_NAME_STATE, LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_NAME_ERASE_PATTERN,
                             LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, LD::ATTR_NAME_BACKUP_TIMESTAMP,
                             LD::ATTR_NAME_BOOT_TARGET}) {
        put(device, name, "earlier");
    }
    // The RAID level is not among the attributes the visit clears up front. Its own text lets a
    // test see that it survives a failed configuration read and a bottom-up pass.
    put(device, LD::ATTR_NAME_RAID, "earlier raid");
}

TEST_F(LogicalDriveInfo, AFailedConfigurationReadClearsSixAttributesAndEndsTheVisit)
{
    seedEarlierRead(ld);
    bmic->FailAnswer(key(0x50));
    // The result is kept rather than tested on the spot because the failure must also carry the
    // SCSI sense key up to the caller.
    Core::OperationReturn const result = topDown();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.hasAttribute(Result::ATTR_NAME_SCSI_SENSE_KEY));
    // Neither identify nor status is sent once the configuration has failed, since the rest of the
    // visit builds on it.
    EXPECT_EQ(trace(), (Trace{"R50:0"}));
    for (char const* name : {LD::ATTR_NAME_STATE, LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_NAME_ERASE_PATTERN,
                             LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, LD::ATTR_NAME_BACKUP_TIMESTAMP,
                             LD::ATTR_NAME_BOOT_TARGET}) {
        EXPECT_FALSE(has(name)) << name;
    }
    EXPECT_EQ(value(LD::ATTR_NAME_RAID), "earlier raid");
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_OK);  // seeded, left alone
}

TEST_F(LogicalDriveInfo, AFailedStatusReadKeepsTheConfigurationAttributesAndSkipsTheRest)
{
    answerConfig(raid0Config());
    put(ld, LD::ATTR_NAME_STATUS, "earlier status");
    bmic->FailAnswer(key(0x12));
    EXPECT_FALSE(topDown());
    // The visit ends at the status command, so 70h is never sent and the surface flag checked
    // below cannot appear.
    EXPECT_EQ(trace(), (Trace{"R50:0", "R10:0", "RC1:0", "R12:0"}));
    EXPECT_EQ(value(LD::ATTR_NAME_RAID), LD::ATTR_VALUE_RAID_0);
    // The old status is replaced only once a status answer has arrived; a failed read must not
    // blank it.
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), "earlier status");
    EXPECT_FALSE(has(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED));
}

TEST_F(LogicalDriveInfo, FailedEraseAndSurfaceReadsAreNotRecorded)
{
    answerConfig(raid0Config());
    // Bit 80h at offset 538 reports an erase in progress, and that is what makes the visit send
    // E5h. Without it the failure set up for that command would never be met.
    answerStatus(status().put(538, 0x80));
    bmic->FailAnswer(key(0xE5));
    bmic->FailAnswer(key(0x70));
    // Both failures are swallowed: unlike a failed configuration or status read, they cost only
    // their own attributes and the visit still succeeds.
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
    EXPECT_FALSE(has(LD::ATTR_NAME_ERASE_STATUS));
    EXPECT_FALSE(has(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED));
}

// An erase answer whose logical-drive table lies at `table` with `count` entries.
Image eraseTable(std::uint32_t table, std::uint16_t count, std::uint32_t fixedLength = 24)
{
    // With a fixed length of 24 the table offset and the entry count are honoured. The case that
    // passes 4 fills in the same fields and still expects no table, so the length has to be tested
    // before the offset is believed.
    return Image(ERASE_SIZE).put(4, table, 4).put(10, count, 2).put(16, fixedLength, 4);
}

TEST_F(LogicalDriveInfo, EraseEntriesAreDecodedOnlyWhileErasingAndOnlyInsideTheAnswer)
{
    answerConfig(raid0Config());
    // An entry is two bytes. In 0522h the high byte gives 5 percent, and the low byte 22h gives
    // erasing with pattern 2. E1h also gives pattern 2, so the top two bits of the low byte must
    // not be taken into the pattern. A completed erase, 0003h, publishes neither pattern nor
    // percentage, while a queued one publishes both, with 0 percent.
    struct Case {
        char const* what;
        Image erase;
        char const* status;
        char const* pattern;
        char const* percent;
    } const cases[] = {
        {"0522h", eraseTable(64, 4).put(64, 0x0522, 2), LD::ATTR_VALUE_ERASE_STATUS_ERASING, LD::ATTR_VALUE_ERASE_PATTERN_2, "5"},
        {"0003h", eraseTable(64, 4).put(64, 0x0003, 2), LD::ATTR_VALUE_ERASE_STATUS_COMPLETED, nullptr, nullptr},
        {"00E1h", eraseTable(64, 4).put(64, 0x00E1, 2), LD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE,
         LD::ATTR_VALUE_ERASE_PATTERN_2, "0"},
        {"no table (fixed length 4)", eraseTable(64, 4, 4).put(64, 0x0522, 2), nullptr, nullptr, nullptr},
        {"drive past the entry count", eraseTable(64, 0).put(64, 0x0522, 2), nullptr, nullptr, nullptr},
        {"table past the answer", eraseTable(1023, 4), nullptr, nullptr, nullptr},
        {"offset far outside", eraseTable(0xFFFFFFF0u, 4), nullptr, nullptr, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answerStatus(status().put(538, 0x80));
        answerErase(c.erase);
        // The seed is renewed for each case, so a missing attribute proves that this visit cleared
        // it and not merely that it never existed.
        seedEarlierRead(ld);
        EXPECT_TRUE(topDown());
        // Presence is checked apart from the text because an absent attribute also reads as an
        // empty string.
        EXPECT_EQ(has(LD::ATTR_NAME_ERASE_STATUS), c.status != nullptr);
        EXPECT_EQ(value(LD::ATTR_NAME_ERASE_STATUS), c.status ? c.status : "");
        EXPECT_EQ(value(LD::ATTR_NAME_ERASE_PATTERN), c.pattern ? c.pattern : "");
        EXPECT_EQ(value(LD::ATTR_NAME_ERASE_PERCENT_COMPLETE), c.percent ? c.percent : "");
    }

    // Not erasing: no erase read, and nothing survives from the last one.
    unsigned const erases = bmic->Count(key(0xE5));
    answerStatus(status());
    EXPECT_TRUE(topDown());
    EXPECT_EQ(bmic->Count(key(0xE5)), erases);
    EXPECT_FALSE(has(LD::ATTR_NAME_ERASE_STATUS));
    (void)ERASING;
}

TEST_F(LogicalDriveInfo, BottomUpPublishesOnlyTypeAndBootTarget)
{
    seedEarlierRead(ld);
    // The same identifier on the controller and on the drive makes it the boot target, which
    // replaces the seeded text checked below.
    put(controller, AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "00112233445566778899AABBCCDDEEFF");
    put(ld, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "00112233445566778899AABBCCDDEEFF");
    EXPECT_TRUE(bottomUp());
    EXPECT_EQ(trace(), (Trace{"R50:0"}));  // the type's own configuration read
    EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
    EXPECT_EQ(value(LD::ATTR_NAME_BOOT_TARGET), LD::ATTR_VALUE_BOOT_TARGET_TRUE);
    // The bottom-up pass does not clear what the top-down visit clears first: the seeded state is
    // still there, although the configuration was read.
    EXPECT_EQ(value(LD::ATTR_NAME_STATE), "earlier");
    EXPECT_EQ(value(LD::ATTR_NAME_RAID), "earlier raid");
}

TEST_F(LogicalDriveInfo, BootTargetNeedsThePrimaryVolumeAndAKnownIdentifier)
{
    std::string const id = "00112233445566778899AABBCCDDEEFF";
    std::string const other = "FFEEDDCCBBAA99887766554433221100";
    // The primary volume gates the whole check. When it is present but different, a matching
    // secondary is enough; when it is absent, the same secondary is not. The comparison is exact,
    // so lower-case hexadecimal does not match, and an empty or absent identifier does not match
    // even an empty volume.
    struct Case {
        char const* what;
        char const* primary;  // null: absent
        char const* secondary;
        char const* identifier;
        bool target;
    } const cases[] = {
        {"primary matches", id.c_str(), nullptr, id.c_str(), true},
        {"secondary matches", other.c_str(), id.c_str(), id.c_str(), true},
        {"no primary, secondary matches", nullptr, id.c_str(), id.c_str(), false},
        {"neither matches", other.c_str(), other.c_str(), id.c_str(), false},
        {"case differs", id.c_str(), nullptr, "00112233445566778899aabbccddeeff", false},
        {"absent identifier, empty volumes", "", "", nullptr, false},
        {"empty identifier, empty primary", "", nullptr, "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        controller->Clear(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
        controller->Clear(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY);
        ld->Clear(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
        // Without this, a TRUE left by the preceding case could be taken for the result of this
        // one.
        ld->Clear(LD::ATTR_NAME_BOOT_TARGET);
        if (c.primary) put(controller, AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, c.primary);
        if (c.secondary) put(controller, AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, c.secondary);
        if (c.identifier) put(ld, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, c.identifier);
        EXPECT_TRUE(bottomUp());
        // Only presence is compared: a drive that is not the target carries no attribute at all,
        // rather than a FALSE.
        EXPECT_EQ(has(LD::ATTR_NAME_BOOT_TARGET), c.target);
    }
}

TEST_F(LogicalDriveInfo, StripeAttributesFollowTheFullStripeAndTheTransformationCache)
{
    // RAID 5 on an array of three data drives: two data drives a stripe of
    // 128 blocks (64 KiB).
    DevicePtr const raid5Array(newArray(1, {1, 2, 3}));
    controller->receive(raid5Array);
    // RAID code 3 at offset 12 is RAID 5, with one drive given up to fault tolerance at offset 14.
    // Three drives less one leave two for data, so the full stripe is 2 x 128 = 256 blocks, and
    // 256 x 512 / 1024 = 128 KiB.
    Image const raid5 = Image(CONFIG_SIZE).put(6, 2).put(12, 3, 2).put(14, 1, 2).put(24, 512, 2).put(50, 128, 2);
    // The limit is inclusive: a 128 KiB stripe fits a cache of 128 and is too large for one of
    // 127. A cache size that is absent or 0 gives no verdict, and neither does a cache volume,
    // marked by bit 04h at offset 87. RAID code 9 yields a full stripe of 0, which fits. A null
    // full size leaves both sizes unchecked, whereas a null verdict demands that the attribute be
    // gone.
    struct Case {
        char const* what;
        Image config;
        char const* cache;  // the controller's transformation cache, KiB; null: absent
        char const* full;
        char const* fullKB;
        char const* tooLarge;
    } const cases[] = {
        {"no full-stripe rule (RAID code 9)", Image(CONFIG_SIZE).put(12, 9, 2).put(24, 512, 2).put(50, 128, 2), "4096",
         "0", "0", LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE},
        {"cache size absent", raid5, nullptr, nullptr, nullptr, nullptr},
        {"cache size 0", raid5, "0", nullptr, nullptr, nullptr},
        {"cache large enough", raid5, "128", "256", "128", LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE},
        {"cache too small", raid5, "127", nullptr, nullptr, LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE},
        {"cache volume", Image(raid5).put(87, 0x04), "1", nullptr, nullptr, nullptr},
    };
    DevicePtr const raid5Drive = drive(raid5Array, 1, 0);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answerConfig(c.config, 1);
        controller->Clear(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB);
        if (c.cache) put(controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, c.cache);
        // A case without a verdict must remove the old one, so the seed has to be in place before
        // each read.
        put(raid5Drive, LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, "earlier");
        EXPECT_TRUE(topDown(raid5Drive));
        if (c.full) {
            EXPECT_EQ(raid5Drive->getValueFor(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME), c.full);
            EXPECT_EQ(raid5Drive->getValueFor(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME_KB), c.fullKB);
        }
        EXPECT_EQ(raid5Drive->getValueFor(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM),
                  c.tooLarge ? c.tooLarge : "");
    }
}

TEST_F(LogicalDriveInfo, GeneralAttributesFromTheConfiguration)
{
    // The same RAID code 0102h is RAID 1 with one drive consumed and RAID 10 with two, so the
    // level cannot be told from the code alone. A parity group count is published only with
    // distribution 7; the same count byte under distribution 0 is ignored.
    struct Case {
        char const* what;
        // FFFFFFFFh usable blocks refers to the 64-bit count at offset 16: 123456789h is
        // 4886718345 blocks, and at 4096 bytes each that makes four times as many KiB,
        // 19546873380. The same value in blocks per drive stays 4294967295 without 2 TiB support,
        // although offset 242 holds a count. The time stamp 7E3C3A4Eh splits into 12, 4, 5, 5 and
        // 6 bits: year 7E3h = 2019, month 12, day 7, hour 9, minute 14. A stripe of 512 blocks of
        // 512 bytes is 256 KiB.
        Image config;
        // The map is keyed by pointer and not by text, which is enough because it is only walked,
        // never searched by name.
        std::map<char const*, char const*> expected;  // null value: absent
    } const cases[] = {
        {"0102h with one drive consumed", Image(CONFIG_SIZE).put(12, 0x0102, 2).put(14, 1, 2),
         {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1}, {LD::ATTR_NAME_PARITY_SHIFT, nullptr},
          {LD::ATTR_NAME_PARITY_DISTRIBUTION, nullptr}, {LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, "1"}}},
        {"0102h with two drives consumed", Image(CONFIG_SIZE).put(12, 0x0102, 2).put(14, 2, 2),
         {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10}}},
        {"RAID 5, shift 0, distribution 0", Image(CONFIG_SIZE).put(6, 2).put(12, 3, 2).put(14, 1, 2),
         {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5},
          {LD::ATTR_NAME_PARITY_SHIFT, LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE},
          {LD::ATTR_NAME_PARITY_DISTRIBUTION, LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC}}},
        {"parity shift 4 and 64, distribution 3", Image(CONFIG_SIZE).put(12, 3, 2).put(72, 64).put(71, 0xFF),
         {{LD::ATTR_NAME_PARITY_SHIFT, LD::ATTR_VALUE_PARITY_SHIFT_NEVER},
          {LD::ATTR_NAME_PARITY_DISTRIBUTION, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC}}},
        {"parity shift 5", Image(CONFIG_SIZE).put(12, 3, 2).put(72, 5),
         {{LD::ATTR_NAME_PARITY_SHIFT, LD::ATTR_VALUE_PARITY_SHIFT_UNKNOWN}}},
        {"stripe 512 blocks of 512 bytes", Image(CONFIG_SIZE).put(50, 512, 2).put(24, 512, 2),
         {{LD::ATTR_NAME_STRIPE_SIZE, "512"}, {LD::ATTR_NAME_STRIPE_SIZE_KB, "256"}}},
        {"parity groups with distribution 7", Image(CONFIG_SIZE).put(6, 7).put(29, 3),
         {{LD::ATTR_NAME_PARITY_GROUP_COUNT, "3"}}},
        {"no parity groups otherwise", Image(CONFIG_SIZE).put(29, 3), {{LD::ATTR_NAME_PARITY_GROUP_COUNT, nullptr}}},
        {"hidden, boot disabled, drive mix, roaming spares",
         Image(CONFIG_SIZE).put(73, 0x03).put(131, 1).put(26, 0x01).put(58, 0xFFFFFFFFu, 4),
         {{LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE},
          {LD::ATTR_NAME_BOOT_SUPPORT, LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED},
          {LD::ATTR_NAME_DRIVE_MIX, LD::ATTR_VALUE_DRIVE_MIX_TRUE}, {LD::ATTR_NAME_DRIVE_MIX_FLAG, "1"},
          {AR::ATTR_NAME_SPARE_REBUILD_MODE, AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING},
          {LD::ATTR_NAME_SIGNATURE_OTHER, "4294967295"}}},
        {"visible, boot enabled, mix flag 2", Image(CONFIG_SIZE).put(131, 2),
         {{LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE},
          {LD::ATTR_NAME_BOOT_SUPPORT, LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED},
          {LD::ATTR_NAME_DRIVE_MIX, LD::ATTR_VALUE_DRIVE_MIX_FALSE}, {LD::ATTR_NAME_DRIVE_MIX_FLAG, "2"},
          {AR::ATTR_NAME_SPARE_REBUILD_MODE, AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED}}},
        {"backup time stamp 7E3C3A4Eh", Image(CONFIG_SIZE).put(89, 0x7E3C3A4Eu, 4),
         {{LD::ATTR_NAME_BACKUP_TIMESTAMP, "2019-12-07 09:14"}}},
        {"backup time stamp 0", Image(CONFIG_SIZE), {{LD::ATTR_NAME_BACKUP_TIMESTAMP, nullptr}}},
        {"usable blocks FFFFFFFFh", Image(CONFIG_SIZE).put(74, 0xFFFFFFFFu, 4).put(16, 0x123456789ull, 8).put(24, 4096, 2),
         {{LD::ATTR_NAME_USEABLE_BLOCKS, "4886718345"}, {LD::ATTR_NAME_VOLUME_SIZE_KB, "19546873380"}}},
        {"geometry and blocks", Image(CONFIG_SIZE).put(30, 1023, 2).put(32, 255).put(44, 63).put(78, 1000, 4).put(10, 3, 2).put(87, 0x01),
         {{LD::ATTR_NAME_CYLINDERS, "1023"}, {LD::ATTR_NAME_HEADS, "255"}, {LD::ATTR_NAME_SECTORS, "63"},
          {LD::ATTR_NAME_BLOCKS_PER_DRIVE, "1000"}, {LD::ATTR_NAME_TOTAL_BLOCKS, "3000"},
          {LD::ATTR_NAME_IS_BIG_LOGICAL_DRIVE, LD::ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE}}},
        {"blocks per drive FFFFFFFFh without 2 TiB support", Image(CONFIG_SIZE).put(78, 0xFFFFFFFFu, 4).put(242, 7, 8),
         {{LD::ATTR_NAME_BLOCKS_PER_DRIVE, "4294967295"}}},
        {"potential stripe-size lock-up", Image(CONFIG_SIZE).put(57, 0x01),
         {{LD::ATTR_NAME_STATE, "[ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP]"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases expect these three to be absent, and that proves something only if an older
        // value was there to be removed.
        put(ld, LD::ATTR_NAME_PARITY_SHIFT, "earlier");
        put(ld, LD::ATTR_NAME_PARITY_DISTRIBUTION, "earlier");
        put(ld, LD::ATTR_NAME_PARITY_GROUP_COUNT, "earlier");
        answerConfig(c.config);
        EXPECT_TRUE(topDown());
        for (auto const& [name, expected] : c.expected) {
            if (expected == nullptr) {
                EXPECT_FALSE(has(name)) << name;
            } else if (std::string(name) == LD::ATTR_NAME_STATE) {
                // The state is asked whether it has the lock-up value instead of being compared as
                // text, so the expected string in the table only has to be non-null here.
                EXPECT_TRUE(ld->hasAttributeAndHasValue(name, LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP));
            } else {
                EXPECT_EQ(value(name), expected) << name;
            }
        }
    }
}

TEST_F(LogicalDriveInfo, AlignmentOfTheDataOffset)
{
    // An alignment of 4096 bytes is eight blocks of 512: offset 8 falls on 4096 and is aligned,
    // offset 7 falls on 3584 and is not. An absent or zero alignment asks for nothing, so offset 7
    // then counts as aligned.
    struct Case {
        char const* alignment;  // null: absent
        char const* blockSize;
        std::uint32_t offset;
        char const* aligned;
    } const cases[] = {
        {nullptr, "512", 7, LD::ATTR_VALUE_ALIGNED_TRUE},
        {"0", "512", 7, LD::ATTR_VALUE_ALIGNED_TRUE},
        {"4096", "512", 8, LD::ATTR_VALUE_ALIGNED_TRUE},
        {"4096", "512", 7, LD::ATTR_VALUE_ALIGNED_FALSE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.offset);
        // The null case relies on this, since the attribute set by another case would otherwise
        // stay on the array.
        arrayDevice->Clear(AR::ATTR_NAME_ALIGNMENT_SIZE);
        if (c.alignment) put(arrayDevice, AR::ATTR_NAME_ALIGNMENT_SIZE, c.alignment);
        put(arrayDevice, AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, c.blockSize);
        answerConfig(Image(CONFIG_SIZE).put(66, c.offset, 4));
        EXPECT_TRUE(topDown());
        EXPECT_EQ(value(LD::ATTR_NAME_DATA_OFFSET), std::to_string(c.offset));
        EXPECT_EQ(value(LD::ATTR_NAME_ALIGNED), c.aligned);
    }
}

TEST_F(LogicalDriveInfo, NameAndIdentifierFromTheIdentifyDataElseTheVolumePage)
{
    std::array<std::uint8_t, 16> naa{0x60, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xFF};
    // This is the identifier the volume page returns. It is expected only where the 16 bytes at
    // offset 102 of the identify data are all zero.
    disks.at(0)->SetVolumeIdentifier(naa);
    std::string label64(64, 'x');
    // The name field is 64 bytes from offset 30. Trailing NULs are cut, and an unprintable byte
    // among them goes too, so "AB", NUL, 07h gives "AB". A NUL between characters becomes a space,
    // so "A", NUL, "B" gives "A B"; the explicit length 3 is needed there because the literal
    // would otherwise end at its NUL. A field of 64 NULs publishes nothing and the earlier name
    // stays. A null identifier here means it is not checked.
    struct Case {
        char const* what;
        Image identify;
        char const* name;  // null: the earlier name stays
        char const* identifier;
    } const cases[] = {
        {"DATA and 60 NULs, page-83 id", Image(IDENTIFY_SIZE).text(30, "DATA").put(102, 0xAB).put(117, 0xCD),
         "DATA", "AB0000000000000000000000000000CD"},
        {"64 NULs, zero id: the volume page", Image(IDENTIFY_SIZE), nullptr, "600102030405060708090A0B0C0D0EFF"},
        {"A NUL B", Image(IDENTIFY_SIZE).text(30, std::string("A\0B", 3)), "A B", nullptr},
        {"unprintable among trailing NULs", Image(IDENTIFY_SIZE).text(30, "AB").put(33, 0x07), "AB", nullptr},
        {"no trailing NUL keeps all 64", Image(IDENTIFY_SIZE).text(30, label64).put(31, 0x00), nullptr, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        put(ld, LD::ATTR_NAME_LOGICAL_DRIVE_NAME, "earlier");
        answerIdentify(c.identify);
        EXPECT_TRUE(topDown());
        // This case is recognised by its text because its expected name is built at run time.
        // Changing the text in the table without changing it here would send the case down the
        // ordinary comparison.
        if (std::string(c.what) == "no trailing NUL keeps all 64") {
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_NAME), "x " + std::string(62, 'x'));
            continue;
        }
        EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_NAME), c.name ? c.name : "earlier");
        if (c.identifier) {
            EXPECT_EQ(value(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), c.identifier);
        }
    }

    // Identify failing and no volume page either: no identifier at all.
    Sim::Lun const lun = {1, 0, 0, 0x40, 0, 0, 0, 0};
    // No identifier has been set on this new disk, so once identify fails the fallback has nothing
    // to offer either.
    driver->Targets().Add(lun, std::make_shared<Sim::ScsiDisk>());
    bmic->FailAnswer(key(0x10));
    put(ld, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "earlier");
    // A failed identify does not fail the visit, but the identifier from the earlier read must not
    // outlive it.
    EXPECT_TRUE(topDown());
    EXPECT_FALSE(has(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
}

TEST_F(LogicalDriveInfo, TheEncryptionMixingWarningFollowsThisReadsEncryptionState)
{
    put(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    put(controller, AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_SUPPORTED,
        AC::ATTR_VALUE_ENCRYPTION_SPORVIN_MIXING_SUPPORTED_FALSE);
    // The warning arises from this combination: encryption enabled on the controller, mixing
    // reported as not supported, and an array on the accelerated I/O path.
    put(arrayDevice, AR::ATTR_NAME_ACCELERATION_MODE, AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
    // Bit 01h at offset 1026 reports the drive as encrypted. Were the warning worked out before
    // this answer is decoded, it would lag one read behind: missing on this first pass, and still
    // present on the next one after encryption is off.
    answerStatus(status().put(1026, 0x01));
    EXPECT_TRUE(topDown());  // the first read of the drive already warns
    EXPECT_EQ(value(AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_WARNING),
              AC::ATTR_VALUE_ENCRYPTION_SPORVIN_MIXING_WARNING_TRUE);
    answerStatus(status());
    EXPECT_TRUE(topDown());  // encryption off now: no warning from the earlier state
    EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION), LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    EXPECT_FALSE(has(AC::ATTR_NAME_ENCRYPTION_SPORVIN_MIXING_WARNING));
}

} // namespace

}  // namespace LogicalDriveInfoTest
} // namespace StorageTest
