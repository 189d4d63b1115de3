// Status messages of a storage enclosure: redundant paths, power supplies,
// temperature and fans.

#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;

// Each row ties one value of the attribute to a severity and a message. The message text is also
// the key of the caller's map, so two rows with the same wording would end as one entry with the
// higher severity.
constexpr StatusRow multiDomainRows[] = {
    {SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED, KVR_STATUS_WARNING,
     "Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are not cabled in a recommened "
     "configuration."},
    {SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, KVR_STATUS_WARNING,
     "Redundant Path Failure: Multi-domain path failure"},
};

constexpr StatusRow powerSupplyRows[] = {
    {SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED, KVR_STATUS_WARNING,
     "One or more redundant power supplies in this enclosure has failed or is not plugged in correctly."},
};

// Both rows answer to one attribute, which holds one value at a time, so an enclosure gets the
// order to power off or the plain high-temperature warning, not both.
constexpr StatusRow temperatureRows[] = {
    {SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION, KVR_STATUS_CRITICAL,
     "The enclosure is reporting a critical temperature status condition. Power off the enclosure immediately."},
    {SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION, KVR_STATUS_WARNING,
     "The enclosure is reporting a high temperature status."},
};

constexpr StatusRow fanRows[] = {
    {SE::ATTR_VALUE_FAN_STATUS_FAILURE, KVR_STATUS_CRITICAL, "One or more fans have failed."},
    {SE::ATTR_VALUE_FAN_STATUS_DEGRADED, KVR_STATUS_WARNING, "One or more fans are in a degraded state."},
};

} // namespace

// Four independent groups, each at most one message.
void storageEnclosureStatus(DevicePtr const& enclosure, StatusMessages& messages)
{
    // The handle is dereferenced here, so it must not be empty. Each call has its own attribute
    // and table, and none depends on an earlier one: a failed fan together with a temperature
    // warning gives two messages, one critical and one warning.
    pushAttributeMatch(messages, *enclosure, SE::ATTR_NAME_MULTI_DOMAIN_STATUS, multiDomainRows);
    pushAttributeMatch(messages, *enclosure, SE::ATTR_NAME_POWER_SUPPLY_STATUS, powerSupplyRows);
    pushAttributeMatch(messages, *enclosure, SE::ATTR_NAME_TEMPERATURE_STATUS, temperatureRows);
    pushAttributeMatch(messages, *enclosure, SE::ATTR_NAME_FAN_STATUS, fanRows);
}

} // namespace TVKSDL_PRIVATE::StatusRules
