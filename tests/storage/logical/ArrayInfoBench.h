#pragma once

// The array information read on a simulated controller: arrays built with
// their drive maps below the controller, the controller's 12h and 50h
// answers per logical drive and 15h answers per drive set from the
// simulator's descriptions, and physical drive devices with the attributes
// the drive checks read. Every command not described answers zeros.

#include <initializer_list>
#include <map>
#include <string>

#include "storage/SimulatedControllerTree.h"
#include "core/operations/OperationContext.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/logical/ReadArrayInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace StorageTest {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Unit status codes of the 12h answer.
inline constexpr std::uint8_t LD_OK = 0;
inline constexpr std::uint8_t LD_FAILED = 1;
inline constexpr std::uint8_t LD_READY_FOR_RECOVERY = 4;
inline constexpr std::uint8_t LD_RECOVERING = 5;
inline constexpr std::uint8_t LD_EXPANDING = 10;
inline constexpr std::uint8_t LD_QUEUED_FOR_EXPANSION = 12;
inline constexpr std::uint8_t LD_ERASE_IN_PROGRESS = 15;
inline constexpr std::uint8_t LD_RPI_QUEUED = 19;
inline constexpr std::uint8_t LD_SED_LOCKED = 28;
inline constexpr std::uint8_t LD_SED_QUAL_FAILED = 30;

// A present data drive of 512-byte blocks.
inline Sim::DriveAnswers diskAnswer(std::uint16_t number, std::uint64_t blocks, std::uint32_t reserved = 0)
{
    Sim::DriveAnswers drive;
    drive.number = number;
    drive.totalBlocks = blocks;
    drive.reservedBlocks = reserved;
    return drive;
}

// A logical drive at `offset` with `blocks` per drive, status OK.
inline Sim::LogicalDriveDescription volume(std::uint16_t number, std::uint32_t offset, std::uint32_t blocks,
                                           std::uint8_t alignExponent = 0)
{
    Sim::LogicalDriveDescription drive;
    drive.number = number;
    drive.dataOffset = offset;
    drive.blocksPerDrive = blocks;
    drive.alignExponent = alignExponent;
    return drive;
}

class ArrayInfoBench : public SimulatedControllerTree {
protected:
    using Operation = Common::shared_ptr<Core::DeviceOperation>;
    using Numbers = std::initializer_list<unsigned>;

    ArrayInfoBench()
    {
        bmic->SetReadData(0x12, Bytes(3584, 0));
        bmic->SetReadData(0x50, Bytes(1024, 0));
        bmic->SetReadData(0x15, Bytes(3072, 0));
    }

    // An array below the controller with those maps.
    DevicePtr addArray(unsigned short number, Numbers data, Numbers logical = {}, Numbers spares = {},
                       Numbers failed = {})
    {
        PhysicalDriveMap spareMap;
        for (unsigned n : spares) {
            spareMap.set(n);
        }
        PhysicalDriveMap failedMap;
        for (unsigned n : failed) {
            failedMap.set(n);
        }
        DevicePtr const created(new Schema::Array(number, logicalDrives(logical), drives(data), PhysicalDriveMap(),
                                                  spareMap, PhysicalDriveMap(), failedMap, {},
                                                  Schema::Array::SPARE_TYPE_DEDICATED, false));
        controller->receive(created);
        return created;
    }

    // The controller's 50h and 12h answers for the logical drive.
    void answer(Sim::LogicalDriveDescription const& drive)
    {
        bmic->SetAnswer(Sim::LogicalDriveKey(0x50, drive.number), Sim::LogicalDriveConfigImage(description, drive));
        bmic->SetAnswer(Sim::LogicalDriveKey(0x12, drive.number), Sim::LogicalDriveStatusImage(description, drive));
    }
    // The controller's 15h answer for the drive.
    void answer(Sim::DriveAnswers const& drive)
    {
        bmic->SetAnswer(Sim::PhysicalDriveKey(0x15, drive.number), Sim::PhysicalDriveIdentifyImage(drive));
    }

    // A physical drive device below the controller.
    DevicePtr physicalDrive(unsigned short number, Schema::PhysicalDrive::EnDriveType type,
                            std::map<std::string, std::string> const& attributes = {})
    {
        DevicePtr const created(new Schema::PhysicalDrive("", number, type));
        controller->receive(created);
        for (auto const& [name, value] : attributes) {
            put(created, name, value);
        }
        return created;
    }

    void controllerHas(std::string const& name, std::string const& value) { put(controller, name, value); }

    Core::OperationReturn topDown(DevicePtr const& array) { return array->perform(operation); }
    Core::OperationReturn bottomUp(DevicePtr const& array)
    {
        operation->SetOperationContext(Common::shared_ptr<Core::OperationContext>(
            new Core::OperationContext(Core::OperationContext::REENUMERATE_CONTEXT_BOTTOM_UP)));
        Core::OperationReturn const result = array->perform(operation);
        operation->SetOperationContext(Common::shared_ptr<Core::OperationContext>(
            new Core::OperationContext(Core::OperationContext::REENUMERATE_CONTEXT_TOP_DOWN)));
        return result;
    }

    // The operation's members, called directly.
    Operations::ReadArrayInfo& read() { return dynamic_cast<Operations::ReadArrayInfo&>(*operation); }
    static Schema::Array& asArray(DevicePtr const& device) { return dynamic_cast<Schema::Array&>(*device); }

    // The attribute's text, or "(absent)".
    static std::string value(DevicePtr const& device, std::string const& name)
    {
        return device->hasAttribute(name) ? device->getValueFor(name) : "(absent)";
    }

    Sim::ArrayControllerDescription description;
    Operation operation{new Operations::ReadArrayInfo()};
};

inline constexpr char const* NOT_PUBLISHED = "(absent)";

} // namespace StorageTest
