// The controller information read's subsystem publisher: port name, serial
// numbers, revisions, driver version, port counts, temperatures, backup
// power type and the connection modes the ports support.

#include <string>

#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

constexpr std::uint8_t SUPERCAP_BACKUP = 1; // bRequiredBackupPowerType

char const* backupPowerType(std::uint8_t type)
{
    switch (type) {
    case 0:
        return AC::ATTR_VALUE_BACKUP_POWER_TYPE_NONE;
    case SUPERCAP_BACKUP:
        return AC::ATTR_VALUE_BACKUP_POWER_TYPE_SUPERCAP;
    case 2:
        return AC::ATTR_VALUE_BACKUP_POWER_TYPE_BATTERY;
    case 3:
        return AC::ATTR_VALUE_BACKUP_POWER_TYPE_QUEVAR_TORRIX;
    default:
        return AC::ATTR_VALUE_BACKUP_POWER_TYPE_UNKNOWN;
    }
}

// Some byte of the chassis serial number before the last is neither a blank
// nor NUL.
bool hostSerialNumberSet(char const (&serial)[32])
{
    for (std::size_t index = 0; index + 1 < sizeof serial; ++index) {
        if (serial[index] != ' ' && serial[index] != '\0') {
            return true;
        }
    }
    return false;
}

// Controller, cache-module and supercapacitor temperatures and the backup
// power type, for the families that report them. The cache status is read
// against a result of its own.
void publishTemperatures(Schema::ArrayController& controller, _SUBSYSTEM_PARAMETERS const& subsystem,
                         std::string const& family)
{
    namespace F = AC;
    if (!isOneOf(family, {F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1,
                          F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE})) {
        return;
    }
    if (subsystem.bControllerTemperature != 0) {
        publish(controller, AC::ATTR_NAME_CONTROLLER_TEMPERATURE, number(subsystem.bControllerTemperature));
    }
    if (isOneOf(family, {F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                         F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK})) {
        return;
    }
    if (subsystem.bCacheModuleTemperature != 0) {
        publish(controller, AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE, number(subsystem.bCacheModuleTemperature));
    }
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
    Core::OperationReturn read;
    DeviceCommandReturn::executeCommand(command, controller, read);
    std::uint8_t const backup = structureOf(command.buffer()).bRequiredBackupPowerType;
    if (read) {
        publish(controller, AC::ATTR_NAME_BACKUP_POWER_TYPE, Core::AttributeValue(backupPowerType(backup)));
    }
    if (subsystem.bSupercapTemperature == 0) {
        return;
    }
    bool const alwaysReported = isOneOf(family, {F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
                                                 F::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX});
    if (alwaysReported || (read && backup == SUPERCAP_BACKUP)) {
        publish(controller, AC::ATTR_NAME_SUPERCAP_TEMPERATURE, number(subsystem.bSupercapTemperature));
    }
}

// RAID, HBA and mixed support of the ports: with mixed mode, what any of
// the reported ports (at most the 8 entries each list holds) supports;
// otherwise RAID, and HBA as the controller says.
void publishPortSupport(Schema::ArrayController& controller, _SUBSYSTEM_PARAMETERS const& subsystem)
{
    bool raid = true;
    bool hba = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MODE_SUPPORTED);
    bool mixed = false;
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
        raid = hba = false;
        auto scan = [&](_ADDITIONAL_PHYSICAL_PORT_INFO const (&ports)[8], std::uint8_t count) {
            for (std::size_t index = 0; index < count && index < 8; ++index) {
                std::uint8_t const support = ports[index].bConnModeSupport;
                raid = raid || bit(support, 0);
                hba = hba || bit(support, 1);
                mixed = mixed || bit(support, 2);
            }
        };
        scan(subsystem.additionalInternalPortInfo, subsystem.bInternalPortCount);
        scan(subsystem.additionalExternalPortInfo, subsystem.bExternalPortCount);
    }
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID, raid);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA, hba);
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED, mixed);
}

} // namespace

void ReadArrayControllerInfo::publishSubsystemSystemInfo(Schema::ArrayController& controller,
                                                         Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& parameters)
{
    _SUBSYSTEM_PARAMETERS const subsystem = structureOf(parameters);

    std::string const portName = Conversion::arrayToString(subsystem.bPortName, sizeof subsystem.bPortName, "");
    if (portName != std::string(2 * sizeof subsystem.bPortName, '0')) {
        publish(controller, AC::ATTR_NAME_WWN_PORT, Core::AttributeValue(portName));
    }
    // Blanks are kept; the text ends at its first NUL.
    if (hostSerialNumberSet(subsystem.sChassisSerialNumber)) {
        publish(controller, AC::ATTR_NAME_HOST_SERIAL_NUMBER,
                Core::AttributeValue(boundedText(subsystem.sChassisSerialNumber, sizeof subsystem.sChassisSerialNumber)));
    }
    std::string const family = controller.hasAttribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY)
                                   ? controller.getValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY)
                                   : std::string();
    publish(controller, AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER,
            Core::AttributeValue(
                boundedText(subsystem.sControllerSerialNumber, sizeof subsystem.sControllerSerialNumber)));
    publishAlways(controller, AC::ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER,
                  Core::AttributeValue(Common::Trim(
                      boundedText(subsystem.sCacheSerialNumber, sizeof subsystem.sCacheSerialNumber))));
    if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX) {
        publishAlways(controller, AC::ATTR_NAME_WOLDAX_HBA_FIRMWARE_REV,
                      Core::AttributeValue(boundedText(reinterpret_cast<char const*>(subsystem.sHBAFirmwareRev),
                                                       sizeof subsystem.sHBAFirmwareRev)));
        publishAlways(controller, AC::ATTR_NAME_WOLDAX_HBA_MODE_OPTION_ROM_REV,
                      Core::AttributeValue(boundedText(reinterpret_cast<char const*>(subsystem.sHBAModeOptionROMRev),
                                                       sizeof subsystem.sHBAModeOptionROMRev)));
    }

    std::string const driver = Common::UpperCase(controller.hasAttribute(AC::ATTR_NAME_DRIVER_NAME)
                                                     ? controller.getValueFor(AC::ATTR_NAME_DRIVER_NAME)
                                                     : std::string());
    bool const versionedDriver =
        driver.find("SMARTPQI") != std::string::npos || driver.find("SMARTSAMD") != std::string::npos;
    if (versionedDriver && subsystem.sDriverVersion[0] != '\0') {
        publish(controller, AC::ATTR_NAME_DRIVER_VERSION,
                Core::AttributeValue(boundedText(subsystem.sDriverVersion, sizeof subsystem.sDriverVersion)));
    }

    unsigned const internalPorts = subsystem.bInternalPortCount;
    unsigned const externalPorts = subsystem.bExternalPortCount;
    publish(controller, AC::ATTR_NAME_PORTS_INTERNAL, Core::AttributeValue(std::to_string(internalPorts)));
    publish(controller, AC::ATTR_NAME_PORTS_EXTERNAL, Core::AttributeValue(std::to_string(externalPorts)));
    publish(controller, AC::ATTR_NAME_PORTS, Core::AttributeValue(std::to_string(internalPorts + externalPorts)));

    publishTemperatures(controller, subsystem, family);
    publishPortSupport(controller, subsystem);
}

} // namespace Operations
