// The array information read's logical-drive summary: gaps, alignment,
// offsets, space, the logical-drive conditions and the failures of its
// commands.

#include "ArrayInfoBench.h"
#include "storage/ControllerInfoTestSupport.h"
#include "storage/devices/RecordFindingFailure.h"

namespace StorageTest {
namespace {

using Changes = std::map<std::string, std::string>;
// The text that stands for a seeded attribute the visit removed, in the maps compared with
// attributeChanges. It differs from NOT_PUBLISHED, which the bench's value() answers for an absent
// attribute; the two cannot be exchanged.
constexpr char const* GONE = "<absent>";

// The names seeded with earlier values before a read: those the summary
// removes first, the spare rebuild mode, some of the space, the status.
std::vector<std::string> const SEEDED = {
    AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE,
    AR::ATTR_NAME_IS_ARRAY_TRANSFORMING,
    AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE,
    AR::ATTR_NAME_ARRAY_HAS_GAPS,
    AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
    AR::ATTR_NAME_SPARE_REBUILD_MODE,
    AR::ATTR_NAME_NEXT_DATA_OFFSET,
    AR::ATTR_NAME_FREE_BLOCKS,
    AR::ATTR_NAME_TOTAL_KB,
    AR::ATTR_NAME_PERCENT_USED,
    AR::ATTR_NAME_STATUS,
};

// Adds to the bench a way to compare a whole visit at once. The expected map has to hold each
// change, so an attribute published by mistake fails a test as surely as a wrong value, and a
// seeded name left out of the map means its earlier value survived.
class ArraySpace : public ArrayInfoBench {
protected:
    // Data drives 0 .. count-1 of `blocks` blocks, 512-byte logical and
    // physical blocks.
    void dataDrives(unsigned count, std::uint64_t blocks)
    {
        // Gives 15h answers only; no physical drive devices are created. The array's sizes come
        // from these answers.
        for (unsigned n = 0; n < count; ++n) {
            answer(diskAnswer(static_cast<std::uint16_t>(n), blocks));
        }
    }

