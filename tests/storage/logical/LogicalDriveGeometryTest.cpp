/*
 * Checks the arithmetic behind logical drive layouts: data drives and stripe multipliers per RAID
 * level, stripe alignment, transformation memory, maximum size, the drive parameter table and
 * packed time fields. The static calculations are run from tables of plain numbers. The member
 * functions need a small tree of root, controller, array and drive, because they take missing
 * arguments from the drive's attributes and its array. Many rows sit on the limits: zero divisors,
 * 16-bit wrap-around, 64-bit overflow and capped sizes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "storage/LogicalTree.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace LogicalDriveGeometryTest {

namespace {

using Schema::LogicalDrive;
using namespace LogicalTree;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// Marks an output that was not written; no row expects 48879 as a real count.
constexpr unsigned short untouched = 0xBEEF;

// The count of data drives is an output of its own and may be written even when the drive count is
// invalid: RAID 61 with 9 drives fails, yet yields 9 / 2 - 2 = 2. RAID 50 and 60 with a group
// count that does not fit leave it alone, as do RAID 1E and an unknown level name. RAID 60 with 8
// drives in 2 groups loses two drives per group: 8 - 2 x 2 = 4.
TEST(LogicalDriveGeometry, DriveCountValidityAndDataDrives)
{
    struct Case {
        char const* level;
        unsigned short count;
        unsigned short groups;
        bool valid;
        unsigned short dataDrives; // untouched: not written
    };
    Case const cases[] = {
        {"ATTR_VALUE_RAID_61", 8, 0, true, 2},
        {"ATTR_VALUE_RAID_61", 9, 0, false, 2},
        {"ATTR_VALUE_RAID_60", 8, 2, true, 4},
        {"ATTR_VALUE_RAID_60", 8, 3, false, untouched},
        {"ATTR_VALUE_RAID_60", 8, 0, false, untouched}, // no division by a zero group count
        {"ATTR_VALUE_RAID_6", 4, 0, true, 2},
        {"ATTR_VALUE_RAID_6", 1, 0, false, 65535},      // wraps in 16 bits
        {"ATTR_VALUE_RAID_51", 6, 0, true, 2},
        {"ATTR_VALUE_RAID_50", 6, 2, true, 4},
        {"ATTR_VALUE_RAID_50", 6, 1, false, untouched},
        {"ATTR_VALUE_RAID_50", 7, 2, false, untouched},
        {"ATTR_VALUE_RAID_5", 3, 0, true, 2},
        {"ATTR_VALUE_RAID_4", 2, 0, false, 1},
        {"ATTR_VALUE_RAID_1E", 4, 0, false, untouched},
        {"ATTR_VALUE_RAID_10", 5, 0, false, 2},
        {"ATTR_VALUE_RAID_10", 4, 0, true, 2},
        {"ATTR_VALUE_RAID_10ADM", 6, 0, true, 2},
        {"ATTR_VALUE_RAID_10ADM", 7, 0, false, 2},
        {"ATTR_VALUE_RAID_1", 2, 0, true, 1},
        {"ATTR_VALUE_RAID_1", 4, 0, false, 2},
        {"ATTR_VALUE_RAID_1ADM", 3, 0, true, 1},
        {"ATTR_VALUE_RAID_0", 1, 0, true, 1},
        {"ATTR_VALUE_RAID_0", 0, 0, false, 0},
        {"RAID_5", 5, 0, false, untouched},
    };
    for (Case const& c : cases) {
        // Reset for each row, otherwise a count from the row before could pass for a written one.
        unsigned short dataDrives = untouched;
        EXPECT_EQ(c.valid, LogicalDrive::isDriveCountValidFor(c.level, c.count, c.groups, dataDrives))
            << c.level << " " << c.count << "/" << c.groups;
        EXPECT_EQ(c.dataDrives, dataDrives) << c.level << " " << c.count << "/" << c.groups;
    }
}

// The three multipliers differ in scope. For RAID 60 with 12 drives in 2 groups, the
// transformation value counts data drives of the whole array (12 - 4 = 8), the full stripe all
// drives of one group (12 / 2 = 6) and the user stripe the data drives of one group (6 - 2 = 4).
TEST(LogicalDriveGeometry, StripeMultipliers)
{
    struct Case {
        char const* level;
        unsigned short count;
        unsigned short groups;
        unsigned short transformation;
        unsigned int full;
        // Signed and wide, so RAID 5 over 0 drives gives -1 here, while the 16-bit transformation
        // value wraps to 65535.
        std::int64_t user;
    };
    Case const cases[] = {
        {"ATTR_VALUE_RAID_0", 4, 0, 4, 4, 4},
        {"ATTR_VALUE_RAID_1", 4, 0, 2, 2, 2},
        {"ATTR_VALUE_RAID_10", 6, 0, 3, 3, 3},
        {"ATTR_VALUE_RAID_5", 5, 0, 4, 5, 4},
        {"ATTR_VALUE_RAID_5", 0, 0, 65535, 0, -1},
        {"ATTR_VALUE_RAID_4", 5, 0, 4, 5, 0},
        {"ATTR_VALUE_RAID_50", 6, 2, 4, 3, 2},
        {"ATTR_VALUE_RAID_50", 6, 0, 0, 0, 0},
        {"ATTR_VALUE_RAID_50", 7, 2, 0, 3, 2},
        {"ATTR_VALUE_RAID_60", 12, 2, 8, 6, 4},
        {"ATTR_VALUE_RAID_6", 6, 0, 4, 6, 4},
        {"ATTR_VALUE_RAID_51", 8, 0, 3, 8, 0},
        {"ATTR_VALUE_RAID_1ADM", 3, 0, 1, 1, 1},
        {"ATTR_VALUE_RAID_1E", 6, 2, 0, 3, 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.transformation, LogicalDrive::CalcTransformationStripeMultiplier(c.count, c.level, c.groups))
            << c.level << " " << c.count;
        EXPECT_EQ(c.full, LogicalDrive::CalcFullStripeMultiplier(c.count, c.level, c.groups)) << c.level << " " << c.count;
        EXPECT_EQ(c.user, LogicalDrive::CalcUserFullStripeMultiplier(c.count, c.level, c.groups))
            << c.level << " " << c.count;
    }
}

// A count of 0, an empty level and a group count of 0xFFFF each mean "take it from the drive". The
// array's five data drives supply the count.
TEST(LogicalDriveGeometry, GetFormsTakeTheirDefaultsFromTheDrive)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const array = addArray(controller, 0, {0, 1, 2, 3, 9});
    DevicePtr const device = addDrive(array, 1);
    put(device, LD::ATTR_NAME_RAID, "ATTR_VALUE_RAID_50");
    put(device, LD::ATTR_NAME_PARITY_GROUP_COUNT, "5");
    LogicalDrive const& ld = drive(device);

    // Five data drives, RAID 50 in five groups.
    EXPECT_EQ(1, ld.GetFullStripeMultiplier(0, "", 0xFFFF));
    // One drive per group (5 / 5) less one for parity leaves 0.
    EXPECT_EQ(0, ld.GetUserFullStripeMultiplier(0, "", 0xFFFF));
    // Given values win over the drive's.
    EXPECT_EQ(5, ld.GetTransformationStripeMultiplier(0, "ATTR_VALUE_RAID_0", 0xFFFF));
    // 8 drives in 2 groups make 4 per group, less two for parity: 2. The drive's own five groups
    // play no part.
    EXPECT_EQ(2, ld.GetUserFullStripeMultiplier(8, "ATTR_VALUE_RAID_60", 2));
    // A group count of 0 given stays 0.
    EXPECT_EQ(0, ld.GetFullStripeMultiplier(6, "", 0));

    // Without a parity group count attribute the count is 0.
    DevicePtr const plain = addDrive(array, 2);
    put(plain, LD::ATTR_NAME_RAID, "ATTR_VALUE_RAID_5");
    // 5 - 1 = 4 data drives; RAID 5 does not use the group count, so the missing attribute does no
    // harm.
    EXPECT_EQ(4, drive(plain).GetTransformationStripeMultiplier(0, "", 0xFFFF));
    EXPECT_EQ(5, drive(plain).GetFullStripeMultiplier(0, "", 0xFFFF));
}

TEST(LogicalDriveGeometry, ParentThatIsNotAnArrayGivesNoDriveCount)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const device = addDrive(controller, 1);
    put(device, LD::ATTR_NAME_RAID, "ATTR_VALUE_RAID_5");
    // The parent is the controller, so the count stays 0 and RAID 5 takes one off it. A drive
    // without any parent, as below, also counts 0.
    EXPECT_EQ(-1, drive(device).GetUserFullStripeMultiplier(0, "", 0xFFFF));

    LogicalDrive orphan(3, "");
    EXPECT_EQ(0, orphan.GetTransformationStripeMultiplier(0, "ATTR_VALUE_RAID_0", 0xFFFF));
}

TEST(LogicalDriveGeometry, MaxStripeAlignmentTakesTheLargerControllerStripe)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const device = addDrive(addArray(controller, 0, {0}), 1);
    // With neither stripe attribute on the controller the result is 512.
    EXPECT_EQ(512, LogicalDrive::maxStripeAlignment(device, 7));

    // The cast decides the stored type, and the read accepts only a 16-bit number.
    put(controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE, static_cast<unsigned short>(256));
    EXPECT_EQ(256, LogicalDrive::maxStripeAlignment(device, 0));
    put(controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, static_cast<unsigned short>(1024));
    EXPECT_EQ(1024, LogicalDrive::maxStripeAlignment(device, 0));
    // Only 16-bit numbers count, not texts.
    put(controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, "2048");
    // The text replaced the 1024 of before, so only the 256 of the other attribute remains.
    EXPECT_EQ(256, LogicalDrive::maxStripeAlignment(device, 0));
}

// The memory must hold the least common multiple of the old and the new full data stripe, each
// being stripe size times data drives. A stripe size of 0 stands for the drive's own.
TEST(LogicalDriveGeometry, EnoughMemoryToTransform)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const device = addDrive(addArray(controller, 0, {0, 1, 2, 3}), 1);
    put(device, LD::ATTR_NAME_RAID, "ATTR_VALUE_RAID_5");
    put(device, LD::ATTR_NAME_STRIPE_SIZE_KB, "128");
    auto& ac = dynamic_cast<Schema::ArrayController&>(*controller);
    ac.setTransformationMemorySize(1000);
    LogicalDrive const& ld = drive(device);

    // Same stripe size: 128 x 3 data drives.
    EXPECT_TRUE(ld.EnoughMemoryToTransform(0, "", 0xFFFF, 0));
    EXPECT_TRUE(ld.EnoughMemoryToTransform(0, "", 0xFFFF, 128));
    // RAID 0 uses all 9 drives for data, and 128 x 9 exceeds the 1000 available.
    EXPECT_FALSE(ld.EnoughMemoryToTransform(9, "ATTR_VALUE_RAID_0", 0, 128)); // 1152
    // New stripe 256 over 4 data drives: lcm(384, 1024) = 3072.
    EXPECT_FALSE(ld.EnoughMemoryToTransform(5, "ATTR_VALUE_RAID_5", 0, 256));
    ac.setTransformationMemorySize(3072);
    // An exact fit is enough.
    EXPECT_TRUE(ld.EnoughMemoryToTransform(5, "ATTR_VALUE_RAID_5", 0, 256));
    // A multiple beyond 64 bits is never enough.
    ac.setTransformationMemorySize(0xFFFFFFFFu);
    EXPECT_FALSE(ld.EnoughMemoryToTransform(5, "ATTR_VALUE_RAID_5", 0, 0xFFFFFFFFFFFFFFFFULL));
    // Three data drives times this value is 2^64 + 2, which would wrap to 2 and seem to fit; the
    // overflow has to be noticed before the comparison.
    put(device, LD::ATTR_NAME_STRIPE_SIZE_KB, "6148914691236517206");
    EXPECT_FALSE(ld.EnoughMemoryToTransform(0, "", 0xFFFF, 0));
}

// Without a flag the size is cut to whole cylinders of sectors x 255, at most 65535 of them: 20000
// blocks at 63 sectors hold one cylinder of 16065, at 32 sectors two of 8160. The no-limit flag
// returns the raw size as it is. The boot limit alone caps at 0xFFFFFFFF without rounding to
// cylinders, and capAtBoot brings the 65535-cylinder cap back: 63 x 255 x 65535 = 1052819775.
TEST(LogicalDriveGeometry, MaxUserSize)
{
    struct Case {
        bool noLimit;
        bool bootLimit;
        bool capAtBoot;
        std::uint64_t raw;
        unsigned char sectors;
        unsigned short unit;
        unsigned short divisor;
        unsigned short multiplier;
        std::uint64_t result;
    };
    Case const cases[] = {
        {false, false, false, 20000, 63, 16, 1, 1, 16065},
        {false, false, false, 20000, 32, 16, 1, 1, 16320},
        {false, false, false, 20000, 0, 16, 1, 1, 0},
        {false, false, false, 20000, 63, 0, 1, 1, 0},
        {false, false, false, 20000, 63, 16, 0, 1, 0},
        // raw / 2 = 10000, 10000 mod 16 = 0, x 3 = 30000, whole cylinders of 63 x 255
        {false, false, false, 20000, 63, 16, 2, 3, 16065},
        {true, false, false, 1ULL << 33, 7, 1, 1, 1, 1ULL << 33},
        {false, true, false, 1ULL << 33, 7, 1, 1, 1, 0xFFFFFFFFULL},
        {false, false, false, 1ULL << 33, 7, 1, 1, 1, 7ULL * 65535 * 255},
        {false, true, true, 2000000000, 63, 1, 1, 1, 1052819775},
        {false, true, false, 2000000000, 63, 1, 1, 1, 2000000000},
        {false, true, true, 600000000, 32, 1, 1, 1, 534765600},
    };
    for (Case const& c : cases) {
        // A starting value other than 0 shows that the rows with a zero sector count, unit or
        // divisor really write 0.
        std::uint64_t result = 12345;
        LogicalDrive::MaxUserSize(c.noLimit, c.bootLimit, false, c.raw, c.sectors, c.unit, c.divisor, c.multiplier,
                                  result, 0, c.capAtBoot);
        EXPECT_EQ(c.result, result) << c.raw << " s=" << int(c.sectors);
    }
}

TEST(LogicalDriveGeometry, DriveParameterTable)
{
    // The two head counts lie on either side of the point where the control byte changes from 0 to
    // 8.
    for (unsigned char heads : {16, 8}) {
        _DRIVE_PARAM_TABLE table;
        // The filler makes fields that the call leaves alone recognisable: they still read 0x11
        // afterwards.
        std::memset(&table, 0x11, sizeof table);
        LogicalDrive::SetDriveParameterTable(table, heads, 63, 1024);
        // The unary plus turns the field into a plain integer, so it is printed as a number and no
        // reference to the field is bound.
        EXPECT_EQ(heads >= 9 ? 8 : 0, +table.bDriveControl);
        EXPECT_EQ(heads, +table.bMaxHeads);
        EXPECT_EQ(63, +table.bSectorsPerTrack);
        EXPECT_EQ(1024, +table.wMaxCylinders);
        EXPECT_EQ(1024, +table.wLandingZone);
        EXPECT_EQ(0xFFFF, +table.wPreCompCylinder);
        EXPECT_EQ(0x11, +table.bTranslationSignature);
        EXPECT_EQ(0x1111, +table.wMaxPhysicalCylinders);
        unsigned char sum = 0;
        // All 16 bytes must add up to 0 modulo 256, including those still holding the filler, so
        // the checksum depends on the table's earlier content too.
        for (unsigned char byte : reinterpret_cast<unsigned char const(&)[16]>(table)) {
            sum = static_cast<unsigned char>(sum + byte);
        }
        EXPECT_EQ(0, sum);
    }
}

// Both values depend on the current time, so mostly ranges are checked.
TEST(LogicalDriveGeometry, SignatureAndBackupTimestampFields)
{
    std::uint32_t const signature = LogicalDrive::GenerateSignature(0x41);
    // Only the low six bits of the argument fit above bit 26: 0x41 & 0x3F = 1.
    EXPECT_EQ(1u, signature >> 26);
    EXPECT_LE((signature >> 22) & 0xF, 11u);
    EXPECT_GE((signature >> 17) & 0x1F, 1u);
    EXPECT_LE((signature >> 12) & 0x1F, 23u);
    EXPECT_LE((signature >> 6) & 0x3F, 59u);

    // Shifted down by 20 bits this start value gives 0, so a call that wrote nothing would fail
    // the first check.
    std::uint32_t stamp = 1;
    LogicalDrive::GenerateBackupTimestamp(stamp);
    EXPECT_GE(stamp >> 20, 2024u);
    // This field runs from 1 to 12, whereas the matching one in the signature starts at 0 and ends
    // at 11.
    EXPECT_GE((stamp >> 16) & 0xF, 1u);
    EXPECT_LE((stamp >> 16) & 0xF, 12u);
    EXPECT_GE((stamp >> 11) & 0x1F, 1u);
}

} // namespace

}  // namespace LogicalDriveGeometryTest
