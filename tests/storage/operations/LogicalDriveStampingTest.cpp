#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "storage/BootRecordImages.h"
#include "storage/LogicalTree.h"
#include "command/ControllerFixture.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace LogicalDriveStampingTest {

namespace {

using Schema::LogicalDrive;
using namespace LogicalTree;
using CommandTest::ControllerDevice;
using StorageTest::mbr;
using Bytes = std::vector<std::uint8_t>;
using Config = Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>;
namespace AC = Interface::StorageMod::ArrayController;

// A RAID 0 configuration over `drives` physical drives 0, 1, ... of
// `blocks` blocks with a 16-block stripe.
Config raid0(unsigned drives, std::uint64_t blocks)
{
    Config config;
    for (unsigned i = 0; i < drives; ++i) {
        config->pbBigDriveAssignmentMap[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    config->wFaultToleranceMode = 0;
    config->wDistributionBlocks = 16;
    config->logicalDriveParamTable.wMaxCylinders = 0xFFFF;
    config->qwBigBlocksInLogicalDrive = blocks;
    return config;
}

TEST(LogicalDriveStamping, PhysicalDrivesBeyondTwoTebibytes)
{
    ControllerDevice controller;
    struct Case {
        char const* what;
        Config config;
        bool required;
    };
    Config raid1e = raid0(3, 1ULL << 40);
    raid1e->wFaultToleranceMode = 7; // no level, no data drives
    Config raid50 = raid0(7, 1ULL << 40);
    raid50->wFaultToleranceMode = 3;
    raid50->bDataDistributionMode = 7;
    raid50->bNumberOfParityGroups = 2;
    Config offset = raid0(2, 1000);
    offset->qwExtendedOffsetToData = 0x100000000ULL;
    Config noStripe = raid0(2, 1ULL << 40);
    noStripe->wDistributionBlocks = 0;
    Config geometry = raid0(1, 1ULL << 40);
    geometry->logicalDriveParamTable.wMaxCylinders = 65000;
    geometry->logicalDriveParamTable.bMaxHeads = 255;
    geometry->logicalDriveParamTable.bSectorsPerTrack = 255;
    Case const cases[] = {
        {"1000 blocks over 2 drives: 504 per drive", raid0(2, 1000), false},
        {"one drive of 2^32 - 1 blocks", raid0(1, 0xFFFFFFFFULL), false},
        {"one drive of 2^32 blocks", raid0(1, 0x100000000ULL), true},
        {"2^33 - 32 blocks over 2 drives: 2^32 - 16 per drive", raid0(2, (1ULL << 33) - 32), false},
        {"2^33 blocks over 2 drives: 2^32 per drive", raid0(2, 1ULL << 33), true},
        {"2^33 + 16 blocks over 2 drives", raid0(2, (1ULL << 33) + 16), true},
        {"no data drives", raid1e, false},
        {"RAID 50 whose drives do not divide by the groups", raid50, false},
        {"data offset beyond 32 bits", offset, true},
        {"no stripe size", noStripe, false},
        {"size from the geometry table, not the block count", geometry, false},
        {"the largest size", raid0(1, ~0ULL), true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.required, LogicalDrive::isGreaterThan2TiBPDDriveRequired(controller, c.config)) << c.what;
    }
    EXPECT_TRUE(controller.sent.empty());
}

TEST(LogicalDriveStamping, StampTakesTheFirstRuleThatHolds)
{
    struct Case {
        char const* what;
        char const* controllerFlag; // set true on the controller
        void (*adjust)(_LOGICAL_DRIVE_CONFIG&);
        unsigned spares;
        std::uint8_t version;
    };
    auto none = [](_LOGICAL_DRIVE_CONFIG&) {};
    Case const cases[] = {
        {"write cache policy", AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT,
         [](_LOGICAL_DRIVE_CONFIG& c) { c.bLUCacheWritePolicy = 3; }, 2, 20},
        {"cache line", AC::ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED, none, 0, 19},
        {"NVMe configuration", AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION, none, 0, 18},
        {"4K RAID", AC::ATTR_NAME_4K_RAID_SUPPORTED, none, 0, 17},
        {"write policy 3", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bLUCacheWritePolicy = 3; }, 0, 16},
        {"align exponent", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bTVKScratchPadVolumeAlignExponent = 1; }, 0, 15},
        {"encryption", AC::ATTR_NAME_ENCRYPTION_SUPPORTED, none, 0, 15},
        {"more unit flags 08h", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bMoreUnitFlags = 0x09; }, 0, 14},
        {"more unit flags 01h", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bMoreUnitFlags = 0x01; }, 0, 13},
        {"property 04h", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bTVKScratchPadLogicalDriveProperty = 0x04; }, 0, 13},
        {"property 02h", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bTVKScratchPadLogicalDriveProperty = 0x02; }, 0, 11},
        {"fast parity", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.bFastParityInitialization = 0x01; }, 0, 11},
        {"beyond 2 TiB per drive", nullptr,
         [](_LOGICAL_DRIVE_CONFIG& c) {
             c.qwExtendedOffsetToData = 1ULL << 32;
             c.pbBigDriveAssignmentMap[0] = 0x01;
         },
         0, 10},
        {"size beyond 32 bits", nullptr,
         [](_LOGICAL_DRIVE_CONFIG& c) {
             c.qwBigBlocksInLogicalDrive = (1ULL << 33) - 32;
             c.pbBigDriveAssignmentMap[0] = 0x03;
         },
         0, 9},
        {"32 sectors, largest cylinder count", nullptr,
         [](_LOGICAL_DRIVE_CONFIG& c) { c.logicalDriveParamTable.bSectorsPerTrack = 32; }, 0, 8},
        {"two spares", nullptr, none, 2, 7},
        {"one spare and a size", nullptr, none, 1, 5},
        {"one spare and no size", nullptr, [](_LOGICAL_DRIVE_CONFIG& c) { c.qwBigBlocksInLogicalDrive = 0; }, 1, 4},
    };
    ControllerDevice bmic;
    for (Case const& c : cases) {
        DevicePtr const root = newRoot();
        DevicePtr const controller = addController(root);
        if (c.controllerFlag != nullptr) {
            std::string const stem = std::string(c.controllerFlag).substr(std::strlen("ATTR_NAME_"));
            put(controller, c.controllerFlag, "ATTR_VALUE_" + stem + "_TRUE");
        }
        Config config = raid0(0, 1000);
        config->bTVKScratchPadGUIMajorVer = 7;
        config->bTVKScratchPadGUIMinorVer = 7;
        config->bTVKScratchPadGUIOptions = 0xFF;
        config->pbBigSpareAssignmentMap[15] = c.spares >= 1 ? 0x80 : 0;
        config->pbBigSpareAssignmentMap[3] = c.spares >= 2 ? 0x10 : 0;
        c.adjust(*config);
        LogicalDrive::Stamp(controller, bmic, config);
        EXPECT_EQ(c.version, +config->bTVKScratchPadConfigModMajorVer) << c.what;
        EXPECT_EQ(0, +config->bTVKScratchPadGUIMajorVer);
        EXPECT_EQ(0, +config->bTVKScratchPadGUIMinorVer);
        EXPECT_EQ(8, +config->bTVKScratchPadGUIOptions);
    }
}

