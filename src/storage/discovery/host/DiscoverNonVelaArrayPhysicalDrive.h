#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Availability of drive discovery below host bus adapters: refused, with
// ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED and a comment, when the
// storage system at or above the device has a marketing name that holds
// "MEGARAID" or else "PERC" (any case), or, under a storage system with a
// marketing name, when the device itself has ATTR_NAME_SUBSYSTEM_ID or
// ATTR_NAME_DEVICE_ID "0" (an adapter discovered without its PCI ids).
// Allowed otherwise, also without a storage system or a marketing name.
class DiscoverNonVelaArrayPhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

// Finds the drives of host bus adapters and of the enclosures behind them
// (OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES), as
// Schema::NonVelaArrayPhysicalDrive children. Each drive is read by one of
// three readers, which decide whether it is kept and publish its identity
// and capacity. Every visit's result is success; a drive that no reader
// keeps is dropped without trace. Drives no longer found go with the
// re-enumeration's stale children.
class DiscoverNonVelaArrayPhysicalDrive : public Schema::VisitorHostBusAdapter,
                                          public Schema::VisitorStorageEnclosure,
                                          public DiscoverOperation {
public:
    DiscoverNonVelaArrayPhysicalDrive() = default;
    ~DiscoverNonVelaArrayPhysicalDrive() override = default;

    // A CSMI adapter: the drives of its physical-device list (through the
    // command cache), in list order, read by the SAS reader, except those
    // that a current enclosure child of the adapter lists (the enclosure
    // visit creates them); then the adapter's operating-system volumes that
    // none of those drives stands for, as doPublish reads them (a disk the
    // CSMI walk did not reach is kept as the host lists it). An NVMe
    // adapter or any other: discover.
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

    // The drives of the enclosure's drive list, in order, read by the SAS
    // reader.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    std::string nameImpl() const override;

    // A new DiscoverNonVelaArrayPhysicalDriveFilter on every call.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // doPublish for every operating-system volume of the adapter (through
    // the command cache), in list order. Always success.
    Core::OperationReturn discover(Core::Device& adapter, std::string const& adapterInfo, bool nvmeAdapter);

    // One volume: a drive built from the volume's and the adapter's
    // device-info strings, read by the reader its bus type (field 22)
    // chooses: on an NVMe adapter, or for bus type "NVME", the NVMe reader
    // and, when that fails, the SAS reader describing an NVMe drive; for
    // "SCSI" the SAS reader; for "SCSIPT" and "ATA" the SATA reader and,
    // when a "SCSIPT" volume does not answer it (a SCSI disk on a generic
    // adapter), the SAS reader; for any other bus type none (what the
    // volume's discovery could not read, which may be what would have told
    // its bus type, then goes to the adapter, named by the volume's node).
    // The drive is handed to the adapter when the reader that ran last
    // keeps it.
    void doPublish(Core::Device& adapter, std::string const& volumeInfo, bool nvmeAdapter,
                   std::string const& adapterInfo);

    // ATA IDENTIFY DEVICE through the drive's ATA interface: on success
    // publishes the world wide name (unless all zero), interface (SATA,
    // solid state when word 217 is 1, "_4K" when bit 12 of word 106 is set),
    // protocol, media type, total blocks (words 100-103), block size (4096
    // or 512), total KB, marketing blocks, model, serial number and firmware
    // revision (its last four characters when it has exactly eight) and
    // answers true. A failed command publishes nothing: false.
    bool ReadSATADeviceInfo(Common::shared_ptr<Core::Device> drive);

    // SCSI commands through the drive's SCSI interface, each past the
    // command cache with a 15-second timeout: INQUIRY (a failure ends the
    // reader: false, nothing published); for a direct-access device the
    // page list, then pages 83h (the WWID), 80h (the serial number) and B1h
    // or else MODE SENSE page 04h (the rotation rate), and the WWID (when
    // there is one), protocol, media type, model, serial number and
    // firmware; then READ CAPACITY (10), and (16) when (10) answers
    // FFFFFFFFh, for total blocks, total KB and block size; the interface
    // ("_4K" for 4096-byte blocks) of a direct-access device; marketing
    // blocks. `nvme`
    // describes the drive as an NVMe drive. A read that fails (not one the
    // drive refuses, which is its answer) leaves what it alone tells
    // unknown: the page list whether the drive is SATA (no protocol or
    // interface; pages 80h and 83h asked all the same), B1h or the mode
    // page its medium (no media type, the bus's interface of an unknown
    // medium), READ CAPACITY its size (no total blocks, total KB, block size
    // or marketing blocks, no "_4K"). True when a WWID was found or a
    // capacity read; `skip` answers false at once.
    bool ReadSASDeviceInfo(Common::shared_ptr<Core::Device> drive, bool nvme, bool skip);

    // NVMe Identify Controller and Identify Namespace through the drive's
    // NVMe interface (the adapter's node), for the namespace of the
    // volume's block device (the number after the last "n" of its name,
    // else 1). Publishes on the adapter the data extraction method (NONE,
    // then NATIVE when Identify Controller succeeds), on the drive its
    // device node (the volume's), and after Identify Controller its
    // interface, protocol NVMe, media type SSD, serial number, model,
    // firmware revision and firmware slot facts, after Identify Namespace
    // its total blocks, total KB, block size, interface ("_4K" for
    // 4096-byte blocks), marketing blocks and WWID (the EUI-64). True when
    // Identify Controller succeeded; false also for an empty drive pointer
    // or a device that is no NonVelaArrayPhysicalDrive. A failed Identify
    // Controller or Identify Namespace is kept on the drive.
    bool ReadNVMEDeviceInfo(Common::shared_ptr<Core::Device> adapter, Common::shared_ptr<Core::Device> drive,
                            std::string const& volumeInfo);

    // The last resort for an NVMe drive that answers neither Identify
    // Controller nor SCSI: the kernel's copy of its identity (serial number,
    // model, firmware revision from the controller's sysfs folder), published
    // as Identify Controller's would be, then Identify Namespace as above.
    // True when the kernel gives a serial number.
    bool ReadNVMEKernelIdentity(Common::shared_ptr<Core::Device> drive, std::string const& volumeInfo);

    // The namespace identifier of a block device node ("/dev/nvme1n2" is
    // 2): the decimal digits after the last "n" of the node's name; 1 when
    // there are none, others follow them, or they make 0 or more than 32
    // bits.
    static std::uint32_t namespaceOf(std::string const& node);

private:
    // The volumes of a CSMI adapter that no drive CSMI gave stands for:
    // neither logical unit 0 at one of the `reached` SAS addresses (those
    // of the drives kept and of those its enclosures list) nor backed by
    // one of the drives `found` (DriveBacksVolume). Each is read as
    // doPublish reads it; a drive kept so takes over what the adapter kept
    // for its SAS address before it is handed to the adapter.
    void discoverListedDisks(Schema::HostBusAdapter& adapter, std::set<std::string> const& reached,
                             std::vector<Common::shared_ptr<Core::Device>> const& found);

    // doPublish's work but the hand-over: the drive to hand to the adapter,
    // or null (a drive left out leaves its failed reads with the adapter).
    Common::shared_ptr<Core::Device> readVolume(Core::Device& adapter, std::string const& volumeInfo,
                                                bool nvmeAdapter, std::string const& adapterInfo);
};

} // namespace Operations
