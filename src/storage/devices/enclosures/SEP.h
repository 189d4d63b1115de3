#pragma once

#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/csmi/ConcreteCSMIDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class SEP;
using VisitorSEP = Visitor<SEP>;

// A backplane's enclosure processor (SEP), a SCSI target of its own below an
// array controller or a storage enclosure. Type ATTR_VALUE_TYPE_SEP. Its
// controller commands go up the tree to the controller's sender.
class SEP : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, SEP>,
            public BMICForwardDevice,
            public ConcreteSCSIDevice,
            public ConcreteCSMIDevice,
            public DeviceOperationRegistry<SEP> {
public:
    // Binds its senders to the device-info string (their handle), the flag and the
    // name; publishes ATTR_NAME_TYPE, then ATTR_NAME_DEVICE_NUMBER (the BMIC
    // index in decimal). With useName the identity ends in `name` (host-side
    // discovery passes the SAS address), otherwise in the BMIC index.
    SEP(std::string const& deviceInfo, bool useName, std::string const& name);
    SEP(SEP const& other) = default;
    ~SEP() override = default;

    // The Device Index field of the device-info string, cut to 16 bits; 0
    // when it is empty or no number.
    unsigned short bmicIndex() const;

    // The storage system's identity (an enclosure in between is skipped),
    // ",S:" and the name or the BMIC index; without a storage system above
    // it, ",S:" and that suffix alone.
    std::string toStringImpl() const override;

    // Another SEP on the same device: equal Device Base ID and Protocol
    // Address fields, and, when the address is the scheme alone ("CISS:",
    // no address known), equal Device Index fields. Flag, name and
    // attributes play no part.
    bool operator==(Core::Device const& other) const override;

    // VisitorSEP::visit, or ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

    // The SEP type text of a type byte of the controller's bus parameters;
    // bytes above 4 are simple SEPs.
    static std::string sepType(unsigned char const& type);

    // Both need ATTR_NAME_PRODUCT_ID and ATTR_NAME_FIRMWARE_REVISION on the
    // SEP (false without either). Static zoning modes: one of the Cantlor and
    // Skolder product ids and a firmware revision of at least 2.0. SEP
    // zoning: one of the Gristan product ids and a revision of at least 3.1
    // (so "3.10" passes and "3.09" does not). A revision text that starts
    // with no number counts as 0.
    bool SupportsStaticZoningModes() const;
    bool SupportSEPZoning() const;

private:
    bool m_useName;
    std::string m_name;
};

} // namespace Schema
