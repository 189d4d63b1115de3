#pragma once

#include <string>

#include "command/structures/PhysicalDriveMap.h"
#include "command/controller/BMICForwardDevice.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class DriveCage;
using VisitorDriveCage = Visitor<DriveCage>;

// One drive cage of a storage enclosure, addressed by a SCSI bus and target
// and named by its port: identity "<storage system's identity>,DC:<bus>:
// <target>:<port>". Its controller commands go to its parent.
class DriveCage : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, DriveCage>,
                  public BMICForwardDevice,
                  public DeviceOperationRegistry<DriveCage> {
public:
    // Keeps a copy of the installed-drive map. Publishes ATTR_NAME_TYPE =
    // ATTR_VALUE_TYPE_DRIVE_CAGE, then ATTR_NAME_PORT = the port name.
    DriveCage(unsigned char bus, unsigned char target, std::string const& port, PhysicalDriveMap const& installed);
    DriveCage(DriveCage const& other) = default;
    ~DriveCage() override = default;

    // The drives installed in the cage, from construction or the last refresh.
    PhysicalDriveMap const& installedDriveList() const { return m_installed; }
    unsigned char const& busNumber() const { return m_bus; }
    unsigned char const& targetNumber() const { return m_target; }
    std::string const& portName() const { return m_port; }

    // The numbers are separated so that no two cages share an identity
    // (bus 1 target 12 and bus 11 target 2 differ). Without a storage system
    // above the cage the identity starts directly with ",DC:".
    std::string toStringImpl() const override;

    // Another DriveCage with the same bus, target and port name.
    bool operator==(Core::Device const& other) const override;

    // From a rediscovered DriveCage: its numbers, port name and installed
    // drives (attributes are left to the core's merge). Another class changes
    // nothing.
    void UpdateWith(DevicePtr device) override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    unsigned char m_bus;
    unsigned char m_target;
    std::string m_port;
    PhysicalDriveMap m_installed;
};

} // namespace Schema
