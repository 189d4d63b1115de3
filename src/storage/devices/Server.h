#pragma once

#include <string>
#include <utility>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Server;
using VisitorServer = Visitor<Server>;

// The host server, known by a unique id read from the system's firmware
// tables; identity "SERVER:<unique id>", independent of the parent.
class Server : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Server>,
               public DeviceOperationRegistry<Server> {
public:
    // An empty unique id; publishes ATTR_NAME_TYPE only.
    Server();
    Server(Server const& other) = default;
    ~Server() override = default;

    std::string UniqueID() const { return m_uniqueId; }
    void SetUniqueID(std::string uniqueId) { m_uniqueId = std::move(uniqueId); }

    std::string toStringImpl() const override;

    // Another Server with the same unique id (two empty ids are equal).
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_uniqueId;
};

} // namespace Schema
