#include "storage/devices/Server.h"

#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/ServerVocabulary.h"

namespace Schema {

Server::Server()
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(Interface::StorageMod::Server::ATTR_VALUE_TYPE_SERVER)));
}

std::string Server::toStringImpl() const
{
    return "SERVER:" + m_uniqueId;
}

bool Server::operator==(Core::Device const& other) const
{
    auto const* server = dynamic_cast<Server const*>(&other);
    return server != nullptr && server->m_uniqueId == m_uniqueId;
}

Core::OperationReturn Server::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
