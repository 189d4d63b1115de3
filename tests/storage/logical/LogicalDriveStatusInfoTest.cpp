// The logical drive information read: status, progress, rebuild marks,
// spare flags, surface analysis and managed self-encrypting volumes.

#include "LogicalDriveInfoBench.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"

namespace StorageTest {
namespace LogicalDriveStatusInfoTest {

namespace {

using LogicalDriveStatusInfo = LogicalDriveInfoBench;

// Feeds crafted status and surface answers to the read and checks what it derives from them on the
// logical drive, its array, its controller and the physical drives. Many tests install a
// configuration first, because the progress percentages and the decision to apply surface analysis
// depend on its block counts and RAID code. Answers stay installed until replaced, so a test can
// change a controller attribute alone and read again. The physical drive marks span two passes:
// the top-down pass sets them, and the next bottom-up pass sets them once more.
constexpr unsigned char READY_FOR_RECOVERY = 4;
constexpr unsigned char RECOVERING = 5;
constexpr unsigned char EXPANDING = 10;
constexpr unsigned char QUEUED_FOR_EXPANSION = 12;
constexpr unsigned char RPI_IN_PROGRESS = 18;
constexpr unsigned char FAILED = 1;

// A configuration with `blocksPerDrive`, `usable` blocks and `consumed`
// drives for fault tolerance.
Image sizes(std::uint32_t blocksPerDrive, std::uint32_t usable, std::uint16_t consumed = 1)
{
    // The two block counts are given apart because rebuilding is measured against the blocks per
    // drive and expansion against the usable blocks. With 1000 and 2000, 250 blocks left to
    // rebuild is 75 percent done, and so is 500 left to expand.
    return Image(CONFIG_SIZE).put(78, blocksPerDrive, 4).put(74, usable, 4).put(14, consumed, 2).put(12, 2, 2);
}

// A status: blocks left, the drive being rebuilt (255: see the word), the
// word (FFFFh: see the percentages), replacement drives in the 16-byte map.
Image rebuilding(unsigned char unitStatus, std::uint32_t left, std::uint8_t drive, std::uint16_t word,
                 std::initializer_list<unsigned> replacement)
{
    Image image = statusImage(unitStatus).put(421, left, 4).put(987, drive).put(1002, word, 2);
    for (unsigned number : replacement) {
        // A drive's bit lies in byte number / 8 of the map, lowest bit first: drive 3 is bit 3 of
        // byte 811, drive 9 bit 1 of byte 812. Numbers must stay below 128 to remain within the 16
        // bytes.
        image.bytes[811 + number / 8] |= static_cast<std::uint8_t>(1u << (number % 8));
    }
    return image;
}

TEST_F(LogicalDriveStatusInfo, ProgressByStatus)
{
    // The fault-tolerance percentage spreads the rest over the tolerated drives: with one of two
    // being replaced, 250 of 2 x 1000 blocks are left, so 87.5 percent is done. It is withheld
    // when no drive is tolerated, when none is being replaced, and when more are being replaced
    // than are tolerated. The plain rebuild percentage does not depend on those counts.
    struct Case {
        char const* what;
        Image config;
        // FFFFFFFFh blocks left refers to the 64-bit count at offset 988 when that is set, and
        // otherwise stands as it is. Ready for recovery and queued for expansion report 0 percent
        // whatever the count: 7 left of 2000 is still 0.000000. For a running operation, a total
        // of 0 or more blocks left than the total suppresses the percentage but not the count.
        Image status;
        std::map<char const*, char const*> expected;  // null: absent
    } const cases[] = {
        {"recovering 250 of 1000, one drive of two", sizes(1000, 2000, 2), rebuilding(RECOVERING, 250, 1, 0, {1}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "250"}, {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, "87.500000"}}},
        {"three drives in the map, two tolerated", sizes(1000, 2000, 2), rebuilding(RECOVERING, 250, 1, 0, {1, 2, 3}),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, nullptr}}},
        {"no drive for fault tolerance", sizes(1000, 2000, 0), rebuilding(RECOVERING, 250, 1, 0, {1}),
         {{LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, nullptr}}},
        {"no drive being replaced", sizes(1000, 2000, 2), rebuilding(RECOVERING, 250, 1, 0, {}),
         {{LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, nullptr}}},
        {"blocks left FFFFFFFFh, no 64-bit count", sizes(1000, 2000), rebuilding(READY_FOR_RECOVERY, 0xFFFFFFFFu, 255, 0xFFFF, {}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "4294967295"}, {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "0.000000"}}},
        {"blocks left FFFFFFFFh with a 64-bit count", sizes(1000, 2000),
         rebuilding(EXPANDING, 0xFFFFFFFFu, 255, 0xFFFF, {}).put(988, 0x100000000ull, 8),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "4294967296"}, {LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, nullptr}}},
        {"expanding 500 of 2000", sizes(1000, 2000), rebuilding(EXPANDING, 500, 255, 0xFFFF, {}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "500"}, {LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, "75.000000"},
          {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, nullptr}}},
        {"queued for expansion", sizes(1000, 2000), rebuilding(QUEUED_FOR_EXPANSION, 7, 255, 0xFFFF, {}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "7"}, {LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, "0.000000"}}},
        {"total 0: no percentages", sizes(0, 0), rebuilding(RECOVERING, 250, 1, 0, {1}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "250"}, {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, nullptr},
          {LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, nullptr}}},
        {"more left than the total", sizes(100, 100), rebuilding(EXPANDING, 250, 255, 0xFFFF, {}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "250"}, {LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, nullptr}}},
        {"ok: no progress at all", sizes(1000, 2000), rebuilding(0, 250, 1, 0, {1}),
         {{LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, nullptr}, {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, nullptr},
          {LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, nullptr}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // All six are seeded so that a null expectation proves stale progress was removed, such as
        // a rebuild count left over when the drive is now expanding.
        for (char const* name : {LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
                                 LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE,
                                 LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                                 LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED}) {
            put(ld, name, "earlier");
        }
        answerConfig(c.config);
        answerStatus(c.status);
        EXPECT_TRUE(topDown());
        for (auto const& [name, expected] : c.expected) {
            EXPECT_EQ(has(name), expected != nullptr) << name;
            if (expected != nullptr) {
                EXPECT_EQ(value(name), expected) << name;
            }
        }
    }

    // Parity initialisation: a number value, not text.
    answerConfig(sizes(1000, 2000));
    answerStatus(rebuilding(RPI_IN_PROGRESS, 750, 255, 0xFFFF, {}));
    EXPECT_TRUE(topDown());
    // The 750 blocks left are measured against the 1000 blocks per drive, not the 2000 usable
    // ones: 250 / 1000 is 25 percent.
    EXPECT_DOUBLE_EQ(ld->getPublicValueFor(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED).getAs<double>(),
                     25.0);
    EXPECT_FALSE(has(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE));
}

