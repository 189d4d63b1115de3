#include "storage/operations/WriteDeviceBlink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "common/text/Conversion.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/operations/MaintenanceFlags.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace MIRT = Interface::MIRTMod;
namespace Reason = Interface::StorageMod::UnavailableOperationReason;
namespace Caps = Interface::MIRTMod::Capability;
using DevicePtr = WriteDeviceBlink::DevicePtr;

constexpr std::uint32_t MAXIMUM_INTERVAL = 86400;
// A sensed duration above this is one the controller runs without end.
constexpr std::uint32_t ENDLESS_DURATION = 864000;
constexpr std::uint32_t STOP_CODE = 1;
constexpr std::uint8_t IDENTIFY_BIT = 0x01;
constexpr std::size_t BLINK_FLAGS_AT = 8;
constexpr std::size_t BLINK_FLAGS_WIDTH = 256;
constexpr std::uint16_t BLINK_FIXED_UNITS = 128;

// The interval's seconds, read as numbers are read everywhere (leading
// white space, an optional sign, the digits up to the first other
// character; none: 0); nothing when the value lies above the longest
// interval, however many digits it has, or is negative ("-1" would
// otherwise wrap to the top of the range, a long text round to a short
// duration).
std::optional<std::uint32_t> intervalSeconds(std::string const& text)
{
    std::size_t at = 0;
    while (at < text.size() && Conversion::isSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint32_t seconds = 0;
    for (; at < text.size() && Conversion::isDigit(text[at]); ++at) {
        seconds = seconds * 10 + static_cast<std::uint32_t>(text[at] - '0');
        if (seconds > MAXIMUM_INTERVAL) {
            return std::nullopt;
        }
    }
    if (negative && seconds != 0) {
        return std::nullopt;
    }
    return seconds;
}

std::vector<DevicePtr> devicesBelow(DevicePtr const& root, char const* type)
{
    Core::DeviceFinder finder(root);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, type);
    Core::DeviceFinder::DeviceList found;
    finder.find(found, Core::DeviceFinder::DOWN);
    return std::vector<DevicePtr>(found.begin(), found.end());
}

bool hasPortIn(Core::Device const& device, char const* mode)
{
    Common::shared_ptr<Core::DeviceAssociation> const ports = device.getAssociation(PT::ASSOCIATION_PORT_DEVICE);
    if (!ports) {
        return false;
    }
    for (auto it = ports->beginDevice(); it != ports->endDevice(); ++it) {
        if (*it && (*it)->hasAttributeAndIs(PT::ATTR_NAME_PORT_MODE, mode)) {
            return true;
        }
    }
    return false;
}

bool mixedMode(Core::Device const& controller)
{
    return controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
}

// Conditions 2 to 4 of leaving a drive out: the controller cannot light
// HBA-mode LEDs and the drive is behind an HBA-mode port.
bool behindHbaPort(Core::Device const& controller, Core::Device const& drive)
{
    return !controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MODE_LED_SUPPORT) &&
           drive.hasAssociation(PT::ASSOCIATION_PORT_DEVICE) && hasPortIn(drive, PT::ATTR_VALUE_PORT_MODE_HBA);
}

void setDrive(PhysicalDriveMap& map, std::uint64_t number)
{
    if (number < map.size()) {
        map.set(number);
    }
}

void orInto(PhysicalDriveMap& map, DriveMap const& other)
{
    std::uint64_t const length = std::min(map.length(), other.length());
    for (std::uint64_t byte = 0; byte < length; ++byte) {
        map.data()[byte] = static_cast<unsigned char>(map.data()[byte] | other.data()[byte]);
    }
}

class WriteDeviceBlinkFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        Core::FilterReturn answer;
        Core::DeviceFinder finder(device);
        finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        DevicePtr const controller = device ? finder.find(Core::DeviceFinder::UP) : DevicePtr();
        if (!controller) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            answer.Comment("Parent controller not found - probably an HBA.");
            return answer;
        }
        answer = FilterOFAStatus(0).applyImpl(controller);
        if (!answer.isAllowed() || controller->hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MODE_LED_SUPPORT)) {
            return answer;
        }
        auto refuse = [&answer](char const* reason, char const* comment) {
            answer = reason;
            answer.Comment(comment);
            return answer;
        };
        if (!controller->hasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY) &&
            !controller->hasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_HBA)) {
            return refuse(MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                          "Top level device must be a Vela RAID/HBA controller or support HBA mode blinking.");
        }
        if (controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
            return refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE, "Cannot blink LEDs in HBA mode");
        }
        if (controller->hasAttributeAndIs(AC::ATTR_NAME_PENDING_CONTROLLER_MODE,
                                          AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA)) {
            return refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_PENDING_HBA_MODE,
                          "Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot");
        }
        if (!mixedMode(*controller)) {
            return answer;
        }
        bool arrayPort = false;
        for (DevicePtr const& port : devicesBelow(controller, PT::ATTR_VALUE_TYPE_PORT)) {
            arrayPort = arrayPort || port->hasAttributeAndIs(PT::ATTR_NAME_PORT_MODE, PT::ATTR_VALUE_PORT_MODE_VELAARRAY) ||
                        port->hasAttributeAndIs(PT::ATTR_NAME_PORT_MODE, PT::ATTR_VALUE_PORT_MODE_MIXED);
        }
        if (!arrayPort) {
            return refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ALL_PORTS_IN_HBA_MODE,
                          "Cannot blink LEDs if all ports are in HBA mode");
        }
        bool const portBound =
            device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
            device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) ||
            device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE);
        if (!portBound) {
            return answer;
        }
        if (!device->hasAssociation(PT::ASSOCIATION_PORT_DEVICE)) {
            return refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN_PORT_MODE,
                          "Cannot determine mode for associated port.");
        }
        if (hasPortIn(*device, PT::ATTR_VALUE_PORT_MODE_HBA)) {
            return refuse(Reason::ATTR_VALUE_UNAVAILABLE_REASON_PORT_IN_HBA_MODE, "Device is connected to HBA mode port");
        }
        return answer;
    }
};

} // namespace

