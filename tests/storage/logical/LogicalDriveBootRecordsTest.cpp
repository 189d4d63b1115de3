#include <gtest/gtest.h>

#include <string>

#include "storage/SimulatedControllerTree.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace LogicalDriveBootRecordsTest {

namespace {

using Schema::LogicalDrive;
using namespace StorageTest;
using LogicalTree::put;  // the tree's, also where TypedDevice.h's is in view
namespace LD = Interface::StorageMod::LogicalDrive;

class LogicalDriveBootRecords : public SimulatedControllerTree {};

TEST_F(LogicalDriveBootRecords, BootRecordsOfADriveThroughItsOwnDevice)
{
    DevicePtr const a = array(0);
    DevicePtr const one = drive(a, 1, 0);
    LogicalDrive& ld = LogicalTree::drive(one);
    EXPECT_FALSE(LogicalDrive::HasMBR(ld));
    writeBlock(one, 0, mbr());
    EXPECT_TRUE(LogicalDrive::HasMBR(ld));
    EXPECT_TRUE(LogicalDrive::DeleteMBR(ld));
    EXPECT_FALSE(LogicalDrive::HasMBR(ld));
    EXPECT_TRUE(LogicalDrive::RestoreMBR(ld));
    EXPECT_EQ(mbr(), diskBlock(1, 0));
    // Without a block size nothing is read.
    one->Clear(std::string(LD::ATTR_NAME_BLOCK_SIZE));
    EXPECT_FALSE(LogicalDrive::HasMBR(ld));

    // The GPT headers of drive 1 below the controller are zeroed.
    put(one, LD::ATTR_NAME_BLOCK_SIZE, "512");
    writeBlock(one, 1, gptHeader(512, 1, 5000));
    writeBlock(one, 5000, gptHeader(512, 5000, 1));
    EXPECT_TRUE(LogicalDrive::ZeroGPT(controller, 1, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>()));
    EXPECT_EQ(Bytes(512, 0), diskBlock(1, 1));
    EXPECT_EQ(Bytes(512, 0), diskBlock(1, 5000));
    EXPECT_TRUE(LogicalDrive::ZeroGPT(controller, 9, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>())); // no such drive
    EXPECT_TRUE(trace().empty());
}

} // namespace

}  // namespace LogicalDriveBootRecordsTest
