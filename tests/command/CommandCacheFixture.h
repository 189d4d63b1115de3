#pragma once

// A simulated platform for the command cache and the senders: a RAID
// controller behind the RAID driver's node with two drives behind it, and
// two plain disks on sg nodes of another adapter; the cache is switched on
// for the controller and reset when the test ends. Read requests own their
// buffers.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/cache/CommandCache.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/targets/ScsiTarget.h"
#include "sysmod/CommandTestSupport.h"

namespace CommandTest {

inline std::string DeviceInfoWithBase(const std::string& baseID, const Target& target)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(DeviceInfo(target), fields);
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = baseID;
    return Core::SysMod::toDeviceInfo(fields);
}

// A controller read of `length` bytes into a buffer of its own.
struct BmicRead {
    BmicRead(std::uint8_t opcode, std::uint32_t length) : data(length, 0xEE)
    {
        request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        request.opcode = opcode;
        request.data = data.data();
        request.dataLength = length;
        request.sense = sense;
        request.senseLength = sizeof sense;
    }
    BmicRead(const BmicRead&) = delete;
    BmicRead& operator=(const BmicRead&) = delete;

    std::vector<std::uint8_t> data;
    std::uint8_t sense[32] = {};
    Interface::SysMod::Command::BMICRequest request;
};

// A SCSI read of `length` bytes to `handle` through the cache.
struct ScsiRead {
    ScsiRead(std::string handle_, std::initializer_list<std::uint8_t> cdb_, std::uint32_t length)
        : handle(std::move(handle_)), cdb(cdb_), data(length, 0xEE)
    {
        request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        request.cdb = cdb.data();
        request.cdbLength = static_cast<std::uint8_t>(cdb.size());
        request.data = data.data();
        request.dataLength = length;
        request.sense = sense;
        request.senseLength = sizeof sense;
    }
    ScsiRead(const ScsiRead&) = delete;
    ScsiRead& operator=(const ScsiRead&) = delete;

    bool Send(bool passThrough, bool noCache) { return ProcessSCSICommand(handle, request, passThrough, noCache); }

    std::string handle;
    std::vector<std::uint8_t> cdb;
    std::vector<std::uint8_t> data;
    std::uint8_t sense[32] = {};
    Interface::SysMod::Command::SCSIRequest request;
};

class CacheFixture : public ::testing::Test {
protected:
    CacheFixture()
    {
        ResetCache();
        driver->SetController(controller);
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 0x40, 0}, drive);
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 0x41, 0}, secondDrive);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        Sim::Attach(*firstDiskNode, firstDisk);
        Sim::Attach(*secondDiskNode, secondDisk);
        sim.AddDeviceNode("/dev/sg1", firstDiskNode);
        sim.AddDeviceNode("/dev/sg2", secondDiskNode);
    }
    ~CacheFixture() override { ResetCache(); }

    // The cache back to its state at process start.
    static void ResetCache()
    {
        SetCommandCacheState(false);
        SetStateForEveryDevice(false);
        ClearModRootCache();
    }
    // The switch on and an enabled state for the handle's unique key.
    static void EnableCacheFor(const std::string& handle)
    {
        SetCommandCacheState(true);
        SetDefaultCacheFlag(true);
        InsertCacheState(handle);
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::BmicController> controller = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::ScsiDisk> drive = std::make_shared<Sim::ScsiDisk>("SIMVEND", "FIRST");
    std::shared_ptr<Sim::ScsiDisk> secondDrive = std::make_shared<Sim::ScsiDisk>("SIMVEND", "SECOND");
    std::shared_ptr<Sim::ScsiDisk> firstDisk = std::make_shared<Sim::ScsiDisk>("SIMVEND", "FIRST");
    std::shared_ptr<Sim::ScsiDisk> secondDisk = std::make_shared<Sim::ScsiDisk>("SIMVEND", "SECOND");
    std::shared_ptr<Sim::ScsiDevice> firstDiskNode = std::make_shared<Sim::ScsiDevice>();
    std::shared_ptr<Sim::ScsiDevice> secondDiskNode = std::make_shared<Sim::ScsiDevice>();

    const std::string controllerHandle =
        DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    const std::string driveHandle =
        DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000004000", "CISS:0000000000000000", "PHYSICAL_DRIVE"});
    const std::string secondDriveHandle =
        DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000004100", "CISS:0000000000000000", "PHYSICAL_DRIVE"});
    const std::string firstDiskHandle =
        DeviceInfoWithBase("/sys/devices/pci0000:00/0000:00:02.0", {"/dev/sg1", 5, "SCSI:0:0:0", "", "PHYSICAL_DRIVE"});
    const std::string secondDiskHandle =
        DeviceInfoWithBase("/sys/devices/pci0000:00/0000:00:02.0", {"/dev/sg2", 5, "SCSI:0:1:0", "", "PHYSICAL_DRIVE"});
};

}  // namespace CommandTest
