#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class ExternalArrayController;
using VisitorExternalArrayController = Visitor<ExternalArrayController>;

// The controller of an external storage system that a local array controller
// sees on its fabric; a child of that controller. Type
// ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER. Its controller commands go to the
// local controller's sender.
class ExternalArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, ExternalArrayController>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<ExternalArrayController> {
public:
    // Binds its senders to the device-info string (their handle) and publishes
    // ATTR_NAME_TYPE, then ATTR_NAME_DEVICE_NUMBER (the BMIC index in
    // decimal).
    explicit ExternalArrayController(std::string const& deviceInfo);
    ExternalArrayController(ExternalArrayController const& other) = default;
    ~ExternalArrayController() override = default;

    // The Device Index field of the device-info string, cut to 16 bits; 0
    // when it is empty or no number.
    unsigned short bmicIndex() const;

    // The storage system's identity, ",EAC:", the BMIC index and, with no
    // separator, the text of ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, or
    // "noRemoteBoxIndex" while that attribute is absent. Without a storage
    // system above it, the part from ",EAC:" on.
    std::string toStringImpl() const override;

    // Another ExternalArrayController on the same device: equal Device Base ID and Protocol
    // Address fields.
    bool operator==(Core::Device const& other) const override;

    // VisitorExternalArrayController::visit, or ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
