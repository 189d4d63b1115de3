#pragma once

#include <optional>
#include <string>

#include "command/scsi/SenseData.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/FindingFailures.h"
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

    // Discovery's identify answered that the controller is coming up, once
    // the report operation's retry window was spent: that answer, and the
    // adapter's device-info string to ask it again. Nothing for a controller
    // that failed otherwise.
    void IdentifyComingUp(std::string const& handle, SenseFields const& answer);
    std::optional<SenseFields> const& identifyComingUp() const { return m_identifyComingUp; }
    std::string const& handle() const { return m_handle; }

    // The failed reads that made it a failed controller (its identify, when
    // that failed): its report element and its operation dump block show
    // each as a record.
    Storage::FindingFailures& readFailures() { return m_readFailures; }
    Storage::FindingFailures const& readFailures() const { return m_readFailures; }

    // From a rediscovered FailedArrayController: takes over what its
    // identify answered (IdentifyComingUp, readFailures), which the latest
    // discovery tells.
    void UpdateWith(Common::shared_ptr<Core::Device> device) override;

    // Another FailedArrayController with the same unique id (never an
    // ArrayController).
    bool operator==(Core::Device const& other) const override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_uniqueId;
    std::string m_handle;
    std::optional<SenseFields> m_identifyComingUp;
    Storage::FindingFailures m_readFailures;
};

} // namespace Schema
