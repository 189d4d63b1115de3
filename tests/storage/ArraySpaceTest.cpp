// The array information read's logical-drive summary: gaps, alignment,
// offsets, space, the logical-drive conditions and the failures of its
// commands.

#include "ArrayInfoBench.h"

namespace StorageTest {
namespace {

// Checks what the logical-drive part of an array read publishes, using simulated drives and
// volumes. A test first registers the answers for its drives and volumes, then adds an array
// naming them by number, runs the read and compares the published attributes as text. The order
// matters, because the read works from the answers in place when it runs. Several tests put
// "earlier" into an attribute beforehand: ABSENT afterwards proves the read removed it, and
// "earlier" afterwards proves the read left it alone.
class ArraySpace : public ArrayInfoBench {
protected:
    // Data drives 0 .. count-1 of `blocks` blocks, 512-byte logical and
    // physical blocks.
    void dataDrives(unsigned count, std::uint64_t blocks)
    {
        // The drive numbers start at 0 and match the member lists the tests give to addArray, so
        // those lists must stay below count.
        for (unsigned n = 0; n < count; ++n) {
            answer(diskAnswer(static_cast<std::uint16_t>(n), blocks));
        }
    }
};

// The gap is the second offset minus the end of the first volume, and the next offset is the end
// of the last one: 1100 - 1000 = 100 and 1100 + 500 = 1600. Size alone does not decide whether a
// gap counts. With a unit of four, a volume ending at 999 may be followed at 1000, the next
// multiple of four, but 1001 lies past it and is reported although the gap is only 2.
TEST_F(ArraySpace, GapsAreToleratedUpToTheAlignmentUnit)
{
    struct Case {
        char const* what;
        Sim::LogicalDriveDescription first;
        Sim::LogicalDriveDescription second;
        char const* gaps;
        char const* largestGap;
        char const* next;
        char const* status;
    } const cases[] = {
        {"contiguous", volume(0, 0, 1000), volume(1, 1000, 500), ABSENT, "0", "1500", AR::ATTR_VALUE_STATUS_OK},
        {"100 blocks apart, unit of one block", volume(0, 0, 1000), volume(1, 1100, 500),
         AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE, "100", "1600", AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS},
        {"one block apart, unit of four", volume(0, 0, 999, 2), volume(1, 1000, 500, 2), ABSENT, "1", "1500",
         AR::ATTR_VALUE_STATUS_OK},
        {"two blocks apart, offset off the unit", volume(0, 0, 999, 2), volume(1, 1001, 500, 2),
         AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE, "2", "1501", AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS},
    };
    dataDrives(2, 100000);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.first);
        answer(c.second);
        DevicePtr const array = addArray(0, {0, 1}, {0, 1});
        // Seeded so that the rows expecting ABSENT show a stale flag being removed, not merely
        // never written.
        put(array, AR::ATTR_NAME_ARRAY_HAS_GAPS, "earlier");
        EXPECT_TRUE(topDown(array));
        EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_HAS_GAPS), c.gaps);
        // A tolerated gap is still reported here: the third row gives "1" while its status stays
        // OK.
        EXPECT_EQ(value(array, AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS), c.largestGap);
        EXPECT_EQ(value(array, AR::ATTR_NAME_NEXT_DATA_OFFSET), c.next);
        EXPECT_EQ(value(array, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE), "1");
        // Stays FALSE even for offset 1001, since these drives have 512-byte physical blocks; the
        // unit of four bears on the gap only.
        EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES),
                  AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE);
        EXPECT_EQ(value(array, AR::ATTR_NAME_STATUS), c.status);
        // Each case adds array 0 again, so this one has to go first.
        controller->clear(array);
    }
}

