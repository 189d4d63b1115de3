/*
 * Reads a controller's sensor records once, then turns each usable record into a child sensor
 * device with its location and readings. The array controller visit passes the same object as tree
 * node, BMIC device and SCSI device to discover(), which does the work. Field offsets at the top
 * drive the decoding, and a field is taken from a record after holds() has confirmed that its
 * bytes arrived. The same records also feed the controller's own temperature attributes, so the
 * result is spread over both the children and their parent.
 */
#include "storage/discovery/DiscoverSensors.h"

#include "command/structures/DriveMap.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/devices/enclosures/Sensor.h"
#include "storage/vocabulary/SensorVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SN = Interface::StorageMod::Sensor;

// Record fields: offset of the current reading, location code, the word
// that gates the controller's own attribute, and the highest reading.
constexpr std::size_t CURRENT_VALUE = 4;
constexpr std::size_t LOCATION = 10;
constexpr std::size_t LEGACY_WORD = 13;
// The 4-byte readings fill bytes 4 to 7 and 15 to 18, the location is byte 10 and the gating word
// is bytes 13 and 14. A record therefore needs 19 bytes to give everything, and a shorter one
// still gives the fields that end before its cut.
constexpr std::size_t MAX_VALUE = 15;

// Indexed directly by location code, so the order is part of the decoding. Codes 1, 6 and 7 must
// stay the ASIC, cache and capacitor entries, because legacyAttributeFor() picks its attributes by
// the same numbers.
char const* const locations[] = {
    SN::ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT, SN::ATTR_VALUE_SENSOR_LOCATION_ASIC,
    SN::ATTR_VALUE_SENSOR_LOCATION_TOP,           SN::ATTR_VALUE_SENSOR_LOCATION_BOTTOM,
    SN::ATTR_VALUE_SENSOR_LOCATION_FRONT,         SN::ATTR_VALUE_SENSOR_LOCATION_BACK,
    SN::ATTR_VALUE_SENSOR_LOCATION_CACHE,         SN::ATTR_VALUE_SENSOR_LOCATION_CAPACITOR,
};

// The controller attribute that takes a location's reading, by code; null
// for none.
char const* legacyAttributeFor(std::uint8_t code)
{
    switch (code) {
    case 1:
        return AC::ATTR_NAME_CONTROLLER_TEMPERATURE;
    case 6:
        return AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE;
    case 7:
        return AC::ATTR_NAME_SUPERCAP_TEMPERATURE;
    default:
        return nullptr;
    }
}

// The little-endian number of `width` bytes at `offset` of the record.
std::uint32_t field(SensorData::SensorInfo const& record, std::size_t offset, std::size_t width)
{
    // The outcome of the read is not looked at, so callers check holds() for the same offset and
    // width first. They ask for 2 or 4 bytes, which the narrowing to 32 bits keeps whole.
    std::uint64_t value = 0;
    ReadStructureNumber(record.bytes.data(), record.bytes.size(), offset, width, value);
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::string DiscoverSensors::nameImpl() const
{
    return AC::OPERATION_DISCOVER_SENSORS;
}

Core::OperationReturn DiscoverSensors::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller, controller);
}

std::string DiscoverSensors::DecodeLocation(std::uint8_t code)
{
    // The table has 8 entries: code 7 gives the capacitor, while 8 is already past the end and
    // gives the unknown text instead of an out-of-range read.
    return code < std::size(locations) ? locations[code] : SN::ATTR_VALUE_SENSOR_LOCATION_UNKNOWN;
}

void DiscoverSensors::PublishLegacyValues(Common::shared_ptr<Core::Device> controller, Core::Device*,
                                          SensorData::SensorInfo const* record)
{
    if (!controller || record == nullptr) {
        return;
    }
    // All three fields are needed together: the location chooses the attribute, the word decides
    // whether to publish, and the reading is the value.
    if (!record->holds(LOCATION, 1) || !record->holds(LEGACY_WORD, 2) || !record->holds(CURRENT_VALUE, 4)) {
        return;  // what the record would say did not come
    }
    char const* const name = legacyAttributeFor(record->bytes[LOCATION]);
    // With byte 10 equal to 6, a word of 1 and a reading of 45, the controller gets 45 as its
    // cache module temperature. With a word of 0 it gets nothing.
    if (name != nullptr && field(*record, LEGACY_WORD, 2) != 0) {
        publishNonEmpty(*controller, name, Core::AttributeValue(field(*record, CURRENT_VALUE, 4)));
    }
}

Core::OperationReturn DiscoverSensors::discover(Core::Device& device, BMICDevice&, ConcreteSCSIDevice& scsi)
{
    Common::shared_ptr<Core::Device> const self = device.getDevicePtr();
    // Returning here leaves the result a plain success, and the earlier failure record, if there
    // is one, stays untouched.
    if (!Schema::ArrayController::FeatureSupportedOrUnread(self, AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED)) {
        return Core::OperationReturn();
    }
    SensorData const sensors(self);
    Core::OperationReturn result = sensors.readResult();
    // The controller's dump shows a read that failed, until one answers.
    if (result) {
        Storage::forgetFindingFailure(device, "SENSOR_INFO", "");
    } else {
        Storage::recordFindingFailure(device, "SENSOR_INFO", "", sensors.readFailure());
    }
    // The loop is bounded by the count and not by the result, so records that arrived before a
    // failure are still published.
    for (unsigned index = 0; index < sensors.GetCount(); ++index) {
        SensorData::SensorInfo const* record = sensors.GetInfo(index);
        if (record == nullptr) {
            continue;
        }
        // The number is the record's index, not a running count. When record 1 is null, records 0
        // and 2 become sensors 0 and 2.
        auto* sensor = new Schema::Sensor(scsi.handle(), static_cast<unsigned short>(index));
        publishNonEmpty(*sensor, SN::ATTR_NAME_SENSOR_ID, Core::AttributeValue(index));
        // Of a record cut short, what did not come is unknown: its location
        // "Unknown", its readings not shown.
        publishNonEmpty(*sensor, SN::ATTR_NAME_SENSOR_LOCATION,
                        Core::AttributeValue(record->holds(LOCATION, 1) ? DecodeLocation(record->bytes[LOCATION])
                                                                       : std::string(SN::ATTR_VALUE_SENSOR_LOCATION_UNKNOWN)));
        if (record->holds(CURRENT_VALUE, 4)) {
            publishNonEmpty(*sensor, SN::ATTR_NAME_SENSOR_CURRENT_VALUE,
                            Core::AttributeValue(field(*record, CURRENT_VALUE, 4)));
        }
        if (record->holds(MAX_VALUE, 4)) {
            publishNonEmpty(*sensor, SN::ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON,
                            Core::AttributeValue(field(*record, MAX_VALUE, 4)));
        }
        PublishLegacyValues(self, sensor, record);
        // Handing over comes last, so the sensor joins the controller with its attributes already
        // set.
        handOverChild(device, sensor);
    }
    return result;
}

} // namespace Operations
