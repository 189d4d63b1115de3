#include "storage/StorageMod.h"

#include <atomic>
#include <cstdint>

#include "command/scsi/SCSIStatus.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/logical/MirrorGroup.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/logical/ParityGroup.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/controllers/Port.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/controller/ReadArrayControllerBootableStatus.h"
#include "storage/operations/ReadDeviceLEDInfo.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/logical/ReadArrayInfo.h"
#include "storage/logical/ReadExpandRebuildInfo.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/controller/ReadOFAStatus.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/controller/ReadPortInfo.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/operations/RequeryPhysicalDevice.h"
#include "storage/devices/logical/RemoteVolume.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/Server.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/operations/WriteBusRescanType.h"
#include "storage/operations/WriteCacheSettings.h"
#include "storage/operations/WriteDeviceBlink.h"
#include "storage/operations/WriteSetCapabilityMask.h"
#include "storage/operations/WriteStorageReenumerate.h"
#include "storage/association/AssociationArrayControllerPhysicalDrive.h"
#include "storage/association/AssociationArrayPhysicalDrive.h"
#include "storage/association/AssociationMirrorGroupPhysicalDrive.h"
#include "storage/association/AssociationParityGroupPhysicalDrive.h"
#include "storage/association/AssociationPhysicalDrivePhysicalDrive.h"
#include "storage/association/AssociationPortDevice.h"
#include "storage/association/AssociationRemoteVolumeExternalController.h"
#include "storage/association/AssociationStorageEnclosurePort.h"
#include "storage/association/AssociationStorageVolumeDevice.h"
#include "storage/discovery/DiscoverArray.h"
#include "storage/discovery/DiscoverArrayController.h"
#include "storage/discovery/host/DiscoverDiskExtent.h"
#include "storage/discovery/DiscoverDriveCage.h"
#include "storage/discovery/DiscoverExpander.h"
#include "storage/discovery/DiscoverExternalArrayController.h"
#include "storage/discovery/host/DiscoverHostBusAdapter.h"
#include "storage/discovery/DiscoverLogicalDrive.h"
#include "storage/discovery/DiscoverMirrorGroup.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/discovery/DiscoverParityGroup.h"
#include "storage/discovery/DiscoverPhy.h"
#include "storage/discovery/DiscoverPhysicalDrive.h"
#include "storage/discovery/DiscoverPorts.h"
#include "storage/discovery/DiscoverRemoteVolumes.h"
#include "storage/discovery/DiscoverSEP.h"
#include "storage/discovery/DiscoverSensors.h"
#include "storage/discovery/host/DiscoverStorageVolume.h"
#include "storage/discovery/host/DiscoverServer.h"
#include "storage/discovery/host/DiscoverSlot.h"
#include "storage/discovery/DiscoverStorageEnclosure.h"
#include "storage/discovery/DiscoverTapeDrive.h"
#include "storage/discovery/DiscoverTasks.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/MirrorGroupVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/OperationReturnVocabulary.h"
#include "storage/vocabulary/ParityGroupVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/ServerVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"

