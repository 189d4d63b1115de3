// The array information read's drive size: what the data drives have in
// common, their managed SED type, and the spare and data drive checks.

#include "ArrayInfoBench.h"
#include "sim/drivers/Bytes.h"

namespace StorageTest {
namespace {

// Runs publishCommonDriveSize on a newly built array and keeps that array, so that value() can
// read back what was published. identify() registers the drives' answers and builds the data map
// before handing over to run(). A test that needs an answer the DriveAnswers fields cannot express
// registers it itself and calls run() directly.
class ArrayDriveSize : public ArrayInfoBench {
protected:
    // answer is what publishCommonDriveSize returned, false as soon as a data drive is bad or does
    // not answer. erasing is its output flag, which is independent of answer.
    struct Outcome {
        bool answer;
        bool erasing;
    };

    // publishCommonDriveSize on a fresh array of those drives, answering
    // their 15h.
    Outcome identify(std::vector<Sim::DriveAnswers> const& drives, Numbers spares = {})
    {
        PhysicalDriveMap map;
        for (Sim::DriveAnswers const& drive : drives) {
            answer(drive);
            // The drive's number ties its answer to its bit in the data map. Spares get no answer
            // here, so a test that wants one answered has to call answer() for it.
            map.set(drive.number);
        }
        return run(map, spares);
    }

    // publishCommonDriveSize on a fresh array with that data drive map.
    Outcome run(PhysicalDriveMap const& data, Numbers spares = {})
    {
        PhysicalDriveMap spareMap;
        for (unsigned n : spares) {
            spareMap.set(n);
        }
        // Takes the array of the previous call off the controller, so a test can call this
        // repeatedly without arrays piling up below it.
        if (array) {
            controller->clear(array);
        }
        // Several arguments share the type PhysicalDriveMap, so the compiler would not notice a
        // swap: the data drives go third and the spares fifth.
        array = DevicePtr(new Schema::Array(0, LogicalDriveMap(), data, PhysicalDriveMap(), spareMap,
                                            PhysicalDriveMap(), PhysicalDriveMap(), {},
                                            Schema::Array::SPARE_TYPE_DEDICATED, false));
        controller->receive(array);
        // Planted so that NOT_PUBLISHED later proves the attribute was removed. Without an earlier
        // value, a read that never touched it would pass as well.
        put(array, AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE, "earlier");
        put(array, AR::ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE, "earlier");
        // erasing starts out false, so a false result shows only that the read did not raise it.
        Outcome outcome{false, false};
        Core::OperationReturn result;
        outcome.answer = read().publishCommonDriveSize(asArray(array), outcome.erasing, result);
        // Bad drives are reported through the return value alone; the operation's result must stay
        // good even when a drive's command fails.
        EXPECT_TRUE(result) << "the drives' answers never fail the operation";
        return outcome;
    }

    // The base class has to be named because this overload hides its two-argument value().
    std::string value(char const* name) const { return ArrayInfoBench::value(array, name); }

    DevicePtr array;
};

Sim::DriveAnswers disk(std::uint16_t number, std::uint64_t blocks, std::uint32_t reserved = 0,
                       std::uint16_t blockSize = 512, std::uint8_t exponent = 0)
{
    // blockExponent is the power of two from the logical to the physical block: 512 with exponent
    // 3 means 4096-byte physical blocks.
    Sim::DriveAnswers drive = diskAnswer(number, blocks, reserved);
    drive.logicalBlockSize = blockSize;
    drive.blockExponent = exponent;
    drive.rpm = 15000;
    return drive;
}

TEST_F(ArrayDriveSize, SmallestDriveAndItsReservedBlocks)
{
    // Drive 1 is the smallest, so its 900 blocks are published together with its own 11 reserved
    // blocks, not the largest reserve of 12. In KB that is 900 * 512 / 1024 = 450, and 11 * 512 /
    // 1024 = 5.5, which is cut to 5.
    Outcome const outcome = identify({disk(0, 1000, 10), disk(1, 900, 11), disk(2, 950, 12)});
    EXPECT_TRUE(outcome.answer);
    EXPECT_FALSE(outcome.erasing);
    EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "900");
    EXPECT_EQ(value(AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE), "11");
    EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE), "450");
    EXPECT_EQ(value(AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE), "5");
    EXPECT_EQ(value(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE), "512");
    EXPECT_EQ(value(AR::ATTR_NAME_ALIGNMENT_SIZE), "512");
    EXPECT_NE(value(AR::ATTR_NAME_INTERFACE), NOT_PUBLISHED);
    EXPECT_EQ(value(AR::ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE), NOT_PUBLISHED);

    // 4096-byte blocks: the reserved space in bytes needs more than 32 bits.
    EXPECT_TRUE(identify({disk(0, 8000000, 1048576, 4096)}).answer);
    // 1048576 * 4096 is 4294967296 bytes, one more than 32 bits can hold. A 32-bit product would
    // wrap to 0 before the division by 1024.
    EXPECT_EQ(value(AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE), "4194304");
    EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE), "32000000");
}

