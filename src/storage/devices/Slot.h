#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Slot;
using VisitorSlot = Visitor<Slot>;

// An expansion slot of a server, identity "Slot:<slot id>" whatever its
// parent. Its controller commands go to its parent.
class Slot : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Slot>,
             public BMICForwardDevice,
             public DeviceOperationRegistry<Slot> {
public:
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_SLOT.
    explicit Slot(std::string slotId);
    Slot(Slot const& other) = default;
    ~Slot() override = default;

    std::string UniqueID() const { return m_slotId; }

    std::string toStringImpl() const override;

    // Another Slot with the same slot id, under any parent.
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_slotId;
};

} // namespace Schema
