// The controller information read's out-of-band management publisher: the
// active and pending messaging interface with their I2C settings, the
// controller's I2C settings and its MCTP endpoint. Its three reads share
// one result of their own: the first failure stops the later reads, and
// the visit never sees it.

#include <string>

#include "command/controller/ControllerInterfaceInfo.h"
#include "command/sending/DeviceCommandReturn.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

constexpr std::uint8_t PBSI = 1;
constexpr std::uint8_t MCTP = 2;

// The value "ATTR_VALUE_<stem>_<suffix>" of the attribute "ATTR_NAME_<stem>".
std::string suffixed(std::string const& name, char const* suffix)
{
    static constexpr std::size_t PREFIX = sizeof "ATTR_NAME_" - 1;
    return "ATTR_VALUE_" + name.substr(PREFIX) + "_" + suffix;
}

// By interface code; codes 3 to FEh have no name.
char const* interfaceSuffix(std::uint8_t code)
{
    switch (code) {
    case 0:
        return "UNKNOWN";
    case PBSI:
        return "PBSI";
    case MCTP:
        return "MCTP";
    case 0xFF:
        return "DISABLE";
    default:
        return "";
    }
}

// By clock speed code (bits 0-2); "" for 5 to 7.
char const* const clockSpeeds[8] = {"DISABLED", "10KHZ", "100KHZ", "400KHZ", "800KHZ", "", "", ""};
char const* const smbusDeviceTypes[4] = {"DEFAULT", "FIXED", "ARP", "UNKNOWN"};

// The attribute names of one side (active or pending) of the interface.
struct InterfaceSide {
    char const* interface;
    char const* pbsiClockSpeed;
    char const* pbsiClockStretching;
    char const* mctpDeviceType;
    char const* mctpVdmDiscoveryNotify;
    char const* mctpStaticEids;
    char const* mctpChannelEnabled;
    char const* slaveAddress;
};

InterfaceSide const activeSide = {
    AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE,          AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED,
    AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_STRETCHING,    AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_SMBUS_DEVICE_TYPE,
    AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_VDM_DISCOVERY_NOTIFY, AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_USE_STATIC_EIDS,
    AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_SMBUS_CHANNEL_ENABLED, AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS,
};
InterfaceSide const pendingSide = {
    AC::ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE,          AC::ATTR_NAME_OOB_I2C_PENDING_PBSI_CLOCK_SPEED,
    AC::ATTR_NAME_OOB_I2C_PENDING_PBSI_CLOCK_STRETCHING,    AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_DEVICE_TYPE,
    AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_VDM_DISCOVERY_NOTIFY, AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS,
    AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_CHANNEL_ENABLED, AC::ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS,
};

void clearDetails(Core::AttributeSource& controller, InterfaceSide const& side)
{
    for (char const* name : {side.pbsiClockSpeed, side.pbsiClockStretching, side.mctpDeviceType,
                             side.mctpVdmDiscoveryNotify, side.mctpStaticEids, side.mctpChannelEnabled}) {
        controller.Clear(name);
    }
}

// The interface attribute, then the details of a PBSI or MCTP interface
// from its configuration byte, and its slave address.
void publishSide(Core::AttributeSource& controller, InterfaceSide const& side, std::uint8_t interface,
                 std::uint8_t configuration, std::uint8_t slaveAddress)
{
    char const* suffix = interfaceSuffix(interface);
    if (*suffix != '\0') {
        publish(controller, side.interface, Core::AttributeValue(suffixed(side.interface, suffix)));
    }
    if (interface == PBSI) {
        char const* speed = clockSpeeds[configuration & 7u];
        publish(controller, side.pbsiClockSpeed,
                Core::AttributeValue(suffixed(side.pbsiClockSpeed, *speed != '\0' ? speed : "UNKNOWN")));
        publishFlag(controller, side.pbsiClockStretching, bit(configuration, 3));
    } else if (interface == MCTP) {
        publish(controller, side.mctpDeviceType,
                Core::AttributeValue(suffixed(side.mctpDeviceType, smbusDeviceTypes[configuration & 3u])));
        publishFlag(controller, side.mctpVdmDiscoveryNotify, !bit(configuration, 2));
        publishFlag(controller, side.mctpStaticEids, bit(configuration, 3));
        publishFlag(controller, side.mctpChannelEnabled, !bit(configuration, 4));
    }
    if (interface == PBSI || interface == MCTP) {
        publish(controller, side.slaveAddress, number(slaveAddress));
    }
}

} // namespace

void ReadArrayControllerInfo::publishOOBInfo(Schema::ArrayController& controller)
{
    bool const i2cGet = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED);
    bool const i2cEnabled = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_I2C_ENABLED);
    bool const mctpGet = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED);
    bool const mctpEnabled = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_MCTP_ENABLED);
    bool const messaging = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED);
    Core::OperationReturn result;

    if (messaging) {
        SenseOOBMessageInterface command;
        DeviceCommandReturn::executeCommand(command, controller, result);
        if (result) {
            _OOB_MESSAGE_INTERFACE const oob = structureOf(command.buffer());
            clearDetails(controller, activeSide);
            clearDetails(controller, pendingSide);
            publishSide(controller, activeSide, oob.bActiveInterface, oob.bActiveI2CConfig, oob.bActiveI2CSlaveAddr);
            publishSide(controller, pendingSide, oob.bPendingInterface, oob.bPendingI2CConfig,
                        oob.bPendingI2CSlaveAddr);
        }
    }
    if ((i2cGet && i2cEnabled) || Schema::ArrayController::isKeshController(controller.getDevicePtr())) {
        SenseI2CInfo command;
        if (result && !DeviceCommandReturn::executeCommand(command, controller, result)) {
            Storage::recordFindingFailure(controller, "I2C_INFO", "", Storage::FailureOfCommand(command));
        } else if (result) {
            Storage::forgetFindingFailure(controller, "I2C_INFO", "");
        }
        if (result) {
            _I2C_INFO const i2c = structureOf(command.buffer());
            char const* speed = clockSpeeds[i2c.bConfiguration & 7u];
            if (*speed != '\0') {
                publish(controller, AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED,
                        Core::AttributeValue(suffixed(AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED, speed)));
            }
            publish(controller, AC::ATTR_NAME_CONTROLLER_I2C_ADDRESS, number(i2c.bSlaveAddress));
            publish(controller, AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING,
                    Core::AttributeValue(bit(i2c.bConfiguration, 3)
                                             ? AC::ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_ENABLED
                                             : AC::ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_DISABLED));
        }
    }
    if (mctpGet && mctpEnabled) {
        SenseMCTPInfo command;
        if (result && !DeviceCommandReturn::executeCommand(command, controller, result)) {
            Storage::recordFindingFailure(controller, "MCTP_INFO", "", Storage::FailureOfCommand(command));
        } else if (result) {
            Storage::forgetFindingFailure(controller, "MCTP_INFO", "");
        }
        if (result) {
            _MCTP_INFO const mctp = structureOf(command.buffer());
            publish(controller, AC::ATTR_NAME_CONTROLLER_MCTP_EID, number(mctp.bEID));
            publish(controller, AC::ATTR_NAME_CONTROLLER_MCTP_BUS, number(mctp.bBus));
            publish(controller, AC::ATTR_NAME_CONTROLLER_MCTP_DEVICE, number(mctp.bDevice));
            publish(controller, AC::ATTR_NAME_CONTROLLER_MCTP_FUNCTION, number(mctp.bFunction));
        }
    }
}

} // namespace Operations
