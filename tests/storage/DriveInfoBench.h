#pragma once

// A drive behind a simulated array controller, visited by the physical
// drive information read: its identify answer, its own SCSI target and
// seeded attributes, and what a visit changed.

#include <functional>
#include <memory>

#include "DriveInfoTestSupport.h"
#include "DriveReaderBench.h"
#include "storage/ReadPhysicalDriveInfo.h"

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

} // namespace StorageTest::DriveInfo
