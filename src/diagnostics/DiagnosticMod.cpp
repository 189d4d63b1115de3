/*
 * Binds device classes to the operations the diagnostics module offers for them. A constant table
 * pairs a class's type value and operation list with a function that builds an operation's
 * creator, and InitializeModule walks that table once, in order, passing each row first to
 * RegisterSchema and then to RegisterOperation. The two small templates fill the table, so a row
 * names its class and operation by type yet holds plain pointers. No creator object exists until
 * the walk calls the row's function. Offering another operation takes a new row and no change to
 * InitializeModule.
 */
#include "diagnostics/DiagnosticMod.h"

#include <mutex>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "diagnostics/reads/ReadArrayControllerManufacturingData.h"
#include "diagnostics/reads/ReadConfigurationData.h"
#include "diagnostics/reads/ReadDebugLog.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/reads/ReadPhysicalDriveExtInfo.h"
#include "diagnostics/reads/ReadLinkErrors.h"
#include "diagnostics/performance/ReadPMSData.h"
#include "diagnostics/reads/ReadSEPInfo.h"
#include "diagnostics/performance/ReadSSDCacheStats.h"
#include "diagnostics/maintenance/WriteFailPhysicalDrive.h"
#include "diagnostics/maintenance/WriteRecoverCacheModule.h"
#include "diagnostics/maintenance/WriteRefreshLogicalDrives.h"
#include "diagnostics/maintenance/WriteRescanPhysicalDrives.h"
#include "diagnostics/performance/WriteSetPMSState.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"

namespace Interface::DiagnosticMod {

namespace {

namespace Storage = Interface::StorageMod;

// One registration: a device class, by its type value and its shared
// operation list, and the operation class whose creator it permits.
struct Registration {
    // Must name the same device class as operations. Both are plain pointers, so the compiler
    // would accept a row that mixes, say, the Array type value with the SEP list.
    char const* typeName;
    // Points at the class's static list and owns nothing. Rows of one class share the pointer: the
    // two Array rows hold the same address.
    Core::OperationRegistry::OperationList* operations;
    // A function rather than a ready object, so that the table holds no creators of its own; each
    // call answers a new creator in its own shared handle.
    Common::shared_ptr<DeviceOperationCreatorBase> (*creator)();
};

// Answers the list kept by one class's DeviceOperationRegistry instantiation. Repeated calls for
// one class answer the same address, which lets several rows refer to one list.
template <class Class>
Core::OperationRegistry::OperationList* operationsOf()
{
    // Only the address is taken here; the list is not read. That matters while the table is being
    // initialized, since a static object of another translation unit may not be constructed yet at
    // that time.
    return &DeviceOperationRegistry<Class>::sm_operations;
}

// The signature is the same whatever the Operation, which is why one function pointer type in
// Registration can hold every instantiation.
template <class Operation>
Common::shared_ptr<DeviceOperationCreatorBase> creatorOf()
{
    // The handle is typed on the base class and takes ownership at once, so the caller never holds
    // a bare pointer.
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Operation>());
}

using ReadDeviceDiagnosticInfo = Operations::ReadDeviceDiagnosticInfo;

// The module's registrations, in order.
Registration const REGISTRATIONS[] = {
    {Storage::Array::ATTR_VALUE_TYPE_ARRAY, operationsOf<Schema::Array>(), creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::Array::ATTR_VALUE_TYPE_ARRAY, operationsOf<Schema::Array>(),
     creatorOf<Operations::WriteRefreshLogicalDrives>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::ReadConfigurationData>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::ReadArrayControllerManufacturingData>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::ReadPMSData>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::WriteRescanPhysicalDrives>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::ReadDebugLog>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::ReadLinkErrors>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::WriteRecoverCacheModule>},
    {Storage::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
     operationsOf<Schema::ExternalArrayController>(), creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationsOf<Schema::ArrayController>(),
     creatorOf<Operations::WriteSetPMSState>},
    {Storage::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE, operationsOf<Schema::DriveCage>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::Expander::ATTR_VALUE_TYPE_EXPANDER, operationsOf<Schema::Expander>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, operationsOf<Schema::LogicalDrive>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, operationsOf<Schema::LogicalDrive>(),
     creatorOf<Operations::ReadSSDCacheStats>},
    {Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, operationsOf<Schema::PhysicalDrive>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, operationsOf<Schema::PhysicalDrive>(),
     creatorOf<Operations::WriteFailPhysicalDrive>},
    {Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, operationsOf<Schema::PhysicalDrive>(),
     creatorOf<Operations::ReadPhysicalDriveExtInfo>},
    {Storage::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
     operationsOf<Schema::NonVelaArrayPhysicalDrive>(), creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
     operationsOf<Schema::NonVelaArrayPhysicalDrive>(), creatorOf<Operations::ReadPhysicalDriveExtInfo>},
    {Storage::SEP::ATTR_VALUE_TYPE_SEP, operationsOf<Schema::SEP>(), creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::SEP::ATTR_VALUE_TYPE_SEP, operationsOf<Schema::SEP>(), creatorOf<Operations::ReadSEPInfo>},
    {Storage::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, operationsOf<Schema::StorageEnclosure>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::HostBusAdapter::ATTR_VALUE_TYPE_HBA, operationsOf<Schema::HostBusAdapter>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
    {Storage::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, operationsOf<Schema::TapeDrive>(),
     creatorOf<ReadDeviceDiagnosticInfo>},
};

} // namespace

// Works row by row, so a class with several operations is passed to RegisterSchema once per row,
// with the same name and list each time. ArrayController has nine rows and therefore nine such
// calls; repeats are part of a normal start-up.
void InitializeModule()
{
    static std::once_flag moduleInitialized;
    // A second caller arriving during the walk waits until it ends. If a registration throws, the
    // flag stays unset and the exception reaches the caller; a later call then starts again from
    // the first row, including rows already registered.
    std::call_once(moduleInitialized, [] {
        for (Registration const& row : REGISTRATIONS) {
            // The type name and its list go in before the row's creator. Swapping the two calls
            // would hand over a class's first creator under a name this table has not introduced
            // yet.
            RegisterSchema(row.typeName, row.operations);
            // The creator is built here, one per row: ReadDeviceDiagnosticInfo is listed for
            // twelve classes and gets twelve separate creators. The false argument asks for
            // registration without attachment.
            RegisterOperation(row.typeName, row.creator(), false);
        }
    });
}

} // namespace Interface::DiagnosticMod
