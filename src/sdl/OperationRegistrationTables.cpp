#include "sdl/OperationRegistrationTables.h"

#include <atomic>

#include "core/MIRTModVocabulary.h"
#include "core/tree/Device.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/ModuleStartup.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/MirrorGroupVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/ParityGroupVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"

namespace TVKCOMMON {

namespace {

namespace Storage = Interface::StorageMod;
namespace Diag = Interface::DiagnosticMod;
namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace Dev = Interface::StorageMod::Device;
namespace Array = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Mirror = Interface::StorageMod::MirrorGroup;
namespace Parity = Interface::StorageMod::ParityGroup;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;
namespace Encl = Interface::StorageMod::StorageEnclosure;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Volume = Interface::StorageMod::StorageVolume;

constexpr char const* MOD_ROOT = Interface::MIRTMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
constexpr char const* ARRAY = Storage::Array::ATTR_VALUE_TYPE_ARRAY;
constexpr char const* ARRAY_CONTROLLER = Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
constexpr char const* DRIVE_CAGE = Storage::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
constexpr char const* EXPANDER = Storage::Expander::ATTR_VALUE_TYPE_EXPANDER;
constexpr char const* HBA_TYPE = Storage::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
constexpr char const* LOGICAL_DRIVE = Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
constexpr char const* MIRROR_GROUP = Storage::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;
constexpr char const* NON_VELAARRAY_PHYSICAL_DRIVE =
    Storage::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE;
constexpr char const* PARITY_GROUP = Storage::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;
constexpr char const* PHYSICAL_DRIVE = Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
constexpr char const* PORT = Storage::Port::ATTR_VALUE_TYPE_PORT;
constexpr char const* SEP = Storage::SEP::ATTR_VALUE_TYPE_SEP;
constexpr char const* STORAGE_ENCLOSURE = Storage::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
constexpr char const* STORAGE_VOLUME = Storage::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME;
constexpr char const* TAPE_DRIVE = Storage::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE;

// The storage operations the tool uses. Rows repeating an operation that the
// storage module attaches at its start-up change nothing; they keep the
// table whole whatever the module attaches.
constexpr OperationRegistrationRow STORAGE_ROWS[] = {
    {MOD_ROOT, Root::OPERATION_DISCOVER_HOST_BUS_ADAPTERS},
    {MOD_ROOT, Root::OPERATION_DISCOVER_ARRAY_CONTROLLERS},
    {MOD_ROOT, Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY},
    {MOD_ROOT, Root::OPERATION_WRITE_BUS_RESCAN_TYPE},
    {MOD_ROOT, Root::OPERATION_WRITE_SET_CAPABILITY_MASK},
    {MOD_ROOT, Root::OPERATION_WRITE_CACHE_SETTINGS},
    {STORAGE_ENCLOSURE, AC::OPERATION_DISCOVER_SEPS},
    {STORAGE_ENCLOSURE, AC::OPERATION_DISCOVER_EXPANDERS},
    {STORAGE_ENCLOSURE, Encl::OPERATION_DISCOVER_DRIVE_CAGES},
    {STORAGE_ENCLOSURE, HBA::OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES},
    {STORAGE_ENCLOSURE, Encl::OPERATION_READ_STORAGE_ENCLOSURE_INFO},
    {STORAGE_ENCLOSURE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {DRIVE_CAGE, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES},
    {DRIVE_CAGE, AC::OPERATION_DISCOVER_TAPE_DRIVES},
    {DRIVE_CAGE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {ARRAY_CONTROLLER, AC::OPERATION_READ_ARRAY_CONTROLLER_INFO},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_SEPS},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_EXPANDERS},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_ARRAYS},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_TAPE_DRIVES},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_STORAGE_VOLUMES},
    {ARRAY_CONTROLLER, AC::OPERATION_WRITE_DEVICE_BLINK},
    {ARRAY_CONTROLLER, AC::OPERATION_READ_DEVICE_LED_INFO},
    {ARRAY_CONTROLLER, AC::OPERATION_WRITE_CACHE_SETTINGS},
    {ARRAY_CONTROLLER, AC::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE},
    {ARRAY_CONTROLLER, AC::OPERATION_READ_CONTROLLER_OFA_STATUS},
    {ARRAY_CONTROLLER, Dev::OPERATION_WRITE_BMIC_COMMAND},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PORTS},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_SENSORS},
    {ARRAY_CONTROLLER, Dev::OPERATION_READ_SCSI_COMMAND},
    {LOGICAL_DRIVE, Dev::OPERATION_READ_SCSI_COMMAND},
    {TAPE_DRIVE, Dev::OPERATION_READ_SCSI_COMMAND},
    {SEP, Dev::OPERATION_READ_SCSI_COMMAND},
    {PHYSICAL_DRIVE, Dev::OPERATION_READ_SCSI_COMMAND},
    {HBA_TYPE, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES},
    {HBA_TYPE, AC::OPERATION_DISCOVER_STORAGE_VOLUMES},
    {HBA_TYPE, HBA::OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES},
    {ARRAY, Array::OPERATION_READ_ARRAY_INFO},
    {ARRAY, Array::OPERATION_DISCOVER_LOGICAL_DRIVES},
    {ARRAY, Array::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE},
    {ARRAY, AC::OPERATION_WRITE_DEVICE_BLINK},
    {PHYSICAL_DRIVE, PD::OPERATION_READ_PHYSICAL_DRIVE_INFO},
    {PHYSICAL_DRIVE, PD::OPERATION_DISCOVER_PHYS},
    {PHYSICAL_DRIVE, PD::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE},
    {PHYSICAL_DRIVE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {PHYSICAL_DRIVE, Dev::OPERATION_WRITE_SCSI_COMMAND},
    {PHYSICAL_DRIVE, Dev::OPERATION_SEND_ATA_COMMAND},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PORTS},
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_SENSORS},
    {TAPE_DRIVE, PD::OPERATION_DISCOVER_PHYS},
    {PORT, Port::OPERATION_ASSOCIATION_PORT_DEVICE},
    {PORT, Port::OPERATION_READ_PORT_INFO},
    {NON_VELAARRAY_PHYSICAL_DRIVE, PD::OPERATION_READ_EXTENDED_INFO},
    {LOGICAL_DRIVE, LD::OPERATION_READ_LOGICAL_DRIVE_INFO},
    {LOGICAL_DRIVE, LD::OPERATION_READ_EXPAND_REBUILD_INFO},
    {LOGICAL_DRIVE, LD::OPERATION_DISCOVER_MIRROR_GROUPS},
    {LOGICAL_DRIVE, LD::OPERATION_DISCOVER_PARITY_GROUPS},
    {LOGICAL_DRIVE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {MIRROR_GROUP, Mirror::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE},
    {PARITY_GROUP, Parity::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE},
    {STORAGE_VOLUME, Volume::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE},
    {STORAGE_VOLUME, Volume::OPERATION_DISCOVER_DISK_EXTENTS},
};

