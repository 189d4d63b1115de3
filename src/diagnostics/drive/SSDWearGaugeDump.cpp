// The SSD wear figures a drive already carries, shown as the hand-built
// structure "VELA_SSD_WEAR_GAUGE" of text members. Nothing is sent.

#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NV = Interface::StorageMod::NonVelaArrayPhysicalDrive;

// One member: its name, its source attribute and the prefix its value
// constants share, which the member leaves out (none: the value as it is).
struct WearMember {
    char const* name;
    char const* attribute;
    char const* prefix;
};

WearMember const STATUS = {"Status", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_"};
WearMember const SUPPORTED = {"Supported", PD::ATTR_NAME_EXINFO_SUPPORTED, "ATTR_VALUE_EXINFO_SUPPORTED_"};
WearMember const WEAR[] = {
    {"LogFull", PD::ATTR_NAME_EXINFO_LOG_FULL, "ATTR_VALUE_EXINFO_LOG_FULL_"},
    {"Utilization", PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, nullptr},
    {"PowerOnHours", PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, nullptr},
    {"PowerCycles", PD::ATTR_NAME_EXINFO_POWER_CYCLES, nullptr},
    {"HasSmartTripSSDWearout", PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
     "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_"},
};
// Left out once the drive tripped its wear-out limit.
WearMember const ESTIMATES[] = {
    {"RemainingDaysUntilWearout", PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, nullptr},
    {"Has56DayWarning", PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_"},
    {"HasUtilizationWarning", PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
     "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_"},
};
WearMember const WARNINGS[] = {
    {"HasAvailableSpareSpaceBelowThresholdWarning", NV::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_"},
    {"HasTemperatureExceededCriticalThresholdWarning", NV::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_"},
    {"HasDeviceReliabilityWarning", NV::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
     "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_"},
    {"HasMediaInReadOnlyModeWarning", NV::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE,
     "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_"},
    {"HasVolatileMemoryBackupDeviceFailedWarning", NV::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_"},
};

class WearGauge {
public:
    WearGauge(Core::Device const& drive, ReadDeviceDiagnosticInfo::NodePtr structure)
        : m_drive(drive), m_structure(std::move(structure))
    {
    }

    // The member's text, or nothing while the drive lacks its attribute. A
    // value shorter than its prefix shows whole.
    std::optional<std::string> valueOf(WearMember const& member) const
    {
        if (!m_drive.hasAttribute(member.attribute)) {
            return std::nullopt;
        }
        std::string value = m_drive.getValueFor(member.attribute);
        std::size_t const cut = member.prefix == nullptr ? 0 : std::strlen(member.prefix);
        return value.size() < cut ? value : value.substr(cut);
    }

    void add(char const* name, std::string const& value) const
    {
        DumpAnnotation::addHandMember(m_structure, "char []", Core::AttributeValue(std::uint64_t{value.size()}), name,
                                      value);
    }

    void addPresent(std::span<WearMember const> members) const
    {
        for (WearMember const& member : members) {
            if (std::optional<std::string> const value = valueOf(member)) {
                add(member.name, *value);
            }
        }
    }

private:
    Core::Device const& m_drive;
    ReadDeviceDiagnosticInfo::NodePtr m_structure;
};

}  // namespace

void ReadDeviceDiagnosticInfo::GetVelaSSDWearGauge(Core::Device& device, NodePtr diagnosticData)
{
    WearGauge const gauge(device, DumpAnnotation::addStructure(diagnosticData, "VELA_SSD_WEAR_GAUGE"));
    gauge.addPresent(std::span(&STATUS, 1));
    std::optional<std::string> const supported = gauge.valueOf(SUPPORTED);
    gauge.add(SUPPORTED.name, supported.value_or("FALSE"));
    if (supported != "TRUE") {
        return;
    }
    gauge.addPresent(WEAR);
    if (!device.hasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                                  PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE)) {
        gauge.addPresent(ESTIMATES);
    }
    gauge.addPresent(WARNINGS);
}

}  // namespace Operations
