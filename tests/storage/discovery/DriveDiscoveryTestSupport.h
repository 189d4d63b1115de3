#pragma once

// Texts that sum up what drive and array discovery built, so a test states
// its expectations as a line a reviewer can check.

#include <cstdint>
#include <string>
#include <vector>

#include "command/structures/DriveMap.h"
#include "common/containers/SharedPtr.h"
#include "common/text/Concat.h"
#include "core/tree/Device.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/Array.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace StorageTest {

// "0,1,5": the map's drives in ascending order.
inline std::string numbersOf(DriveMap const& map)
{
    std::string text;
    for (std::uint64_t n = 0; n < map.size(); ++n) {
        if (map.isSet(n)) {
            Common::Append(text, {(text.empty() ? "" : ","), std::to_string(n)});
        }
    }
    return text;
}

// "ld{0,1} data{0,1} spare{4} active{4} transient{5} failed{} roaming accelerated"
// (spare rebuild mode from the attribute, "accelerated" only when set).
inline std::string summaryOf(Common::shared_ptr<Core::Device> const& device)
{
    auto const* array = dynamic_cast<Schema::Array const*>(device.get());
    if (array == nullptr) {
        return "<not an array>";
    }
    namespace AR = Interface::StorageMod::Array;
    std::string const mode = array->getValueFor(AR::ATTR_NAME_SPARE_REBUILD_MODE);
    return "ld{" + numbersOf(array->logicalDriveMap()) + "} data{" + numbersOf(array->dataDriveList()) + "} spare{" +
           numbersOf(array->spareDriveList()) + "} active{" + numbersOf(array->activeSpareList()) + "} transient{" +
           numbersOf(array->transientDataDriveList()) + "} failed{" + numbersOf(array->failedDriveList()) + "} " +
           (mode == AR::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING ? "roaming" : "dedicated") +
           (array->isAcceleratedIOMode() ? " accelerated" : "");
}

inline std::vector<std::string> summariesOf(std::vector<Common::shared_ptr<Core::Device>> const& arrays)
{
    std::vector<std::string> texts;
    for (auto const& array : arrays) {
        texts.push_back(summaryOf(array));
    }
    return texts;
}

// "5:0 transient", "4:1 active", "9:6 idle", "6:7": number, kind and the
// transient-data and active-spare attributes.
inline std::string driveSummaryOf(Common::shared_ptr<Core::Device> const& device)
{
    namespace PD = Interface::StorageMod::PhysicalDrive;
    auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(device.get());
    if (drive == nullptr) {
        return "<not a drive>";
    }
    std::string text = std::to_string(drive->physicalDriveNumber()) + ":" + std::to_string(drive->driveType());
    if (drive->hasAttributeAndIs(PD::ATTR_NAME_TRANSIENT_DATA_DRIVE, PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE)) {
        text += " transient";
    }
    if (drive->hasAttribute(PD::ATTR_NAME_IS_ACTIVE_SPARE)) {
        text += drive->hasAttributeAndIs(PD::ATTR_NAME_IS_ACTIVE_SPARE, PD::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE) ? " active"
                                                                                                           : " idle";
    }
    return text;
}

inline std::vector<std::string> driveSummariesOf(std::vector<Common::shared_ptr<Core::Device>> const& drives)
{
    std::vector<std::string> texts;
    for (auto const& drive : drives) {
        texts.push_back(driveSummaryOf(drive));
    }
    return texts;
}

} // namespace StorageTest