// The diagnostic operations the tool uses; the diagnostics module attaches
// none of its operations itself.
constexpr OperationRegistrationRow DIAGNOSTICS_ROWS[] = {
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_READ_CONFIGURATION_DATA},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_READ_DEBUG_LOG},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_READ_PMS_DATA},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_WRITE_SET_PMS_STATE},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_WRITE_RECOVER_CACHE_MODULE},
    {ARRAY_CONTROLLER, Diag::ArrayController::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA},
    {HBA_TYPE, Diag::HostBusAdapter::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {STORAGE_ENCLOSURE, Diag::StorageEnclosure::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {DRIVE_CAGE, Diag::DriveCage::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {ARRAY, Diag::Array::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {LOGICAL_DRIVE, Diag::LogicalDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {LOGICAL_DRIVE, Diag::LogicalDrive::OPERATION_READ_SSD_CACHE_STATS},
    {PHYSICAL_DRIVE, Diag::PhysicalDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {PHYSICAL_DRIVE, Diag::PhysicalDrive::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO},
    {NON_VELAARRAY_PHYSICAL_DRIVE, Diag::NonVelaArrayPhysicalDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {NON_VELAARRAY_PHYSICAL_DRIVE, Diag::NonVelaArrayPhysicalDrive::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO},
    {TAPE_DRIVE, Diag::TapeDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {SEP, Diag::SEP::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {SEP, Diag::SEP::OPERATION_READ_SEP_INFO},
    {EXPANDER, Diag::Expander::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
    {PHYSICAL_DRIVE, Diag::PhysicalDrive::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE},
    {ARRAY, Diag::Array::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES},
};

// The only flash operation any table names.
constexpr OperationRegistrationRow FLASH_ROWS[] = {
    {ARRAY_CONTROLLER, "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE"},
};

constexpr OperationRegistrationRow OFFLINE_STORAGE_ROWS[] = {
    {ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_REMOTE_VOLUMES},
    {ARRAY_CONTROLLER, AC::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS},
};

void attach(std::span<OperationRegistrationRow const> rows)
{
    for (OperationRegistrationRow const& row : rows) {
        Core::Device::RegisterOperation(row.deviceType, row.operationName);
    }
}

} // namespace

void RegisterStorageOperations()
{
    static std::atomic<bool> isRegistered{false};
    if (isRegistered.exchange(true)) {
        return;
    }
    InitStorageModules();
    attach(STORAGE_ROWS);
}

void RegisterDiagnosticsOperations()
{
    static std::atomic<bool> isRegistered{false};
    if (isRegistered.exchange(true)) {
        return;
    }
    InitDiagnosticsModules();
    attach(DIAGNOSTICS_ROWS);
}

void RegisterFlashOperations()
{
    InitBaseModules();
    attach(FLASH_ROWS);
}

void RegisterOfflineStorageOperations()
{
    InitStorageModules();
    attach(OFFLINE_STORAGE_ROWS);
}

std::span<OperationRegistrationRow const> StorageOperationRows()
{
    return STORAGE_ROWS;
}

std::span<OperationRegistrationRow const> DiagnosticsOperationRows()
{
    return DIAGNOSTICS_ROWS;
}

std::span<OperationRegistrationRow const> FlashOperationRows()
{
    return FLASH_ROWS;
}

std::span<OperationRegistrationRow const> OfflineStorageOperationRows()
{
    return OFFLINE_STORAGE_ROWS;
}

} // namespace TVKCOMMON
