#pragma once

// A drive behind a simulated array controller, visited by the physical
// drive information read: its identify answer, its own SCSI target and
// seeded attributes, and what a visit changed.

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

    // The drive number driveWith places.
    std::uint16_t number = DRIVE;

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
        DrivePtr const drive = addDrive(number, std::move(target), "", "", parent);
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

} // namespace StorageTest::DriveInfo
