// The surface analysis and managed self-encrypting volume attributes of the
// logical drive information read.

#include <cstdio>

#include "storage/devices/logical/Array.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
using namespace LogicalDriveInfo;
using Surface = Common::copy_ptr<_SURFACE_STATUS>;

constexpr unsigned LEGACY_ENTRIES = 32;
constexpr std::uint64_t CURRENT_VOLUME = 1390;           // u16
constexpr std::uint64_t INITIALIZATION_PERCENTAGE = 1392; // u8
constexpr std::uint64_t EXTENDED_COUNT = 1426;           // u16
constexpr std::uint64_t FIXED_LENGTH = 1430;             // u32

// One per-drive table: the legacy table (offset 0: none) and the member
// holding the extended table's offset, which exists when the fixed length
// exceeds that member's position.
struct Table {
    std::uint64_t legacy;
    unsigned legacyWidth;
    std::uint64_t offsetMember;
    unsigned extendedWidth;
};

constexpr Table STATUS_ENTRY{1230, 1, 1394, 2};
constexpr Table PASS_TIME{270, 4, 1398, 4};
constexpr Table PASS_COUNT{398, 4, 1402, 4};
constexpr Table BLOCKS_REASSIGNED{590, 4, 1410, 4};
constexpr Table COMPLETION_DATE{0, 0, 1458, 4};
constexpr Table COMPLETION_TIME{0, 0, 1462, 4};
constexpr Table INITIALIZATION_PERCENTAGES{0, 0, 1442, 1};

std::uint64_t fixedLength(Surface const& surface)
{
    std::uint64_t length = 0;
    readAt(surface, FIXED_LENGTH, 4, length);
    return length;
}

bool hasExtended(Surface const& surface, Table const& table)
{
    return fixedLength(surface) > table.offsetMember;
}

// Entry n of the table; false when the table is absent or has no entry for
// n inside the buffer. `entries` is the extended table's entry count.
bool entry(Surface const& surface, Table const& table, unsigned n, std::uint64_t entries, std::uint64_t& value)
{
    value = 0;
    if (hasExtended(surface, table)) {
        std::uint64_t offset = 0;
        readAt(surface, table.offsetMember, 4, offset);
        return n < entries && readAt(surface, offset + std::uint64_t(n) * table.extendedWidth, table.extendedWidth, value);
    }
    if (table.legacy == 0 || n >= LEGACY_ENTRIES) {
        return false;
    }
    return readAt(surface, table.legacy + std::uint64_t(n) * table.legacyWidth, table.legacyWidth, value);
}

std::uint64_t extendedCount(Surface const& surface)
{
    std::uint64_t count = 0;
    readAt(surface, EXTENDED_COUNT, 2, count);
    return count;
}

char const* uncorrectedError(std::uint64_t status)
{
    bool const current = (status & 0x20u) != 0;
    bool const previous = (status & 0x10u) != 0;
    if (current && previous) {
        return LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES;
    }
    if (current) {
        return LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS;
    }
    return previous ? LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS
                    : LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_NONE;
}

} // namespace