// Calls the publishing step directly, because its three flags and its return value are not visible
// in the attributes. In the LD_SED_LOCKED and LD_FAILED rows it returns false and sets none of the
// flags, yet the old transforming value is still removed.
TEST_F(ArraySpace, LogicalDriveConditionsSetTheVisitsFlags)
{
    struct Case {
        std::uint8_t unitStatus;
        bool erasing;
        bool initializing;
        bool sedQualification;
        bool answer;
        char const* transforming;
    } const cases[] = {
        {LD_OK, false, false, false, true, ABSENT},
        {LD_ERASE_IN_PROGRESS, true, false, false, true, ABSENT},
        {LD_RPI_QUEUED, false, true, false, true, ABSENT},
        {LD_SED_QUAL_FAILED, false, false, true, true, ABSENT},
        {LD_SED_LOCKED, false, false, false, false, ABSENT},
        {LD_FAILED, false, false, false, false, ABSENT},
        {LD_RECOVERING, false, false, false, true, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE},
        {LD_QUEUED_FOR_EXPANSION, false, false, false, true, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE},
    };
    dataDrives(1, 100000);
    for (Case const& c : cases) {
        // The cast makes the trace print the status as a number instead of a character.
        SCOPED_TRACE(static_cast<int>(c.unitStatus));
        Sim::LogicalDriveDescription drive = volume(0, 0, 100);
        drive.unitStatus = c.unitStatus;
        answer(drive);
        DevicePtr const array = addArray(0, {0}, {0});
        put(array, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, "earlier");
        // Reset for each case, so that a true can only come from this call.
        bool erasing = false;
        bool initializing = false;
        bool sedQualification = false;
        Core::OperationReturn result;
        EXPECT_EQ(read().publishLogicalDriveInfo(asArray(array), false, erasing, initializing, sedQualification, result),
                  c.answer);
        EXPECT_EQ(erasing, c.erasing);
        EXPECT_EQ(initializing, c.initializing);
        EXPECT_EQ(sedQualification, c.sedQualification);
        EXPECT_EQ(value(array, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING), c.transforming);
        controller->clear(array);
    }
}

// Usable blocks per drive U, used E, data drives N: free F = U - E per
// drive; below 32130 free blocks the array counts as full.
TEST_F(ArraySpace, SpaceAndPercentages)
{
    struct Case {
        char const* what;
        unsigned drives;
        std::uint64_t total;
        std::uint32_t reserved;
        std::uint32_t used;
        char const* freeBlocks;
        char const* freeKB;
        char const* usedKB;
        char const* totalKB;
        char const* percentUsed;
        char const* percentFree;
    } const cases[] = {
        {"one drive, 400 free", 1, 500, 0, 100, "400", "200", "50", "250", "100.00", "0.00"},
        {"two drives, 400 free each", 2, 500, 0, 100, "800", "400", "100", "500", "100.00", "0.00"},
        {"a quarter used", 1, 1000000, 0, 250000, "750000", "375000", "125000", "500000", "25.00", "75.00"},
        {"reserved blocks come off", 2, 1000100, 100, 250000, "1500000", "750000", "250000", "1000000", "25.00",
         "75.00"},
        {"10000 free", 1, 1000000, 0, 990000, "10000", "5000", "495000", "500000", "100.00", "0.00"},
        {"more used than usable", 1, 500, 0, 1000, "0", "0", "250", "250", "100.00", "0.00"},
        {"no usable block", 1, 100, 200, 100, "0", "0", "0", "0", "100.00", "0.00"},
    };
    // Runs on across the cases, so each case gets drives no earlier case has described.
    std::uint16_t number = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned> members;
        for (unsigned n = 0; n < c.drives; ++n, ++number) {
            answer(diskAnswer(number, c.total, c.reserved));
            members.push_back(number);
        }
        answer(volume(7, 0, c.used));
        // Handles one or two members only; a row with another drive count needs this line
        // extended.
        DevicePtr const array =
            members.size() == 1 ? addArray(0, {members[0]}, {7}) : addArray(0, {members[0], members[1]}, {7});
        EXPECT_TRUE(topDown(array));
        EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_BLOCKS), c.freeBlocks);
        EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_KB), c.freeKB);
        EXPECT_EQ(value(array, AR::ATTR_NAME_USED_KB), c.usedKB);
        EXPECT_EQ(value(array, AR::ATTR_NAME_TOTAL_KB), c.totalKB);
        EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_USED), c.percentUsed);
        EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_FREE), c.percentFree);
        controller->clear(array);
    }
}

// The read still succeeds. The percentages are a plain "0", unlike the computed "0.00" of an array
// without logical drives, and the KB attributes are missing altogether.
TEST_F(ArraySpace, WithoutSizeInformationNoSpaceIsReported)
{
    Sim::DriveAnswers absent = diskAnswer(0, 1000);
    absent.deviceFlags = 0;
    answer(absent);
    answer(volume(0, 0, 100));
    DevicePtr const array = addArray(0, {0}, {0});
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_BLOCKS), "0");
    EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_USED), "0");
    EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_FREE), "0");
    for (char const* name : {AR::ATTR_NAME_FREE_KB, AR::ATTR_NAME_USED_KB, AR::ATTR_NAME_TOTAL_KB}) {
        EXPECT_EQ(value(array, name), ABSENT) << name;
    }
    EXPECT_EQ(value(array, AR::ATTR_NAME_STATUS), AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE);
}

