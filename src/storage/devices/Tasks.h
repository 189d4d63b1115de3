#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Tasks;
using VisitorTasks = Visitor<Tasks>;

// A background task of an array controller (the surface scan is the one
// modelled): identity "<controller's identity>,Task:<name>", or "xxx" while
// it has no parent. Its controller commands go to its parent.
class Tasks : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Tasks>,
              public BMICForwardDevice,
              public DeviceOperationRegistry<Tasks> {
public:
    // The controller's device-info text is not used; the name is copied.
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_TASK.
    Tasks(std::string const& deviceInfo, std::string const& name);
    Tasks(Tasks const& other) = default;
    ~Tasks() override = default;

    std::string const& taskName() const { return m_name; }

    std::string toStringImpl() const override;

    // Another Tasks with the same name that, when both are attached, has the
    // same identity (runs on the same controller). A rediscovered task, not
    // attached yet, thus matches its earlier self among the controller's
    // children.
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_name;
};

} // namespace Schema
