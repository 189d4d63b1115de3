// The NVMe reader of host-side drive discovery: Identify Controller and
// Identify Namespace.

#include <cstring>

#include "command/nvme/NVMEIdentify.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "common/text/lcngordr.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DriveReaderSupport.h"
#include "storage/drive/StoragePres.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/NvmeControllerText.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace NonVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;

// Identify Controller.
constexpr std::size_t SERIAL_NUMBER = 4;
// The three text fields lie back to back: 4 + 20 = 24 starts the model, and 24 + 40 = 64 starts
// the firmware revision. The lengths are given where the fields are read.
constexpr std::size_t MODEL_NUMBER = 24;
constexpr std::size_t FIRMWARE_REVISION = 64;
constexpr std::size_t FIRMWARE_UPDATES = 260;
// Identify Namespace.
constexpr std::size_t NAMESPACE_SIZE = 0;
// The low four bits of this byte number the entry in use in the table at LBA_FORMATS, whose
// entries are four bytes each.
constexpr std::size_t FORMATTED_LBA_SIZE = 26;
constexpr std::size_t LBA_FORMATS = 128;
constexpr std::size_t LBA_DATA_SIZE = 2;  // within an LBA format entry
constexpr std::size_t EXTENDED_UNIQUE_IDENTIFIER = 120;

void publishFirmwareSlots(Core::Device& drive, std::uint8_t updates)
{
    DriveReader::publish(drive, NonVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
            (updates & 0xF0) != 0 ? NonVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_TRUE
                                  : NonVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_FALSE);
    // Bits 1 to 3 hold the slot count and bit 0 the read-only mark of slot 1, so 0x07 gives 3
    // slots with the first read-only, and 0x06 gives 3 with it writable.
    publishNonEmpty(drive, NonVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT,
                    Core::AttributeValue(static_cast<std::uint8_t>((updates >> 1) & 0x07)));
    DriveReader::publish(drive, NonVAPD::ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY,
            (updates & 0x01) != 0 ? NonVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_TRUE
                                  : NonVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_FALSE);
}

// Shared by both NVMe entry points, whether the texts come from Identify Controller or from the
// kernel. The interface goes out without a block size mark here, because that size is known only
// after readNamespace, which publishes the interface again. If the namespace read fails, this
// plain value is the one the drive has.
void publishIdentity(Core::Device& drive, std::string const& serialNumber, std::string const& model,
                     std::string const& firmware)
{
    DriveReader::publish(drive, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD);
    DriveReader::publish(drive, PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME);
    DriveReader::publish(drive, PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD);
    DriveReader::publish(drive, PD::ATTR_NAME_SERIAL_NUMBER, serialNumber);
    DriveReader::publish(drive, PD::ATTR_NAME_DRIVE_MODEL, model);
    DriveReader::publish(drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
}

// Identify Namespace of the node's namespace: capacity, block size and the
// EUI-64; a failure is kept on the drive.
void readNamespace(Schema::NonVelaArrayPhysicalDrive& target, std::string const& node)
{
    Core::Device* const drive = &target;
    NVMEDevice& device = target;
    // The node's name selects the namespace asked, so the caller must pass the node of this same
    // drive.
    NVMEIdentifyNamespace identifyNamespace(DiscoverNonVelaArrayPhysicalDrive::namespaceOf(node));
    if (!identifyNamespace(device)) {
        target.identityFailures().add("IDENTIFY_NAMESPACE", std::string(), Storage::FailureOfCommand(identifyNamespace));
        // Capacity, block size, marketing blocks and WWID are left out here rather than published
        // as zero. The caller is not told: its identity attributes stand and it still returns
        // true.
        return;
    }
    std::uint8_t const* space = identifyNamespace.result().get();
    std::uint64_t blocks = 0;
    // Copying the bytes avoids reading a 64-bit number through a byte pointer; the conversion
    // after it turns the command's little-endian order into the host's.
    std::memcpy(&blocks, space + NAMESPACE_SIZE, sizeof blocks);
    blocks = ConvertLittleEndianToValue(blocks);
    std::size_t const format = space[FORMATTED_LBA_SIZE] & 0x0F;
    // Format 0 reads byte 128 + 0 + 2 = 130, and format 1 reads byte 128 + 4 + 2 = 134. The byte
    // is a power of two: 9 means 512-byte blocks, 12 means 4096.
    unsigned const dataSize = space[LBA_FORMATS + 4 * format + LBA_DATA_SIZE] & 0x1F;
    // The mask above keeps the exponent at 31 or less, so the shift stays defined for a 32-bit
    // value.
    std::uint32_t const blockLength = std::uint32_t{1} << dataSize;
    std::string const interface = DriveReader::withBlockLength(PD::ATTR_VALUE_INTERFACE_NVME_SSD, blockLength);
    DriveReader::publishCapacity(*drive, blocks, blockLength);
    DriveReader::publish(*drive, PD::ATTR_NAME_INTERFACE, interface);
    // The function is handed the drive and not the block count, so the capacity attributes have to
    // be on the drive before this call.
    DriveReader::publish(*drive, PD::ATTR_NAME_MARKETING_BLOCKS, StoragePres::PhysicalDrive::marketingBlocksFor(*drive));
    DriveReader::publish(*drive, PD::ATTR_NAME_WWID, Conversion::arrayToString(space + EXTENDED_UNIQUE_IDENTIFIER, 8, ""));
}


} // namespace

