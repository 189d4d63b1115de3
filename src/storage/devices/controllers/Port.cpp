#include "storage/devices/controllers/Port.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Schema {

namespace PT = Interface::StorageMod::Port;

char const* const Port::sMode[4] = {PT::ATTR_VALUE_PORT_MODE_VELAARRAY, PT::ATTR_VALUE_PORT_MODE_HBA,
                                    PT::ATTR_VALUE_PORT_MODE_MIXED, PT::ATTR_VALUE_PORT_MODE_UNKNOWN};
char const* const Port::sPendingMode[4] = {
    PT::ATTR_VALUE_PENDING_PORT_MODE_VELAARRAY, PT::ATTR_VALUE_PENDING_PORT_MODE_HBA,
    PT::ATTR_VALUE_PENDING_PORT_MODE_MIXED, PT::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN};

char const* Port::portMode(unsigned int code)
{
    return sMode[code > 2 ? 3 : code];
}

char const* Port::pendingPortMode(unsigned int code)
{
    return sPendingMode[code > 2 ? 3 : code];
}

Port::Port([[maybe_unused]] std::string const& deviceInfo, unsigned short number) : m_number(number)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(PT::ATTR_VALUE_TYPE_PORT)));
}

std::string Port::toStringImpl() const
{
    return controllerChildIdentity(*this, ",Port:" + std::to_string(m_number));
}

bool Port::operator==(Core::Device const& other) const
{
    auto const* port = dynamic_cast<Port const*>(&other);
    return port != nullptr && port->m_number == m_number;
}

Core::OperationReturn Port::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