TEST_F(LogicalDriveStatusInfo, RecoveringMarksTheRebuildingDriveAndTheWaitingOnes)
{
    DevicePtr const d1 = physicalDrive(1, PD::ATTR_VALUE_STATUS_OK);
    DevicePtr const d2 = physicalDrive(2, PD::ATTR_VALUE_STATUS_OK);
    // Drive 3 is in the replacement map but not OK, and drive 4 is OK but not in the map. Each
    // lacks one of the two conditions for a mark, so both must keep their status.
    DevicePtr const d3 = physicalDrive(3, "ATTR_VALUE_STATUS_FAILED");
    DevicePtr const d4 = physicalDrive(4, PD::ATTR_VALUE_STATUS_OK);
    answerConfig(sizes(1000, 2000, 2));
    // Byte 987 names drive 1 as the one being rebuilt; the other OK drive in the map, drive 2, is
    // only waiting its turn.
    answerStatus(rebuilding(RECOVERING, 250, 1, 0, {1, 2, 3}));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(d1->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILDING);
    EXPECT_EQ(d2->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
    EXPECT_EQ(d3->getValueFor(PD::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_FAILED");
    EXPECT_EQ(d4->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);

    // Rediscovery between the passes leaves the drives OK again: the
    // bottom-up perform of the same re-enumeration marks them once more,
    // and only that once.
    put(d1, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK);
    put(d2, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK);
    EXPECT_TRUE(bottomUp());
    EXPECT_EQ(d1->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILDING);
    EXPECT_EQ(d2->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
    put(d1, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK);
    EXPECT_TRUE(bottomUp());
    EXPECT_EQ(d1->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);

    // A read that finds the drive no longer recovering marks nothing later.
    answerStatus(status());
    EXPECT_TRUE(topDown());
    EXPECT_TRUE(bottomUp());
    EXPECT_EQ(d1->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
}

TEST_F(LogicalDriveStatusInfo, RebuildingDrivesFromTheWordAndThePercentageArray)
{
    // The controller again as one of 256 physical drives: extended maps at their offsets.
    root->clear(controller);
    // With 256 physical drives the fixed 16-byte map, which ends at drive 127, is too small. The
    // map and the percentages are then found through the offsets stored at 1006 and 1016.
    controller = DevicePtr(new Schema::ArrayController(
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                 "ARRAY_CONTROLLER"}),
        false, 64, 256, "6"));
    root->receive(controller);
    arrayDevice = array(0);
    // The fixture's drive now has number 3, so the answers below must be installed under 3 to
    // reach it.
    ld = drive(arrayDevice, 3, 0);
    std::map<unsigned short, DevicePtr> pd;
    for (unsigned short number : {5, 6, 7, 200, 201}) {
        pd[number] = physicalDrive(number, PD::ATTR_VALUE_STATUS_OK);
    }
    auto statusOf = [&pd](unsigned short number) { return pd[number]->getValueFor(PD::ATTR_NAME_STATUS); };
    auto extended = [](std::uint16_t mapOffset, std::uint16_t percentOffset) {
        // By default no single drive is named, neither by the byte (255) nor by the word (FFFFh),
        // so the percentages decide which drives are rebuilding. A caller can overwrite the word
        // to name one.
        return rebuilding(RECOVERING, 10, 255, 0xFFFF, {}).put(1006, mapOffset, 2).put(1016, percentOffset, 2);
    };
    answerConfig(sizes(1000, 2000, 2), 3);

    // The word names drive 200; the map (at 3000, 32 bytes) holds 200 and 201.
    Image word = extended(3000, 3100).put(1002, 200, 2);
    // Drive 200 is bit 0 of map byte 200 / 8 = 25, and 201 is bit 1 of the same byte, hence 03h.
    word.bytes[3000 + 25] = 0x03;
    answerStatus(word, 3);
    EXPECT_TRUE(topDown());
    EXPECT_EQ(statusOf(200), PD::ATTR_VALUE_STATUS_REBUILDING);
    EXPECT_EQ(statusOf(201), PD::ATTR_VALUE_STATUS_REBUILD_WAIT);

    // Several drives: those at 1 to 99 percent (5 at 1, 6 at 99; 7 at 100 and 200 at 0 are not).
    for (auto& [number, device] : pd) put(device, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK);
    // The percentage array holds one byte per drive, indexed by its number, so drive 5 is at 3105.
    Image several = extended(3000, 3100).put(3100 + 5, 1).put(3100 + 6, 99).put(3100 + 7, 100);
    several.bytes[3000] = 0xE0;  // drives 5, 6, 7
    answerStatus(several, 3);
    EXPECT_TRUE(topDown());
    EXPECT_EQ(statusOf(5), PD::ATTR_VALUE_STATUS_REBUILDING);
    EXPECT_EQ(statusOf(6), PD::ATTR_VALUE_STATUS_REBUILDING);
    // Drive 7 is in the map but not rebuilding, so it waits. Drive 200 is not in this map, and its
    // status stays as it was.
    EXPECT_EQ(statusOf(7), PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
    EXPECT_EQ(statusOf(200), PD::ATTR_VALUE_STATUS_OK);

    // Map and percentages past the 3584-byte answer: nothing is read or marked.
    for (auto& [number, device] : pd) put(device, PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK);
    // Both tables start inside the answer and run over its end: the map would need 3580 + 32 =
    // 3612 bytes and the percentages 3400 + 256 = 3656. The whole table has to fit, so even the
    // drives set in the map's first byte, which does lie inside, are not marked.
    Image outside = extended(3580, 3400);
    outside.bytes[3580] = 0xE0;
    answerStatus(outside, 3);
    EXPECT_TRUE(topDown(ld));
    for (auto& [number, device] : pd) EXPECT_EQ(statusOf(number), PD::ATTR_VALUE_STATUS_OK) << number;
    // The drive's own progress needs neither table: 10 of 1000 blocks are left.
    EXPECT_EQ(value(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "99.000000");
    EXPECT_FALSE(has(LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE)) << "no drive is being replaced";
}

TEST_F(LogicalDriveStatusInfo, UpTo128DrivesWithoutANumberMarksNothing)
{
    DevicePtr const d1 = physicalDrive(1, PD::ATTR_VALUE_STATUS_OK);
    answerConfig(sizes(1000, 2000, 2));
    // Drive 1 is in the map, but neither the byte nor the word names a rebuilding drive, and a
    // controller this small has no percentage array to fall back on. Marking it as waiting would
    // be a guess, so it stays OK while the overall percentage is still published.
    answerStatus(rebuilding(RECOVERING, 250, 255, 0xFFFF, {1}));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(d1->getValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(value(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
}

TEST_F(LogicalDriveStatusInfo, EncryptionFlagsOnAnEncryptingController)
{
    put(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    char const* const volatileNames[] = {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
                                         LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
                                         LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS};
    // The volatile key flags sit in byte 1051, which the answer includes only from a fixed length
    // of 1052; at 1051 the byte is filled in but must be ignored. A cache volume, bit 04h of the
    // property byte, gets neither group of flags, though its encryption state is still published.
    struct Case {
        char const* what;
        std::uint8_t property;
        std::uint32_t fixedLength;
        bool flags;
        bool volatileKeys;
    } const cases[] = {
        {"fixed length 1051", 0, 1051, true, false},
        {"fixed length 1052", 0, 1052, true, true},
        {"cache volume", 0x04, 1052, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The names are cleared before each case, so whatever is present afterwards was published
        // by this pass.
        for (char const* name : volatileNames) ld->Clear(name);
        ld->Clear(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT);
        answerConfig(Image(CONFIG_SIZE).put(87, c.property));
        // 0Bh sets bits 0, 1 and 3 and leaves bit 2 clear, which gives encryption on, key wait and
        // rekey running true, and rekey wait false. 0Dh in byte 1051 gives volatile keys without a
        // backup and a restore in progress.
        answerStatus(status().put(1026, 0x0B).put(1044, c.fixedLength, 4).put(1051, 0x0D));
        EXPECT_TRUE(topDown());
        EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION), LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
        EXPECT_EQ(has(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT), c.flags);
        if (c.flags) {
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT),
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE);
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT),
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT_FALSE);
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING),
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE);
        }
        for (char const* name : volatileNames) EXPECT_EQ(has(name), c.volatileKeys) << name;
        if (c.volatileKeys) {
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE),
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE);
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP),
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE);
            EXPECT_EQ(value(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS),
                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS);
        }
    }
}

