#include "DriveDiscoveryBench.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/DiscoverArray.h"
#include "storage/discovery/DiscoverLogicalDrive.h"
#include "storage/discovery/DiscoverMirrorGroup.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/discovery/DiscoverParityGroup.h"
#include "storage/discovery/DiscoverPhysicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace StorageTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace MIRT = Interface::MIRTMod;
using OperationPtr = ControllerDiscoveryBench::OperationPtr;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;
using ArrayOperations = DeviceOperationRegistry<Schema::Array>;
using LogicalDriveOperations = DeviceOperationRegistry<Schema::LogicalDrive>;
using EnclosureOperations = DeviceOperationRegistry<Schema::StorageEnclosure>;
using CageOperations = DeviceOperationRegistry<Schema::DriveCage>;

// The controller's operations in the storage module's order.
char const* const CONTROLLER_ORDER[] = {
    "OPERATION_READ_ARRAY_CONTROLLER_INFO",
    "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS",
    "OPERATION_DISCOVER_PORTS",
    "OPERATION_DISCOVER_SENSORS",
    "OPERATION_DISCOVER_ARRAYS",
    "OPERATION_DISCOVER_STORAGE_ENCLOSURES",
    "OPERATION_DISCOVER_PHYSICAL_DRIVES",
    "OPERATION_DISCOVER_TAPE_DRIVES",
    "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS",
    "OPERATION_DISCOVER_REMOTE_VOLUMES",
    "OPERATION_DISCOVER_STORAGE_VOLUMES",
};

// A name that is not in the table gets the table's length, 11, and so sorts behind the known ones,
// which have 0 to 10.
std::size_t rank(std::string const& name)
{
    auto const found = std::find(std::begin(CONTROLLER_ORDER), std::end(CONTROLLER_ORDER), name);
    return static_cast<std::size_t>(found - std::begin(CONTROLLER_ORDER));
}

// Inserts the operation before the first attached one that comes later in
// the module's order (operations of unknown names count as last).
void attachInOrder(Core::OperationRegistry::OperationList& list, Core::DeviceOperation* operation)
{
    // The shared pointer takes ownership before anything else happens, so the operation is
    // released even if a later step throws.
    OperationPtr const added(operation);
    std::size_t const own = rank(added->name());
    auto position = list.begin();
    // Relies on the list being in rank order already, since it stops at the first higher rank.
    // With sensors (3) and remote volumes (9) attached, arrays (4) land between them. Because
    // equal ranks are passed over, operations of unknown names keep the order in which they were
    // attached.
    while (position != list.end() && rank((*position)->name()) <= own) {
        ++position;
    }
    list.insert(position, added);
}

// The logical drive information read's stand-in: ATTR_NAME_RAID by number.
class FakeLogicalDriveInfoRead : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    // The map is shared, not copied, so an entry changed after the bench was built takes effect at
    // the next visit.
    explicit FakeLogicalDriveInfoRead(std::shared_ptr<std::map<std::uint16_t, std::string>> raid)
        : Core::DeviceOperation(TYPE_MODIFIER_ALL), m_raid(std::move(raid))
    {
    }
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override
    {
        // A drive whose number is not in the map gets no RAID attribute, and the read still
        // reports success.
        auto const found = m_raid->find(drive.logicalDriveNumber());
        if (found != m_raid->end()) {
            Publish(drive, Core::Attribute(LD::ATTR_NAME_RAID, Core::AttributeValue(found->second)));
        }
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_READ_LOGICAL_DRIVE_INFO"; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }

private:
    std::shared_ptr<std::map<std::uint16_t, std::string>> m_raid;
};

// Enclosure discovery's stand-in: the enclosures of the placed cages on the
// controller, and each enclosure's cages.
class FakeCagePlacement : public Schema::VisitorArrayController,
                          public Schema::VisitorStorageEnclosure,
                          public Operations::DiscoverOperation {
public:
    // Two objects of this class are attached, one to the controller and one to the enclosures.
    // Both receive the same list, so the two levels describe one placement.
    explicit FakeCagePlacement(std::shared_ptr<std::vector<PlacedCage>> cages) : m_cages(std::move(cages)) {}
    using Core::VisitorDevice::visit;
    // Makes one enclosure per distinct box number, in order of first appearance: cages in boxes 1,
    // 2, 1 give SIMENC1 and SIMENC2. An empty list gives none, and the visit still succeeds.
    Core::OperationReturn visit(Schema::ArrayController& controller) override
    {
        std::vector<std::uint8_t> boxes;
        for (PlacedCage const& cage : *m_cages) {
            if (std::find(boxes.begin(), boxes.end(), cage.box) == boxes.end()) {
                boxes.push_back(cage.box);
                // This text links the two visits: the enclosure visit finds its cages by building
                // the same string again, so both places must spell it alike.
                std::string const id = "SIMENC" + std::to_string(cage.box);
                Operations::handOverChild(controller, new Schema::StorageEnclosure(cage.box, id, id));
            }
        }
        return Core::OperationReturn();
    }
    // Runs on an enclosure made by the controller visit and hands it the cages whose box number
    // gives its identifier. The others are skipped here and belong to another enclosure.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override
    {
        for (PlacedCage const& cage : *m_cages) {
            if ("SIMENC" + std::to_string(cage.box) != enclosure.uniqueIdentifier()) {
                continue;
            }
            // A new map for each cage, so the drives of one cage do not show up in the next.
            PhysicalDriveMap installed;
            for (std::uint16_t drive : cage.installed) {
                installed.set(drive);
            }
            Operations::handOverChild(enclosure, new Schema::DriveCage(cage.bus, cage.target, cage.port, installed));
        }
        return Core::OperationReturn();
    }
    // This name gives the operation rank 5 on the controller, which puts it after the arrays and
    // before the physical drives.
    std::string nameImpl() const override { return "OPERATION_DISCOVER_STORAGE_ENCLOSURES"; }

private:
    std::shared_ptr<std::vector<PlacedCage>> m_cages;
};

} // namespace

