#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Sensor;
using VisitorSensor = Visitor<Sensor>;

// One temperature sensor of an array controller: identity "<controller's
// identity>,Sensor:<number>", or "xxx" while it has no parent. Its controller
// commands go to its parent.
class Sensor : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Sensor>,
               public BMICForwardDevice,
               public DeviceOperationRegistry<Sensor> {
public:
    // The name (discovery passes the controller's device handle) is not kept.
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_SENSOR.
    Sensor(std::string const& name, unsigned short number);
    Sensor(Sensor const& other) = default;
    ~Sensor() override = default;

    unsigned short sensorNumber() const { return m_number; }

    std::string toStringImpl() const override;

    // Another Sensor with the same number that, when both are attached, has
    // the same identity (lies under the same controller). A rediscovered
    // sensor, not attached yet, thus matches its earlier self among the
    // controller's children.
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    unsigned short m_number;
};

} // namespace Schema