TEST_F(LogicalDriveStatusInfo, ControllerDependentStatusAttributes)
{
    // The missing drive count at offset 5 and the path bits at 1027 are published only if the
    // controller supports them. The flags from bytes 535 and 537 need no such support, which is
    // why they appear on the first read.
    answerStatus(status().put(5, 3, 2).put(1027, 0x02).put(535, 1).put(537, 1));
    EXPECT_TRUE(topDown());
    EXPECT_FALSE(has(LD::ATTR_NAME_MULTI_DOMAIN_STATUS));
    EXPECT_FALSE(has(LD::ATTR_NAME_MISSING_DRIVE_COUNT));
    EXPECT_EQ(value(LD::ATTR_NAME_MEDIA_EXCHANGE_READY), LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE);
    EXPECT_EQ(value(LD::ATTR_NAME_EXPAND_FAILURE), LD::ATTR_VALUE_EXPAND_FAILURE_TRUE);

    put(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    put(controller, AC::ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED, "ATTR_VALUE_MISSING_DRIVE_COUNT_SUPPORTED_TRUE");
    // The status answer is unchanged, so the two attributes that now appear are due to the
    // controller's flags alone.
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_MULTI_DOMAIN_STATUS), LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
    EXPECT_EQ(value(LD::ATTR_NAME_MISSING_DRIVE_COUNT), "3");

    answerStatus(status());
    EXPECT_TRUE(topDown());
    // A clear path field is published as OK where multi-path is supported, while the two flags
    // below disappear when their bytes are zero.
    EXPECT_EQ(value(LD::ATTR_NAME_MULTI_DOMAIN_STATUS), LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    EXPECT_FALSE(has(LD::ATTR_NAME_MEDIA_EXCHANGE_READY));
    EXPECT_FALSE(has(LD::ATTR_NAME_EXPAND_FAILURE));
}

TEST_F(LogicalDriveStatusInfo, ACachingDriveOnAControllerWithoutSsdCachingIsUnsupported)
{
    // A primary LUN (fixed length 269, bit 1) on a controller without SSD caching.
    answerConfig(Image(CONFIG_SIZE).put(264, 269, 4).put(268, 0x02).put(271, 4, 2));
    answerStatus(rebuilding(RECOVERING, 250, 255, 0xFFFF, {}));
    EXPECT_TRUE(topDown());
    // The unsupported verdict replaces the published status only. The unit status underneath is
    // still recovering, so the progress is worked out as usual.
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER);
    EXPECT_TRUE(has(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD));  // progress follows the status read

    put(controller, AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    // The same answers are read again; with caching supported the real status shows through.
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_RECOVERING);
}