WriteDeviceBlink::WriteDeviceBlink() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string WriteDeviceBlink::nameImpl() const
{
    return AC::OPERATION_WRITE_DEVICE_BLINK;
}

int WriteDeviceBlink::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteDeviceBlink::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDeviceBlinkFilter());
}

Common::shared_ptr<Core::Capability> WriteDeviceBlink::getCapabilityPtr(DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    Common::shared_ptr<Core::Capability> interval(new CapabilityClass(
        Core::AttributeValue(AC::ATTR_NAME_BLINK_INTERVAL), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_TIME),
        Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN)));
    interval->Receive(Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue("86400")));
    interval->Receive(Core::Attribute(Caps::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue("0")));
    interval->Subscribe(Common::shared_ptr<Core::Capability>(new CapabilityInstance(Core::AttributeValue("0"), true, false)));
    root->Subscribe(interval);
    Common::shared_ptr<Core::Capability> concatenate(new CapabilityClass(
        Core::AttributeValue(AC::ATTR_NAME_CONCATENATE), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    concatenate->Subscribe(Common::shared_ptr<Core::Capability>(
        new CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_CONCATENATE_FALSE), true, false)));
    concatenate->Subscribe(Common::shared_ptr<Core::Capability>(
        new CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_CONCATENATE_TRUE), false, false)));
    root->Subscribe(concatenate);
    return root;
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::ArrayController& controller)
{
    PhysicalDriveMap drives(controller);
    bool const mixed = mixedMode(controller);
    for (DevicePtr const& device : devicesBelow(controller.getDevicePtr(), PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
        auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(device.get());
        if (drive != nullptr && !(mixed && behindHbaPort(controller, *device))) {
            setDrive(drives, drive->physicalDriveNumber());
        }
    }
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS) ||
        controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZOBREL) ||
        controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUOMBY)) {
        setDrive(drives, 0);
    }
    return blinkDevices(controller.getDevicePtr(), controller, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::Array& array)
{
    PhysicalDriveMap drives(array);
    orInto(drives, array.dataDriveList());
    orInto(drives, array.spareDriveList());
    return blinkDevices(storageSystemFinder(array.getDevicePtr()), array, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::LogicalDrive& drive)
{
    PhysicalDriveMap drives(drive);
    DevicePtr const parent = drive.pParent();
    Core::DeviceFinder finder(parent);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
    DevicePtr const found = parent ? finder.find(Core::DeviceFinder::UP) : DevicePtr();
    if (auto const* array = dynamic_cast<Schema::Array const*>(found.get())) {
        orInto(drives, array->dataDriveList());
        if (drive.hasAttribute(LD::ATTR_NAME_RAID) && !drive.hasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0)) {
            orInto(drives, array->spareDriveList());
        }
    }
    return blinkDevices(storageSystemFinder(drive.getDevicePtr()), drive, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::DriveCage& cage)
{
    PhysicalDriveMap drives(cage);
    FilterDriveMapForMixedMode(cage.getDevicePtr(), cage.installedDriveList(), drives);
    return blinkDevices(storageSystemFinder(cage.getDevicePtr()), cage, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::PhysicalDrive& drive)
{
    PhysicalDriveMap own(drive);
    setDrive(own, drive.physicalDriveNumber());
    PhysicalDriveMap drives(drive);
    FilterDriveMapForMixedMode(arrayControllerFinder(drive.getDevicePtr()), own, drives);
    return blinkDevices(storageSystemFinder(drive.getDevicePtr()), drive, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::StorageEnclosure& enclosure)
{
    PhysicalDriveMap installed(enclosure);
    for (DevicePtr const& device :
         devicesBelow(enclosure.getDevicePtr(), Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
        if (auto const* cage = dynamic_cast<Schema::DriveCage const*>(device.get())) {
            orInto(installed, cage->installedDriveList());
        }
    }
    PhysicalDriveMap drives(enclosure);
    FilterDriveMapForMixedMode(enclosure.getDevicePtr(), installed, drives);
    return blinkDevices(storageSystemFinder(enclosure.getDevicePtr()), enclosure, drives);
}

void WriteDeviceBlink::FilterDriveMapForMixedMode(DevicePtr device, PhysicalDriveMap const& input,
                                                  PhysicalDriveMap& output)
{
    DevicePtr const controller = arrayControllerFinder(device);
    if (!controller || !mixedMode(*controller)) {
        output = input;
        return;
    }
    for (std::uint64_t number = 0; number < input.size(); ++number) {
        if (!input.isSet(number)) {
            continue;
        }
        Core::DeviceFinder finder(controller);
        finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
        finder.AddAttribute(PD::ATTR_NAME_DEVICE_NUMBER, std::to_string(number));
        DevicePtr const drive = finder.find(Core::DeviceFinder::DOWN);
        if (!(drive && behindHbaPort(*controller, *drive))) {
            setDrive(output, number);
        }
    }
}

Core::OperationReturn WriteDeviceBlink::blinkDevices(DevicePtr, BMICDevice& sender, PhysicalDriveMap const& drives)
{
    Core::OperationReturn result;
    std::optional<std::uint32_t> const seconds = intervalSeconds(getArgValue(AC::ATTR_NAME_BLINK_INTERVAL));
    if (!seconds) {
        DeviceCommandReturn::ArgumentProblem(MIRT::OperationReturn::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                             AC::ATTR_NAME_BLINK_INTERVAL, result);
        return result;
    }
    std::uint32_t const code = *seconds * 10 + 1;
    bool const concatenate = hasArgumentAndIs(AC::ATTR_NAME_CONCATENATE, AC::ATTR_VALUE_CONCATENATE_TRUE);

    SenseControllerCommand<SenseMaintenanceTrait> sense;
    sense.NoCache(true);
    sense.PassThrough(true);
    if (!DeviceCommandReturn::executeCommand(sense, sender, result)) {
        return result;
    }
    Common::copy_ptr<_MAINTENANCE_OPERATION> const& sensed = sense.buffer();
    std::size_t const length = static_cast<std::size_t>(sensed.byteSize());
    // Never smaller than the fixed flag block (a shorter answer is refused
    // below): the block is cleared whole for a controller of many units.
    std::vector<std::uint8_t> state(std::max<std::size_t>(length, BLINK_FLAGS_AT + BLINK_FLAGS_WIDTH));
    if (length != 0) {
        std::memcpy(state.data(), sensed.get(), length);
    }
    std::uint16_t const units = sender.maxPhysicalUnits();
    std::optional<std::size_t> const at = maintenanceFlagsOffset(state.data(), length, units);
    if (!at || length < sizeof(_MAINTENANCE_OPERATION)) {
        result = Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
        return result;
    }
    std::vector<std::uint8_t> flags(state.begin() + static_cast<std::ptrdiff_t>(*at),
                                    state.begin() + static_cast<std::ptrdiff_t>(*at + units));
    auto* structure = reinterpret_cast<_MAINTENANCE_OPERATION*>(state.data());
    auto forEachChosen = [&](auto change) {
        for (std::uint64_t number = 0; number < drives.size() && number < flags.size(); ++number) {
            if (drives.isSet(number)) {
                change(flags[number]);
            }
        }
    };
    auto const clearIdentify = [](std::uint8_t& flag) { flag = static_cast<std::uint8_t>(flag & ~IDENTIFY_BIT); };
    auto const setIdentify = [](std::uint8_t& flag) { flag = static_cast<std::uint8_t>(flag | IDENTIFY_BIT); };
    if (concatenate && code == STOP_CODE) {
        forEachChosen(clearIdentify);
    } else if (concatenate) {
        structure->dwElapsed = 0;
        structure->dwDuration = code;
        forEachChosen(setIdentify);
    } else if (code == STOP_CODE && structure->dwDuration > ENDLESS_DURATION) {
        forEachChosen(clearIdentify);
    } else {
        structure->dwElapsed = 0;
        structure->dwDuration = code;
        // Only the identify bit of every drive is dropped: a running power
        // supply load test keeps its bits.
        for (std::uint8_t& flag : flags) {
            clearIdentify(flag);
        }
        forEachChosen(setIdentify);
    }

    std::uint16_t const extended = extendedMaintenanceFlagsOffset(state.data(), length);
    if (units > BLINK_FIXED_UNITS) {
        std::memset(state.data() + BLINK_FLAGS_AT, 0, BLINK_FLAGS_WIDTH);
    } else if (extended != 0 && std::size_t{extended} + units <= length) {
        std::memset(state.data() + extended, 0, units);
    }
    if (extended != 0 && std::size_t{extended} + units <= length) {
        std::memcpy(state.data() + extended, flags.data(), units);
    }
    if (units <= BLINK_FIXED_UNITS) {
        std::memcpy(state.data() + BLINK_FLAGS_AT, flags.data(), units);
    }

    SetControllerCommand<SetMaintenanceTrait> set(state.data(), length);
    set.PassThrough(true);
    DeviceCommandReturn::executeCommand(set, sender, result);
    return result;
}

} // namespace Operations
