#include "storage/devices/DeviceNotReady.h"

#include "command/sending/DeviceReadiness.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/LogicalDrive.h"

std::optional<SenseFields> DeviceNotReady(Core::Device const& device)
{
    using Kind = DeviceReadiness::Unit::Kind;
    DeviceReadiness::Unit unit;
    if (auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(&device)) {
        unit = {drive->readinessKey(), Kind::PhysicalDrive, drive->physicalDriveNumber()};
    } else if (auto const* logical = dynamic_cast<Schema::LogicalDrive const*>(&device)) {
        unit = {logical->readinessKey(), Kind::LogicalDrive, logical->logicalDriveNumber()};
    } else if (auto const* controller = dynamic_cast<Schema::ArrayController const*>(&device)) {
        unit = {controller->readinessKey(), Kind::Controller, 0};
    } else {
        return std::nullopt;
    }
    return DeviceReadiness::NotReady(unit);
}