TEST_F(LogicalDriveStatusInfo, SpareFlags)
{
    // C1h sets bits 7, 6 and 0: predictive rebuild active, predictive rebuild complete, and spare
    // designated. Available for activation has its bit clear and is therefore published as FALSE
    // below.
    answerStatus(status().put(498, 0xC1));
    EXPECT_TRUE(topDown());
    EXPECT_FALSE(has(LD::ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED));
    EXPECT_FALSE(has(LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE));

    put(controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    // The flag is global and would leak into other tests, so it is reset right after the read. The
    // check between is an EXPECT for that reason: an ASSERT would leave the test on failure with
    // the flag still on.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = true;
    EXPECT_TRUE(topDown());
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = false;
    EXPECT_EQ(value(LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE),
              LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE_TRUE);
    EXPECT_EQ(value(LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE),
              LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE_TRUE);
    EXPECT_EQ(value(LD::ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED), LD::ATTR_VALUE_VOLUME_SPARE_STATUS_DESIGNATED_TRUE);
    EXPECT_EQ(value(LD::ATTR_NAME_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION),
              LD::ATTR_VALUE_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION_FALSE);
}

// A surface answer with the extended tables (fixed length 1466) for `count`
// drives: status words at 2000, pass times at 2100, counts at 2200,
// reassigned blocks at 2300, percentages at 2400, dates at 2500, times at 2600.
Image extendedSurface(std::uint16_t count = 4)
{
    // The fixed length 1466 ends just after the last table offset, 1462 + 4, so all the tables
    // count as present. A shorter length switches off those whose offset lies beyond it, and a
    // count of 0 puts even drive 0 outside. The tables are 100 bytes apart, so the entries of four
    // drives do not overlap.
    return Image(SURFACE_SIZE)
        .put(1430, 1466, 4).put(1426, count, 2)
        .put(1394, 2000, 4).put(1398, 2100, 4).put(1402, 2200, 4).put(1410, 2300, 4)
        .put(1442, 2400, 4).put(1458, 2500, 4).put(1462, 2600, 4);
}

TEST_F(LogicalDriveStatusInfo, SurfaceCompletionTime)
{
    put(controller, AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED,
        "ATTR_VALUE_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED_TRUE");
    // The date packs the year in the upper two bytes, then month and day: 07E30C07h is 2019, 12,
    // 7. The time counts seconds from midnight, so 33245 is 09:14:05 and 86400 is already out of
    // range. The year 2000 and month 13 are refused, but a zero month and day are accepted and
    // printed as 00.
    struct Case {
        char const* what;
        std::uint32_t date;
        std::uint32_t time;
        char const* stamp;  // null: none
    } const cases[] = {
        {"07E30C07h at 09:14:05", 0x07E30C07u, 9 * 3600 + 14 * 60 + 5, "2019-12-07 09:14:05"},
        {"year 2000", 0x07D00101u, 0, nullptr},
        {"FFFFFFFFh", 0xFFFFFFFFu, 0, nullptr},
        {"time 86400", 0x07E30C07u, 86400, nullptr},
        {"month and day 0", 0x07E30000u, 59, "2019-00-00 00:00:59"},
        {"month 13", 0x07E30D01u, 0, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answerSurface(extendedSurface().put(2500, c.date, 4).put(2600, c.time, 4).put(2100, 777, 4));
        EXPECT_TRUE(topDown());
        EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETION_TIMESTAMP), c.stamp ? c.stamp : "");
        // The completed flag follows the stamp: a date or time that is refused means not
        // completed, not an error.
        EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED),
                  c.stamp ? LD::ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_TRUE
                          : LD::ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_FALSE);
        // The pass time does not depend on the date, so it is published for the refused stamps
        // too.
        EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_LAST_PASS_TIME_SECONDS), "777");
    }

    // The last answer is still installed and still holds 777 seconds, so the pass time disappears
    // only because the controller no longer reports support.
    controller->Clear(AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED);
    EXPECT_TRUE(topDown());
    EXPECT_FALSE(has(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_LAST_PASS_TIME_SECONDS));
    EXPECT_FALSE(has(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETION_TIMESTAMP));
    EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED),
              LD::ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_FALSE);
}