void ReadLogicalDriveInfo::publishSurfaceInfo(Schema::LogicalDrive& drive, Surface const& surface)
{
    for (char const* name :
         {LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME,
          LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED,
          LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
          LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETION_TIMESTAMP,
          LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_LAST_PASS_TIME_SECONDS}) {
        drive.Clear(name);
    }
    unsigned const n = drive.logicalDriveNumber();
    DevicePtr const controller = controllerOf(drive);
    std::uint64_t const entries = extendedCount(surface);
    set(drive, LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED,
        std::string(LD::ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_FALSE));

    std::uint64_t passTime = 0;
    bool const hasPassTime = entry(surface, PASS_TIME, n, entries, passTime);
    if (attributeIsTrue(controller, AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED)) {
        std::uint64_t date = 0;
        std::uint64_t time = 0;
        if (entry(surface, COMPLETION_DATE, n, entries, date) && entry(surface, COMPLETION_TIME, n, entries, time)) {
            unsigned const year = static_cast<unsigned>(date >> 16);
            unsigned const month = static_cast<unsigned>((date >> 8) & 0xFFu);
            unsigned const day = static_cast<unsigned>(date & 0xFFu);
            if (date != 0xFFFFFFFFu && year >= 2001 && year <= 2099 && month <= 12 && day <= 31 && time < 86400) {
                char text[40] = {};
                std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", static_cast<int>(year),
                              static_cast<int>(month), static_cast<int>(day), static_cast<int>(time / 3600),
                              static_cast<int>((time % 3600) / 60), static_cast<int>(time % 60));
                set(drive, LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETION_TIMESTAMP, std::string(text));
                set(drive, LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED,
                    std::string(LD::ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_TRUE));
            }
        }
        if (hasPassTime) {
            set(drive, LD::ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_LAST_PASS_TIME_SECONDS,
                static_cast<std::uint32_t>(passTime));
        }
    }

    if (drive.hasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0) ||
        drive.hasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED)) {
        return;
    }

    std::uint64_t status = 0;
    if (entry(surface, STATUS_ENTRY, n, entries, status)) {
        publish(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, std::string(uncorrectedError(status)));
        if ((status & 0x08u) != 0) {
            char const* initialization = LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED;
            if ((status & 0x02u) != 0) {
                initialization = LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED;
            } else if ((status & 0x01u) != 0) {
                initialization = LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED;
            } else if ((status & 0x280u) != 0) {
                initialization = LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS;
                if ((status & 0x80u) == 0) {
                    std::uint64_t percentage = 0;
                    bool known = false;
                    if (hasExtended(surface, INITIALIZATION_PERCENTAGES)) {
                        known = entry(surface, INITIALIZATION_PERCENTAGES, n, drive.maxLogicalUnits(), percentage);
                    } else {
                        std::uint64_t current = 0;
                        known = readAt(surface, CURRENT_VOLUME, 2, current) && current == n &&
                                readAt(surface, INITIALIZATION_PERCENTAGE, 1, percentage);
                    }
                    if (known) {
                        publish(drive, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
                                static_cast<std::uint8_t>(percentage));
                    }
                }
            }
            publish(drive, LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, std::string(initialization));
        }
    }

    std::uint64_t value = 0;
    if (hasPassTime) {
        publish(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, static_cast<std::uint32_t>(passTime));
    }
    if (entry(surface, PASS_COUNT, n, entries, value)) {
        publish(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, static_cast<std::uint32_t>(value));
    }
    if (entry(surface, BLOCKS_REASSIGNED, n, entries, value)) {
        publish(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED, static_cast<std::uint32_t>(value));
    }
}

void ReadLogicalDriveInfo::publishManagedSEDVolumeInfo(Schema::LogicalDrive& drive,
                                                       Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status)
{
    DevicePtr const controller = controllerOf(drive);
    if (!attributeIsTrue(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED)) {
        return;
    }
    std::uint8_t const flags = status->bManagedSEDVolumeFlags;
    publishFlag(drive, LD::ATTR_NAME_MANAGED_SED_VOLUME_SECURED, (flags & 0x01) != 0,
                LD::ATTR_VALUE_MANAGED_SED_VOLUME_SECURED_TRUE, LD::ATTR_VALUE_MANAGED_SED_VOLUME_SECURED_FALSE);
    publishFlag(*controller, LD::ATTR_NAME_MANAGED_SED_CONTROLLER_BUSY, (flags & 0x02) != 0,
                LD::ATTR_VALUE_MANAGED_SED_CONTROLLER_BUSY_TRUE, LD::ATTR_VALUE_MANAGED_SED_CONTROLLER_BUSY_FALSE);

    DevicePtr const array = arrayOf(drive);
    if (dynamic_cast<Schema::Array*>(array.get()) == nullptr) {
        return;
    }
    // The array is secured only when every one of its logical drives says so.
    bool secured = true;
    for (DevicePtr const& child : array->childSnapshot()) {
        if (dynamic_cast<Schema::LogicalDrive*>(child.get()) != nullptr &&
            !child->hasAttributeAndIs(LD::ATTR_NAME_MANAGED_SED_VOLUME_SECURED,
                                      LD::ATTR_VALUE_MANAGED_SED_VOLUME_SECURED_TRUE)) {
            secured = false;
        }
    }
    publishFlag(*array, AR::ATTR_NAME_MANAGED_SED_ARRAY_SECURED, secured, AR::ATTR_VALUE_MANAGED_SED_ARRAY_SECURED_TRUE,
                AR::ATTR_VALUE_MANAGED_SED_ARRAY_SECURED_FALSE);
}

} // namespace Operations