    // What a top-down visit changes on the array, SEEDED holding "earlier"
    // before it; `succeeded`: what the visit answered.
    Changes visitChanges(DevicePtr const& array, bool& succeeded)
    {
        // The return value is taken by the changes, so the visit's success leaves through the
        // reference, which the lambda sets while attributeChanges runs it.
        return attributeChanges(*array, SEEDED, [&] { succeeded = static_cast<bool>(topDown(array)); });
    }
};

// The logical drive, made a RAID 5 one.
Sim::LogicalDriveDescription faultTolerant(Sim::LogicalDriveDescription drive)
{
    // Works on its own copy, so it can wrap volume() in a table row without changing a description
    // used elsewhere.
    drive.faultToleranceMode = 3;
    return drive;
}

// Space between two logical drives counts as a gap only when alignment does not explain it. With
// exponent 2 the unit is four blocks: after an end at 999 a start at 1000, the next multiple of
// four, is tolerated, while a start at 1001 is reported although it is only two blocks away. The
// largest gap is published in both cases.
TEST_F(ArraySpace, GapsAreToleratedUpToTheAlignmentUnit)
{
    // Two data drives of 100000 blocks of 512 bytes, whatever the layout.
    Changes const common = {
        {AR::ATTR_NAME_ARRAY_LABEL, "A"},
        {AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "100000"},
        {AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE, "50000"},
        {AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "0"},
        {AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE, "0"},
        {AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, "512"},
        {AR::ATTR_NAME_ALIGNMENT_SIZE, "512"},
        {AR::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
        {AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
        {AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE, AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_NONE},
        {AR::ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR, AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_FALSE},
        {AR::ATTR_NAME_ACCELERATION_MODE, AR::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT},
        {AR::ATTR_NAME_SPARE_REBUILD_MODE, AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED},
        {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, GONE},
        {AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, GONE},
        {AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "1"},
        {AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE},
        {AR::ATTR_NAME_TOTAL_KB, "100000"},
    };
    // Used E blocks on each drive: free 2 x (100000 - E).
    auto const used = [](char const* e, char const* freeBlocks, char const* freeKB, char const* percentUsed,
                         char const* percentFree) {
        // The used blocks per drive serve unchanged as the used KB of the array: two drives of E
        // blocks at 512 bytes are E x 1024 bytes. Changing the number of drives or the block size
        // would break this shortcut.
        return Changes{{AR::ATTR_NAME_FREE_BLOCKS, freeBlocks},
                       {AR::ATTR_NAME_FREE_KB, freeKB},
                       {AR::ATTR_NAME_USED_KB, e},
                       {AR::ATTR_NAME_PERCENT_USED, percentUsed},
                       {AR::ATTR_NAME_PERCENT_FREE, percentFree}};
    };
    // 1500 used blocks leave 98500 on each drive, 197000 on both, which is 98500 KB; 1500 of
    // 100000 is 1.50 percent. Space between logical drives counts as used: 999 + 1 + 500 also
    // gives 1500, and 1000 + 100 + 500 gives the 1600 of the third row.
    Changes const contiguous = used("1500", "197000", "98500", "1.50", "98.50");
    Changes const notContiguous = {{AR::ATTR_NAME_ARRAY_HAS_GAPS, AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE},
                                   {AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS}};
    // The gaps attribute is published only when it is true. Without gaps the seeded value must
    // disappear, not turn into a false value.
    Changes const noGaps = {{AR::ATTR_NAME_ARRAY_HAS_GAPS, GONE}, {AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_OK}};
    // The largest aligned block size in the rows follows from the second offset's power of two:
    // 1000 is 8 x 125, so 8 x 512 = 4096; 1100 is 4 x 275, so 2048; 1001 is odd, so 512. The first
    // offset, 0, sets no limit.
    struct Case {
        char const* what;
        Sim::LogicalDriveDescription first;
        Sim::LogicalDriveDescription second;
        std::vector<Changes> expected;  // over `common`
    } const cases[] = {
        {"contiguous", volume(0, 0, 1000), volume(1, 1000, 500),
         {noGaps, contiguous,
          {{AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "0"}, {AR::ATTR_NAME_NEXT_DATA_OFFSET, "1500"},
           {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "4096"}}}},
        {"contiguous, the second fault tolerant", volume(0, 0, 1000), faultTolerant(volume(1, 1000, 500)),
         {noGaps, contiguous,
          {{AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "0"}, {AR::ATTR_NAME_NEXT_DATA_OFFSET, "1500"},
           {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "4096"},
           {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, AR::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE}}}},
        {"100 blocks apart, unit of one block", volume(0, 0, 1000), volume(1, 1100, 500),
         {notContiguous, used("1600", "196800", "98400", "1.60", "98.40"),
          {{AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "100"}, {AR::ATTR_NAME_NEXT_DATA_OFFSET, "1600"},
           {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "2048"}}}},
        {"one block apart, unit of four", volume(0, 0, 999, 2), volume(1, 1000, 500, 2),
         {noGaps, contiguous,
          {{AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "1"}, {AR::ATTR_NAME_NEXT_DATA_OFFSET, "1500"},
           {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "4096"}}}},
        {"two blocks apart, offset off the unit", volume(0, 0, 999, 2), volume(1, 1001, 500, 2),
         {notContiguous, used("1501", "196998", "98499", "1.50", "98.50"),
          {{AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "2"}, {AR::ATTR_NAME_NEXT_DATA_OFFSET, "1501"},
           {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "512"}}}},
        // Overlapping drives leave no gap (not one of nearly 2^64 blocks).
        // The used space still adds up both drives' blocks.
        {"overlapping", volume(0, 0, 1000), volume(1, 500, 500),
         {noGaps, contiguous,
          {{AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "0"}, {AR::ATTR_NAME_NEXT_DATA_OFFSET, "1000"},
           {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "2048"}}}},
    };
    // The drive answers hold for the whole table, since the rows differ only in their logical
    // drives.
    dataDrives(2, 100000);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.first);
        answer(c.second);
        DevicePtr const array = addArray(0, {0, 1}, {0, 1});
        // Starts from the common values and lays the row's parts over them in order. A later part
        // wins, which is how the fault tolerant row replaces the removal in the common map with
        // TRUE.
        Changes expected = common;
        for (Changes const& part : c.expected) {
            for (auto const& [name, text] : part) {
                expected[name] = text;
            }
        }
        bool succeeded = false;
        EXPECT_EQ(visitChanges(array, succeeded), expected);
        EXPECT_TRUE(succeeded);
        // Each case builds array 0 with logical drives 0 and 1 again, so the array of this case
        // has to go first.
        controller->clear(array);
    }
}

// Calls the summary directly to see the flags it hands back, which a full visit would only show
// through the status. A locked or failed unit makes it return false without setting a flag; a
// recovering unit or one queued for expansion returns true and marks the array as transforming.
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
        {LD_OK, false, false, false, true, NOT_PUBLISHED},
        {LD_ERASE_IN_PROGRESS, true, false, false, true, NOT_PUBLISHED},
        {LD_RPI_QUEUED, false, true, false, true, NOT_PUBLISHED},
        {LD_SED_QUAL_FAILED, false, false, true, true, NOT_PUBLISHED},
        {LD_SED_LOCKED, false, false, false, false, NOT_PUBLISHED},
        {LD_FAILED, false, false, false, false, NOT_PUBLISHED},
        {LD_RECOVERING, false, false, false, true, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE},
        {LD_QUEUED_FOR_EXPANSION, false, false, false, true, AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE},
    };
    dataDrives(1, 100000);
    for (Case const& c : cases) {
        // The cast makes the trace show a number; a std::uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(c.unitStatus));
        Sim::LogicalDriveDescription drive = volume(0, 0, 100);
        drive.unitStatus = c.unitStatus;
        answer(drive);
        DevicePtr const array = addArray(0, {0}, {0});
        // The rows that are not transforming expect the attribute to be absent, so the earlier
        // text proves that the summary removes it.
        put(array, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, "earlier");
        // The flags are the caller's and start as false, so a true afterwards was set by this
        // call.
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
    // Published KB are blocks x 512 / 1024. With reserved blocks, U is 1000100 - 100 = 1000000 and
    // F is 750000, on two drives 1500000 blocks or 750000 KB. Subtractions stop at zero: 500
    // usable and 1000 used give 0 free blocks and 250 KB used, the whole drive, and 100 total with
    // 200 reserved gives no usable block and 100.00 percent used instead of a division by zero.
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
    // Counts on across the cases, so each case reads its own drives. Logical drive 7 is shared and
    // answered anew in each case; it cannot collide with physical drive 7, whose answer has its
    // own key.
    std::uint16_t number = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned> members;
        for (unsigned n = 0; n < c.drives; ++n, ++number) {
            answer(diskAnswer(number, c.total, c.reserved));
            members.push_back(number);
        }
        answer(volume(7, 0, c.used));
        // The bench takes initializer lists, which cannot be built from a vector at run time, so
        // the two possible sizes are written out. A row with three drives would need a further
        // branch here, or its third drive would be left out of the array.
        DevicePtr const array =
            members.size() == 1 ? addArray(0, {members[0]}, {7}) : addArray(0, {members[0], members[1]}, {7});
        EXPECT_TRUE(topDown(array));
        // The block and KB figures stay exact even where the percentages call the array full:
        // 10000 free blocks are published as 10000 and 5000 KB beside 0.00 percent free.
        EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_BLOCKS), c.freeBlocks);
        EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_KB), c.freeKB);
        EXPECT_EQ(value(array, AR::ATTR_NAME_USED_KB), c.usedKB);
        EXPECT_EQ(value(array, AR::ATTR_NAME_TOTAL_KB), c.totalKB);
        EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_USED), c.percentUsed);
        EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_FREE), c.percentFree);
        controller->clear(array);
    }
}

