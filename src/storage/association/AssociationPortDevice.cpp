/*
 * Links a controller port to the physical drives attached to it. The visit finds the port's array
 * controller and decides once whether it supports mixed HBA mode; PortDevicePredicate then uses
 * that choice for each candidate. In mixed mode it looks for the port's connection number in the
 * drive's identify data, and otherwise it compares port names held as attributes.
 */
#include "storage/association/AssociationPortDevice.h"

#include <algorithm>
#include <typeinfo>

#include "command/controller/ConcreteBMICDevice.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/association/AssociationVisit.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PT = Interface::StorageMod::Port;
namespace MIRT = Interface::MIRTMod;

// The stored type is checked before getAs, so a value of another type gives 0 instead of being
// read as an unsigned char.
unsigned char connectionNumber(Core::Device const& port)
{
    Core::AttributeValue const value = port.getPublicValueFor(PT::ATTR_NAME_PORT_CONNECTION_NUMBER);
    return value.value.type() == typeid(unsigned char) ? value.getAs<unsigned char>() : 0;
}

} // namespace

PortDevicePredicate::PortDevicePredicate(std::string const& name_, int directions_, DevicePtr controller,
                                         bool mixedModeSupported)
    : AssociationPredicate(name_, directions_), m_controller(controller), m_mixedModeSupported(mixedModeSupported)
{
}

bool PortDevicePredicate::operator()(DevicePtr port, DevicePtr drive) const
{
    if (!port || !drive) {
        return false;
    }
    unsigned char const connection = connectionNumber(*port);
    if (!drive->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
        return false;
    }
    // The two modes do not back each other up: when the command sender is missing or the identify
    // fails in mixed mode, the result is false and the port names are not tried.
    if (m_mixedModeSupported) {
        auto* const sender = dynamic_cast<ConcreteBMICDevice*>(m_controller.get());
        if (sender == nullptr) {
            return false;
        }
        Schema::PhysicalDrive::IdentifyData data;
        if (!Schema::PhysicalDrive::identifyPhysicalDrive(m_controller, *sender,
                                                          Common::toWord(drive->getValueFor(PD::ATTR_NAME_DEVICE_NUMBER)),
                                                          data) ||
            data.get() == nullptr) {
            return false;
        }
        // The entries are single bytes, so sizeof is also their count, and std::find returns the
        // end pointer when nothing matches. With entries 1, 2, 0, 0 a port with connection number
        // 2 matches at the second entry, while number 3 reaches the end and gives false.
        std::uint8_t const* const info = data->bConnectorInfo;
        return std::find(info, info + sizeof data->bConnectorInfo, connection) != info + sizeof data->bConnectorInfo;
    }
    // Both attributes must be present before the texts are compared; otherwise a drive and a port
    // that both lack a name could compare equal.
    return drive->hasAttribute(PD::ATTR_NAME_PORT) && port->hasAttribute(PT::ATTR_NAME_PORT_NAME) &&
           drive->getValueFor(PD::ATTR_NAME_PORT) == port->getValueFor(PT::ATTR_NAME_PORT_NAME);
}

AssociationPortDevice::AssociationPortDevice() : DeviceAssociationOperation("") {}

std::string AssociationPortDevice::nameImpl() const
{
    return PT::OPERATION_ASSOCIATION_PORT_DEVICE;
}

Core::OperationReturn AssociationPortDevice::visit(Core::Device& port)
{
    // With no controller found, mixed is false, so the predicate takes the name comparison and
    // does not use the empty controller pointer.
    DevicePtr const controller = arrayControllerFinder(port.getDevicePtr());
    bool const mixed = controller && controller->hasAttributeAndIs(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                                                    AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
    PortDevicePredicate const attached(PT::ASSOCIATION_PORT_DEVICE, AssociationPredicate::BOTH, controller, mixed);
    return AssociationVisit::run(*this, port, attached, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, arrayControllerFinder);
}

} // namespace Operations