// All 2 x 1000 blocks are free. Although 1000 per drive is below 32130, the array is not counted
// as full here: it reports 100.00 percent free.
TEST_F(ArraySpace, ArrayWithoutLogicalDrives)
{
    dataDrives(2, 1000);
    DevicePtr const array = addArray(0, {0, 1});
    put(array, AR::ATTR_NAME_TOTAL_KB, "earlier");
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_NEXT_DATA_OFFSET), "0");
    EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_BLOCKS), "2000");
    EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_KB), "1000");
    EXPECT_EQ(value(array, AR::ATTR_NAME_USED_KB), "0");
    EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_USED), "0.00");
    EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_FREE), "100.00");
    EXPECT_EQ(value(array, AR::ATTR_NAME_TOTAL_KB), "earlier") << "this path does not publish it";
    EXPECT_EQ(value(array, AR::ATTR_NAME_ACCELERATION_MODE), AR::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
    // With no logical drive to ask about, the 12h command is not sent.
    EXPECT_EQ(bmic->Count(Sim::LogicalDriveKey(0x12, 0)), 0u);
}

TEST_F(ArraySpace, FailedConfigurationReadEndsTheWalk)
{
    dataDrives(1, 100000);
    controllerHas(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
    Sim::LogicalDriveDescription first = volume(0, 0, 100);
    first.moreUnitFlags = 0x09;  // roaming spares, accelerated I/O
    answer(first);
    answer(volume(1, 100, 100));
    answer(volume(2, 200, 100));
    // Logical drive 0 is read in full, 1 fails at its 50h command, and 2 must not be reached.
    bmic->FailAnswer(Sim::LogicalDriveKey(0x50, 1));
    DevicePtr const array = addArray(0, {0}, {0, 1, 2});
    put(array, AR::ATTR_NAME_FREE_BLOCKS, "earlier");

    EXPECT_FALSE(topDown(array));
    EXPECT_EQ(bmic->Count(Sim::LogicalDriveKey(0x12, 2)), 0u) << "no logical drive after the failure";
    // Taken from logical drive 0 before the failure, and kept although the read as a whole fails.
    EXPECT_EQ(value(array, AR::ATTR_NAME_SPARE_REBUILD_MODE), AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
    EXPECT_EQ(value(array, AR::ATTR_NAME_ACCELERATION_MODE), AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
    // These need the complete walk, so a failed one leaves them unpublished.
    for (char const* name : {AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, AR::ATTR_NAME_NEXT_DATA_OFFSET,
                             AR::ATTR_NAME_STATUS, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE}) {
        EXPECT_EQ(value(array, name), ABSENT) << name;
    }
    // The failed read neither updates nor removes the old value.
    EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_BLOCKS), "earlier");
}

// One array is read three times: the path flag is ignored without controller support, then
// reported, and finally replaced by OK once the flag is gone.
TEST_F(ArraySpace, MultiDomainStatusOnlyWithMultiPathSupport)
{
    dataDrives(1, 100000);
    Sim::LogicalDriveDescription drive = volume(0, 0, 100);
    drive.redundantCablingFlags = 0x02;
    answer(drive);
    DevicePtr const array = addArray(0, {0}, {0});
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS), ABSENT);

    controllerHas(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS), AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
    drive.redundantCablingFlags = 0;
    answer(drive);
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS), AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
}

TEST_F(ArraySpace, UnalignedLogicalDriveAndAlignedSize)
{
    // 4096-byte physical blocks: alignment 8 blocks; offset 100 lies off it.
    Sim::DriveAnswers drive = diskAnswer(0, 100000);
    // 512 x 2^3 = 4096 bytes, which is 8 logical blocks; 100 = 8 x 12 + 4 is therefore unaligned.
    drive.blockExponent = 3;
    answer(drive);
    answer(volume(0, 0, 100));
    answer(volume(1, 100, 100));
    DevicePtr const array = addArray(0, {0}, {0, 1});
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES),
              AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE);
    // The largest power of two dividing offset 100 is 4 blocks, and 4 x 512 = 2048 bytes. Offset 0
    // sets no limit, so logical drive 1 alone decides.
    EXPECT_EQ(value(array, AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE), "2048") << "100 = 4 x 25";
    EXPECT_EQ(value(array, AR::ATTR_NAME_NEXT_DATA_OFFSET), "200");
}

} // namespace
} // namespace StorageTest