// Success means that Identify Controller answered; a namespace failure is only noted on the drive.
// The adapter may be null, in which case its extraction method is skipped, but the drive must be a
// NonVelaArrayPhysicalDrive or nothing is asked of it.
bool DiscoverNonVelaArrayPhysicalDrive::ReadNVMEDeviceInfo(Common::shared_ptr<Core::Device> adapter,
                                                           Common::shared_ptr<Core::Device> drive,
                                                           std::string const& volumeInfo)
{
    if (adapter) {
        // Published before anything can fail, so both early returns below leave the adapter with
        // NONE. NATIVE follows only after the controller has answered.
        DriveReader::publish(*adapter, HBA::ATTR_NAME_NVME_DATA_EXTRACTION_METHOD, HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NONE);
    }
    auto* target = dynamic_cast<Schema::NonVelaArrayPhysicalDrive*>(drive.get());
    if (target == nullptr) {
        return false;
    }
    NVMEDevice& device = *target;
    NVMEIdentifyController controller;
    // The outcome is kept and tested further down, so that the node name is published even for a
    // drive that did not answer.
    bool const identified = controller(device);

    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(volumeInfo, fields);
    // This is a reference into fields, which must therefore live until readNamespace has used it
    // at the end.
    std::string const& node = fields[Core::SysMod::DEVICE_INFO_NODE];
    DriveReader::publish(*drive, HBA::ATTR_NAME_DEVICE_NODE_NAME, node);
    if (!identified) {
        target->identityFailures().add("IDENTIFY_CONTROLLER", std::string(), Storage::FailureOfCommand(controller));
        return false;
    }
    if (adapter) {
        DriveReader::publish(*adapter, HBA::ATTR_NAME_NVME_DATA_EXTRACTION_METHOD,
                HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NATIVE);
    }
    std::uint8_t const* data = controller.result().get();
    // fieldText stops at a NUL or at the field's full width, and Trim then takes off the blanks
    // that pad NVMe text fields.
    publishIdentity(*drive, Common::Trim(DriveReader::fieldText(data, SERIAL_NUMBER, 20)),
                    Common::Trim(DriveReader::fieldText(data, MODEL_NUMBER, 40)),
                    Common::Trim(DriveReader::fieldText(data, FIRMWARE_REVISION, 8)));
    publishFirmwareSlots(*drive, data[FIRMWARE_UPDATES]);
    // Has to follow publishIdentity, since it refines the interface value published there.
    readNamespace(*target, node);
    return true;
}

// Takes serial number, model and firmware from the controller text found by the device's base id,
// without sending Identify Controller. Firmware slots, the node name and the adapter's extraction
// method are therefore not published on this path, though the namespace is still asked of the
// drive itself.
bool DiscoverNonVelaArrayPhysicalDrive::ReadNVMEKernelIdentity(Common::shared_ptr<Core::Device> drive,
                                                               std::string const& volumeInfo)
{
    auto* target = dynamic_cast<Schema::NonVelaArrayPhysicalDrive*>(drive.get());
    if (target == nullptr) {
        return false;
    }
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(volumeInfo, fields);
    Core::SysMod::NvmeControllerText const text =
        Core::SysMod::ReadNvmeControllerText(fields[Core::SysMod::DEVICE_INFO_BASE_ID]);
    // The serial number decides whether the text is usable. Without one the method returns before
    // publishing anything, even if a model was found.
    if (text.serialNumber.empty()) {
        return false;
    }
    publishIdentity(*drive, text.serialNumber, text.model, text.firmwareRevision);
    readNamespace(*target, fields[Core::SysMod::DEVICE_INFO_NODE]);
    return true;
}

} // namespace Operations
