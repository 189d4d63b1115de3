// The NVMe reader of the SSD wear read: the SMART / health log, or the SCSI
// log pages when the drive does not answer it (a drive behind a host bus
// adapter keeps the failed log read for its dump, unless the drive refused
// it as a log it does not have).

#include "command/scsi/LogSense.h"
#include "command/nvme/NVMEGetLogPage.h"
#include "command/nvme/NVMEStructures.h"
#include "common/text/lcngordr.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/drive/ReadExtendedInfoSupport.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NV = Interface::StorageMod::NonVelaArrayPhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
using namespace LogicalDriveInfo;
using HealthLog = _NVM_GET_LOG_PAGE_SMART_HEALTH_INFORMATION_LOG_ENTRY;

constexpr std::uint8_t SPARE_BELOW_THRESHOLD = 0x01;
constexpr std::uint8_t TEMPERATURE_BEYOND_THRESHOLD = 0x02;
constexpr std::uint8_t RELIABILITY_DEGRADED = 0x04;
constexpr std::uint8_t MEDIA_READ_ONLY = 0x08;
constexpr std::uint8_t VOLATILE_BACKUP_FAILED = 0x10;
constexpr unsigned ZERO_CELSIUS_IN_KELVIN = 273;

struct Warning {
    std::uint8_t bit;
    char const* name;
    char const* yes;
    char const* no;
};

Warning const warnings[] = {
    {SPARE_BELOW_THRESHOLD, NV::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
     NV::ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE,
     NV::ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE},
    {TEMPERATURE_BEYOND_THRESHOLD, NV::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
     NV::ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE,
     NV::ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE},
    {RELIABILITY_DEGRADED, NV::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
     NV::ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE, NV::ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE},
    {MEDIA_READ_ONLY, NV::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, NV::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE,
     NV::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE},
    {VOLATILE_BACKUP_FAILED, NV::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
     NV::ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE,
     NV::ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE},
};

// The drive's word that it has no such command or log: Invalid Command
// Opcode or Invalid Field (generic errors, which the low-level status
// carries) or Invalid Log Page.
bool refusedAsUnknown(NVMECommand const& command)
{
    constexpr std::int32_t INVALID_OPCODE = 0x01;
    constexpr std::int32_t INVALID_FIELD = 0x02;
    constexpr std::uint16_t INVALID_LOG_PAGE = 0x0109;
    std::int32_t const lowLevel = command.i32LowLevelStatus();
    return lowLevel == INVALID_OPCODE || lowLevel == INVALID_FIELD ||
           (lowLevel == 0 && command.wCommandStatus() == INVALID_LOG_PAGE);
}

} // namespace

void ReadExtendedInfo::PublishLogInfoNVME(Core::Device& drive, NVMEDevice& nvme, SCSIDevice& scsi)
{
    NVMEGetLogPage<HealthLog, 2u> read;
    bool const answered = read(nvme);
    // A drive that has no such log says so; one whose log did not come
    // leaves its wear, warnings and status unknown.
    bool const unread = !answered && !refusedAsUnknown(read);
    if (auto* target = dynamic_cast<Schema::NonVelaArrayPhysicalDrive*>(&drive)) {
        target->wearFailures() = Storage::FindingFailures();
        if (unread) {
            target->wearFailures().add("NVME_SMART_HEALTH_LOG", std::string(), Storage::FailureOfCommand(read));
        }
    }
    if (unread) {
        publish(drive, PD::ATTR_NAME_EXINFO_SUPPORTED, std::string(PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN));
    } else {
        publishFlag(drive, PD::ATTR_NAME_EXINFO_SUPPORTED, answered, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE,
                    PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
    }
    if (answered) {
        publish(drive, PD::ATTR_NAME_INTERFACE, std::string(PD::ATTR_VALUE_INTERFACE_NVME_SSD));
        publish(drive, PD::ATTR_NAME_PROTOCOL, std::string(PD::ATTR_VALUE_PROTOCOL_NVME));
        publish(drive, PD::ATTR_NAME_MEDIA_TYPE, std::string(PD::ATTR_VALUE_MEDIA_TYPE_SSD));
        Common::copy_ptr<HealthLog> const log = read.result();
        std::uint8_t const critical = log->bCriticalWarning;
        bool const failing =
            (critical & (SPARE_BELOW_THRESHOLD | TEMPERATURE_BEYOND_THRESHOLD | RELIABILITY_DEGRADED | MEDIA_READ_ONLY)) != 0;
        publish(drive, PD::ATTR_NAME_STATUS,
                std::string(failing ? PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE : PD::ATTR_VALUE_STATUS_OK));
        for (Warning const& warning : warnings) {
            publishFlag(drive, warning.name, (critical & warning.bit) != 0, warning.yes, warning.no);
        }
        // 0 K means the drive reports no temperature; nothing at or below
        // 0 degrees Celsius is shown.
        unsigned const kelvin = log->wCompositeTemperature;
        if (kelvin > ZERO_CELSIUS_IN_KELVIN) {
            publish(drive, PD::ATTR_NAME_CURRENT_TEMPERATURE, static_cast<std::uint16_t>(kelvin - ZERO_CELSIUS_IN_KELVIN));
        }
        unsigned const used = log->bPercentageUsed;
        publish(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, unsignedText(used));
        std::uint64_t const hours = ReadLittleEndianBytes(log->bPowerOnHours, 8);
        publish(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, unsignedText(hours));
        bool const tripped = (critical & RELIABILITY_DEGRADED) != 0 && used >= 100;
        if (!tripped) {
            PublishDaysUntilWearout(drive, used, static_cast<double>(hours));
        }
        publishFlag(drive, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped,
                    PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE,
                    PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        return;
    }

    Common::bitset<512ul> listed;
    ReadNVMESupportedLogPages pages(listed);
    if (!ExtendedInfo::sendCurrent(pages, scsi)) {
        return;
    }
    ExtendedInfo::setLogPageList(drive, listed);
    if (!listed.test(ExtendedInfo::INFORMATIONAL_EXCEPTIONS_PAGE)) {
        return;
    }
    _WLL_PAGE_2F_PARAM_0 exceptions{};
    ReadWLLSmartPageParam0 readExceptions(exceptions);
    if (!ExtendedInfo::sendCurrent(readExceptions, scsi)) {
        return;
    }
    // No storage system above the drive: the fallback is noted nowhere.
    if (Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(drive.getDevicePtr())) {
        publish(*storageSystem, HBA::ATTR_NAME_NVME_DATA_EXTRACTION_METHOD,
                std::string(HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_SCSI_FALLBACK));
    }
    std::uint8_t const celsius = exceptions.bMostRecentTemperature;
    if (celsius != 0 && celsius != 0xFF) {
        publish(drive, PD::ATTR_NAME_CURRENT_TEMPERATURE, celsius);
    }
}

} // namespace Operations