namespace Interface::StorageMod {

namespace {

using CreatorPtr = Common::shared_ptr<DeviceOperationCreatorBase>;

constexpr SchemaType MOD_ROOT = schemaType<Schema::ModRoot>(Interface::MIRTMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT);
constexpr SchemaType ARRAY = schemaType<Schema::Array>(Array::ATTR_VALUE_TYPE_ARRAY);
constexpr SchemaType ARRAY_CONTROLLER =
    schemaType<Schema::ArrayController>(ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
constexpr SchemaType DRIVE_CAGE = schemaType<Schema::DriveCage>(DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE);
constexpr SchemaType EXPANDER = schemaType<Schema::Expander>(Expander::ATTR_VALUE_TYPE_EXPANDER);
constexpr SchemaType LOGICAL_DRIVE = schemaType<Schema::LogicalDrive>(LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
constexpr SchemaType MIRROR_GROUP = schemaType<Schema::MirrorGroup>(MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP);
constexpr SchemaType PARITY_GROUP = schemaType<Schema::ParityGroup>(ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP);
constexpr SchemaType PHYSICAL_DRIVE =
    schemaType<Schema::PhysicalDrive>(PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
constexpr SchemaType TAPE_DRIVE = schemaType<Schema::TapeDrive>(TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE);
constexpr SchemaType NON_VELAARRAY_PHYSICAL_DRIVE = schemaType<Schema::NonVelaArrayPhysicalDrive>(
    NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE);
constexpr SchemaType PORT = schemaType<Schema::Port>(Port::ATTR_VALUE_TYPE_PORT);
constexpr SchemaType SEP = schemaType<Schema::SEP>(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP);
constexpr SchemaType STORAGE_ENCLOSURE =
    schemaType<Schema::StorageEnclosure>(StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
constexpr SchemaType HBA = schemaType<Schema::HostBusAdapter>(HostBusAdapter::ATTR_VALUE_TYPE_HBA);
constexpr SchemaType STORAGE_VOLUME =
    schemaType<Schema::StorageVolume>(StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME);
constexpr SchemaType REMOTE_VOLUME = schemaType<Schema::RemoteVolume>(RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME);
constexpr SchemaType SERVER = schemaType<Schema::Server>(Server::ATTR_VALUE_TYPE_SERVER);

template <class Operation>
CreatorPtr creatorOf()
{
    return CreatorPtr(new DeviceOperationCreator<Operation>());
}

enum Flag : bool { DECLARE = false, ATTACH = true };

// One registration: the class, the operation class whose creator it hands
// over, and whether the operation is attached at once.
struct Registration {
    SchemaType type;
    CreatorPtr (*creator)();
    Flag flag;
};

// The registration table, in order. The order within a class is the order
// in which re-enumeration runs the class's attached operations; among rows
// that declare one operation for several classes, the first row's creator
// serves every later attachment by name. A commented row stands where its
// operation class goes once it is built: replace the comment with the row.
constexpr Registration REGISTRATIONS[] = {
    {MOD_ROOT, creatorOf<Operations::DiscoverArrayController>, ATTACH},
    {MOD_ROOT, creatorOf<Operations::DiscoverHostBusAdapter>, ATTACH},
    {MOD_ROOT, creatorOf<Operations::WriteAllowedControllerDiscovery>, DECLARE},
    {MOD_ROOT, creatorOf<Operations::WriteBusRescanType>, DECLARE},
    {MOD_ROOT, creatorOf<Operations::WriteSetCapabilityMask>, DECLARE},
    {MOD_ROOT, creatorOf<Operations::WriteCacheSettings>, DECLARE},
    {MOD_ROOT, creatorOf<Operations::DiscoverServer>, DECLARE},
    {ARRAY, creatorOf<Operations::ReadArrayInfo>, ATTACH},
    {ARRAY, creatorOf<Operations::DiscoverLogicalDrive>, ATTACH},
    {ARRAY, creatorOf<Operations::AssociationArrayPhysicalDrive>, ATTACH},
    {ARRAY, creatorOf<Operations::WriteDeviceBlink>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadArrayControllerInfo>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadArrayControllerBootableStatus>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverPorts>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverSensors>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverTasks>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverArray>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverStorageEnclosure>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverExpander>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverSEP>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverPhysicalDrive>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverTapeDrive>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverExternalArrayController>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverRemoteVolumes>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::DiscoverStorageVolume>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::AssociationArrayControllerPhysicalDrive>, ATTACH},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadDeviceLEDInfo>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadBMICCommand>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteCacheSettings>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteDeviceBlink>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteBMICCommand>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteStorageReenumerate>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::RequeryPhysicalDevice>, DECLARE},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadOFAStatus>, DECLARE},
    {DRIVE_CAGE, creatorOf<Operations::DiscoverPhysicalDrive>, ATTACH},
    {DRIVE_CAGE, creatorOf<Operations::DiscoverTapeDrive>, ATTACH},
    {DRIVE_CAGE, creatorOf<Operations::WriteDeviceBlink>, DECLARE},
    {EXPANDER, creatorOf<Operations::DiscoverPhy>, DECLARE},
    {EXPANDER, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {EXPANDER, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {EXPANDER, creatorOf<Operations::RequeryPhysicalDevice>, DECLARE},
    {LOGICAL_DRIVE, creatorOf<Operations::ReadLogicalDriveInfo>, ATTACH},
    {LOGICAL_DRIVE, creatorOf<Operations::ReadExpandRebuildInfo>, ATTACH},
    {LOGICAL_DRIVE, creatorOf<Operations::DiscoverMirrorGroup>, ATTACH},
    {LOGICAL_DRIVE, creatorOf<Operations::DiscoverParityGroup>, ATTACH},
    {LOGICAL_DRIVE, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {LOGICAL_DRIVE, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {LOGICAL_DRIVE, creatorOf<Operations::WriteDeviceBlink>, DECLARE},
    {MIRROR_GROUP, creatorOf<Operations::AssociationMirrorGroupPhysicalDrive>, ATTACH},
    {PARITY_GROUP, creatorOf<Operations::AssociationParityGroupPhysicalDrive>, ATTACH},
    {PHYSICAL_DRIVE, creatorOf<Operations::ReadPhysicalDriveInfo>, ATTACH},
    {PHYSICAL_DRIVE, creatorOf<Operations::AssociationPhysicalDrivePhysicalDrive>, ATTACH},
    {PHYSICAL_DRIVE, creatorOf<Operations::DiscoverPhy>, DECLARE},
    {PHYSICAL_DRIVE, creatorOf<Operations::ReadExtendedInfo>, DECLARE},
    {PHYSICAL_DRIVE, creatorOf<Operations::WriteDeviceBlink>, DECLARE},
    {PHYSICAL_DRIVE, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {PHYSICAL_DRIVE, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {PHYSICAL_DRIVE, creatorOf<Operations::SendATACommand>, DECLARE},
    {PHYSICAL_DRIVE, creatorOf<Operations::RequeryPhysicalDevice>, DECLARE},
    {TAPE_DRIVE, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {TAPE_DRIVE, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {TAPE_DRIVE, creatorOf<Operations::RequeryPhysicalDevice>, DECLARE},
    {TAPE_DRIVE, creatorOf<Operations::DiscoverPhy>, DECLARE},
    {NON_VELAARRAY_PHYSICAL_DRIVE, creatorOf<Operations::ReadExtendedInfo>, ATTACH},
    {NON_VELAARRAY_PHYSICAL_DRIVE, creatorOf<Operations::SendATACommand>, DECLARE},
    {NON_VELAARRAY_PHYSICAL_DRIVE, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {NON_VELAARRAY_PHYSICAL_DRIVE, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {PORT, creatorOf<Operations::AssociationPortDevice>, ATTACH},
    {PORT, creatorOf<Operations::ReadPortInfo>, ATTACH},
    {SEP, creatorOf<Operations::DiscoverPhy>, DECLARE},
    {SEP, creatorOf<Operations::ReadSCSICommand>, DECLARE},
    {SEP, creatorOf<Operations::WriteSCSICommand>, DECLARE},
    {SEP, creatorOf<Operations::RequeryPhysicalDevice>, DECLARE},
    {EXPANDER, creatorOf<Operations::SendSMPCommand>, DECLARE},
    {STORAGE_ENCLOSURE, creatorOf<Operations::DiscoverDriveCage>, ATTACH},
    {STORAGE_ENCLOSURE, creatorOf<Operations::DiscoverNonVelaArrayPhysicalDrive>, ATTACH},
    {STORAGE_ENCLOSURE, creatorOf<Operations::DiscoverExpander>, DECLARE},
    {STORAGE_ENCLOSURE, creatorOf<Operations::DiscoverSEP>, DECLARE},
    {STORAGE_ENCLOSURE, creatorOf<Operations::ReadStorageEnclosureInfo>, DECLARE},
    {STORAGE_ENCLOSURE, creatorOf<Operations::WriteDeviceBlink>, DECLARE},
    {STORAGE_ENCLOSURE, creatorOf<Operations::AssociationStorageEnclosurePort>, ATTACH},
    {HBA, creatorOf<Operations::DiscoverStorageEnclosure>, ATTACH},
    {HBA, creatorOf<Operations::DiscoverNonVelaArrayPhysicalDrive>, ATTACH},
    {HBA, creatorOf<Operations::DiscoverStorageVolume>, ATTACH},
    {STORAGE_VOLUME, creatorOf<Operations::AssociationStorageVolumeDevice>, ATTACH},
    {STORAGE_VOLUME, creatorOf<Operations::DiscoverDiskExtent>, ATTACH},
    {REMOTE_VOLUME, creatorOf<Operations::AssociationRemoteVolumeExternalController>, ATTACH},
    {SERVER, creatorOf<Operations::DiscoverSlot>, DECLARE},
};

// Every class is known to the registry, in the order of its first row, even
// while none of its rows is built yet.
constexpr SchemaType SCHEMA_TYPES[] = {
    MOD_ROOT, ARRAY, ARRAY_CONTROLLER, DRIVE_CAGE, EXPANDER, LOGICAL_DRIVE, MIRROR_GROUP, PARITY_GROUP, PHYSICAL_DRIVE,
    TAPE_DRIVE, NON_VELAARRAY_PHYSICAL_DRIVE, PORT, SEP, STORAGE_ENCLOSURE, HBA, STORAGE_VOLUME, REMOTE_VOLUME, SERVER,
};

// Command status 00FFh exactly (the command-status wildcard is FFFFh), CHECK
// CONDITION, ILLEGAL REQUEST, the ASC given, any ASCQ.
void addIllegalRequestDescription(std::uint8_t asc, char const* text)
{
    SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), std::uint8_t(0x02), std::uint8_t(0x05), asc,
                                     SCSIStatus::ANY_BYTE, text);
}

} // namespace

void InitializeModule()
{
    static std::atomic<bool> sModuleInitialized{false};
    if (sModuleInitialized.exchange(true)) {
        return;
    }
    for (SchemaType const& type : SCHEMA_TYPES) {
        RegisterSchema(type.name, type.operations);
    }
    for (Registration const& row : REGISTRATIONS) {
        RegisterSchema(row.type.name, row.type.operations);
        RegisterOperation(row.type.name, row.creator(), row.flag == ATTACH);
    }
    // Deleting logical drives asks for a bus rescan only while rescans are allowed.
    Schema::LogicalDrive::UseBusScanRule([] { return Operations::WriteBusRescanType::isBusScanAllowed(); });
    addIllegalRequestDescription(0x24, OperationReturn::ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    addIllegalRequestDescription(0x26, OperationReturn::ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST);
}

} // namespace Interface::StorageMod
