/*
 * Checks arrays as tree devices and the SSD caching figures derived from their controller. The
 * first tests cover attributes, the equality that decides whether a rediscovered array is the same
 * one, and the refresh that receive() then triggers. The caching tests write algorithm records
 * onto a controller as text attributes, call UpdateCachingInfo() where the static figures are
 * needed, and read the results through static members of Array. Those figures belong to the class,
 * not to one array, so a test has to load its own before reading them.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/LogicalTree.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/logical/Array.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"

namespace ArrayTest {

namespace {

using Schema::Array;
using namespace LogicalTree;
namespace AR = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;

// The reference cast throws std::bad_cast for a device of another class, which fails the test at
// once. The result is only a reference, so the caller's pointer must keep the device alive.
Array& array(DevicePtr const& device)
{
    return dynamic_cast<Array&>(*device);
}

TEST(Array, AttributesAndIdentity)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root, "5");
    DevicePtr const first = addArray(controller, 0, {0, 1});
    EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY", first->getValueFor(MIRT::Device::ATTR_NAME_TYPE));
    EXPECT_EQ("0", first->getValueFor(AR::ATTR_NAME_ARRAY_NUMBER));
    EXPECT_EQ("AC:5,A:0", first->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ("ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED", first->getValueFor(AR::ATTR_NAME_SPARE_REBUILD_MODE));

    DevicePtr const roaming(newArray(12, {4}, {}, Array::SPARE_TYPE_ROAMING));
    EXPECT_EQ("ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING", roaming->getValueFor(AR::ATTR_NAME_SPARE_REBUILD_MODE));
    DevicePtr const other(newArray(1, {5}, {}, static_cast<Array::ArraySpareType>(2)));
    // Spare type 2 has no mode text, so the attribute is left out instead of being given a
    // default.
    EXPECT_FALSE(other->hasAttribute(AR::ATTR_NAME_SPARE_REBUILD_MODE));
}

TEST(Array, RediscoveredArrayEquality)
{
    struct Case {
        char const* what;
        // These lists do not own their numbers. The numbers live as long as the plain array of
        // cases declared below; moving the rows into a vector would leave the lists dangling.
        std::initializer_list<unsigned> dataA, logicalA, dataB, logicalB;
        bool equal;
    };
    // Two arrays are equal when their data drives are the same and not empty, or when their
    // logical drives are the same and they share at least one data drive. In the second row drives
    // {0, 1} and {1, 2} share drive 1 and the logical drives match, so they are equal; in the
    // fourth the shared drive is not enough because the logical drives differ.
    Case const cases[] = {
        {"same data drives, other logical drives", {0, 1}, {0}, {0, 1}, {1}, true},
        {"same logical drives, one common data drive", {0, 1}, {0, 1}, {1, 2}, {0, 1}, true},
        {"same logical drives, no common data drive", {0, 1}, {0}, {2, 3}, {0}, false},
        {"different logical and data drives, one common", {0, 1}, {0}, {1, 2}, {1}, false},
        {"no data drives on either side", {}, {0}, {}, {0}, false},
        {"a drive beyond the other's map is not common", {130}, {0}, {}, {0}, false},
    };
    for (Case const& c : cases) {
        DevicePtr const a(newArray(0, c.dataA, c.logicalA));
        DevicePtr const b(newArray(0, c.dataB, c.logicalB));
        EXPECT_EQ(c.equal, a->operator==(*b)) << c.what;
        // The comparison is run both ways because maps can differ in length: drive 130 must be
        // handled whether it is on the left or on the right.
        EXPECT_EQ(c.equal, b->operator==(*a)) << c.what;
    }
    // Maps of other lengths are compared over the drives both describe.
    PhysicalDriveMap wide;
    wide.InitializeDriveMap();
    Array const small(0, logicalDrives({0}), drives({1}), PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                      PhysicalDriveMap(), {}, Array::SPARE_TYPE_DEDICATED, false);
    DevicePtr const logicalOnly(newArray(0, {1, 2}, {0}));
    // Both have logical drive 0 and share data drive 1, so they are equal even though only one of
    // them has drive 2.
    EXPECT_TRUE(small.operator==(*logicalOnly));
    EXPECT_FALSE(small.operator==(Schema::LogicalDrive(0, "")));
}

TEST(Array, UpdateWithTakesOverMembersButNotAttributes)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const existing(newArray(0, {0, 1}, {3}));
    controller->receive(existing);
    Common::list<Array::LogicalDriveDetails> details;
    details.push_back({"info", 3});
    // The array number changes from 0 to 4, yet this is still the same array: logical drive 3 is
    // on both sides and data drive 1 is common. Every other member gets a value that can be told
    // apart from the old one, so a member missed by the refresh shows up below.
    DevicePtr const rediscovered(new Array(4, logicalDrives({3}), drives({1, 2}), drives({7}), drives({5}), drives({6}),
                                           drives({2}), details, Array::SPARE_TYPE_ROAMING, true));
    // Set beforehand so that the later check proves the refresh clears the mark.
    array(existing).isDeleted(true);

    // The controller keeps its array and refreshes it.
    EXPECT_FALSE(controller->receive(rediscovered));
    Array const& kept = array(existing);
    EXPECT_EQ(4, kept.arrayNumber());
    EXPECT_TRUE(kept.logicalDriveMap().isSet(3));
    EXPECT_TRUE(kept.dataDriveList().isSet(2));
    // Drive 0 was in the old map only, so its absence shows replacement and not a union.
    EXPECT_FALSE(kept.dataDriveList().isSet(0));
    EXPECT_TRUE(kept.transientDataDriveList().isSet(7));
    EXPECT_TRUE(kept.spareDriveList().isSet(5));
    EXPECT_TRUE(kept.activeSpareList().isSet(6));
    EXPECT_TRUE(kept.failedDriveList().isSet(2));
    EXPECT_EQ(Array::SPARE_TYPE_ROAMING, kept.spareType());
    EXPECT_TRUE(kept.isAcceleratedIOMode());
    EXPECT_FALSE(kept.isDeleted());
    ASSERT_EQ(1u, kept.logicalDriveDetails().size());
    EXPECT_EQ("info", kept.logicalDriveDetails().begin()->deviceInfo);
    // The core merged the rediscovered attributes.
    EXPECT_EQ("ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING", existing->getValueFor(AR::ATTR_NAME_SPARE_REBUILD_MODE));

    // Copies own their bitmaps; another class changes nothing.
    DevicePtr const copy = existing->clone();
    // The change is made after cloning; a shared bitmap would make drive 9 appear in the copy too.
    array(existing).AddLogicalDriveNumber(9);
    EXPECT_FALSE(array(copy).logicalDriveMap().isSet(9));
    array(existing).UpdateWith(DevicePtr(new Schema::LogicalDrive(1, "")));
    EXPECT_EQ(4, kept.arrayNumber());
}

TEST(Array, LogicalDriveNumbersOutsideTheMapAreIgnored)
{
    Array a(0, LogicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
            PhysicalDriveMap(), {}, Array::SPARE_TYPE_DEDICATED, false);
    a.AddLogicalDriveNumber(31);
    a.AddLogicalDriveNumber(32);
    EXPECT_TRUE(a.logicalDriveMap().isSet(31));
    // The length stays 4, enough for numbers 0 to 31 at eight to a byte. Adding 32 neither grows
    // the map nor wraps round to another drive.
    EXPECT_EQ(4u, a.logicalDriveMap().length());
    a.RemoveLogicalDriveNumber(31);
    EXPECT_FALSE(a.logicalDriveMap().isSet(31));
}

TEST(Array, DriveTypeMixing)
{
    struct Case {
        unsigned char code;
        char const* text;
    };
    // Codes without a meaning, such as 10 and 255, fall back to the most restrictive answer, the
    // same as for code 0.
    Case const cases[] = {
        {0, "ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED"}, {1, "ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION"},
        {4, "ATTR_VALUE_DRIVE_TYPE_MIXING_SSD_ONLY"},    {9, "ATTR_VALUE_DRIVE_TYPE_MIXING_NVME_ONLY"},
        {10, "ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED"}, {255, "ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.text, Array::driveTypeMixing(c.code)) << int(c.code);
    }
}

// SSD caching figures of one controller.
void setRecord(DevicePtr const& controller, int k, unsigned type, unsigned header, unsigned bytesPerLine,
               unsigned maxDataBits)
{
    // The record number k is part of each attribute name, so k = 0 gives
    // ATTR_NAME_SSD_CACHING_ALGO0_TYPE and so on. The number is only a slot; the algorithm is told
    // by the TYPE value stored in it.
    std::string const prefix = "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(k) + "_";
    put(controller, prefix + "TYPE", std::to_string(type));
    put(controller, prefix + "FIXED_HEADER_SIZE", std::to_string(header));
    put(controller, prefix + "BYTES_PER_CACHE_LINE", std::to_string(bytesPerLine));
    put(controller, prefix + "MAXDATAVOL_BITS", std::to_string(maxDataBits));
}

TEST(ArraySSDCaching, CacheLinesFromTheAvailableMemory)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    setRecord(controller, 0, 1, 1000, 32, 20);
    put(controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "1000000");
    put(controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_USED, "77");
    // The update is given an array, not the controller, so the figures must be found from a device
    // below the controller.
    Array::UpdateCachingInfo(addArray(controller, 0, {0}));
    EXPECT_TRUE(Array::cachingDataInit());
    EXPECT_EQ(77u, Array::cachingMemoryUsed());
    // The header is taken off first and the rest is divided, rounding down: (1000000 - 1000) / 32
    // = 31218.75, which gives 31218.
    EXPECT_EQ(31218u, Array::VavEdozaLinesByAlgorithm(1));
    EXPECT_EQ(0u, Array::VavEdozaLinesByAlgorithm(2)); // a zero record
    ASSERT_EQ(1u, Array::supportedAlgorithms().size());
    EXPECT_EQ(1, *Array::supportedAlgorithms().begin());

    setRecord(controller, 0, 1, 1000, 32, 20); // the header fills the memory
    put(controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "1000");
    put(controller, AC::ATTR_NAME_SSD_CACHING_VERSION, "2");
    Array::UpdateCachingInfo(controller);
    // With 1000 bytes available and a header of 1000, nothing is left for cache lines.
    EXPECT_EQ(0u, Array::VavEdozaLinesByAlgorithm(1));
    // The version attribute, now "2", changes the supported algorithm from 1 to 2 even though the
    // record still has type 1.
    EXPECT_EQ(2, *Array::supportedAlgorithms().begin());
    setRecord(controller, 0, 1, 1000, 0, 20);
    Array::UpdateCachingInfo(controller);
    // A line size of zero must give 0 lines and not a division by zero.
    EXPECT_EQ(0u, Array::VavEdozaLinesByAlgorithm(1));
}

TEST(ArraySSDCaching, AlgorithmTypesSelectRecords)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    // Types 2 and 4 sit in slots 0 and 1, and the header sizes 10 and 40 show which record a
    // lookup returned. Types 1 and 3 have no record here and read as zero.
    setRecord(controller, 0, 2, 10, 1, 20);
    setRecord(controller, 1, 4, 40, 4, 30);
    Array::UpdateCachingInfo(controller);
    EXPECT_EQ(10, Array::cachingInfo(2).fixedHeaderSize);
    EXPECT_EQ(40, Array::cachingInfo(4).fixedHeaderSize);
    EXPECT_EQ(0, Array::cachingInfo(1).fixedHeaderSize);
    EXPECT_EQ(0, Array::cachingInfo(3).fixedHeaderSize);
    // An empty device pointer is accepted and gives 0 blocks.
    EXPECT_EQ(0u, Array::MaxDataVolumePossibleBlocks(DevicePtr(), 1, 64));
    EXPECT_EQ(10, Array::cachingInfo(7).fixedHeaderSize); // any other number reads the second record
}

TEST(ArraySSDCaching, LargestDataVolume)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    struct Case {
        unsigned bits;
        std::uint64_t lineKB;
        std::uint64_t blocks;
    };
    // The usual result is the line size in 512-byte blocks shifted left by the bit count: 64 KB is
    // 128 blocks, and 128 << 20 = 134217728. A 32 KB line or zero bits gives 0. At 64 bits the
    // results are fixed values: 2^63 - 128 for 64 KB, 2^64 - 256 for 128 KB and 2^64 - 512 for 256
    // KB. The rows around 56 and 54 bits mark the last shift that fits, since 128 << 56 and 512 <<
    // 54 are both 2^63.
    Case const cases[] = {
        {20, 64, 134217728ULL},
        {20, 32, 0},
        {0, 64, 0},
        {64, 64, 9223372036854775680ULL},
        {64, 128, 18446744073709551360ULL},
        {64, 256, 18446744073709551104ULL},
        {56, 64, 128ULL << 56},
        {57, 64, ~0ULL},          // 128 << 57 does not fit: the largest count, not 0
        {54, 256, 512ULL << 54},
        {55, 256, ~0ULL},
        {65, 64, 9223372036854775680ULL}, // above 64: as for 64
        {200, 128, 18446744073709551360ULL},
    };
    for (Case const& c : cases) {
        // The same slot is overwritten for each row, so the figures are loaded again before the
        // result is read.
        setRecord(controller, 0, 1, 0, 1, c.bits);
        Array::UpdateCachingInfo(controller);
        EXPECT_EQ(c.blocks, Array::MaxDataVolumePossibleBlocks(controller, 1, c.lineKB)) << c.bits << "/" << c.lineKB;
    }
}

TEST(ArraySSDCaching, FiguresComeFromTheControllerAsked)
{
    DevicePtr const root = newRoot();
    DevicePtr const first = addController(root, "1");
    DevicePtr const second = addController(root, "2");
    setRecord(first, 0, 1, 0, 1, 20);
    setRecord(second, 0, 1, 0, 1, 10);
    put(second, AC::ATTR_NAME_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED,
        AC::ATTR_VALUE_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED_TRUE);

    // With no larger line size flagged, 64 KB is used, that is 128 blocks. The second controller
    // flags 256 KB, so it uses 512 blocks with its own 10 bits.
    EXPECT_EQ(128ULL << 20, Array::MaxDataVolumePossibleIn512BlocksByAlgo(first, 1));
    EXPECT_EQ(512ULL << 10, Array::MaxDataVolumePossibleIn512BlocksByAlgo(second, 1));
    put(first, AC::ATTR_NAME_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED,
        AC::ATTR_VALUE_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED_TRUE);
    // The new flag doubles the line from 128 to 256 blocks with no UpdateCachingInfo() call in
    // between, so the answer follows the controller's current attributes.
    EXPECT_EQ(256ULL << 20, Array::MaxDataVolumePossibleIn512BlocksByAlgo(first, 1));
    // From a device below the controller; nothing without a controller.
    EXPECT_EQ(512ULL << 10, Array::MaxDataVolumePossibleIn512BlocksByAlgo(addArray(second, 0, {0}), 1));
    // The search goes from the device upwards: the root has controllers below it but none above,
    // so the answer is 0.
    EXPECT_EQ(0u, Array::MaxDataVolumePossibleIn512BlocksByAlgo(root, 1));
}

} // namespace

}  // namespace ArrayTest
