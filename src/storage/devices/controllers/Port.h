#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Port;
using VisitorPort = Visitor<Port>;

// One connector of an array controller: identity "<controller's
// identity>,Port:<number>", or "xxx" while it has no parent. Its controller
// commands go to its parent.
class Port : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Port>,
             public BMICForwardDevice,
             public DeviceOperationRegistry<Port> {
public:
    // ATTR_NAME_PORT_MODE and ATTR_NAME_PENDING_PORT_MODE values by mode code
    // (RAID, HBA, mixed, unknown). Index them through portMode and
    // pendingPortMode, which send every code above 2 to the unknown entry.
    static char const* const sMode[4];
    static char const* const sPendingMode[4];

    // The entry of sMode / sPendingMode for a controller's mode code.
    static char const* portMode(unsigned int code);
    static char const* pendingPortMode(unsigned int code);

    // The controller's device-info text is not used. Publishes
    // ATTR_NAME_TYPE = ATTR_VALUE_TYPE_PORT.
    Port(std::string const& deviceInfo, unsigned short number);
    Port(Port const& other) = default;
    ~Port() override = default;

    unsigned short portNumber() const { return m_number; }

    std::string toStringImpl() const override;

    // Another Port with the same number (the core compares siblings only).
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    unsigned short m_number;
};

} // namespace Schema
