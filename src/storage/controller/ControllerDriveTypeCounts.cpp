// The drive-type counts of a controller: its arrays, its logical drives by
// type, encryption and caching, and its physical drives by role, counted
// from what the reads and the association pass of the same re-enumeration
// put on the devices below it; and the warning for SSD caching that writes
// back without a charged battery. Sends no command.
//
// Every drive is in one role's count (an unassigned drive the operating
// system sees is in the HBA-mode count as well: that count is of the drives
// the system sees), or, where no role's count takes it, in a count that
// says why: its role is unknown, it is unsupported for RAID, it is pending
// HBA mode unseen by the system, or it has no type the counts know.
//
// While a logical drive's configuration went unread, the counts of arrays
// and logical drives (and of the drives of encrypted arrays) are not known:
// that number may hold a logical drive of any kind, on any array or a new
// one. They are not shown rather than counted as if it held none.

#include <bitset>
#include <cstdint>
#include <string>

#include "core/tree/DeviceAssociation.h"
#include "storage/devices/logical/Array.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/discovery/ConfigurationUnread.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using namespace ControllerInfo;
using DevicePtr = Common::shared_ptr<Core::Device>;

bool isCacheArray(Core::Device const& device)
{
    return device.hasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE);
}

bool isEncrypted(Core::Device const& logicalDrive)
{
    return logicalDrive.hasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

bool exposedToOS(Core::Device const& drive)
{
    return drive.hasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
}

// The set bits of the whole map (bits 0 to size() - 1).
unsigned driveCount(DriveMap const& map)
{
    unsigned count = 0;
    for (std::uint64_t index = 0; index < map.length(); ++index) {
        count += static_cast<unsigned>(std::bitset<8>(map.data()[index]).count());
    }
    return count;
}

// A data drive that one of its arrays is a cache array.
bool belongsToCacheArray(Core::Device const& drive)
{
    if (!drive.hasAssociation(PD::ASSOCIATION_DATA_DRIVE)) {
        return false;
    }
    Common::shared_ptr<Core::DeviceAssociation> const arrays = drive.getAssociation(PD::ASSOCIATION_DATA_DRIVE);
    if (!arrays) {
        return false;
    }
    for (auto it = arrays->beginDevice(); it != arrays->endDevice(); ++it) {
        if (*it && isCacheArray(**it)) {
            return true;
        }
    }
    return false;
}

// Counters; each published as an unsigned 16-bit number.
struct Counts {
    std::uint16_t arrays = 0;
    std::uint16_t cacheArrays = 0;
    std::uint16_t dataLogicalDrives = 0;
    std::uint16_t encryptedDataLogicalDrives = 0;
    std::uint16_t cacheLogicalDrives = 0;
    std::uint16_t cachedLogicalDrives = 0;
    std::uint16_t dataDrives = 0;
    std::uint16_t cacheDrives = 0;
    std::uint16_t spareDrives = 0;
    std::uint16_t unassignedDrives = 0;
    std::uint16_t hbaModeDrives = 0;
    std::uint16_t unknownRoleDrives = 0;
    std::uint16_t unsupportedDrives = 0;
    std::uint16_t unexposedPendingDrives = 0;
    std::uint16_t untypedDrives = 0;
    std::uint16_t encryptionDrives = 0;
    // False when a logical drive's accelerator is not known (its cache
    // status went unread): the count of cached ones is not known either.
    bool cachedLogicalDrivesKnown = true;
    // False while a logical drive's configuration went unread: no count of
    // arrays or logical drives is known.
    bool logicalDrivesKnown = true;
};

void countArrays(DevicePtr const& controller, Counts& counts)
{
    for (DevicePtr const& array : arrayFinder(controller)) {
        ++counts.arrays;
        if (isCacheArray(*array)) {
            ++counts.cacheArrays;
        }
        for (DevicePtr const& logicalDrive : logicalDriveFinder(array)) {
            if (isEncrypted(*logicalDrive)) {
                if (auto const* schemaArray = dynamic_cast<Schema::Array const*>(array.get())) {
                    counts.encryptionDrives =
                        static_cast<std::uint16_t>(counts.encryptionDrives + driveCount(schemaArray->dataDriveList()));
                }
                break;
            }
        }
    }
}

void countLogicalDrives(DevicePtr const& controller, Counts& counts)
{
    for (DevicePtr const& logicalDrive : logicalDriveFinder(controller)) {
        if (!logicalDrive->hasAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE)) {
            continue;
        }
        std::string scratch;
        std::string const& type = logicalDrive->getTextFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, scratch);
        if (type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) {
            ++counts.dataLogicalDrives;
            if (isEncrypted(*logicalDrive)) {
                ++counts.encryptedDataLogicalDrives;
            }
        } else if (type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) {
            ++counts.cacheLogicalDrives;
        }
        if (!logicalDrive->hasAttribute(LD::ATTR_NAME_ARRAY_ACCELERATOR)) {
            counts.cachedLogicalDrivesKnown = false;
        } else if (logicalDrive->hasAttributeAndIs(LD::ATTR_NAME_ARRAY_ACCELERATOR,
                                                   LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED)) {
            ++counts.cachedLogicalDrives;
        }
    }
}

// A drive discovery could give no role (a logical drive's configuration
// went unread) and no read has given a type since.
bool roleUnknown(Core::Device const& drive)
{
    auto const* physical = dynamic_cast<Schema::PhysicalDrive const*>(&drive);
    return physical != nullptr && physical->driveType() == Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN &&
           drive.hasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN);
}

