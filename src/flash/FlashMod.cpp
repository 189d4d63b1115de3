#include "flash/FlashMod.h"

#include <atomic>
#include <cstdint>
#include <span>

#include "command/scsi/SCSIStatus.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "flash/FlashModVocabulary.h"
#include "flash/drive/PhysicalDriveWriteDeferredUpdate.h"
#include "flash/backplane/ReadNVRAM.h"
#include "flash/drive/SenseDeferredUpdate.h"
#include "flash/controller/WriteBackgroundActivity.h"
#include "flash/backplane/WriteFlashBackplanePIC.h"
#include "flash/drive/WriteFlashDriveVelaCarrier.h"
#include "flash/controller/WriteFlashFBWC.h"
#include "flash/backplane/WriteFlashNVRAM.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "flash/drive/WriteFlashPhysicalDrive.h"
#include "flash/sep/WriteFlashSESFirmware.h"
#include "flash/drive/WriteFlashTapeDrive.h"
#include "flash/sep/WriteResetSEP.h"
#include "flash/controller/WriteFlashArrayControllerFirmware.h"
#include "flash/controller/WriteSoftResetArrayController.h"
#include "flash/controller/WriteToggleActiveRomImage.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"

namespace Interface::FlashMod {

namespace {

using CreatorPtr = Common::shared_ptr<DeviceOperationCreatorBase>;

constexpr SchemaType ARRAY_CONTROLLER =
    schemaType<Schema::ArrayController>(StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
constexpr SchemaType HBA = schemaType<Schema::HostBusAdapter>(StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
constexpr SchemaType SEP_TYPE = schemaType<Schema::SEP>(StorageMod::SEP::ATTR_VALUE_TYPE_SEP);
constexpr SchemaType PHYSICAL_DRIVE =
    schemaType<Schema::PhysicalDrive>(StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
constexpr SchemaType TAPE_DRIVE = schemaType<Schema::TapeDrive>(StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE);
constexpr SchemaType NON_VELAARRAY_PHYSICAL_DRIVE = schemaType<Schema::NonVelaArrayPhysicalDrive>(
    StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE);
constexpr SchemaType STORAGE_ENCLOSURE =
    schemaType<Schema::StorageEnclosure>(StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);

template <class Operation>
CreatorPtr creatorOf()
{
    return CreatorPtr(new DeviceOperationCreator<Operation>());
}

// One registration: the class and the operation class whose creator it
// declares for it. No flash operation is attached at start-up.
struct Registration {
    SchemaType type;
    CreatorPtr (*creator)();
};

// The registration table, in order. A commented row stands where its
// operation class goes once it is built: replace the comment with the row.
constexpr Registration REGISTRATIONS[] = {
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteFlashArrayControllerFirmware>},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteFlashNVRAM>},
    {ARRAY_CONTROLLER, creatorOf<Operations::ReadNVRAM>},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteFlashFBWC>},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteFlashSEPFirmware>},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteToggleActiveRomImage>},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteSoftResetArrayController>},
    {ARRAY_CONTROLLER, creatorOf<Operations::WriteBackgroundActivity>},
    {HBA, creatorOf<Operations::WriteFlashSEPFirmware>},
    {SEP_TYPE, creatorOf<Operations::WriteFlashSEPFirmware>},
    {SEP_TYPE, creatorOf<Operations::WriteFlashSESFirmware>},
    {SEP_TYPE, creatorOf<Operations::WriteResetSEP>},
    {SEP_TYPE, creatorOf<Operations::WriteBackgroundActivity>},
    {SEP_TYPE, creatorOf<Operations::WriteFlashSESFirmware>},
    {PHYSICAL_DRIVE, creatorOf<Operations::WriteFlashDriveVelaCarrier>},
    {PHYSICAL_DRIVE, creatorOf<Operations::WriteFlashPhysicalDrive>},
    {TAPE_DRIVE, creatorOf<Operations::WriteFlashTapeDrive>},
    {PHYSICAL_DRIVE, creatorOf<Operations::SenseDeferredUpdate>},
    {PHYSICAL_DRIVE, creatorOf<Operations::PhysicalDriveWriteDeferredUpdate>},
    {NON_VELAARRAY_PHYSICAL_DRIVE, creatorOf<Operations::WriteFlashPhysicalDrive>},
    {NON_VELAARRAY_PHYSICAL_DRIVE, creatorOf<Operations::WriteBackgroundActivity>},
    {STORAGE_ENCLOSURE, creatorOf<Operations::WriteFlashBackplanePIC>},
};

// Every class a row names, declared even before its rows are built.
constexpr SchemaType SCHEMA_TYPES[] = {
    ARRAY_CONTROLLER, HBA, SEP_TYPE, PHYSICAL_DRIVE, TAPE_DRIVE, NON_VELAARRAY_PHYSICAL_DRIVE, STORAGE_ENCLOSURE,
};

void declare(std::span<Registration const> rows)
{
    for (Registration const& row : rows) {
        RegisterSchema(row.type.name, row.type.operations);
        RegisterOperation(row.type.name, row.creator(), false);
    }
}

void addFlashErrorDescription()
{
    SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), std::uint8_t(0x02), std::uint8_t(0x05),
                                     std::uint8_t(0x2C), SCSIStatus::ANY_BYTE,
                                     OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
}

} // namespace

bool FlashModInitFunction()
{
    static std::atomic<bool> sModuleInitialized{false};
    if (sModuleInitialized.exchange(true)) {
        return false;
    }
    addFlashErrorDescription();
    return true;
}

void InitializeModule()
{
    if (!FlashModInitFunction()) {
        return;
    }
    for (SchemaType const& type : SCHEMA_TYPES) {
        RegisterSchema(type.name, type.operations);
    }
    declare(REGISTRATIONS);
    // Adding it again leaves the list as it was: the entry is already last.
    addFlashErrorDescription();
}

void InitializeModule2()
{
    if (!FlashModInitFunction()) {
        return;
    }
    declare(std::span<Registration const>(REGISTRATIONS, 1));
}

} // namespace Interface::FlashMod
