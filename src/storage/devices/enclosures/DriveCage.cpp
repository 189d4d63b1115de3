/*
 * Keys a drive cage on its bus, target and port name: the same three values make up the identity
 * text and decide equality. The constructor publishes only the type and the port as attributes;
 * the two numbers are reached through the accessors and the identity. UpdateWith copies all three
 * from a rediscovered cage, together with its installed-drive map.
 */
#include "storage/devices/enclosures/DriveCage.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/DriveCageVocabulary.h"

namespace Schema {

namespace DC = Interface::StorageMod::DriveCage;

DriveCage::DriveCage(unsigned char bus, unsigned char target, std::string const& port,
                     PhysicalDriveMap const& installed)
    : m_bus(bus), m_target(target), m_port(port), m_installed(installed)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(DC::ATTR_VALUE_TYPE_DRIVE_CAGE)));
    Receive(Core::Attribute(DC::ATTR_NAME_PORT, Core::AttributeValue(m_port)));
}

std::string DriveCage::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",DC:" + std::to_string(m_bus) + ":" + std::to_string(m_target) + ":" +
           m_port;
}

bool DriveCage::operator==(Core::Device const& other) const
{
    auto const* cage = dynamic_cast<DriveCage const*>(&other);
    return cage != nullptr && cage->m_bus == m_bus && cage->m_target == m_target && cage->m_port == m_port;
}

void DriveCage::UpdateWith(DevicePtr device)
{
    auto const* newer = dynamic_cast<DriveCage const*>(device.get());
    // The cast gives null for a null pointer as well as for another class, so both leave the cage
    // as it was.
    if (newer == nullptr || newer == this) {
        return;
    }
    m_bus = newer->m_bus;
    m_target = newer->m_target;
    m_port = newer->m_port;
    m_installed = newer->m_installed;
}

Core::OperationReturn DriveCage::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
