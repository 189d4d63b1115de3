#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "command/controller/BmicCommand.h"
#include "command/structures/ControllerStructures.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/structures/LogicalDriveMap.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/CopyPtr.h"

namespace {

// A controller's unit counts, all a drive map asks of its device.
class Units : public BMICDevice {
public:
    Units(std::uint16_t logical, std::uint16_t physical) : m_logical(logical), m_physical(physical) {}
    std::uint16_t maxLogicalUnits() const override { return m_logical; }
    std::uint16_t maxPhysicalUnits() const override { return m_physical; }
    bool sendBMICCommand(BmicCommand&) const override { return false; }
    std::uint32_t readSizeFromCacheFor(std::uint8_t const&) override { return 0; }
    void WriteSizeToCacheFor(std::uint8_t const&, std::uint32_t const&) override {}

private:
    std::uint16_t m_logical;
    std::uint16_t m_physical;
};

template <class S>
unsigned char* bytesOf(Common::copy_ptr<S>& buffer)
{
    return reinterpret_cast<unsigned char*>(buffer.get());
}

void put16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

TEST(PlainDriveMaps, CombinationsCoverTheBytesBothMapsHold)
{
    PhysicalDriveMap wide(Units(0, 256));  // 32 bytes
    wide.set(3);
    wide.set(200);
    PhysicalDriveMap narrow;  // 16 bytes
    narrow.set(3);
    narrow.set(100);

    PhysicalDriveMap joined = wide;
    joined.orWith(narrow);
    EXPECT_TRUE(joined.isSet(3) && joined.isSet(100) && joined.isSet(200));
    PhysicalDriveMap shortJoined = narrow;
    shortJoined.orWith(wide);
    EXPECT_EQ(16u, shortJoined.length()) << "a map keeps its own length";
    EXPECT_FALSE(shortJoined.isSet(200));

    PhysicalDriveMap rest = wide;
    rest.clearDrivesOf(narrow);
    EXPECT_FALSE(rest.isSet(3));
    EXPECT_TRUE(rest.isSet(200)) << "bytes past the shorter map stay";

    EXPECT_TRUE(wide.sharesADriveWith(narrow));
    EXPECT_FALSE(rest.sharesADriveWith(narrow));
    EXPECT_TRUE(rest.hasAnyDrive());
    EXPECT_FALSE(PhysicalDriveMap().hasAnyDrive());

    DriveMap empty;  // no bytes at all
    EXPECT_FALSE(empty.hasAnyDrive());
    EXPECT_FALSE(wide.sharesADriveWith(empty));
    rest.orWith(empty);
    rest.clearDrivesOf(empty);
    EXPECT_TRUE(rest.isSet(200));
}

TEST(PlainDriveMaps, SizedFromTheControllersUnits)
{
    struct Case {
        std::uint16_t units;
        std::uint64_t physicalLength, logicalLength;
    };
    for (Case const c : {Case{100, 16, 13}, Case{128, 16, 16}, Case{129, 17, 17}, Case{256, 32, 32},
                         Case{300, 38, 38}, Case{32, 16, 4}, Case{0, 16, 4}}) {
        Units device(c.units, c.units);
        PhysicalDriveMap physical(device);
        LogicalDriveMap logical(device);
        EXPECT_EQ(c.physicalLength, physical.length()) << c.units;
        EXPECT_EQ(c.physicalLength * 8, physical.size());
        EXPECT_EQ(c.logicalLength, logical.length()) << c.units;
        EXPECT_EQ(c.logicalLength * 8, logical.size());
    }
    EXPECT_EQ(128u, PhysicalDriveMap().size());
    EXPECT_EQ(32u, LogicalDriveMap().size());

    PhysicalDriveMap map(Units(0, 300));
    map.set(299);
    map.set(9);
    map.set(304);  // past the end: ignored
    EXPECT_TRUE(map.isSet(299));
    EXPECT_EQ(0x02, map.data()[1]);
    EXPECT_FALSE(map.isSet(304));
    PhysicalDriveMap copy(map);
    map.set(9, false);
    EXPECT_TRUE(copy.isSet(9));
    EXPECT_FALSE(map.isSet(9));
}

using DrivePresentMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<_IDENTIFY_CONTROLLER>, 18ul, 4ul, 54ul, 16ul,
                                                       162ul, 2ul>;

TEST(DriveMapTemplates, DrivePresentMapFollowsTheControllersUnits)
{
    Common::copy_ptr<_IDENTIFY_CONTROLLER> identify;
    unsigned char* bytes = bytesOf(identify);
    identify->dwDrivePresentMap = 0xFFFFFFFF;  // the legacy map is never read
    bytes[54] = 0x01;                          // big map: drive 0
    bytes[54 + 15] = 0x80;                     // drive 127
    identify->wOffsetToExtendedDrivePresentMap = 600;
    bytes[600] = 0x02;       // extended map: drive 1
    bytes[600 + 16] = 0x01;  // drive 128
    bytes[600 + 31] = 0x80;  // drive 255

    struct Case {
        std::uint16_t units;
        std::uint64_t length;
        std::vector<std::uint64_t> present;
    };
    Case const cases[] = {
        {100, 16, {0, 127}},
        {128, 16, {0, 127}},
        {129, 17, {1, 128}},
        {256, 32, {1, 128, 255}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.units);
        DrivePresentMap map(identify, Units(0, c.units));
        EXPECT_EQ(c.length, map.length());
        EXPECT_EQ(c.length * 8, map.size());
        std::vector<std::uint64_t> present;
        for (std::uint64_t drive = 0; drive < map.size(); ++drive)
            if (map.isSet(drive))
                present.push_back(drive);
        EXPECT_EQ(c.present, present);
    }
}

TEST(DriveMapTemplates, RegionOutsideTheBufferGivesAnEmptyMap)
{
    Common::copy_ptr<_IDENTIFY_CONTROLLER> identify;
    identify->wOffsetToExtendedDrivePresentMap = 1000;  // 32 bytes from 1000 pass the 1024-byte buffer
    DrivePresentMap map(identify, Units(0, 256));
    EXPECT_FALSE(map.regionInBuffer());
    EXPECT_EQ(0u, map.size());

    Common::copy_ptr<_IDENTIFY_CONTROLLER> grown(2048);  // a read that learned a longer structure
    grown->wOffsetToExtendedDrivePresentMap = 1000;
    bytesOf(grown)[1031] = 0x80;
    DrivePresentMap inGrown(grown, Units(0, 256));
    EXPECT_TRUE(inGrown.regionInBuffer());
    EXPECT_TRUE(inGrown.isSet(255));
}

using CacheDisabledMap = LogicalDriveDriveMapTemplate2<Common::copy_ptr<_CACHE_CONFIG_STATUS>, 0ul, 4ul, 9ul, 2ul>;

TEST(DriveMapTemplates, CacheDisabledMapLayoutComesFromTheStructure)
{
    Common::copy_ptr<_CACHE_CONFIG_STATUS> status;
    status->dwCacheDisabledMap = 0x80000001;
    status->dwFixedStructureLength = 9;
    status->wMaximumLogicalDevicesSupported = 64;
    status->wOffsetToExtendedCacheDisabledMap = 300;
    bytesOf(status)[300 + 7] = 0x80;  // logical drive 63

    CacheDisabledMap legacy(status);
    EXPECT_TRUE(legacy.isNumber());
    EXPECT_EQ(32u, legacy.size());
    EXPECT_TRUE(legacy.isSet(0));
    EXPECT_TRUE(legacy.isSet(31));

    status->dwFixedStructureLength = 40;
    CacheDisabledMap extended(status);
    EXPECT_EQ(8u, extended.length());
    EXPECT_EQ(64u, extended.size());
    EXPECT_FALSE(extended.isSet(0));
    EXPECT_TRUE(extended.isSet(63));
}

TEST(DriveMapTemplates, SurfaceStatusArraysChooseTheirLayoutEach)
{
    Common::copy_ptr<_SURFACE_STATUS> surface;
    unsigned char* bytes = bytesOf(surface);
    surface->dwFixedStructureLength = 1400;
    surface->wMaximumLogicalDevicesSupported = 16;
    surface->dwOffsetToExtendedSurfaceAnalysisPassTime = 5000;
    bytes[5000 + 4 * 15] = 0x2A;  // pass time of logical drive 15
    bytes[398 + 4 * 31] = 0x07;   // pass count of logical drive 31, primary array

    LogicalDriveDWordArrayTemplate2<Common::copy_ptr<_SURFACE_STATUS>, 270ul, 128ul, 1398ul, 4ul> passTime(surface);
    LogicalDriveDWordArrayTemplate2<Common::copy_ptr<_SURFACE_STATUS>, 398ul, 128ul, 1402ul, 4ul> passCount(surface);
    EXPECT_EQ(4u, passTime.offsetWidth());
    EXPECT_EQ(16u, passTime.size());
    EXPECT_EQ(0x2Au, passTime.element(15));
    EXPECT_EQ(0u, passCount.offsetWidth());
    EXPECT_EQ(32u, passCount.size());
    EXPECT_EQ(7u, passCount.element(31));
    EXPECT_EQ(0u, passCount.element(32));

    // Two widths: 4-byte elements in the primary region, 8-byte ones extended.
    surface->dwFixedStructureLength = 2000;
    surface->dwOffsetToExtendedInconsistentBlock = 6000;
    bytes[6000 + 8 * 15 + 4] = 0x01;  // element 15 = 1 << 32
    using InconsistentBlocks =
        LogicalDriveDWordQWordArrayTemplate2<Common::copy_ptr<_SURFACE_STATUS>, 1262ul, 128ul, 1414ul, 4ul>;
    InconsistentBlocks blocks(surface);
    EXPECT_EQ(128u, blocks.length());
    EXPECT_EQ(16u, blocks.size());
    EXPECT_EQ(8u, blocks.elementWidth());
    EXPECT_EQ(0x100000000ull, blocks.element(15));
    surface->dwFixedStructureLength = 1000;
    InconsistentBlocks primary(surface);
    EXPECT_EQ(128u, primary.length());
    EXPECT_EQ(32u, primary.size());
}

TEST(DriveMapTemplates, EraseStateArraysAreEmptyWithoutTheExtendedLayout)
{
    Common::copy_ptr<_ERASE_STATE> erase;
    erase->wMaximumPhysicalDevicesSupported = 3;
    erase->wOffsetToPhysicalDriveEraseState = 100;
    put16(bytesOf(erase) + 100 + 2 * 2, 0x1234);
    PhysicalDriveWordArrayTemplate1<Common::copy_ptr<_ERASE_STATE>, 0ul, 4ul> none(erase);
    EXPECT_EQ(0u, none.size());

    erase->dwFixedStructureLength = 22;
    PhysicalDriveWordArrayTemplate1<Common::copy_ptr<_ERASE_STATE>, 0ul, 4ul> states(erase);
    EXPECT_EQ(3u, states.size());
    EXPECT_EQ(0x1234u, states.element(2));
}

using MaintenanceFlags =
    PhysicalDriveByteArrayTemplate2<Common::copy_ptr<_MAINTENANCE_OPERATION>, 8ul, 256ul, 264ul, 2ul>;

TEST(DriveMapTemplates, MaintenanceFlagsWriteBack)
{
    // 100 units, no extended region: 100 flags at byte 8.
    Common::copy_ptr<_MAINTENANCE_OPERATION> operation;
    std::memset(bytesOf(operation) + 8, 0x11, 256);
    MaintenanceFlags flags(operation, Units(0, 100));
    EXPECT_EQ(100u, flags.size());
    Common::copy_ptr<_MAINTENANCE_OPERATION> before(operation);
    flags.WriteToPreProcess(bytesOf(operation));
    EXPECT_EQ(0, std::memcmp(before.get(), operation.get(), sizeof(_MAINTENANCE_OPERATION)));
    flags.data()[99] = 0x5A;
    EXPECT_TRUE(flags.WriteTo(operation));
    EXPECT_EQ(0x5A, bytesOf(operation)[8 + 99]);
    EXPECT_EQ(0x11, bytesOf(operation)[8 + 100]);

    // 200 units and an extended region at 600 of a buffer grown to 1024 bytes.
    Common::copy_ptr<_MAINTENANCE_OPERATION> large(1024);
    unsigned char* bytes = bytesOf(large);
    std::memset(bytes + 8, 0x11, 256);
    large->wOffsetToExtendedMaintenanceFlags = 600;
    bytes[600 + 199] = 0x33;
    MaintenanceFlags extended(large, Units(0, 200));
    EXPECT_EQ(200u, extended.size());
    EXPECT_EQ(0x33u, extended.element(199));
    extended.data()[0] = 0x44;
    EXPECT_TRUE(extended.WriteTo(large));
    EXPECT_EQ(std::vector<unsigned char>(256, 0), std::vector<unsigned char>(bytes + 8, bytes + 8 + 256));
    EXPECT_EQ(0x44, bytes[600]);
    EXPECT_EQ(0x33, bytes[799]);

    // The same extended region in a buffer too short for it: nothing is read
    // from, or written past, the buffer.
    Common::copy_ptr<_MAINTENANCE_OPERATION> shortBuffer;
    shortBuffer->wOffsetToExtendedMaintenanceFlags = 600;
    MaintenanceFlags outside(shortBuffer, Units(0, 200));
    EXPECT_FALSE(outside.regionInBuffer());
    EXPECT_EQ(0u, outside.size());
    EXPECT_FALSE(outside.WriteTo(shortBuffer));
}

}  // namespace
