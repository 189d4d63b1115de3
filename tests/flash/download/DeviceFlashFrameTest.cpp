// What the device flash operations share: the platform's maximum transfer
// size, and capability trees that are built anew for each call and read
// the same (each tree written out whole).

#include <gtest/gtest.h>

#include <string>

#include "flash/DeviceFlashFixture.h"
#include "flash/download/PlatformTransferSize.h"
#include "flash/drive/WriteFlashPhysicalDrive.h"
#include "flash/drive/WriteFlashTapeDrive.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"

namespace DeviceFlashFrameTest {

namespace {

using namespace FlashTest;

// The trees, written out whole.
std::string const TAPE_TREE =
    "Class: ATTR_NAME_SCSI_WRITE_BUFFER_ID  [MIN:  MAX: 255]\n"
    "   Instance:\t 0 (default)\n"
    "Class: ATTR_NAME_SCSI_WRITE_BUFFER_MODE \n"
    "   Instance: 4\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 258048]\n"
    "         Instance: \n"
    "   Instance: 5\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 258048]\n"
    "         Instance: \n"
    "   Instance: 6\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 258048]\n"
    "         Instance:\t 4096 (default)\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n"
    "   Instance: 7\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 258048]\n"
    "         Instance:\t 4096 (default)\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n"
    "   Instance: 14\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 258048]\n"
    "         Instance:\t 4096 (default)\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n"
    "   Instance: 239\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 258048]\n"
    "         Instance:\t 4096 (default)\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n";
std::string const SAS_DRIVE_TREE =
    "Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "   Instance: \n"
    "Class: ATTR_NAME_SCSI_WRITE_BUFFER_MODE \n"
    "   Instance: 5\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance: \n"
    "   Instance:\t 7 (default)\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n"
    "   Instance: 14\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n"
    "   Instance: 239\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n";
std::string const SATA_DRIVE_TREE = SAS_DRIVE_TREE +
    "Class: ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND \n"
    "   Instance: 3\n"
    "      Class: ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 130560]\n"
    "         Instance: \n"
    "   Instance: 7\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 130560]\n"
    "         Instance: \n"
    "   Instance: 14\n"
    "      Class: ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 130560]\n"
    "         Instance: \n"
    "   Instance: 239\n"
    "      Class: ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 130560]\n"
    "         Instance: \n";
std::string const NVME_BEHIND_RAID_TREE =
    "Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "   Instance: \n"
    "Class: ATTR_NAME_SCSI_WRITE_BUFFER_MODE \n"
    "   Instance:\t 239 (default)\n"
    "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 16777215]\n"
    "         Instance:\t 32768 (default)\n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
    "         Instance: \n";
std::string const NVME_ACTIONS =
    "Class: ATTR_NAME_NVME_FIRMWARE_COMMIT_ACTION \n"
    "   Instance:\t ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_NO_ACTIVATE (default)\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN: 4 MAX: 4294967292]\n"
    "         Instance: \n"
    "   Instance: ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_REPLACE_ACTIVATE_ON_RESET\n"
    "      Class: ATTR_NAME_BUFFER_ADDRESS \n"
    "         Instance: \n"
    "      Class: ATTR_NAME_BUFFER_SIZE  [MIN: 4 MAX: 4294967292]\n"
    "         Instance: \n"
    "   Instance: ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_ON_RESET\n"
    "   Instance: ATTR_VALUE_NVME_FIRMWARE_COMMIT_ACTION_ACTIVATE_WITHOUT_RESET\n"
    "Class: ATTR_NAME_NVME_FIRMWARE_SLOT \n";

class DeviceFlashFrame : public DeviceFlashFixture {
protected:
    // The tree of `operation` for `device`, asked twice: two distinct trees
    // that read the same.
    template <class Operation>
    std::string tree(DevicePtr const& device)
    {
        Operation operation;
        Common::shared_ptr<Core::Capability> const first = operation.getCapabilityPtr(device);
        Common::shared_ptr<Core::Capability> const second = operation.getCapabilityPtr(device);
        EXPECT_NE(first.get(), second.get());
        std::string const text = first->getCapsTree(0);
        EXPECT_EQ(second->getCapsTree(0), text);
        return text;
    }

