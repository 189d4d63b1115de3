#pragma once

#include <cstdint>
#include <string>

#include "command/controller/BMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/discovery/SensorData.h"

namespace Operations {

// Finds a controller's temperature sensors (OPERATION_DISCOVER_SENSORS,
// activation rule). On a controller whose ATTR_NAME_BMIC_SENSOR_SUPPORTED
// is true (or not known: its feature pages went unread) it reads the sensor records (SensorData) and hands over one
// Schema::Sensor per record, numbered by its index from 0, with
// ATTR_NAME_SENSOR_ID, ATTR_NAME_SENSOR_LOCATION, ATTR_NAME_SENSOR_CURRENT_VALUE
// and ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON; it also publishes the
// current reading of an ASIC, cache or capacitor sensor as the controller's
// own temperature attribute (the highest index wins). Of a record an answer
// cut short did not bring whole, what did not come is unknown: its
// location ATTR_VALUE_SENSOR_LOCATION_UNKNOWN, its readings and the
// controller's attribute not published. Without support nothing is sent. A
// failed read gives no sensors but those an answer cut short counts; the
// result carries its failure (so the controller shows it), else it is
// success.
class DiscoverSensors : public Schema::VisitorArrayController, public ActivationRuleDiscoverOperation {
public:
    DiscoverSensors() = default;
    ~DiscoverSensors() override = default;

    using Core::VisitorDevice::visit;
    // discover(controller, controller, controller).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;

    // The worker; the BMIC device is not used (the reader sends through the
    // controller), the SCSI device's handle goes to every sensor.
    Core::OperationReturn discover(Core::Device& device, BMICDevice& bmic, ConcreteSCSIDevice& scsi);

    // The ATTR_NAME_SENSOR_LOCATION value of a location code; codes above 7
    // are unknown.
    static std::string DecodeLocation(std::uint8_t code);

    // Publishes on the controller the record's current reading (decimal)
    // as ATTR_NAME_CONTROLLER_TEMPERATURE (code 1), _CACHE_MODULE_ (6) or
    // _SUPERCAP_ (7), when the word at offset 13 is not 0; nothing for any
    // other record, nor for one whose location, word or reading did not
    // come. The sensor is not used.
    static void PublishLegacyValues(Common::shared_ptr<Core::Device> controller, Core::Device* sensor,
                                    SensorData::SensorInfo const* record);
};

} // namespace Operations