// Two ways of having no size are kept apart. A drive that answers but is not present gives zero
// free blocks and zero percentages, without KB figures; a drive whose identify fails gives none of
// them.
TEST_F(ArraySpace, WithoutSizeInformationNoSpaceIsReported)
{
    Sim::DriveAnswers absent = diskAnswer(0, 1000);
    absent.deviceFlags = 0;
    answer(absent);
    answer(volume(0, 0, 100));
    DevicePtr const array = addArray(0, {0}, {0});
    EXPECT_TRUE(topDown(array));
    // These zeros are written without decimals, unlike the "0.00" of a calculated percentage.
    EXPECT_EQ(value(array, AR::ATTR_NAME_FREE_BLOCKS), "0");
    EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_USED), "0");
    EXPECT_EQ(value(array, AR::ATTR_NAME_PERCENT_FREE), "0");
    for (char const* name : {AR::ATTR_NAME_FREE_KB, AR::ATTR_NAME_USED_KB, AR::ATTR_NAME_TOTAL_KB}) {
        EXPECT_EQ(value(array, name), NOT_PUBLISHED) << name;
    }
    EXPECT_EQ(value(array, AR::ATTR_NAME_STATUS), AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE);

    // A drive whose identify went unanswered: the space is not known at all,
    // never 0 % used and 0 % free at once.
    bmic->FailAnswer(Sim::PhysicalDriveKey(0x15, 0));
    // Visits the same array again, so the zeros published by the first visit have to be removed.
    // The visit still succeeds, because an unanswered identify counts as a failed drive and not as
    // a failed read.
    EXPECT_TRUE(topDown(array));
    for (char const* name : {AR::ATTR_NAME_FREE_BLOCKS, AR::ATTR_NAME_PERCENT_USED, AR::ATTR_NAME_PERCENT_FREE,
                             AR::ATTR_NAME_FREE_KB, AR::ATTR_NAME_USED_KB, AR::ATTR_NAME_TOTAL_KB}) {
        EXPECT_EQ(value(array, name), NOT_PUBLISHED) << name;
    }
    EXPECT_EQ(value(array, AR::ATTR_NAME_STATUS), AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE)
        << "a drive whose identify failed is failed";
}