void countPhysicalDrives(DevicePtr const& controller, Counts& counts)
{
    for (DevicePtr const& drive : physicalDriveFinder(controller)) {
        if (roleUnknown(*drive)) {
            // Counted as such: in no role's count, but not left out.
            ++counts.unknownRoleDrives;
            continue;
        }
        std::string scratch;
        std::string const& type = drive->hasAttribute(PD::ATTR_NAME_DRIVE_TYPE)
                                      ? drive->getTextFor(PD::ATTR_NAME_DRIVE_TYPE, scratch)
                                      : scratch;
        if (type == PD::ATTR_VALUE_DRIVE_TYPE_DATA) {
            ++(belongsToCacheArray(*drive) ? counts.cacheDrives : counts.dataDrives);
        } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_SPARE) {
            ++counts.spareDrives;
        } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE) {
            ++counts.hbaModeDrives;
        } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING) {
            ++(exposedToOS(*drive) ? counts.hbaModeDrives : counts.unexposedPendingDrives);
        } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) {
            ++counts.unassignedDrives;
            counts.hbaModeDrives = static_cast<std::uint16_t>(counts.hbaModeDrives + (exposedToOS(*drive) ? 1 : 0));
        } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID) {
            ++counts.unsupportedDrives;
        } else {
            ++counts.untypedDrives;
        }
    }
}

// The counts published after each pass, in order.
struct CountRow {
    char const* name;
    std::uint16_t Counts::*counter;
};
constexpr CountRow ARRAY_AND_LOGICAL_DRIVE_COUNTS[] = {
    {AC::ATTR_NAME_ARRAY_COUNT, &Counts::arrays},
    {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, &Counts::dataLogicalDrives},
    {AC::ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT, &Counts::cachedLogicalDrives},
    {AC::ATTR_NAME_CACHE_ARRAY_COUNT, &Counts::cacheArrays},
    {AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, &Counts::cacheLogicalDrives},
    {AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, &Counts::encryptedDataLogicalDrives},
};
constexpr CountRow PHYSICAL_DRIVE_COUNTS[] = {
    {AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, &Counts::dataDrives},
    {AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, &Counts::cacheDrives},
    {AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, &Counts::spareDrives},
    {AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, &Counts::unassignedDrives},
    {AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, &Counts::hbaModeDrives},
};
// The drives no role's count takes, by why; published only when there are
// such drives (the counts above then leave them out).
constexpr CountRow UNCOUNTED_PHYSICAL_DRIVE_COUNTS[] = {
    {AC::ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT, &Counts::unknownRoleDrives},
    {AC::ATTR_NAME_UNSUPPORTED_FOR_RAID_PHYSICAL_DRIVE_COUNT, &Counts::unsupportedDrives},
    {AC::ATTR_NAME_UNEXPOSED_HBA_MODE_PENDING_PHYSICAL_DRIVE_COUNT, &Counts::unexposedPendingDrives},
    {AC::ATTR_NAME_UNTYPED_PHYSICAL_DRIVE_COUNT, &Counts::untypedDrives},
};

// Each row's count; a count that is not known is removed (`known` false:
// every row's).
template <std::size_t N>
void publishCounts(Schema::ArrayController& controller, Counts const& counts, CountRow const (&rows)[N], bool known)
{
    for (CountRow const& row : rows) {
        if (!known || (row.counter == &Counts::cachedLogicalDrives && !counts.cachedLogicalDrivesKnown)) {
            controller.Clear(row.name);
            continue;
        }
        publish(controller, row.name, number(counts.*row.counter));
    }
}

// SSD caching writes back while write caching without a battery is on, the
// battery is not OK and the caching version is not 1.
void publishNoBatteryWarning(Schema::ArrayController& controller, DevicePtr const& self)
{
    controller.Clear(AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING);
    bool const atRisk =
        controller.hasAttributeAndIs(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED) &&
        !controller.hasAttributeAndIs(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK) &&
        !controller.hasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_VERSION, "1");
    if (!atRisk) {
        return;
    }
    for (DevicePtr const& logicalDrive : logicalDriveFinder(self)) {
        if (logicalDrive->hasAttributeAndIs(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK)) {
            publish(controller, AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING,
                    Core::AttributeValue(AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE));
            return;
        }
    }
}

} // namespace

void ReadArrayControllerInfo::publishDriveTypeCounts(Schema::ArrayController& controller)
{
    for (char const* name :
         {AC::ATTR_NAME_ARRAY_COUNT, AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT,
          AC::ATTR_NAME_CACHE_ARRAY_COUNT, AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT,
          AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT,
          AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT,
          AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT}) {
        controller.Clear(name);
    }
    for (CountRow const& row : UNCOUNTED_PHYSICAL_DRIVE_COUNTS) {
        controller.Clear(row.name);
    }
    DevicePtr const self = controller.getDevicePtr();
    Counts counts;
    counts.logicalDrivesKnown = !LogicalDriveScan::configurationUnread(controller);
    countArrays(self, counts);
    countLogicalDrives(self, counts);
    publishCounts(controller, counts, ARRAY_AND_LOGICAL_DRIVE_COUNTS, counts.logicalDrivesKnown);

    controller.Clear(AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR);
    if (counts.cacheArrays > 1) {
        publish(controller, AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR,
                Core::AttributeValue(AC::ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE));
    }

    countPhysicalDrives(self, counts);
    publishCounts(controller, counts, PHYSICAL_DRIVE_COUNTS, true);
    for (CountRow const& row : UNCOUNTED_PHYSICAL_DRIVE_COUNTS) {
        if (counts.*row.counter != 0) {
            publish(controller, row.name, number(counts.*row.counter));
        }
    }
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE) &&
        counts.logicalDrivesKnown) {
        publish(controller, AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, number(counts.encryptionDrives));
    }
    publishNoBatteryWarning(controller, self);
}

} // namespace Operations