// RAID 5: surface analysis applies.
Image raid5Config()
{
    // The RAID code must be set here, as an image left at zero means RAID 0, for which the surface
    // attributes are withheld.
    return Image(CONFIG_SIZE).put(6, 2).put(12, 3, 2).put(14, 1, 2);
}

TEST_F(LogicalDriveStatusInfo, SurfaceStatusEntries)
{
    answerConfig(raid5Config());
    // In the status word 20h is an error in the current pass and 10h one in the previous pass, 30h
    // being both. 08h says that a parity status is present, so 30h publishes none. Beside it, 01h
    // is completed, 02h failed, 80h or 0200h in progress, and none of them not started; 0209h
    // shows completed winning over in progress.
    struct Case {
        char const* what;
        Image surface;
        char const* error;  // null: absent
        char const* parity;
        // The percentage needs both 0200h and a parity status still in progress: 0208h publishes
        // the 40 from the table, while 88h and 0209h ignore it.
        char const* percent;
    } const cases[] = {
        {"28h", extendedSurface().put(2000, 0x28, 2), LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS,
         LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED, nullptr},
        {"0209h", extendedSurface().put(2000, 0x0209, 2).put(2400, 40),
         LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_NONE, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED,
         nullptr},
        {"0208h", extendedSurface().put(2000, 0x0208, 2).put(2400, 40),
         LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_NONE, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS,
         "40"},
        {"88h", extendedSurface().put(2000, 0x88, 2).put(2400, 40),
         LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_NONE, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS,
         nullptr},
        {"30h", extendedSurface().put(2000, 0x30, 2), LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES,
         nullptr, nullptr},
        {"1Ah", extendedSurface().put(2000, 0x1A, 2), LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS,
         LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED, nullptr},
        {"drive past the extended tables", extendedSurface(0).put(2000, 0x28, 2), nullptr, nullptr, nullptr},
        {"tables past the answer", extendedSurface().put(1394, 7167, 4).put(7167, 0x28), nullptr, nullptr, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answerSurface(c.surface);
        EXPECT_TRUE(topDown());
        EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR), c.error ? c.error : "");
        EXPECT_EQ(value(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), c.parity ? c.parity : "");
        EXPECT_EQ(value(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE), c.percent ? c.percent : "");
    }
}

