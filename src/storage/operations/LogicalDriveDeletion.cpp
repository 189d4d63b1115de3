// Deleting logical drives from a controller's configuration: SSD caching
// undone, boot records invalidated, boot-volume settings cleared, each drive
// written back without physical drives, then the operating system asked to
// rescan. Destructive: every step is checked, and the first one that fails
// ends the deletion with its failure.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/ControllerCacheCommands.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "common/text/Conversion.h"
#include "common/streams/DebugLogger.h"
#include "core/attributes/AttributePublisher.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Schema {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AR = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace OR = Interface::MIRTMod::OperationReturn;
using Interface::MIRTMod::Device::ATTR_NAME_TYPE;
using DevicePtr = Common::shared_ptr<Core::Device>;

namespace {

std::atomic<LogicalDrive::BusScanRule> busScanRule{nullptr};

// A failure of the deletion itself (not of a command): status FAILURE and
// the reason, for people.
Core::OperationReturn refusal(std::string const& reason)
{
    Common::DebugLogger::Log(1, "Logical drive deletion: %s", reason.c_str());
    Core::OperationReturn result(OR::ATTR_VALUE_STATUS_FAILURE);
    Core::AttributePublisher::Publish(result, Core::Attribute(OR::ATTR_NAME_OPERATION_FAILURE_REASON, reason), false);
    return result;
}

std::uint64_t dataOffsetOf(DevicePtr const& drive)
{
    return Conversion::toNumber<std::uint64_t>(drive->getValueFor(LD::ATTR_NAME_DATA_OFFSET));
}

bool isCachingRole(Core::Device const& drive, char const* role)
{
    return drive.getValueFor(LD::ATTR_NAME_CACHING_ASSOCIATION) == role;
}

// Every logical drive at or below the device, highest data offset first
// (drives with equal offsets keep their tree order).
Common::list<DevicePtr> drivesByOffset(DevicePtr const& device)
{
    Common::list<DevicePtr> const found = logicalDriveFinder(device);
    std::vector<DevicePtr> drives(found.begin(), found.end());
    std::stable_sort(drives.begin(), drives.end(),
                     [](DevicePtr const& a, DevicePtr const& b) { return dataOffsetOf(a) > dataOffsetOf(b); });
    Common::list<DevicePtr> sorted;
    for (DevicePtr const& drive : drives) {
        sorted.push_back(drive);
    }
    return sorted;
}

// Every cache array at or below the device, in tree order.
Common::list<DevicePtr> cacheArraysBelow(DevicePtr const& device)
{
    Core::DeviceFinder finder(device);
    finder.AddAttribute(ATTR_NAME_TYPE, AR::ATTR_VALUE_TYPE_ARRAY);
    finder.AddAttribute(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE);
    Common::list<DevicePtr> found;
    finder.find(found, Core::DeviceFinder::DOWN);
    return found;
}

bool isCachingArray(Core::Device const& device)
{
    return device.getValueFor(ATTR_NAME_TYPE) == AR::ATTR_VALUE_TYPE_ARRAY &&
           device.getValueFor(AR::ATTR_NAME_ARRAY_TYPE) == AR::ATTR_VALUE_ARRAY_TYPE_CACHE;
}

std::string driveName(Core::Device const& drive)
{
    return "logical drive " + drive.getValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
}

// The primary drives of the deletion list must be served by the last cache
// drives of the cache array (highest data offsets first), one cache drive
// each; the primary drives are then deleted in the order of their cache
// drives, before every other drive. Anything else refuses the deletion:
// false with `reason`, and `drives` untouched.
bool orderCachedDrives(DevicePtr const& start, Common::list<DevicePtr>& drives, std::string& reason)
{
    std::vector<DevicePtr> primaries;
    Common::list<DevicePtr> others;
    for (DevicePtr const& drive : drives) {
        if (isCachingRole(*drive, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
            primaries.push_back(drive);
        } else {
            others.push_back(drive);
        }
    }
    if (primaries.empty()) {
        return true;
    }
    DevicePtr const storageSystem = storageSystemFinder(start);
    Common::list<DevicePtr> const cacheArrays = storageSystem ? cacheArraysBelow(storageSystem) : Common::list<DevicePtr>();
    if (cacheArrays.empty()) {
        return true;
    }
    Common::list<DevicePtr> ordered;
    std::vector<bool> matched(primaries.size(), false);
    std::size_t matchedCount = 0;
    for (DevicePtr const& cacheDrive : drivesByOffset(*cacheArrays.begin())) {
        if (matchedCount == primaries.size()) {
            break;
        }
        std::string const primaryNumber = cacheDrive->getValueFor(LD::ATTR_NAME_PRIMARY_LUN);
        std::size_t index = 0;
        while (index < primaries.size() &&
               (cacheDrive->hasAttribute(LD::ATTR_NAME_PRIMARY_LUN) == false ||
                primaries[index]->getValueFor(LD::ATTR_NAME_DRIVE_NUMBER) != primaryNumber)) {
            ++index;
        }
        if (index == primaries.size() || matched[index]) {
            reason = "cache " + driveName(*cacheDrive) +
                     " does not serve a primary drive being deleted, or is not among the last drives of its cache "
                     "array";
            return false;
        }
        matched[index] = true;
        ++matchedCount;
        ordered.push_back(primaries[index]);
    }
    if (matchedCount != primaries.size()) {
        for (std::size_t i = 0; i < primaries.size(); ++i) {
            if (!matched[i]) {
                reason = "no cache drive of the cache array serves primary " + driveName(*primaries[i]);
                return false;
            }
        }
    }
    for (DevicePtr const& drive : others) {
        ordered.push_back(drive);
    }
    drives = ordered;
    return true;
}

// Clears the controller's primary and secondary boot-volume settings that
// name the drive's volume identifier (32 hexadecimal digits); writes the
// parameters back only when one was cleared. A drive without a well-formed
// identifier names no boot volume. False with the failure in `result` when
// the read or the write failed.
bool clearBootVolume(ArrayController& controller, LogicalDrive const& drive, Core::OperationReturn& result)
{
    if (!drive.hasAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
        return true;
    }
    std::string const identifier = drive.getValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    bool const wellFormed = identifier.size() == 32 &&
                            std::all_of(identifier.begin(), identifier.end(), [](unsigned char c) {
                                return std::isxdigit(c) != 0;
                            });
    if (!wellFormed) {
        Common::DebugLogger::Log(1, "Logical drive deletion: volume identifier \"%s\" names no boot volume",
                                 identifier.c_str());
        return true;
    }
    unsigned char volume[16] = {};
    Conversion::stringToArray(identifier, volume, sizeof volume);

    SenseControllerCommand<SenseControllerParametersTrait> sense;
    if (!DeviceCommandReturn::executeCommand(sense, controller, result) || !result) {
        return false;
    }
    Common::copy_ptr<_CONTROLLER_PARAMETERS> parameters = sense.buffer();
    bool cleared = false;
    for (std::uint8_t* lun : {parameters->sPrimaryBootLUN, parameters->sSecondaryBootLUN}) {
        if (std::memcmp(lun, volume, sizeof volume) == 0) {
            std::memset(lun, 0, sizeof volume);
            cleared = true;
        }
    }
    if (!cleared) {
        return true;
    }
    SetControllerCommand<SetControllerParametersTrait> set(parameters);
    return DeviceCommandReturn::executeCommand(set, controller, result) && static_cast<bool>(result);
}

LogicalDrive* asLogicalDrive(DevicePtr const& device)
{
    return dynamic_cast<LogicalDrive*>(device.get());
}

} // namespace

LogicalDrive::BusScanRule LogicalDrive::UseBusScanRule(BusScanRule allowed)
{
    return busScanRule.exchange(allowed);
}

bool DeleteCaching(LogicalDrive& drive, bool caching, Core::OperationReturn& result)
{
    std::uint32_t const action = caching ? 2 : 3;
    if (isCachingRole(drive, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
        auto const cacheNumber = Conversion::toNumber<unsigned short>(drive.getValueFor(LD::ATTR_NAME_CACHE_LUN));
        SetSSDCacheDestroy destroy(action, cacheNumber);
        DeviceCommandReturn::executeCommand(destroy, drive, result);
        return true;
    }
    if (isCachingRole(drive, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
        SetSSDCacheDestroy destroy(action, drive.logicalDriveNumber());
        DeviceCommandReturn::executeCommand(destroy, drive, result);
    }
    return false;
}

Core::OperationReturn LogicalDrive::bmicDelete(LogicalDrive& drive)
{
    Core::OperationReturn result;
    unsigned short const number = drive.logicalDriveNumber();
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    if (!DeviceCommandReturn::executeCommand(sense, drive, result) || !result) {
        return result;
    }
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> config = sense.buffer();
    config->wAssignedDrives = 0;
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number, config);
    DeviceCommandReturn::executeCommand(set, drive, result);
    return result;
}

Core::OperationReturn LogicalDrive::deleteLuns(Core::Device& start, BMICDevice& device, bool caching,
                                               bool cachingRemoved)
{
    DevicePtr const startPtr = start.getDevicePtr();
    Common::list<DevicePtr> drives = drivesByOffset(startPtr);
    for (DevicePtr const& drive : drives) {
        if (asLogicalDrive(drive) == nullptr) {
            return refusal(driveName(*drive) + " is not a logical drive device");
        }
    }

    DevicePtr const controllerPtr = arrayControllerFinder(startPtr);
    auto* const controller = dynamic_cast<ArrayController*>(controllerPtr.get());
    if (controller == nullptr) {
        return refusal("no array controller at or above the devices to delete");
    }

    // Below a cache array: the cache array's drives go first, then those of
    // every other array, each deletion ending the whole at its first failure.
    Common::list<DevicePtr> const cacheArrays = cacheArraysBelow(startPtr);
    if (!cacheArrays.empty() && cacheArrays.begin()->get() != &start) {
        Core::OperationReturn result = deleteLuns(**cacheArrays.begin(), device, caching, false);
        Core::DeviceFinder finder(startPtr);
        finder.AddAttribute(ATTR_NAME_TYPE, AR::ATTR_VALUE_TYPE_ARRAY);
        Common::list<DevicePtr> arrays;
        finder.find(arrays, Core::DeviceFinder::DOWN);
        for (DevicePtr const& array : arrays) {
            if (!result) {
                break;
            }
            if (!isCachingArray(*array)) {
                result = deleteLuns(*array, device, caching, true);
            }
        }
        return result;
    }

    if (cacheArrays.empty() && !cachingRemoved && start.getValueFor(ATTR_NAME_TYPE) == AR::ATTR_VALUE_TYPE_ARRAY) {
        std::string reason;
        if (!orderCachedDrives(startPtr, drives, reason)) {
            return refusal(reason);
        }
    }

    Core::OperationReturn result;
    if (!cachingRemoved) {
        for (DevicePtr const& device_ : drives) {
            LogicalDrive& drive = *asLogicalDrive(device_);
            if (drive.getValueFor(LD::ATTR_NAME_STATUS) == LD::ATTR_VALUE_STATUS_NOT_CONFIGURED) {
                continue;
            }
            bool const primary = DeleteCaching(drive, caching, result);
            if (!result) {
                break;
            }
            if (primary) {
                Core::DeviceFinder finder(controllerPtr);
                finder.AddAttribute(ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
                finder.AddAttribute(LD::ATTR_NAME_DRIVE_NUMBER, drive.getValueFor(LD::ATTR_NAME_CACHE_LUN));
                LogicalDrive* const cacheDrive = asLogicalDrive(finder.find(Core::DeviceFinder::DOWN));
                if (cacheDrive == nullptr) {
                    result = refusal("the cache drive of primary " + driveName(drive) + " was not found");
                    break;
                }
                result = bmicDelete(*cacheDrive);
                if (!result) {
                    break;
                }
            }
        }
    }

    bool const bootVolumes = controller->hasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED,
                                                           AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE);
    for (DevicePtr const& device_ : drives) {
        if (!result) {
            break;
        }
        LogicalDrive& drive = *asLogicalDrive(device_);
        if (isCachingRole(drive, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
            // The last drive of its array: the controller's cache goes back to
            // its default split. (The tree is not refreshed while deleting.)
            Core::DeviceFinder finder(device_);
            finder.AddAttribute(ATTR_NAME_TYPE, AR::ATTR_VALUE_TYPE_ARRAY);
            DevicePtr const arrayPtr = finder.find(Core::DeviceFinder::UP);
            if (auto* const array = dynamic_cast<Array*>(arrayPtr.get());
                array != nullptr && logicalDriveFinder(arrayPtr).size() == 1) {
                Array::ResetCachePctsToDefault(*array, result);
                if (!result) {
                    break;
                }
            }
        } else if (IsStatusOK(&drive)) {
            if (!DeleteMBR(drive) || !DeleteGPT(drive)) {
                result = refusal("the boot records of " + driveName(drive) + " could not be invalidated");
                break;
            }
        }
        if (bootVolumes && !clearBootVolume(*controller, drive, result)) {
            break;
        }
        result = bmicDelete(drive);
    }

    BusScanRule const rule = busScanRule.load();
    if (rule == nullptr || rule()) {
        if (!controller->rescanScsiBus() && result) {
            result = refusal("the drives were deleted, but the operating system could not be asked to rescan the "
                             "controller's bus");
        }
    }
    return result;
}

} // namespace Schema