    void setOnNvme(char const* name, char const* value)
    {
        if (value == nullptr) {
            nvmeDrive->Clear(name);
        } else {
            nvmeDrive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
    }
};

TEST_F(DeviceFlashFrame, PlatformMaximumFollowsTheControllersDriver)
{
    struct Case {
        char const* driver;  // nullptr: no driver name
        std::uint32_t maximum;
    };
    Case const cases[] = {
        {"aacraid", 258048}, {"archba.sys", 258048}, {"AACRAID", 16777215}, {"tlrix", 16777215}, {nullptr, 16777215},
    };
    // A drive the operating system exposes, placed below the controller: it
    // is never searched for one.
    std::string const sgInfo = CommandTest::DeviceInfo({"/dev/sg2", 5, "", "", "PHYSICAL_DRIVE"});
    DevicePtr const nonArray(new Schema::NonVelaArrayPhysicalDrive(sgInfo, sgInfo));
    controller->receive(nonArray);
    for (Case const& c : cases) {
        if (c.driver == nullptr) {
            controller->Clear(AC::ATTR_NAME_DRIVER_NAME);
        } else {
            set(AC::ATTR_NAME_DRIVER_NAME, c.driver);
        }
        char const* const name = c.driver ? c.driver : "(none)";
        EXPECT_EQ(Flash::getMaxPlatformTransferSize(tape), c.maximum) << name;
        EXPECT_EQ(Flash::getMaxPlatformTransferSize(sasDrive), c.maximum) << name;
        EXPECT_EQ(Flash::getMaxPlatformTransferSize(nonArray), 16777215u) << name;
        EXPECT_EQ(Flash::getMaxPlatformTransferSize(osDrive), 16777215u) << name;
    }
}

TEST_F(DeviceFlashFrame, TapeTree)
{
    set(AC::ATTR_NAME_DRIVER_NAME, "aacraid");
    EXPECT_EQ(tree<Operations::WriteFlashTapeDrive>(tape), TAPE_TREE);
}

TEST_F(DeviceFlashFrame, DriveTrees)
{
    EXPECT_EQ(tree<Operations::WriteFlashPhysicalDrive>(sasDrive), SAS_DRIVE_TREE);
    EXPECT_EQ(tree<Operations::WriteFlashPhysicalDrive>(sataDrive), SATA_DRIVE_TREE);
    sasDrive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(PD::ATTR_VALUE_PROTOCOL_NVME)));
    EXPECT_EQ(tree<Operations::WriteFlashPhysicalDrive>(sasDrive), NVME_BEHIND_RAID_TREE);
}

TEST_F(DeviceFlashFrame, NvmeTrees)
{
    struct Case {
        char const* name;
        char const* count;
        char const* slot1ReadOnly;
        std::string slots;
    };
    Case const cases[] = {
        {"nothing reported", nullptr, nullptr, "   Instance:\t 1 (default)\n"},
        {"one read-only slot", "1", NVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_TRUE, "   Instance:\t 1 (default)\n"},
        {"four, slot 1 read-only", "4", NVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_TRUE, "   Instance:\t 2 (default)\n   Instance: 3\n   Instance: 4\n"},
        {"none", "0", NVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_FALSE, ""},
    };
    for (Case const& c : cases) {
        setOnNvme(NVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT, c.count);
        setOnNvme(NVAPD::ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY, c.slot1ReadOnly);
        EXPECT_EQ(tree<Operations::WriteFlashPhysicalDrive>(nvmeDrive), NVME_ACTIONS + c.slots) << c.name;
    }
}

}  // namespace

}  // namespace DeviceFlashFrameTest
