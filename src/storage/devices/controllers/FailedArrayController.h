#pragma once

#include <string>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class FailedArrayController;
using VisitorFailedArrayController = Visitor<FailedArrayController>;

// A RAID controller that the system lists but discovery cannot use; it
// stands under the root in its place, identity "FAC:<unique id>", with its
// reason published as its status by discovery. It sends no commands.
class FailedArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, FailedArrayController>,
      public DeviceOperationRegistry<FailedArrayController> {
public:
    // Publishes ATTR_NAME_TYPE = ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER.
    explicit FailedArrayController(std::string const& uniqueId);
    FailedArrayController(FailedArrayController const& other) = default;
    ~FailedArrayController() override = default;

    std::string toStringImpl() const override;

    // Another FailedArrayController with the same unique id (never an
    // ArrayController).
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_uniqueId;
};

} // namespace Schema
