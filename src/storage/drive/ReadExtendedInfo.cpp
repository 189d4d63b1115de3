/*
 * Chooses the wear-log reader for a drive from its interface text and, for a
 * NonVelaArrayPhysicalDrive, also from the adapter above it. The filter made by pFilterImpl
 * decides which drives the operation applies to; the visits then hand the drive to a reader both
 * as the device to publish on and as the interface to send commands through. The readers return
 * nothing, so their failures cannot show in a visit's result.
 */
#include "storage/drive/ReadExtendedInfo.h"

#include "command/ata/ConcreteATADevice.h"
#include "command/nvme/ConcreteNVMEDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;

bool interfaceIsOneOf(Core::Device const& drive, std::initializer_list<char const*> interfaces)
{
    for (char const* interface : interfaces) {
        if (drive.hasAttributeAndIs(PD::ATTR_NAME_INTERFACE, interface)) {
            return true;
        }
    }
    return false;
}

// Lists the disk, SSD and 4K forms because each is a text of its own. The NVMe text for an unknown
// medium is not among them, so such a drive reaches the NVMe reader only through its adapter type.
bool isNvmeInterface(Core::Device const& drive)
{
    return interfaceIsOneOf(drive, {PD::ATTR_VALUE_INTERFACE_NVME_HDD, PD::ATTR_VALUE_INTERFACE_NVME_HDD_4K,
                                    PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K});
}

class ReadExtendedInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        // The null test has to come first, since both interface checks dereference the device.
        bool const admitted =
            device && (interfaceIsOneOf(*device, {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K,
                                                  PD::ATTR_VALUE_INTERFACE_SATA_SSD}) ||
                       isNvmeInterface(*device));
        // An untouched answer admits the drive; assigning a reason turns it into a refusal.
        if (!admitted) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

} // namespace

ReadExtendedInfo::ReadExtendedInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string ReadExtendedInfo::nameImpl() const
{
    return PD::OPERATION_READ_EXTENDED_INFO;
}

int ReadExtendedInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadExtendedInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadExtendedInfoFilter());
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive& drive)
{
    if (drive.hasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD)) {
        PublishLogInfoSAS(drive, static_cast<ConcreteSCSIDevice&>(drive));
    } else if (drive.hasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD)) {
        PublishLogInfoSATA(drive, static_cast<ConcreteATADevice&>(drive));
    }
    return Core::OperationReturn();
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::NonVelaArrayPhysicalDrive& drive)
{
    // A drive seen without any storage system above it counts as not
    // behind an NVMe adapter.
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(drive.getDevicePtr());
    // Decided before the SAS and SATA texts are looked at, so a drive below an NVMe adapter goes
    // to the NVMe reader even if its interface says SAS.
    bool const nvme = isNvmeInterface(drive) ||
                      (storageSystem && storageSystem->hasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE,
                                                                         HBA::ATTR_VALUE_ADAPTER_TYPE_NVME));
    if (nvme) {
        // The SCSI view goes along because the NVMe reader falls back to SCSI pages when the
        // health log fails.
        PublishLogInfoNVME(drive, static_cast<ConcreteNVMEDevice&>(drive), static_cast<ConcreteSCSIDevice&>(drive));
    } else if (interfaceIsOneOf(drive, {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_INTERFACE_SAS_SSD})) {
        PublishLogInfoSAS(drive, static_cast<ConcreteSCSIDevice&>(drive));
    } else if (interfaceIsOneOf(drive, {PD::ATTR_VALUE_INTERFACE_SATA, PD::ATTR_VALUE_INTERFACE_SATA_SSD})) {
        PublishLogInfoSATA(drive, static_cast<ConcreteATADevice&>(drive));
    }
    return Core::OperationReturn();
}

} // namespace Operations