// The copies are taken in the initializer list because the body clears these static lists.
DriveDiscoveryBench::DriveDiscoveryBench()
    : m_savedArray(ArrayOperations::sm_operations),
      m_savedLogicalDrive(LogicalDriveOperations::sm_operations),
      m_savedEnclosure(EnclosureOperations::sm_operations),
      m_savedCage(CageOperations::sm_operations)
{
    info()[""] = {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}};

    Core::OperationRegistry::OperationList& controller = ControllerOperations::sm_operations;
    // The controller's list is added to, not cleared. The ranks decide the places, so these three
    // calls could stand in another order with the same result.
    attachInOrder(controller, new Operations::DiscoverArray());
    attachInOrder(controller, new FakeCagePlacement(m_cages));
    attachInOrder(controller, new Operations::DiscoverPhysicalDrive());

    // Replaces the list's content and takes ownership of the operations passed in. They are stored
    // in the order given, without the ranking used for the controller.
    auto attach = [](Core::OperationRegistry::OperationList& list, std::initializer_list<Core::DeviceOperation*> operations) {
        list.clear();
        for (Core::DeviceOperation* operation : operations) {
            list.push_back(OperationPtr(operation));
        }
    };
    attach(ArrayOperations::sm_operations, {new Operations::DiscoverLogicalDrive()});
    // The information read stands first, so that the RAID text is on the drive before the two
    // group operations.
    attach(LogicalDriveOperations::sm_operations, {new FakeLogicalDriveInfoRead(m_raid),
                                                   new Operations::DiscoverMirrorGroup(),
                                                   new Operations::DiscoverParityGroup()});
    attach(EnclosureOperations::sm_operations, {new FakeCagePlacement(m_cages)});
    // The same kind of operation is attached here and on the controller, so physical drives are
    // looked for at both levels.
    attach(CageOperations::sm_operations, {new Operations::DiscoverPhysicalDrive()});
}

// The registries outlive the bench. Without this, later tests in the same process would run the
// operations attached here.
DriveDiscoveryBench::~DriveDiscoveryBench()
{
    ArrayOperations::sm_operations = m_savedArray;
    LogicalDriveOperations::sm_operations = m_savedLogicalDrive;
    EnclosureOperations::sm_operations = m_savedEnclosure;
    CageOperations::sm_operations = m_savedCage;
}

std::vector<ControllerDiscoveryBench::DevicePtr> DriveDiscoveryBench::arrays() const
{
    return childrenOf<Schema::Array>(only());
}

std::vector<ControllerDiscoveryBench::DevicePtr> DriveDiscoveryBench::drivesOf(DevicePtr const& device) const
{
    return childrenOf<Schema::PhysicalDrive>(device);
}

// Goes down two levels, so the cages come grouped by enclosure and not in the order of placement:
// for boxes 1, 2, 1 the first and third cage come before the second.
std::vector<ControllerDiscoveryBench::DevicePtr> DriveDiscoveryBench::cageDevices() const
{
    std::vector<DevicePtr> cages;
    for (DevicePtr const& enclosure : childrenOf<Schema::StorageEnclosure>(only())) {
        for (DevicePtr const& cage : childrenOf<Schema::DriveCage>(enclosure)) {
            cages.push_back(cage);
        }
    }
    return cages;
}

Core::OperationReturn DriveDiscoveryBench::resultOf(Core::Device::ResultList const& results,
                                                    std::string const& operation, std::string const& identity)
{
    for (Core::OperationReturn const& result : results) {
        // Both must match, since one operation runs on several devices and one device has several
        // operations. The first match is returned.
        if (result.getValueFor(MIRT::OperationReturn::ATTR_NAME_OPERATION_NAME) == operation &&
            result.getValueFor(MIRT::OperationReturn::ATTR_NAME_UNIQUE_ID) == identity) {
            return result;
        }
    }
    // Marks the test as failed but does not stop it, which is why a value is still needed. The
    // failure status below keeps a missing result from being taken for a success.
    ADD_FAILURE() << "no result of " << operation << " on " << identity;
    return Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
}

} // namespace StorageTest
