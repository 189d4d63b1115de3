#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Phy;
using VisitorPhy = Visitor<Phy>;

// One phy of an expander, drive or backplane processor: identity "<parent's
// identity>,PY:<number>". Its controller commands go to its parent.
class Phy : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Phy>,
            public BMICForwardDevice,
            public DeviceOperationRegistry<Phy> {
public:
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_PHY and ATTR_NAME_PHY_NUMBER =
    // the number, held as an unsigned 16-bit number.
    explicit Phy(unsigned short const& number);
    Phy(Phy const& other) = default;
    ~Phy() override = default;

    unsigned short phyIndex() const { return m_number; }

    // Without a parent the identity starts directly with ",PY:".
    std::string toStringImpl() const override;

    // Another Phy with the same number (the core compares siblings only).
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    unsigned short m_number;
};

} // namespace Schema
