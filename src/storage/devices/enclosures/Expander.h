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

class Expander;
using VisitorExpander = Visitor<Expander>;

// A SAS expander below an array controller or a storage enclosure, a SCSI
// target and SMP target of its own. Type ATTR_VALUE_TYPE_EXPANDER. Its
// controller commands go up the tree to the controller's sender.
class Expander : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Expander>,
                 public BMICForwardDevice,
                 public ConcreteSCSIDevice,
                 public DeviceOperationRegistry<Expander> {
public:
    // Binds its senders to the device-info string (their handle) and publishes
    // ATTR_NAME_TYPE, then ATTR_NAME_DEVICE_NUMBER (the BMIC index in
    // decimal).
    explicit Expander(std::string const& deviceInfo);
    Expander(Expander const& other) = default;
    ~Expander() override = default;

    // The Device Index field of the device-info string, cut to 16 bits; 0
    // when it is empty or no number.
    unsigned short bmicIndex() const;

    // The storage system's identity (an enclosure in between is skipped),
    // ",E:" and the BMIC index; without a storage system above it, ",E:" and
    // the index alone.
    std::string toStringImpl() const override;

    // Another Expander on the same device: equal Device Base ID and Protocol
    // Address fields, and, when the address is the scheme alone ("CISS:",
    // no address known), equal Device Index fields.
    bool operator==(Core::Device const& other) const override;

    // VisitorExpander::visit, or ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