TEST_F(LogicalDriveStatusInfo, LegacySurfaceTablesAndTheCurrentVolume)
{
    answerConfig(raid5Config());
    // Pass times start at 270 and pass counts at 398, 128 bytes apart, which is room for 32
    // entries of four bytes. Drive 0 uses the first entry of each table.
    Image legacy = Image(SURFACE_SIZE).put(270, 11, 4).put(398, 12, 4).put(590, 13, 4).put(1390, 0, 2).put(1392, 33);
    legacy.put(1230, 0x08);
    answerSurface(legacy);
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME), "11");
    EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT), "12");
    EXPECT_EQ(value(LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED), "13");

    // Extended status words without a percentage table: the current
    // volume's pair gives the percentage to that volume only.
    Image pair = extendedSurface().put(1430, 1440, 4).put(2000, 0x0208, 2).put(1390, 0, 2).put(1392, 33);
    answerSurface(pair);
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE), "33");
    // Only the volume number changes, to 1. Drive 0 is still in progress but must not take over
    // another volume's 33 percent.
    answerSurface(Image(pair).put(1390, 1, 2));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS);
    EXPECT_FALSE(has(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE));

    // A drive beyond the 32 legacy entries gets only the completed flag.
    DevicePtr const far = drive(arrayDevice, 40, 0);
    answerConfig(raid5Config(), 40);
    // The seed shows that a drive without a legacy entry loses its old pass time instead of
    // keeping it.
    put(far, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, "earlier");
    answerSurface(legacy);
    EXPECT_TRUE(topDown(far));
    EXPECT_FALSE(far->hasAttribute(LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME));
    EXPECT_FALSE(far->hasAttribute(LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR));
    EXPECT_TRUE(far->hasAttribute(LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED));
}

