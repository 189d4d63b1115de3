/*
 * Turns the alarm bytes of a box's bus parameters into fan, power supply and temperature states,
 * and those states into one overall status. Alarm bits count only where the matching valid bit is
 * set; without it the fan and temperature keep their initial values. The status is computed from
 * the three states alone, so they must be filled in before it is asked for.
 */
#include "storage/enclosure/EnclosureHealth.h"

#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace Operations {

namespace SE = Interface::StorageMod::StorageEnclosure;

namespace {

constexpr unsigned char VALID_FAN = 0x01;
constexpr unsigned char VALID_TEMPERATURE = 0x02;
constexpr unsigned char VALID_POWER_SUPPLY = 0x08;
constexpr unsigned char ALARM_FAN_FAILED = 0x01;
constexpr unsigned char ALARM_POWER_SUPPLY_DEGRADED = 0x08;
constexpr unsigned char ALARM_FAN_DEGRADED = 0x10;
constexpr unsigned char TEMPERATURE_WARNING = 0x01;
constexpr unsigned char TEMPERATURE_CRITICAL = 0x02;
constexpr unsigned char SEP_TYPE_SSP = 3;

} // namespace

EnclosureHealth EnclosureHealth::of(_SENSE_BUS_PARAMETERS const& bus)
{
    unsigned char const valid = bus.alarmData.bValidAlarmBits;
    unsigned char const alarm = bus.alarmData.bAlarmStatus;
    unsigned char const temperature = bus.alarmData.bTempStatus;
    EnclosureHealth health;
    if ((valid & VALID_FAN) != 0) {
        // Degraded is tested first, so an alarm byte of 11h, with both fan bits set, reads as
        // degraded and not as failure.
        health.fan = (alarm & ALARM_FAN_DEGRADED) != 0 ? SE::ATTR_VALUE_FAN_STATUS_DEGRADED
                     : (alarm & ALARM_FAN_FAILED) != 0 ? SE::ATTR_VALUE_FAN_STATUS_FAILURE
                                                       : SE::ATTR_VALUE_FAN_STATUS_OK;
    }
    // This value lasts only while the power supply's valid bit is clear; when it is set, the next
    // test overwrites it, so the order of the two matters.
    if (bus.bSEPDeviceTypes[0] == SEP_TYPE_SSP) {
        health.power = SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT;
    }
    if ((valid & VALID_POWER_SUPPLY) != 0) {
        health.power = (alarm & ALARM_POWER_SUPPLY_DEGRADED) != 0 ? SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED
                                                                  : SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT;
    }
    if ((valid & VALID_TEMPERATURE) != 0) {
        // Warning is tested before critical: a temperature byte of 03h gives the warning
        // condition, and 02h alone the critical one.
        health.temperature = (temperature & TEMPERATURE_WARNING) != 0 ? SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION
                             : (temperature & TEMPERATURE_CRITICAL) != 0
                                 ? SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION
                                 : SE::ATTR_VALUE_TEMPERATURE_STATUS_OK;
    }
    return health;
}

std::string EnclosureHealth::status(std::string const& otherwise) const
{
    if (fan == SE::ATTR_VALUE_FAN_STATUS_FAILURE || temperature == SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION) {
        return SE::ATTR_VALUE_STATUS_CRITICAL;
    }
    // A supply that is merely not redundant is absent from this test: with a good fan and
    // temperature it ends at `otherwise`.
    if (fan == SE::ATTR_VALUE_FAN_STATUS_DEGRADED || power == SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED ||
        temperature == SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION) {
        return SE::ATTR_VALUE_STATUS_DEGRADED;
    }
    return otherwise;
}

std::string EnclosureHealth::status() const
{
    return status(SE::ATTR_VALUE_STATUS_OK);
}

} // namespace Operations
