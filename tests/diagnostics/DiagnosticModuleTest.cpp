/*
 * Checks which operations the diagnostic module registers, that start-up alone attaches none of
 * them to a device class, and what the attached diagnostic read returns. One table of rows drives
 * the checks: each row pairs a type name and an operation name with the live operation list of its
 * class. Tests start the module, attach operations by name, build a tree with one device per class
 * and re-enumerate it before asking the devices what they offer. The operation lists are shared by
 * the whole process, so they are counted directly as well as seen through the devices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ReenumeratePredicate.h"
#include "diagnostics/DiagnosticMod.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/LogicalTree.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"

namespace DiagnosticModuleTest {

// The process-wide registration tables only grow; what a test attaches to
// the classes' operation lists is taken off again when it ends
// (ModuleEnvironment.cpp), so the first test sees the lists before anything
// is attached wherever it runs in the process.
namespace {

using namespace DiagnosticsTest;
namespace Diag = Interface::DiagnosticMod;
namespace Storage = Interface::StorageMod;
namespace MIRT = Interface::MIRTMod;
using OperationList = Core::OperationRegistry::OperationList;

// Used to look the read up on devices of all the classes, although most table rows take the name
// from their own class's constant. The lookups therefore rely on those constants holding the same
// text.
char const* const DIAGNOSTIC_READ = Diag::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO;

// Returns the address of the class's static list and not a copy, so a row built before an
// operation is attached still sees it afterwards.
template <class Class>
OperationList* listOf()
{
    return &DeviceOperationRegistry<Class>::sm_operations;
}

// The module's whole registration table, in order, with the rows whose
// operations are not built yet marked missing.
struct Row {
    // The type name is what RegisterOperation is given, while the list pointer is where the result
    // of that call is looked for. The two must belong to the same class, or the count would be
    // taken from the wrong list.
    char const* type;
    OperationList* operations;
    char const* operation;
    // False would mean that attaching by name must leave the count at 0. True means it must become
    // exactly 1.
    bool registered;
};

// Several classes use an operation of the same purpose, so a row is identified by its type and
// operation together. Adding or removing a row also changes the count that the first test asserts.
std::vector<Row> registrationTable()
{
    namespace AC = Storage::ArrayController;
    return {
        {Storage::Array::ATTR_VALUE_TYPE_ARRAY, listOf<Schema::Array>(), Diag::Array::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO,
         true},
        {Storage::Array::ATTR_VALUE_TYPE_ARRAY, listOf<Schema::Array>(), Diag::Array::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES,
         true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_READ_CONFIGURATION_DATA, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_READ_PMS_DATA, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_READ_DEBUG_LOG, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_READ_LINK_ERRORS, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_WRITE_RECOVER_CACHE_MODULE, true},
        {Storage::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
         listOf<Schema::ExternalArrayController>(), DIAGNOSTIC_READ, true},
        {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, listOf<Schema::ArrayController>(),
         Diag::ArrayController::OPERATION_WRITE_SET_PMS_STATE, true},
        {Storage::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE, listOf<Schema::DriveCage>(),
         Diag::DriveCage::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::Expander::ATTR_VALUE_TYPE_EXPANDER, listOf<Schema::Expander>(),
         Diag::Expander::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, listOf<Schema::LogicalDrive>(),
         Diag::LogicalDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, listOf<Schema::LogicalDrive>(),
         Diag::LogicalDrive::OPERATION_READ_SSD_CACHE_STATS, true},
        {Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, listOf<Schema::PhysicalDrive>(),
         Diag::PhysicalDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, listOf<Schema::PhysicalDrive>(),
         Diag::PhysicalDrive::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE, true},
        {Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, listOf<Schema::PhysicalDrive>(),
         Diag::PhysicalDrive::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, true},
        {Storage::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
         listOf<Schema::NonVelaArrayPhysicalDrive>(), Diag::NonVelaArrayPhysicalDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO,
         true},
        {Storage::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
         listOf<Schema::NonVelaArrayPhysicalDrive>(),
         Diag::NonVelaArrayPhysicalDrive::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, true},
        {Storage::SEP::ATTR_VALUE_TYPE_SEP, listOf<Schema::SEP>(), Diag::SEP::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::SEP::ATTR_VALUE_TYPE_SEP, listOf<Schema::SEP>(), Diag::SEP::OPERATION_READ_SEP_INFO, true},
        {Storage::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, listOf<Schema::StorageEnclosure>(),
         Diag::StorageEnclosure::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::HostBusAdapter::ATTR_VALUE_TYPE_HBA, listOf<Schema::HostBusAdapter>(),
         Diag::HostBusAdapter::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
        {Storage::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, listOf<Schema::TapeDrive>(),
         Diag::TapeDrive::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, true},
    };
}

// Returns a count instead of a yes or no, so that an operation attached twice shows up as 2.
std::size_t attached(OperationList const* list, std::string const& name)
{
    std::size_t count = 0;
    for (auto const& operation : *list) {
        // The conditional applies to the whole `&&` expression, so 1 is added when the entry is
        // not null and its name matches, and 0 otherwise. The null test has to come first because
        // name() is called through the pointer.
        count += operation && operation->name() == name ? 1 : 0;
    }
    return count;
}

// One device of each class the diagnostic read visits, in a tree below a root.
struct EveryClass {
    // The tree hangs from `root`, while `devices` is a flat list of the devices to check, so tests
    // can visit them without walking the tree.
    DevicePtr root = SchemaTest::newRoot();
    std::vector<DevicePtr> devices;

    EveryClass()
    {
        using SchemaTest::attach;
        // The same description is reused for several devices of different classes. They are told
        // apart by class and position, not by this text.
        std::string const info = SchemaTest::deviceInfo("dev", "2", "SAS:1");
        DevicePtr const controller = SchemaTest::arrayController(root, "ctl");
        // The array is made with drive 2, the same number that the drive cage and the physical
        // drive lookup below use.
        DevicePtr const array = LogicalTree::addArray(controller, 0, {2});
        DevicePtr const adapter = attach(root, DevicePtr(new Schema::HostBusAdapter(info)));
        DevicePtr const enclosure = attach(controller, DevicePtr(new Schema::StorageEnclosure(2, "", "BOX")));
        // The entries of a braced list are evaluated from left to right. The devices that serve as
        // parents are made before the list because later entries attach to them or look below
        // them.
        devices = {
            array,
            controller,
            attach(root, DevicePtr(new Schema::ExternalArrayController(SchemaTest::deviceInfo("ext", "0", "SAS:9")))),
            attach(controller, DevicePtr(new Schema::DriveCage(0, 1, "1I", LogicalTree::drives({2})))),
            attach(enclosure, DevicePtr(new Schema::Expander(info))),
            adapter,
            LogicalTree::addDrive(array, 0),
            driveBelow(controller, 2),
            attach(adapter, DevicePtr(new Schema::NonVelaArrayPhysicalDrive(info, info))),
            attach(enclosure, DevicePtr(new Schema::SEP(info, false, ""))),
            enclosure,
            attach(controller, DevicePtr(new Schema::TapeDrive(info, 5))),
        };
    }

    void reenumerate()
    {
        // Nothing here is discovered again: the children stay.
        class KeepChildren : public Core::Device::ReenumeratePredicate {
        public:
            // No discovery here would deliver these hand-built devices again, so a predicate that
            // allowed stale children to be removed could lose them during the walk.
            bool canRemoveStaleChildrenFor(DevicePtr) const override { return false; }
        };
        root->Reenumerate(KeepChildren());
    }
};

// Works in two stages: first it shows that start-up leaves the classes' lists without the table's
// operations, then it attaches each row by name and repeats the round after a second start-up.
TEST(DiagnosticModule, StartUpRegistersEveryBuiltRowWithoutAttaching)
{
    std::vector<Row> const table = registrationTable();
    // The loops below would pass without complaint over a shortened table, so the expected number
    // of rows is fixed first.
    ASSERT_EQ(table.size(), 26u);
    // Counts the rows marked as not registered. The expected total is 0, so setting a row's flag
    // to false fails here even if the rest of the test agrees with it.
    std::size_t missing = 0;
    for (Row const& row : table) {
        missing += row.registered ? 0 : 1;
    }
    EXPECT_EQ(missing, 0u);

    Diag::InitializeModule();
    EveryClass tree;
    tree.reenumerate();
    // This is the view from the devices. The loop after it looks at the class lists themselves,
    // which also covers the operations other than the diagnostic read.
    for (DevicePtr const& device : tree.devices) {
        EXPECT_FALSE(device->hasOperation(DIAGNOSTIC_READ)) << device->toString();
    }
    // Has to run before the registration loop below, which is what puts these operations on the
    // lists.
    for (Row const& row : table) {
        EXPECT_EQ(attached(row.operations, row.operation), 0u) << row.type << " " << row.operation;
    }

    // Attaching by name works exactly for the registered rows, once.
    for (int call = 0; call < 2; ++call) {
        if (call == 1) {
            Diag::InitializeModule(); // a second start-up changes nothing
        }
        for (Row const& row : table) {
            // Called once per row in each of the two rounds. The second round expects the count to
            // stay at 1, so a repeated registration must not add a second entry.
            Core::Device::RegisterOperation(row.type, row.operation);
            EXPECT_EQ(attached(row.operations, row.operation), row.registered ? 1u : 0u)
                << row.type << " " << row.operation << (call == 1 ? " (second start-up)" : "");
        }
    }
}

TEST(DiagnosticModule, TheAttachedReadAnswersEveryClassWithItsRoot)
{
    // Each test starts the module and attaches what it needs by itself, because attached
    // operations are taken off again when a test ends and a test may also be run alone.
    Diag::InitializeModule();
    for (Row const& row : registrationTable()) {
        if (row.registered) {
            Core::Device::RegisterOperation(row.type, row.operation);
        }
    }
    // Built after the operations are attached, and re-enumerated before the devices are asked for
    // them.
    EveryClass tree;
    tree.reenumerate();
    // Makes sure that the loop below really covers one device for each of the twelve classes.
    ASSERT_EQ(tree.devices.size(), 12u);
    for (DevicePtr const& device : tree.devices) {
        std::string const id = device->toString();
        // Asserted before the perform, so that a missing operation stops the test here instead of
        // handing the result of a failed lookup to perform().
        ASSERT_TRUE(device->hasOperation(DIAGNOSTIC_READ)) << id;
        Core::OperationReturn const result = device->perform(device->getOperation(DIAGNOSTIC_READ));
        EXPECT_TRUE(static_cast<bool>(result)) << id;
        // The dump travels as a node pointer inside the operation's result. It is asserted to be
        // set before the lines below dereference it.
        NodePtr const root = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
        ASSERT_TRUE(root) << id;
        EXPECT_EQ(root->first, Tree::ATTR_NAME_DIAGNOSTIC_DATA);
        // The root carries exactly these two attributes. Anything else a dump reports has to sit
        // in child nodes.
        EXPECT_EQ(keys(root), (std::vector<std::string>{Tree::ATTR_NAME_ASSOCIATION, Tree::ATTR_NAME_TYPE})) << id;
        EXPECT_EQ(text(root, Tree::ATTR_NAME_TYPE), device->getValueFor(MIRT::Device::ATTR_NAME_TYPE)) << id;
        // The selector is taken out by value, so looking entries up in it below works on a local
        // object.
        DumpTree::Selector association =
            DumpTree::attributesOf(*root).at(Tree::ATTR_NAME_ASSOCIATION).getAs<DumpTree::Selector>();
        // One entry, the unique id, is all that links a dump to its device. For the controller,
        // for example, it must equal the controller's own toString() text.
        EXPECT_EQ(association.size(), 1u) << id;
        EXPECT_EQ(association[MIRT::Device::ATTR_NAME_UNIQUE_ID].value.toString(), id);
        // Every dump holds its sections (failure records where a controller
        // command fails here: no controller answers) but the array's, and
        // the enclosure's, which has neither drive-cage locations nor a
        // processor here: their roots alone.
        bool const dumped = dynamic_cast<Schema::Array*>(device.get()) == nullptr &&
                            dynamic_cast<Schema::StorageEnclosure*>(device.get()) == nullptr;
        // For the array and the enclosure `dumped` is false, so their roots must have no children.
        // For the other ten devices it is true, and an empty root is a failure.
        EXPECT_EQ(children(root).empty(), !dumped) << id;
    }
}

} // namespace

namespace {

// Two controllers that are set up alike except for their firmware family show that the family
// decides whether both reads are offered or refused.
TEST(DiagnosticModule, AControllerListsTheManufacturingAndDebugLogReadsWhereTheirFiltersAllow)
{
    namespace AC = Storage::ArrayController;
    char const* const manufacturing = Diag::ArrayController::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA;
    char const* const debugLog = Diag::ArrayController::OPERATION_READ_DEBUG_LOG;
    // Both operations are attached to the controller class as a whole, so any difference between
    // the two controllers below comes from the operations' filters and not from registration.
    Diag::InitializeModule();
    Core::Device::RegisterOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, manufacturing);
    Core::Device::RegisterOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, debugLog);

    EveryClass tree;
    // These controllers are added beside the one that EveryClass already made, and the checks
    // below look at these two alone.
    DevicePtr const allowed = SchemaTest::arrayController(tree.root, "allowed");
    // The family is set before the walk, because the operations each controller offers are looked
    // at after it.
    StorageTest::put(allowed, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL);
    DevicePtr const refused = SchemaTest::arrayController(tree.root, "refused");
    StorageTest::put(refused, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                     AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
    tree.reenumerate();

    EXPECT_TRUE(allowed->hasOperation(manufacturing));
    EXPECT_TRUE(allowed->hasOperation(debugLog));
    EXPECT_FALSE(refused->hasOperation(manufacturing));
    EXPECT_FALSE(refused->hasOperation(debugLog));
    // A recorded reason shows that the filter turned the operation down. The two checks above
    // would also pass if the operation had never been attached.
    EXPECT_TRUE(refused->hasUnavailableOperationReason(manufacturing));
    EXPECT_TRUE(refused->hasUnavailableOperationReason(debugLog));
}

} // namespace

}  // namespace DiagnosticModuleTest
