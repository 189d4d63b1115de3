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

class TapeDrive;
using VisitorTapeDrive = Visitor<TapeDrive>;

// A SCSI tape drive behind a RAID controller, a child of the controller or of
// one of its drive cages. Type ATTR_VALUE_TYPE_TAPE_DRIVE; its key is the
// controller's device number for it. Controller commands given to it go up
// the tree to the controller's sender.
class TapeDrive : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, TapeDrive>,
                  public BMICForwardDevice,
                  public ConcreteSCSIDevice,
                  public DeviceOperationRegistry<TapeDrive> {
public:
    // Binds its senders to the device-info string (their handle) and publishes
    // ATTR_NAME_TYPE, then ATTR_NAME_DEVICE_NUMBER (the number in decimal).
    TapeDrive(std::string const& deviceInfo, unsigned short tapeDriveNumber);
    TapeDrive(TapeDrive const& other) = default;
    ~TapeDrive() override = default;

    unsigned short tapeDriveNumber() const { return m_tapeDriveNumber; }

    // The storage system's identity, ",TD:" and the number; without a storage
    // system above it, ",TD:" and the number alone.
    std::string toStringImpl() const override;

    // Another TapeDrive with the same number; nothing else is compared.
    bool operator==(Core::Device const& other) const override;

    // VisitorTapeDrive::visit, or ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    unsigned short m_tapeDriveNumber;
};

} // namespace Schema