TEST(LogicalDriveStamping, StampReadsTheExtendedSpareMapWithinTheConfiguration)
{
    ControllerDevice large(64, 512);
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    Config config = raid0(0, 0);
    config->pbBigSpareAssignmentMap[0] = 0x03; // the big map is not the one read
    config->wOffsetToExtendedSpareAssignmentMap = 400;
    config->wOffsetToExtendedDriveAssignmentMap = 1000; // runs past the structure
    LogicalDrive::Stamp(controller, large, config);
    EXPECT_EQ(4, +config->bTVKScratchPadConfigModMajorVer);
    config->pbBigSpareAssignmentMap[0] = 0;
    reinterpret_cast<unsigned char*>(config.get())[400 + 63] = 0x81;
    LogicalDrive::Stamp(controller, large, config);
    EXPECT_EQ(7, +config->bTVKScratchPadConfigModMajorVer);
}

TEST(LogicalDriveStamping, SetDataOffset)
{
    DevicePtr const root = newRoot();
    DevicePtr const controller = addController(root);
    DevicePtr const device = addDrive(addArray(controller, 0, {0}), 1);
    Config config;
    config->qwExtendedOffsetToData = 77;

    EXPECT_TRUE(LogicalDrive::SetDataOffset(*device, config, 0xFFFFFFFEULL));
    EXPECT_EQ(0xFFFFFFFEu, +config->dwDataOffset);
    EXPECT_EQ(77u, +config->qwExtendedOffsetToData);
    // Without the capability an offset beyond 32 bits cannot be stored.
    EXPECT_FALSE(LogicalDrive::SetDataOffset(*device, config, 0x100000000ULL));
    EXPECT_EQ(0xFFFFFFFEu, +config->dwDataOffset);
    EXPECT_EQ(77u, +config->qwExtendedOffsetToData);

    put(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
        AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    EXPECT_TRUE(LogicalDrive::SetDataOffset(*device, config, 0x100000000ULL));
    EXPECT_EQ(0xFFFFFFFFu, +config->dwDataOffset);
    EXPECT_EQ(0x100000000ULL, +config->qwExtendedOffsetToData);

    // Read back as the information operations read it.
    std::uint64_t offset = 0;
    std::uint64_t blocks = 0;
    LogicalDrive::ReadDataOffsetAndBlocksPerDrive(*device, config, offset, blocks);
    EXPECT_EQ(0x100000000ULL, offset);
}

Config withBlockSize(std::uint16_t blockSize, std::uint32_t signature = 0)
{
    Config config;
    config->wBlockSize = blockSize;
    config->dwSignature = signature;
    return config;
}

TEST(LogicalDriveBootBlocks, ZeroMBRThroughTheController)
{
    for (std::uint16_t blockSize : {512, 4096}) {
        ControllerDevice device;
        device.controller().SetReadData(0x20, mbr(blockSize));
        EXPECT_TRUE(LogicalDrive::ZeroMBR(device, 0x102, withBlockSize(blockSize)));
        auto const calls = device.Calls();
        ASSERT_EQ(2u, calls.size()) << blockSize;
        EXPECT_EQ(Bytes({0x26, 0x02, 0, 0, 0, 0, 0x20, 0x00, 0x01, 0x01}), calls[0].cdb);
        EXPECT_EQ(Bytes({0x27, 0x02, 0, 0, 0, 0, 0x30, 0x00, 0x01, 0x01}), calls[1].cdb);
        EXPECT_EQ(Bytes(blockSize, 0), calls[1].dataOut);
    }
}

TEST(LogicalDriveBootBlocks, ZeroMBRRefusals)
{
    ControllerDevice device;
    // Only 512 and 4096-byte blocks.
    EXPECT_TRUE(LogicalDrive::ZeroMBR(device, 1, withBlockSize(520)));
    EXPECT_TRUE(device.Calls().empty());
    // A block that is not a master boot record is left alone.
    Bytes notMBR = mbr(512);
    notMBR[462] = 0x33; // second partition entry's status
    device.controller().SetReadData(0x20, notMBR);
    EXPECT_TRUE(LogicalDrive::ZeroMBR(device, 1, withBlockSize(512)));
    EXPECT_EQ(1u, device.Calls().size());
    // A failed read writes nothing and is reported, without retries.
    device.ClearCalls();
    device.FailNextWithSense(1, 0x02, 0x04, 0x01);
    EXPECT_FALSE(LogicalDrive::ZeroMBR(device, 1, withBlockSize(512)));
    EXPECT_EQ(1u, device.Calls().size());
    EXPECT_TRUE(device.platform().Sleeps().empty());
}

TEST(LogicalDriveBootBlocks, SetMBRSignatureIfZero)
{
    for (std::uint16_t blockSize : {512, 4096}) {
        ControllerDevice device;
        device.controller().SetReadData(0x20, mbr(blockSize));
        EXPECT_TRUE(LogicalDrive::SetMBRSignatureIfZero(device, 3, false, withBlockSize(blockSize, 0x12345678)));
        auto const calls = device.Calls();
        ASSERT_EQ(2u, calls.size());
        EXPECT_EQ(1, calls[0].transferLength());
        EXPECT_EQ(1, calls[1].transferLength());
        EXPECT_EQ(mbr(blockSize, 0x12345678), calls[1].dataOut);
    }

    // With the whole-buffer flag the transfer length is the buffer's.
    ControllerDevice whole;
    whole.controller().SetReadData(0x20, mbr(512));
    EXPECT_TRUE(LogicalDrive::SetMBRSignatureIfZero(whole, 3, true, withBlockSize(512, 0x12345678)));
    ASSERT_EQ(2u, whole.Calls().size());
    EXPECT_EQ(512, whole.Calls()[1].transferLength());

    // A record that has a signature, or no record at all, is not written.
    ControllerDevice signed_;
    signed_.controller().SetReadData(0x20, mbr(512, 0x00000001));
    EXPECT_TRUE(LogicalDrive::SetMBRSignatureIfZero(signed_, 3, false, withBlockSize(512, 0x12345678)));
    EXPECT_EQ(1u, signed_.Calls().size());
    Bytes empty(512, 0);
    signed_.controller().SetReadData(0x20, empty);
    EXPECT_TRUE(LogicalDrive::SetMBRSignatureIfZero(signed_, 3, false, withBlockSize(512, 0x12345678)));
    EXPECT_EQ(2u, signed_.Calls().size());
}

} // namespace

}  // namespace LogicalDriveStampingTest
