#include "storage/devices/DeviceNotReady.h"

#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/LogicalDrive.h"

std::optional<DeviceReadiness::Unit> ReadinessUnit(Core::Device const& device)
{
    using Kind = DeviceReadiness::Unit::Kind;
    if (auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(&device)) {
        return DeviceReadiness::Unit{drive->readinessKey(), Kind::PhysicalDrive, drive->physicalDriveNumber()};
    }
    if (auto const* logical = dynamic_cast<Schema::LogicalDrive const*>(&device)) {
        return DeviceReadiness::Unit{logical->readinessKey(), Kind::LogicalDrive, logical->logicalDriveNumber()};
    }
    if (auto const* controller = dynamic_cast<Schema::ArrayController const*>(&device)) {
        return DeviceReadiness::Unit{controller->readinessKey(), Kind::Controller, 0};
    }
    return std::nullopt;
}

std::optional<SenseFields> DeviceNotReady(Core::Device const& device)
{
    std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(device);
    return unit ? DeviceReadiness::NotReady(*unit) : std::nullopt;
}