TEST_F(LogicalDriveStatusInfo, NoSurfaceAnalysisOnRaid0OrFailedDrives)
{
    // The answer holds an error and a pass time for drive 0, so their absence below can come only
    // from the RAID level or the status.
    answerSurface(extendedSurface().put(2000, 0x28, 2).put(2100, 5, 4));
    // Each case gives one reason alone: RAID 0 on a healthy drive, and RAID 5 on a failed one.
    struct Case {
        char const* what;
        Image config;
        Image status;
    } const cases[] = {
        {"RAID 0", Image(CONFIG_SIZE), status()},
        {"failed", Image(CONFIG_SIZE).put(12, 3, 2), status(FAILED)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        put(ld, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, "earlier");
        answerConfig(c.config);
        answerStatus(c.status);
        EXPECT_TRUE(topDown());
        EXPECT_FALSE(has(LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME));
        EXPECT_FALSE(has(LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR));
    }
}

TEST_F(LogicalDriveStatusInfo, ManagedSedFlagsOnDriveControllerAndArray)
{
    // Bit 01h at offset 1056 is the secured volume and bit 02h the busy controller. Both are set
    // here, so nothing but the missing controller support can hold them back.
    answerStatus(status().put(1056, 0x03));
    EXPECT_TRUE(topDown());
    EXPECT_FALSE(has(LD::ATTR_NAME_MANAGED_SED_VOLUME_SECURED));  // not a managed-SED controller

    put(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED, "ATTR_VALUE_CONTROLLER_MANAGED_SED_SUPPORTED_TRUE");
    DevicePtr const second = drive(arrayDevice, 1, 0);
    answerStatus(status().put(1056, 0x02));
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_MANAGED_SED_VOLUME_SECURED), LD::ATTR_VALUE_MANAGED_SED_VOLUME_SECURED_FALSE);
    // The busy bit arrives in a drive's status but describes the controller, so it is published
    // there. The array's flag is likewise derived from its drives.
    EXPECT_EQ(controller->getValueFor(LD::ATTR_NAME_MANAGED_SED_CONTROLLER_BUSY),
              LD::ATTR_VALUE_MANAGED_SED_CONTROLLER_BUSY_TRUE);
    EXPECT_EQ(arrayDevice->getValueFor(AR::ATTR_NAME_MANAGED_SED_ARRAY_SECURED),
              AR::ATTR_VALUE_MANAGED_SED_ARRAY_SECURED_FALSE);

    // Drive 0 secured, drive 1 not: the array is not secured whichever is read last.
    answerStatus(status().put(1056, 0x01));
    answerStatus(status().put(1056, 0x00), 1);
    EXPECT_TRUE(topDown());
    EXPECT_TRUE(topDown(second));
    // Drive 0 is read again so that the secured drive comes last. If the array simply took over
    // the flag of the drive just read, it would now wrongly be secured.
    EXPECT_TRUE(topDown());
    EXPECT_EQ(value(LD::ATTR_NAME_MANAGED_SED_VOLUME_SECURED), LD::ATTR_VALUE_MANAGED_SED_VOLUME_SECURED_TRUE);
    EXPECT_EQ(arrayDevice->getValueFor(AR::ATTR_NAME_MANAGED_SED_ARRAY_SECURED),
              AR::ATTR_VALUE_MANAGED_SED_ARRAY_SECURED_FALSE);
    // The busy flag, by contrast, follows the current answers, and a clear bit publishes FALSE
    // rather than leaving the earlier TRUE.
    EXPECT_EQ(controller->getValueFor(LD::ATTR_NAME_MANAGED_SED_CONTROLLER_BUSY),
              LD::ATTR_VALUE_MANAGED_SED_CONTROLLER_BUSY_FALSE);

    answerStatus(status().put(1056, 0x01), 1);
    // Reading drive 1 alone is enough, because drive 0 still carries its secured flag from its own
    // last read.
    EXPECT_TRUE(topDown(second));
    EXPECT_EQ(arrayDevice->getValueFor(AR::ATTR_NAME_MANAGED_SED_ARRAY_SECURED),
              AR::ATTR_VALUE_MANAGED_SED_ARRAY_SECURED_TRUE);
}

} // namespace

}  // namespace LogicalDriveStatusInfoTest
} // namespace StorageTest
