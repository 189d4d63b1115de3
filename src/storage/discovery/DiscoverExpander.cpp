#include "storage/discovery/DiscoverExpander.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "command/BmicCommandCatalogue.h"
#include "command/PhysicalDeviceIterator.h"
#include "command/SenseControllerCommand.h"
#include "common/Conversion.h"
#include "common/Strings.h"
#include "core/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/DeviceFinders.h"
#include "storage/Expander.h"
#include "storage/FilterOFAStatus.h"
#include "storage/PhysicalDrive.h"
#include "storage/discovery/ConnectorName.h"
#include "storage/discovery/StructureText.h"
#include "storage/vocabulary/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/PhysicalDeviceDiscovery.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace EX = Interface::StorageMod::Expander;

using DevicePtr = Common::shared_ptr<Core::Device>;
using Interface::SysMod::Discovery::PHYSICAL_DEVICE_EXPANDER;

constexpr unsigned char NO_BOX = 0xFF;
constexpr std::size_t PORT_WIDTH = 2;
constexpr std::size_t WWID_BYTES = 8;

class DiscoverExpanderFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        Core::FilterReturn answer;
        if (!device) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        Core::DeviceFinder finder(device);
        finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
        if (DevicePtr const controller = finder.find(Core::DeviceFinder::UP)) {
            answer = FilterOFAStatus(1).applyImpl(controller);
        }
        bool const applies =
            device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)
                ? device->hasAttribute(SE::ATTR_NAME_BOX_INDEX)
                : device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        if (answer.isAllowed() && !applies) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

void publish(Core::Device& device, char const* name, std::string const& value)
{
    publishNonEmpty(device, name, Core::AttributeValue(value));
}

// Publishes what the identify data say of a kept expander.
void publishExpander(Core::Device& expander, _PHYSICAL_DRIVE_STATUS const& identify, Core::Device const* controller)
{
    bool const longNames = controller && controller->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    ConnectorNameRule port;
    port.unknownPort = EX::ATTR_VALUE_PORT_UNKNOWN;
    publish(expander, EX::ATTR_NAME_PORT,
            connectorName(longNames, identify.bLongConnectorName, identify.bActivePathNumber, identify.sPhysicalPort,
                          PORT_WIDTH, port));
    if (identify.bPhysicalBox != 0 && identify.bPhysicalBox != NO_BOX) {
        publish(expander, EX::ATTR_NAME_BOX, std::to_string(identify.bPhysicalBox));
    }
    publish(expander, EX::ATTR_NAME_VENDOR_ID, fieldText(identify.sDriveModel, 8));
    publish(expander, EX::ATTR_NAME_PRODUCT_ID, fieldText(identify.sDriveSerialNumber, 16));
    publish(expander, EX::ATTR_NAME_FIRMWARE_REVISION,
            fieldText(identify.sDriveFirmwareRevision, sizeof identify.sDriveFirmwareRevision));
    publish(expander, EX::ATTR_NAME_WWID, Conversion::arrayToString(identify.bWWID, WWID_BYTES, ""));

    unsigned const path = identify.bActivePathNumber;
    if (controller && controller->hasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE) &&
        path < LONG_CONNECTOR_NAME_ENTRIES && (identify.bRedundantPathPresentMap & (1u << path)) != 0) {
        ConnectorNameRule activePort;
        activePort.shortWhenLongEmpty = false;
        publish(expander, EX::ATTR_NAME_ACTIVE_PATH_PORT,
                connectorName(longNames, identify.bLongConnectorName, path, identify.bMultiPathPort + PORT_WIDTH * path,
                              PORT_WIDTH, activePort));
        publish(expander, EX::ATTR_NAME_ACTIVE_PATH_BOX, std::to_string(identify.bMultiPathBox[path]));
    }
}

} // namespace

std::string DiscoverExpander::nameImpl() const
{
    return AC::OPERATION_DISCOVER_EXPANDERS;
}

Common::shared_ptr<Core::Filter> DiscoverExpander::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverExpanderFilter());
}

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller, controller, NO_BOX, 0, nullptr);
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure)
{
    DevicePtr const controller = arrayControllerFinder(enclosure.pParent());
    auto* sender = dynamic_cast<ConcreteBMICDevice*>(controller.get());
    auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
    if (sender == nullptr || scsi == nullptr) {
        return Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    unsigned char const boxIndex = Common::toByte(enclosure.getValueFor(SE::ATTR_NAME_BOX_INDEX));
    SenseControllerCommand<SenseBusParametersTrait> sense(boxIndex);
    if (!sense(*sender)) {
        return discover(enclosure, *sender, *scsi, boxIndex, 0, nullptr);
    }
    _SENSE_BUS_PARAMETERS const& bus = *sense.buffer();
    unsigned short numbers[MAX_EXPANDER_DEVICE_NUMBERS];
    std::memcpy(numbers, bus.wExpanderDeviceNumbers, sizeof numbers);  // a packed member: copied, not referenced
    // A count beyond the list's 16 entries is read as the whole list.
    unsigned char const count = std::min<unsigned char>(bus.bExpanderCount, MAX_EXPANDER_DEVICE_NUMBERS);
    return discover(enclosure, *sender, *scsi, boxIndex, count, numbers);
}

Core::OperationReturn DiscoverExpander::discover(Core::Device& parent, ConcreteBMICDevice& sender,
                                                 ConcreteSCSIDevice& scsi, unsigned char boxIndex, unsigned char count,
                                                 unsigned short const* deviceNumbers)
{
    Core::OperationReturn result;
    DevicePtr const controller = arrayControllerFinder(parent.getDevicePtr());
    PhysicalDeviceIterator devices(scsi);
    if (devices.size(PHYSICAL_DEVICE_EXPANDER) == 0) {
        return result;
    }
    std::size_t const listed = deviceNumbers == nullptr ? 0 : std::min<std::size_t>(count, MAX_EXPANDER_DEVICE_NUMBERS);
    unsigned short const* const first = deviceNumbers;
    unsigned short const* const last = deviceNumbers == nullptr ? nullptr : deviceNumbers + listed;
    for (auto it = devices.begin(PHYSICAL_DEVICE_EXPANDER); it != devices.end(PHYSICAL_DEVICE_EXPANDER) && result; ++it) {
        DevicePtr const device(new Schema::Expander(*it));
        unsigned short const index = static_cast<Schema::Expander&>(*device).bmicIndex();
        bool const isListed = listed != 0 && std::find(first, last, index) != last;
        if (listed != 0 && !isListed) {
            continue;
        }
        Schema::PhysicalDrive::IdentifyData data;
        result = Schema::PhysicalDrive::identifyPhysicalDrive(device, sender, index, data);
        if (!result || (!isListed && data->bBoxIndex != boxIndex)) {
            continue;
        }
        publishExpander(*device, *data, controller.get());
        parent.receive(device);
    }
    return result;
}

} // namespace Operations