// With nothing on the drives the whole capacity is free: 2 x 1000 blocks, or 1000 KB. The rule
// that counts a nearly full array as full does not apply on this path; 2000 blocks lie far below
// 32130, yet 100.00 percent is free.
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
    // No logical drive in the map means no status command, not one for logical drive 0 by default.
    EXPECT_EQ(bmic->Count(Sim::LogicalDriveKey(0x12, 0)), 0u);
}

// A logical drive's configuration of the controller that went unread (its
// record on the controller) may hold a logical drive on any array: the
// space the logical drives take is not known, on an array with logical
// drives and on one without; what the drives hold is. A record of another
// read leaves the space as it is.
TEST_F(ArraySpace, AConfigurationUnreadLeavesTheSpaceUnknown)
{
    // Only values that depend on where the logical drives lie. The blocks per drive and the total
    // KB come from the drives alone and are checked separately below.
    std::vector<char const*> const space = {
        AR::ATTR_NAME_FREE_BLOCKS,       AR::ATTR_NAME_FREE_KB,
        AR::ATTR_NAME_USED_KB,           AR::ATTR_NAME_PERCENT_USED,
        AR::ATTR_NAME_PERCENT_FREE,      AR::ATTR_NAME_NEXT_DATA_OFFSET,
        AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS};
    dataDrives(4, 1000);
    answer(volume(0, 0, 100));
    // The record made below names logical drive 3, which is in neither array's map. The space must
    // become unknown on both all the same.
    DevicePtr const used = addArray(0, {0, 1}, {0});
    DevicePtr const empty = addArray(1, {2, 3});
    // The order matters: the record stays on the controller, so the one that must have no effect
    // comes first. Its name ends with the other's name, so a comparison by part of the name would
    // fail in the first round.
    for (char const* structure : {"ORIGINAL_LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_CONFIG"}) {
        SCOPED_TRACE(structure);
        bool const unread = std::string(structure) == "LOGICAL_DRIVE_CONFIG";
        Storage::recordFindingFailure(*controller, structure, "Logical Drive 3", {});
        for (DevicePtr const& array : {used, empty}) {
            EXPECT_TRUE(topDown(array));
            for (char const* name : space) {
                if (array == empty && (name == AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE ||
                                       name == AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS)) {
                    continue;  // never published for an array without logical drives
                }
                // One check serves both rounds: published while the record is of the other read,
                // absent once a configuration is unread.
                EXPECT_EQ(value(array, name) == NOT_PUBLISHED, unread) << name;
            }
            EXPECT_EQ(value(array, AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "1000");
        }
        // Checked only on the array with logical drives, since the path without them does not
        // publish it: 2 x 1000 blocks of 512 bytes are 1000 KB.
        EXPECT_EQ(value(used, AR::ATTR_NAME_TOTAL_KB), "1000");
    }
}

// The configuration read of the second of three logical drives fails. The acceleration and spare
// rebuild modes of the first are already published by then; the values that need the whole walk
// are not.
TEST_F(ArraySpace, FailedConfigurationReadEndsTheWalk)
{
    dataDrives(1, 100000);
    controllerHas(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
    // The first logical drive is fault tolerant and recovering, so a completed walk would publish
    // both conditions. Their removal in the expected map shows that the values gathered before the
    // failure are dropped.
    Sim::LogicalDriveDescription first = faultTolerant(volume(0, 0, 100));
    first.unitStatus = LD_RECOVERING;
    first.moreUnitFlags = 0x09;  // roaming spares, accelerated I/O
    answer(first);
    answer(volume(1, 100, 100));
    // Logical drive 2 has complete answers, so the absence of its 12h command below shows that the
    // walk stopped and not that there was nothing to read.
    answer(volume(2, 200, 100));
    bmic->FailAnswer(Sim::LogicalDriveKey(0x50, 1));
    DevicePtr const array = addArray(0, {0}, {0, 1, 2});

    // The summary's names are removed, what it read of the first logical
    // drive stays unpublished, and the space keeps its earlier values.
    bool succeeded = true;
    // The next data offset, free blocks, total KB and percent used were seeded but do not appear
    // here, which means they must still hold their earlier text. The status is removed, as the
    // conditions behind it are not known.
    EXPECT_EQ(visitChanges(array, succeeded),
              (Changes{
                  {AR::ATTR_NAME_ARRAY_LABEL, "A"},
                  {AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "100000"},
                  {AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE, "50000"},
                  {AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "0"},
                  {AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE, "0"},
                  {AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, "512"},
                  {AR::ATTR_NAME_ALIGNMENT_SIZE, "512"},
                  {AR::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
                  {AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                   PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
                  {AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE, AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_NONE},
                  {AR::ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR, AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_FALSE},
                  {AR::ATTR_NAME_ACCELERATION_MODE, AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH},
                  {AR::ATTR_NAME_SPARE_REBUILD_MODE, AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING},
                  {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, GONE},
                  {AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, GONE},
                  {AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, GONE},
                  {AR::ATTR_NAME_ARRAY_HAS_GAPS, GONE},
                  {AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, GONE},
                  {AR::ATTR_NAME_STATUS, GONE},
              }));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(bmic->Count(Sim::LogicalDriveKey(0x12, 2)), 0u) << "no logical drive after the failure";
}

// Three visits of one array. The path failure flag is set from the start but counts only once the
// controller supports multiple paths, and clearing it must turn the published status back to OK.
TEST_F(ArraySpace, MultiDomainStatusOnlyWithMultiPathSupport)
{
    dataDrives(1, 100000);
    Sim::LogicalDriveDescription drive = volume(0, 0, 100);
    drive.redundantCablingFlags = 0x02;
    answer(drive);
    DevicePtr const array = addArray(0, {0}, {0});
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS), NOT_PUBLISHED);

    controllerHas(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS), AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
    drive.redundantCablingFlags = 0;
    // The answer is an image built from the description when it is set, so a changed description
    // has no effect until it is answered again.
    answer(drive);
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_MULTI_DOMAIN_STATUS), AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
}

TEST_F(ArraySpace, UnalignedLogicalDriveAndAlignedSize)
{
    // 4096-byte physical blocks: alignment 8 blocks; offset 100 lies off it.
    Sim::DriveAnswers drive = diskAnswer(0, 100000);
    // Exponent 3 makes a physical block of 2^3 = 8 logical blocks, 8 x 512 = 4096 bytes. The
    // second offset, 100, is 12 x 8 + 4 and so starts in the middle of a physical block.
    drive.blockExponent = 3;
    answer(drive);
    answer(volume(0, 0, 100));
    answer(volume(1, 100, 100));
    DevicePtr const array = addArray(0, {0}, {0, 1});
    EXPECT_TRUE(topDown(array));
    EXPECT_EQ(value(array, AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES),
              AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE);
    EXPECT_EQ(value(array, AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE), "2048") << "100 = 4 x 25";
    EXPECT_EQ(value(array, AR::ATTR_NAME_NEXT_DATA_OFFSET), "200");
}

// An alignment below the block size (not one the drive size gives) aligns
// to single blocks: no division by a zero alignment in blocks.
TEST_F(ArraySpace, AlignmentBelowTheBlockSize)
{
    // These calls have to come before the local variable named answer below, which hides the
    // bench's function of that name.
    answer(volume(0, 0, 3));
    answer(volume(1, 3, 100));
    DevicePtr const array = addArray(0, {0}, {0, 1});
    // The summary is called without the drive pass that normally publishes these sizes, so they
    // are put by hand. None of them is among the seeded names, so the seeding does not overwrite
    // them. In whole blocks the alignment is 512 / 4096 = 0, which has to be treated as one block;
    // offset 3 then counts as aligned.
    put(array, AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, "4096");
    put(array, AR::ATTR_NAME_ALIGNMENT_SIZE, "512");
    put(array, AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "100000");
    put(array, AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, "0");
    bool erasing = false;
    bool initializing = false;
    bool sedQualification = false;
    bool answer = false;
    Core::OperationReturn result;
    // Used space is 3 + 100 = 103 blocks of 4 KB, or 412 KB, leaving 99897 blocks or 399588 KB;
    // 0.103 percent rounds to 0.10 and 99.897 to 99.90. The seeded status is not in the map, since
    // the summary called by itself leaves it alone.
    EXPECT_EQ(attributeChanges(*array, SEEDED,
                               [&] {
                                   answer = read().publishLogicalDriveInfo(asArray(array), false, erasing, initializing,
                                                                           sedQualification, result);
                               }),
              (Changes{
                  {AR::ATTR_NAME_ACCELERATION_MODE, AR::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT},
                  {AR::ATTR_NAME_SPARE_REBUILD_MODE, AR::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED},
                  {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, GONE},
                  {AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, GONE},
                  {AR::ATTR_NAME_ARRAY_HAS_GAPS, GONE},
                  {AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, "1"},
                  {AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                   AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE},
                  {AR::ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, "0"},
                  {AR::ATTR_NAME_NEXT_DATA_OFFSET, "103"},
                  {AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, "4096"},
                  {AR::ATTR_NAME_FREE_BLOCKS, "99897"},
                  {AR::ATTR_NAME_FREE_KB, "399588"},
                  {AR::ATTR_NAME_USED_KB, "412"},
                  {AR::ATTR_NAME_TOTAL_KB, "400000"},
                  {AR::ATTR_NAME_PERCENT_USED, "0.10"},
                  {AR::ATTR_NAME_PERCENT_FREE, "99.90"},
              }));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(result);
}

} // namespace
} // namespace StorageTest