TEST_F(ArrayDriveSize, LargeDrivesNeedTheControllersSupport)
{
    // The 32-bit field says FFFFFFFFh; the 64-bit one holds the size.
    Sim::DriveAnswers large = disk(0, 0xFFFFFFFFu);
    std::vector<std::uint8_t> image = Sim::PhysicalDriveIdentifyImage(large);
    // Patches the finished image, eight bytes from offset 122, which is why the test goes through
    // run(): identify() would register an answer made from the DriveAnswers alone, without this
    // size.
    Sim::PutLE(image.data(), 122, 5000000000ull, 8);

    bmic->SetAnswer(Sim::PhysicalDriveKey(0x15, 0), image);
    PhysicalDriveMap data;
    data.set(0);
    for (bool supported : {false, true}) {
        SCOPED_TRACE(supported);
        controllerHas(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                      supported ? AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE
                                : AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE);
        EXPECT_TRUE(run(data).answer);
        // Without support the 32-bit value is taken at face value: 4294967295 blocks of 512 bytes
        // are 2147483647 KB, rounded down. With support the 64-bit field gives 5000000000 blocks.
        EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), supported ? "5000000000" : "4294967295");
        EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE), supported ? "2500000000" : "2147483647");
    }
}

TEST_F(ArrayDriveSize, AlignmentIsTheLargestPhysicalBlock)
{
    struct Case {
        char const* what;
        std::vector<Sim::DriveAnswers> drives;
        char const* blockSize;
        char const* alignment;
    } const cases[] = {
        {"512 x 2^3", {disk(0, 1000, 0, 512, 3), disk(1, 1000, 0, 512, 3)}, "512", "4096"},
        {"4096 beside 512, 4096 last", {disk(0, 1000), disk(1, 1000, 0, 4096)}, "4096", "4096"},
        {"4096 beside 512, 512 last", {disk(0, 1000, 0, 4096), disk(1, 1000)}, "512", "4096"},
        {"4096 x 2^4 needs more than 16 bits", {disk(0, 1000, 0, 4096, 4)}, "4096", "65536"},
        {"a nonsense exponent counts as none", {disk(0, 1000, 0, 512, 200)}, "512", "512"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(identify(c.drives).answer);
        EXPECT_EQ(value(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE), c.blockSize);
        EXPECT_EQ(value(AR::ATTR_NAME_ALIGNMENT_SIZE), c.alignment);
    }
}

TEST_F(ArrayDriveSize, BadDataDriveStopsTheWalk)
{
    // A healthy array supplies the interface and recording texts to compare with, so the test need
    // not know them.
    identify({disk(0, 1000, 10)});
    std::string const firstInterface = value(AR::ATTR_NAME_INTERFACE);
    std::string const firstSMR = value(AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
    // Smaller than the others on purpose: the published size must be 0, neither this drive's 800
    // nor the 1000 seen before it.
    Sim::DriveAnswers absent = disk(1, 800, 5, 4096);
    absent.deviceFlags = 0;
    absent.deviceType = 9;  // NVMe: its texts must not win
    Outcome const outcome = identify({disk(0, 1000, 10), absent, disk(2, 950, 12)});
    EXPECT_FALSE(outcome.answer);
    EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "0");
    EXPECT_EQ(value(AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE), "0");
    // The bad drive's 4096 still counts towards the alignment, although its block size is not
    // taken over.
    EXPECT_EQ(value(AR::ATTR_NAME_ALIGNMENT_SIZE), "4096");
    EXPECT_EQ(value(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE), "512") << "the first present drive's";
    EXPECT_EQ(value(AR::ATTR_NAME_INTERFACE), firstInterface);
    EXPECT_EQ(value(AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT), firstSMR);
    EXPECT_EQ(value(AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE), NOT_PUBLISHED) << "removed, not decided";
    EXPECT_EQ(bmic->Count(Sim::PhysicalDriveKey(0x15, 2)), 0u) << "the walk stops at the bad drive";

    // identify() registers drive 0's answer again, but the failure set here still wins, so the
    // walk already ends at the first drive.
    bmic->FailAnswer(Sim::PhysicalDriveKey(0x15, 0));
    EXPECT_FALSE(identify({disk(0, 1000, 10), disk(2, 950, 12)}).answer) << "a failed command counts as bad";
}

// A data drive whose identify goes unanswered, wherever it stands: what the
// drives have in common is not known (an earlier value too), never the
// zeros, the SAS interface or the other drives' block size an unanswered
// buffer would give.
TEST_F(ArrayDriveSize, AnUnansweredDriveLeavesWhatTheyShareUnknown)
{
    std::vector<char const*> const shared = {
        AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE,
        AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE,   AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE,
        AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE,       AR::ATTR_NAME_INTERFACE,
        AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, AR::ATTR_NAME_ALIGNMENT_SIZE};
    for (std::uint16_t unanswered : {0, 1, 2}) {
        SCOPED_TRACE(unanswered);
        // A failure outlasts newly registered answers, so the one from the previous pass must be
        // lifted before every drive can answer again.
        bmic->ClearFailure(Sim::PhysicalDriveKey(0x15, 0));
        bmic->ClearFailure(Sim::PhysicalDriveKey(0x15, 1));
        bmic->ClearFailure(Sim::PhysicalDriveKey(0x15, 2));
        identify({disk(0, 1000, 10), disk(1, 900, 10), disk(2, 950, 12)});
        for (char const* name : shared) {
            // Proves the values were there first; otherwise finding them unpublished below would
            // say nothing about removal.
            EXPECT_NE(value(name), NOT_PUBLISHED) << name << ": every drive answered";
        }
        bmic->FailAnswer(Sim::PhysicalDriveKey(0x15, unanswered));
        Core::OperationReturn result;
        bool erasing = false;
        // Reads the same array a second time instead of calling identify(), which would build a
        // new array without the earlier values that this read has to remove.
        EXPECT_FALSE(read().publishCommonDriveSize(asArray(array), erasing, result));
        for (char const* name : shared) {
            EXPECT_EQ(value(name), NOT_PUBLISHED) << name;
        }
    }
}

TEST_F(ArrayDriveSize, HotPlugDriveTypeMix)
{
    Sim::DriveAnswers mixed = disk(1, 1000, 0, 4096);
    // Clear flags make the drive bad, as for the absent drive above, so the answer is false; the
    // failure reason on the next line is what adds the hot-plug attribute.
    mixed.deviceFlags = 0;
    mixed.lastFailureReason = 0x25;
    EXPECT_FALSE(identify({disk(0, 1000), mixed}).answer);
    EXPECT_EQ(value(AR::ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE), AR::ATTR_VALUE_ARRAY_HAS_HOTPLUG_ERROR_DRIVE_TRUE);
    EXPECT_EQ(value(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE), "512") << "its own block size is not taken";

    EXPECT_TRUE(identify({disk(0, 1000)}).answer);
    EXPECT_EQ(value(AR::ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE), NOT_PUBLISHED);
}

TEST_F(ArrayDriveSize, ErasingDrive)
{
    Sim::DriveAnswers erasing = disk(1, 1000);
    erasing.extraDeviceFlags = 0x0010;
    Outcome const outcome = identify({disk(0, 1000), erasing});
    // An erasing drive is not a bad one: the walk completes and only the flag reports it.
    EXPECT_TRUE(outcome.answer);
    EXPECT_TRUE(outcome.erasing);
}

TEST_F(ArrayDriveSize, ManagedSEDType)
{
    constexpr std::uint32_t SED = 0x0001;
    constexpr std::uint32_t OPAL = 0x2000;
    constexpr std::uint32_t ENTERPRISE = 0x4000;
    struct Case {
        char const* what;
        std::vector<std::uint32_t> data;
        std::uint32_t spare;
        char const* expected;
    } const cases[] = {
        {"all Opal", {SED | OPAL | ENTERPRISE, SED | OPAL}, SED | OPAL, AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_OPAL},
        {"a spare without Opal, all Enterprise", {SED | OPAL | ENTERPRISE, SED | OPAL | ENTERPRISE}, SED | ENTERPRISE,
         AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_ENTERPRISE},
        {"one SED beside plain drives", {SED, 0}, 0, AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_MIXED},
        {"plain drives", {0, 0}, 0, AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_NONE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sim::DriveAnswers> drives;
        for (std::size_t n = 0; n < c.data.size(); ++n) {
            drives.push_back(disk(static_cast<std::uint16_t>(n), 1000));
            drives.back().featureFlags = c.data[n];
        }
        Sim::DriveAnswers spare = disk(9, 1000);
        spare.featureFlags = c.spare;
        // The spare needs its own answer() call, since identify() receives only its number. Number
        // 9 keeps it clear of the data drives 0 and 1.
        answer(spare);
        EXPECT_TRUE(identify(drives, {9}).answer);
        EXPECT_EQ(value(AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE), c.expected);
    }
}

TEST_F(ArrayDriveSize, EmptyDataDriveMap)
{
    // No drives is a known state, unlike a drive that does not answer: the sizes are published as
    // 0 and the SED type as NONE, and only the texts that need a drive stay out.
    EXPECT_TRUE(identify({}).answer);
    EXPECT_EQ(value(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "0");
    for (char const* name : {AR::ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE, AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE,
                             AR::ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE, AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE,
                             AR::ATTR_NAME_ALIGNMENT_SIZE}) {
        EXPECT_EQ(value(name), "0") << name;
    }
    EXPECT_EQ(value(AR::ATTR_NAME_ARRAY_MANAGED_SED_TYPE), AR::ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_NONE);
    EXPECT_EQ(value(AR::ATTR_NAME_INTERFACE), NOT_PUBLISHED);
    EXPECT_EQ(value(AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT), NOT_PUBLISHED);
}

TEST_F(ArrayDriveSize, SparesOfThisArrayMustHoldTheSmallestDataDrive)
{
    using Type = Schema::PhysicalDrive;
    // Its 10 blocks are far below the 900 required, so the check would fail if it counted a spare
    // that is not in the array's map.
    physicalDrive(5, Type::DRIVE_TYPE_SPARE, {{PD::ATTR_NAME_TOTAL_BLOCKS, "10"}});   // another array's
    physicalDrive(6, Type::DRIVE_TYPE_SPARE, {});                                      // no size known
    DevicePtr const own = physicalDrive(7, Type::DRIVE_TYPE_SPARE, {{PD::ATTR_NAME_TOTAL_BLOCKS, "900"}});
    physicalDrive(8, Type::DRIVE_TYPE_DATA, {{PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA}});
    DevicePtr const spared = addArray(0, {0}, {}, {6, 7});
    put(spared, AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, "900");
    EXPECT_TRUE(read().checkSpareDriveSize(asArray(spared), read().drivesOf(asArray(spared)).spares));
    // The limit is inclusive: 900 blocks just passed against a smallest data drive of 900, and one
    // block less fails. Drive 6, whose size is unknown, does not fail the check.
    put(own, PD::ATTR_NAME_TOTAL_BLOCKS, "899");
    EXPECT_FALSE(read().checkSpareDriveSize(asArray(spared), read().drivesOf(asArray(spared)).spares));
    EXPECT_FALSE(read().checkForPredictiveFailedDataDrive(read().drivesOf(asArray(spared)).data))
        << "drive 8 is another array's";
}

TEST_F(ArrayDriveSize, OneSearchSplitsTheArraysDataDrivesFromItsSpares)
{
    using Type = Schema::PhysicalDrive;
    DevicePtr const data = physicalDrive(1, Type::DRIVE_TYPE_DATA, {});
    physicalDrive(2, Type::DRIVE_TYPE_DATA, {});                          // another array's
    DevicePtr const spare = physicalDrive(3, Type::DRIVE_TYPE_SPARE, {});
    physicalDrive(4, Type::DRIVE_TYPE_DATA, {});                          // named as a spare, typed as data
    // A drive is listed only when map and type agree. Drive 2 has the data type but is not in the
    // map, and drive 4 is in the spare map with the data type, so neither list holds them.
    DevicePtr const mixed = addArray(0, {1}, {}, {3, 4});
    auto const drives = read().drivesOf(asArray(mixed));
    // Copies into a vector so the comparison covers the number of drives as well as their
    // identity: the pointers must be those of the very devices created above.
    auto const listed = [](Common::list<DevicePtr> const& list) {
        return std::vector<DevicePtr>(list.begin(), list.end());
    };
    EXPECT_EQ(listed(drives.data), std::vector<DevicePtr>{data});
    EXPECT_EQ(listed(drives.spares), std::vector<DevicePtr>{spare});
}

} // namespace
} // namespace StorageTest
