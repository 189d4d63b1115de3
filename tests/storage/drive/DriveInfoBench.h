#pragma once

// A drive behind a simulated array controller, visited by the physical
// drive information read: its identify answer, its own SCSI target and
// seeded attributes, and what a visit changed.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "DriveInfoTestSupport.h"
#include "storage/DriveReaderBench.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"

namespace StorageTest::DriveInfo {

constexpr std::uint16_t DRIVE = 3;

inline Attributes with(Attributes base, Attributes const& more)
{
    for (auto const& [name, value] : more) {
        base[name] = value;
    }
    return base;
}

struct DriveInfoBench : DriveReaderBench {
    using OperationPtr = ControllerDiscoveryBench::OperationPtr;

    // The drive number and type driveWith places.
    std::uint16_t number = DRIVE;
    Schema::PhysicalDrive::EnDriveType driveType = Schema::PhysicalDrive::DRIVE_TYPE_DATA;

    // A drive answered by `identify` (or failing it when empty), its own
    // logs answered by `target`, with the attributes seeded.
    DrivePtr driveWith(Identify const* identify, std::shared_ptr<Sim::ScsiTarget> target = nullptr,
                       Attributes const& seeded = {}, DevicePtr const& parent = DevicePtr())
    {
        if (identify != nullptr) {
            controller->SetAnswer(Sim::IdentifyPhysicalDriveKey(number), identify->bytes());
        } else {
            controller->FailAnswer(Sim::IdentifyPhysicalDriveKey(number));
        }
        DrivePtr const drive = addDrive(number, std::move(target), "", "", parent, driveType);
        for (auto const& [name, value] : seeded) {
            drive->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
        return drive;
    }

    // The visit's changes to the drive; the result must be success.
    Attributes read(DrivePtr const& drive)
    {
        Attributes const before = attributesOf(*drive);
        Core::OperationReturn const result = drive->perform(OperationPtr(new Operations::ReadPhysicalDriveInfo()));
        EXPECT_TRUE(static_cast<bool>(result));
        return changes(before, attributesOf(*drive));
    }
};

// A healthy SAS disk: present, 1000 blocks of 512 bytes, its identity set,
// not stamped (so no monitoring counters are read).
inline Identify healthyDisk()
{
    Identify identify;
    identify.deviceFlags = 0x01;
    identify.totalBlocks = 1000;
    identify.model = "SIMVEND SIMDISK";
    identify.serial = "SN0001";
    identify.firmware = "F100";
    identify.port = "1I";
    identify.box = 1;
    identify.bay = 5;
    return identify;
}

using BenchSetup = std::function<void(DriveInfoBench&)>;

// Every attribute of the drive after one visit (drive answered by
// `target`, bench prepared by `setup`, attributes seeded).
inline Attributes visited(Identify const& identify, BenchSetup const& setup = {}, Attributes const& seeded = {},
                          std::shared_ptr<Sim::ScsiTarget> target = nullptr)
{
    DriveInfoBench bench;
    if (setup) {
        setup(bench);
    }
    auto const drive = bench.driveWith(&identify, std::move(target), seeded);
    bench.read(drive);
    return attributesOf(*drive);
}

// A change to the healthy disk and every attribute it makes differ from the
// healthy disk's visit; earlier values seeded where a visit must keep them.
struct HealthyDiskCase {
    char const* what;
    std::function<void(Identify&)> change;
    Attributes expected;  // what differs from the healthy disk's visit
    BenchSetup setup = {};
    Attributes seeded = {};
    std::function<std::shared_ptr<Sim::ScsiTarget>()> target = {};
};

// Runs each case against the healthy disk's visit; `common` prepares every
// case's bench but not the healthy disk's.
inline void checkAgainstHealthyDisk(std::vector<HealthyDiskCase> const& cases, BenchSetup const& common = {})
{
    Attributes const healthy = visited(healthyDisk());
    for (HealthyDiskCase const& c : cases) {
        Identify identify = healthyDisk();
        if (c.change) {
            c.change(identify);
        }
        BenchSetup const both = [&](DriveInfoBench& bench) {
            if (common) {
                common(bench);
            }
            if (c.setup) {
                c.setup(bench);
            }
        };
        EXPECT_EQ(changes(healthy, visited(identify, both, c.seeded, c.target ? c.target() : nullptr)), c.expected)
            << c.what;
    }
}

// A bench setup giving the controller these attributes.
inline BenchSetup controllerHas(std::vector<std::pair<char const*, char const*>> attributes)
{
    return [attributes](DriveInfoBench& bench) {
        for (auto const& attribute : attributes) {
            bench.controllerHas(attribute.first, attribute.second);
        }
    };
}

inline BenchSetup controllerHas(char const* name, char const* value)
{
    return controllerHas({{name, value}});
}

} // namespace StorageTest::DriveInfo
