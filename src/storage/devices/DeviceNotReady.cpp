/*
 * Links devices of the tree to the readiness records kept by DeviceReadiness and puts those
 * records into words. ReadinessUnit turns a device into the key the records are asked by, and both
 * queries go through it. A device without a unit yields no answer rather than an error.
 */
#include "storage/devices/DeviceNotReady.h"

#include <cstdio>

#include "command/controller/BmicCommand.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/LogicalDrive.h"

std::optional<DeviceReadiness::Unit> ReadinessUnit(Core::Device const& device)
{
    using Kind = DeviceReadiness::Unit::Kind;
    // The casts are on pointers, so a device of another class gives null and falls through to the
    // next test.
    if (auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(&device)) {
        return DeviceReadiness::Unit{drive->readinessKey(), Kind::PhysicalDrive, drive->physicalDriveNumber()};
    }
    if (auto const* logical = dynamic_cast<Schema::LogicalDrive const*>(&device)) {
        return DeviceReadiness::Unit{logical->readinessKey(), Kind::LogicalDrive, logical->logicalDriveNumber()};
    }
    if (auto const* controller = dynamic_cast<Schema::ArrayController const*>(&device)) {
        // A controller has no drive number, so 0 fills the place; the kind tells it from a drive
        // numbered 0.
        return DeviceReadiness::Unit{controller->readinessKey(), Kind::Controller, 0};
    }
    return std::nullopt;
}

std::optional<SenseFields> DeviceNotReady(Core::Device const& device)
{
    std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(device);
    return unit ? DeviceReadiness::NotReady(*unit) : std::nullopt;
}

std::string NotReadySense(SenseFields const& sense)
{
    // With two-digit values the text takes 34 characters and the terminator, so it fits. The
    // unsigned arguments are what %X expects.
    char text[48];
    std::snprintf(text, sizeof text, "(sense key %02Xh, ASC %02Xh, ASCQ %02Xh)", unsigned{sense.senseKey},
                  unsigned{sense.asc}, unsigned{sense.ascq});
    return text;
}

unsigned RetryWindowSeconds()
{
    // Multiplying before dividing keeps pauses that are not whole seconds: 3 pauses of 500 ms give
    // 1, where dividing first would give 0. A remaining part of a second is dropped.
    return DeviceReadiness::WINDOW_PAUSES * BmicCommand::RETRY_DELAY_MILLISECONDS / 1000;
}

std::optional<std::string> NotReadyNoteOf(Core::Device const& device)
{
    // Spares the casts and the lookup for every device when no not-ready answer has been recorded
    // at all.
    if (!DeviceReadiness::AnyNotReadyAnswer()) {
        return std::nullopt;
    }
    std::optional<DeviceReadiness::Unit> const unit = ReadinessUnit(device);
    std::optional<SenseFields> const sense = unit ? DeviceReadiness::NotReadyAsShown(*unit) : std::nullopt;
    if (!sense) {
        return std::nullopt;
    }
    return "Not ready " + NotReadySense(*sense) + " when the retry window of " + std::to_string(RetryWindowSeconds()) +
           " seconds was spent";
}
