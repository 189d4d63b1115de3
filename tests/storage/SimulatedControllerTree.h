#pragma once

// A controller behind the RAID driver's node on a simulated platform, with
// arrays and logical drives built below it; every logical drive is a
// simulated disk of 512-byte blocks that the driver reaches at the drive's
// own address. The controller commands it received are listed in order.

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BootRecordImages.h"
#include "LogicalTree.h"
#include "command/block/LogicalIOCommand.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace StorageTest {

using namespace LogicalTree;
using Bytes = std::vector<std::uint8_t>;
using Trace = std::vector<std::string>;
using Schema::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AR = Interface::StorageMod::Array;

// One controller command as the simulated controller received it.
struct Sent {
    bool write;
    std::uint8_t opcode;
    std::uint16_t driveIndex;
    std::uint32_t parameter;
    Bytes dataOut;
};

inline constexpr std::uint64_t DISK_BLOCKS = 0x100000; // the simulated disks' size


// A controller behind the RAID driver's node on a simulated platform, with
// arrays and logical drives below it; each logical drive is a simulated disk
// of 512-byte blocks reached through the same node at its own address.
class SimulatedControllerTree : public ::testing::Test {
protected:
    SimulatedControllerTree()
    {
        driver->SetController(bmic);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        controller = DevicePtr(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, 32, 128, "5"));
        root->receive(controller);
        _LOGICAL_DRIVE_CONFIG config{};
        config.dwSignature = 0xCAFE;
        config.wAssignedDrives = 3;
        config.wBlockSize = 512;
        configImage.assign(reinterpret_cast<std::uint8_t*>(&config),
                           reinterpret_cast<std::uint8_t*>(&config) + sizeof config);
        bmic->SetReadData(0x50, configImage);
    }

    DevicePtr array(unsigned short number, bool cache = false)
    {
        DevicePtr const created(newArray(number, {number}, {}));
        if (cache) {
            put(created, AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE);
        }
        controller->receive(created);
        return created;
    }

    DevicePtr drive(DevicePtr const& parent, unsigned short number, std::uint64_t offset,
                    char const* status = LD::ATTR_VALUE_STATUS_OK)
    {
        Sim::Lun const lun = {static_cast<std::uint8_t>(number + 1), 0, 0, 0x40, 0, 0, 0, 0};
        auto disk = std::make_shared<Sim::ScsiDisk>("SIMVEND", "LOGICAL VOLUME", DISK_BLOCKS);
        driver->Targets().Add(lun, disk);
        disks[number] = disk;
        char address[32];
        std::snprintf(address, sizeof address, "CISS:%02X00004000000000", number + 1);
        DevicePtr const created(new LogicalDrive(
            number,
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, address, "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"})));
        put(created, LD::ATTR_NAME_DATA_OFFSET, std::to_string(offset));
        put(created, LD::ATTR_NAME_STATUS, status);
        put(created, LD::ATTR_NAME_BLOCK_SIZE, "512");
        put(created, LD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(DISK_BLOCKS));
        parent->receive(created);
        return created;
    }

    // Writes a block of the drive's disk through the drive itself.
    void writeBlock(DevicePtr const& device, std::uint64_t lba, Bytes block)
    {
        LogicalIOCommand write(true, block.data(), static_cast<unsigned int>(block.size()), 512, lba);
        ASSERT_TRUE(write(LogicalTree::drive(device)));
    }

    Bytes diskBlock(unsigned short number, std::uint64_t lba) const { return disks.at(number)->Block(lba); }

    // The controller commands received, in order.
    std::vector<Sent> sent() const
    {
        std::vector<Sent> found;
        for (Sim::ScsiCommand const& command : bmic->Commands()) {
            Bytes const& cdb = command.cdb;
            if (cdb.size() == 10 && (cdb[0] == 0x26 || cdb[0] == 0x27)) {
                found.push_back({cdb[0] == 0x27, cdb[6], static_cast<std::uint16_t>(cdb[1] | cdb[9] << 8),
                                 std::uint32_t(cdb[2]) << 24 | std::uint32_t(cdb[3]) << 16 |
                                     std::uint32_t(cdb[4]) << 8 | cdb[5],
                                 command.dataOut});
            }
        }
        return found;
    }

    // "R50:1" for a read of opcode 50h about drive 1, "WC0:1/30007" for a
    // write with its CDB parameter, in order.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        for (Sent const& s : sent()) {
            char line[40];
            if (s.parameter != 0) {
                std::snprintf(line, sizeof line, "%c%02X:%u/%X", s.write ? 'W' : 'R', s.opcode, s.driveIndex,
                              s.parameter);
            } else {
                std::snprintf(line, sizeof line, "%c%02X:%u", s.write ? 'W' : 'R', s.opcode, s.driveIndex);
            }
            lines.push_back(line);
        }
        return lines;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    std::map<unsigned short, std::shared_ptr<Sim::ScsiDisk>> disks;
    Bytes configImage;
    DevicePtr root = newRoot();
    DevicePtr controller;
};


} // namespace StorageTest
