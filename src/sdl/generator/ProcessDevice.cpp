// The device walk of a report: which devices get an element and in which
// form, the diagnostic and configuration reads that fill it, progress, stop
// requests and the order of the children.

#include <string>
#include <typeinfo>
#include <vector>

#include "command/sending/DeviceReadiness.h"
#include "common/containers/Algorithm.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpFailureRecords.h"
#include "sdl/SDLGlobals.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/report/DeviceSpool.h"
#include "storage/devices/DeviceNotReady.h"
#include "storage/devices/ReadAgainDevicesThatCameUp.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace SM = Interface::StorageMod;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace DIAG = Interface::DiagnosticMod;

using DevicePtr = Common::shared_ptr<Core::Device>;
using NodePtr = Common::shared_ptr<Core::AttributeComposite>;

// The first two names serve both as the test for support (hasOperation) and as the key for
// getOperation, so a device that lacks one is never asked for that read.
char const* const DIAGNOSTIC_READ = DIAG::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO;
char const* const CONFIGURATION_READ = DIAG::ArrayController::OPERATION_READ_CONFIGURATION_DATA;
char const* const EXTRA_INFO_READ = DIAG::PhysicalDrive::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO;
char const* const DUMP_ROOT = DIAG::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA;

// An SSD walk gives a drive its element only if its interface is one of these; a kind missing here
// would drop out of that walk.
char const* const SSD_INTERFACES[] = {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SATA_SSD,
                                      PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K};

// Controller slot texts of the embedded slot.
char const* const EMBEDDED_SLOTS[] = {"0", "0b"};

std::string typeOf(Core::Device const& device)
{
    return device.getValueFor(MIRT::Device::ATTR_NAME_TYPE);
}

bool hasSSDInterface(Core::Device const& drive)
{
    for (char const* interface : SSD_INTERFACES) {
        if (drive.hasAttributeAndIs(PD::ATTR_NAME_INTERFACE, interface)) {
            return true;
        }
    }
    return false;
}

// Whether some drive below the adapter is an SSD.
bool hasSSDBelow(DevicePtr const& adapter)
{
    // The finder filters on the drive type of drives outside arrays, so a drive of the array type
    // below the adapter does not count here.
    Core::DeviceFinder finder(adapter);
    finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(SM::NonVelaArrayPhysicalDrive::
                                                                 ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)));
    Core::DeviceFinder::DeviceList drives;
    finder.find(drives, Core::DeviceFinder::DOWN);
    for (DevicePtr const& drive : drives) {
        if (hasSSDInterface(*drive)) {
            return true;
        }
    }
    return false;
}

// Whether a device of the subtree is still not ready.
bool anyNotReady(DevicePtr const& device)
{
    if (DeviceNotReady(*device)) {
        return true;
    }
    // The device itself is asked before its children, and the walk ends at the first one that is
    // not ready.
    for (DevicePtr const& child : device->childSnapshot()) {
        if (anyNotReady(child)) {
            return true;
        }
    }
    return false;
}

bool isEmbeddedSlot(Core::Device const& device)
{
    for (char const* slot : EMBEDDED_SLOTS) {
        if (device.hasAttributeAndIs(SM::ArrayController::ATTR_NAME_SLOT, slot)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Searches the result by value type, not by attribute name: the first attribute that holds exactly
// a NodePtr wins. A result without one gives a null pointer, which ProcessDevice treats as a
// device with nothing to show.
CReportGenerator::NodePtr CReportGenerator::firstTree(Core::OperationReturn const& result)
{
    for (auto attribute = result.beginAttribute(); attribute != result.endAttribute(); ++attribute) {
        if (attribute->second.value.type() == typeid(NodePtr)) {
            return attribute->second.getAs<NodePtr>();
        }
    }
    return NodePtr();
}

// Chooses the form of the element, reports progress, does the reads, builds and attaches the
// element, then walks the children. A device that gets no element passes `parent` on, so its
// children hang under the nearest ancestor that has one. With isRIS set the children are not
// walked. A stop is not returned to the caller: with a reporter present, each sibling asks
// reportProgress again before it does any work.
void CReportGenerator::ProcessDevice(DevicePtr device, PropertyPtr parent, bool isRIS, bool isSSD)
{
    if (!device) {
        return;
    }
    DevicePtr const root = SDLGlobals().rootDevice;
    if (root && device == root) {
        // The root never gets an element and reports no progress.
        if (!isRIS) {
            ProcessChildren(device, parent, isSSD);
        }
        return;
    }

    std::string const type = typeOf(*device);
    bool const reported = m_reportedTypes.find(type) != m_reportedTypes.end();
    bool full = m_ssdDumpTypes.find(type) != m_ssdDumpTypes.end();
    bool heading = m_ssdHeadingTypes.find(type) != m_ssdHeadingTypes.end();
    bool ssdDrive = false;
    // Narrows an SSD walk. A drive with an SSD interface keeps the full form; any other drive
    // loses both forms, even if its type is also in the heading set. An adapter without an SSD
    // below loses both too, though its children are still visited. Other types keep what the two
    // sets say.
    if (isSSD && full) {
        if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE ||
            type == SM::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE) {
            ssdDrive = hasSSDInterface(*device);
            full = ssdDrive;
            heading = false;
        } else if (type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA && !hasSSDBelow(device)) {
            full = false;
            heading = false;
        }
    }

    // Top level means directly below the root. The per-controller progress values and the "open"
    // state are set up and dropped at this level only, so both cover one whole controller subtree.
    bool const topLevel = root && device->pParent() == root;
    bool keepGoing = true;
    if (m_pReporter != nullptr) {
        if (topLevel) {
            m_controllerName = CKVRPresenter::marketingName(device);
            m_nDeviceIndex = 0;
            m_nControllerDeviceCount = DeviceCount(device, "");
        }
        // The index goes up only after this call. If it stands at 2, a reported device announces 2
        // here and, when it gets as far as its own name below, 3. Devices of unreported types
        // leave the index alone.
        keepGoing = reportProgress(m_nOverallIndex);
        if (reported) {
            ++m_nOverallIndex;
        }
    }

    if (keepGoing) {
        // Starts as the parent and is replaced only when this device gets an element. `attach`
        // records that replacement, so that a parent is never added to itself.
        PropertyPtr element = parent;
        bool attach = false;
        bool const hasDiagnosticRead = device->hasOperation(DIAGNOSTIC_READ);
        if (reported && (hasDiagnosticRead || type == SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)) {
            m_pCurrentDevice = device;
            m_deviceName = CKVRPresenter::marketingName(device);
            // Asked again now that the device's own name is set, because the reads that follow
            // belong to this device.
            keepGoing = reportProgress(m_nOverallIndex);
            ++m_nDeviceIndex;

            if (!hasDiagnosticRead) {
                // A failed controller: shown as an array controller, with its
                // messages and the records of the reads that failed it (not
                // in the controller readings' report, which takes a
                // controller's identify section for a controller read).
                element = newDeviceElement(
                    device, CKVRPresenter::displayValue(MIRT::Device::ATTR_NAME_TYPE,
                                                        SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ""));
                AddErrors(device, element);
                NodePtr const records = DumpTree::newNode(DUMP_ROOT, DumpTree::AttributeMap());
                auto const* failed = dynamic_cast<Schema::FailedArrayController const*>(device.get());
                if (failed != nullptr && !m_isRIS) {
                    Operations::ReadDeviceDiagnosticInfo::RecordFindingFailures(failed->readFailures(), records);
                }
                // Cleared before the sections are processed, since KeepFailureRecords adds to
                // whatever is stored under this id. Without this, records from an earlier element
                // with the same id would be kept as well.
                m_failureRecords[device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)].Clear();
                for (auto section = records->beginChild(); section != records->endChild(); ++section) {
                    ProcessAttribute(*section, element);
                }
                KeepFailureRecords(device, records);
                attach = true;
            } else if (!isSSD || full) {
                // A device that came up late, in the sections written so far
                // or in this device's own reads, is read again before its
                // reads and before the element names it and its subtree.
                // Both reads come first for that: a controller's
                // configuration read asks its drives again, and a drive may
                // first answer there.
                std::vector<DevicePtr> readAgain = ReadAgainDevicesThatCameUpLate(device);
                RestateDevices(readAgain);
                RestateMetadata(readAgain, device, NodePtr());
                Core::OperationReturn const result = device->perform(device->getOperation(DIAGNOSTIC_READ));
                // After a stop the result is not looked at: the null tree skips the configuration
                // read, the element and the workload section together.
                NodePtr const tree = keepGoing ? firstTree(result) : NodePtr();
                NodePtr metadataTree;
                if (tree && device->hasOperation(CONFIGURATION_READ)) {
                    m_deviceName = CKVRPresenter::marketingName(device) + " (Getting Configuration Metadata)";
                    keepGoing = reportProgress(m_nOverallIndex);
                    Core::OperationReturn const metadata = device->perform(device->getOperation(CONFIGURATION_READ));
                    // This tree is fetched by its attribute name, unlike the diagnostic one, and
                    // is processed only after the diagnostic sections, so its sections come last
                    // in the element.
                    metadataTree = metadata.getPublicValueFor(DUMP_ROOT).getAs<NodePtr>();
                }
                if (tree) {
                    readAgain = ReadAgainDevicesThatCameUpLate(device);
                    RestateDevices(readAgain);
                    RestateMetadata(readAgain, device, tree);
                    // Built only after the second restating pass, so that the names and values
                    // taken from the device below reflect what it answered during both reads.
                    element = createProperty(tree, true);
                    Property::AttributeMap& attributes = element->attributes();
                    if (device->hasAttribute(MIRT::Device::ATTR_NAME_UNIQUE_ID)) {
                        attributes["id"] =
                            CKVRPresenter::displayValue("", device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "");
                    }
                    if (isEmbeddedSlot(*device)) {
                        attributes["isEmbedded"] = "True";
                    }
                    attributes["marketingName"] = CKVRPresenter::marketingName(device);
                    if (m_keepErrorsOpen) {
                        m_openElements.emplace_back(element, device);
                    }
                    // ssdDrive is set only in an SSD walk, so in a full report a drive's element
                    // gets no "port" attribute here.
                    if (ssdDrive && device->hasAttribute(PD::ATTR_NAME_PORT)) {
                        attributes["port"] =
                            CKVRPresenter::displayValue(PD::ATTR_NAME_PORT, device->getValueFor(PD::ATTR_NAME_PORT), "");
                    }
                    // Must come before the sections are processed: it puts "Errors" ahead of them,
                    // makes it the current errors element and, for a top-level device, decides
                    // whether the elements stay open.
                    AddErrors(device, element);
                    // (the records the sections show, which the operation
                    // dump lists too: those of this element alone)
                    m_failureRecords[device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)].Clear();
                    for (auto section = tree->beginChild(); section != tree->endChild(); ++section) {
                        ProcessAttribute(*section, element);
                    }
                    KeepFailureRecords(device, tree);
                    attach = true;

                    if (metadataTree) {
                        // Counts the children already present, to mark where the metadata sections
                        // begin. With 12 children before the loop and 15 after it, the range kept
                        // below is first = 12, count = 3.
                        std::size_t const first = static_cast<std::size_t>(element->endChild() - element->beginChild());
                        for (auto section = metadataTree->beginChild(); section != metadataTree->endChild();
                             ++section) {
                            ProcessAttribute(*section, element);
                        }
                        Core::AttributeSource& records =
                            m_failureRecords[device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)];
                        // A copy, not a reference: the next line adds the metadata's records to
                        // the same object, and m_openMetadata needs the state from before that.
                        Core::AttributeSource const recordsBefore = records;
                        CollectFailureRecords(metadataTree, records);
                        if (m_keepErrorsOpen && topLevel) {
                            // A drive below may come up in its own section.
                            std::size_t const last =
                                static_cast<std::size_t>(element->endChild() - element->beginChild());
                            m_openMetadata = {element, device, first, last - first, recordsBefore};
                        }
                    }
                    // A drive without an element of its own gets no workload
                    // section: it would stand under another device.
                    if (keepGoing && device->hasOperation(EXTRA_INFO_READ)) {
                        AddWorkloadInformation(device, element);
                    }
                }
            } else if (heading) {
                // Reached only in an SSD walk, for a type that is in the heading set but not shown
                // in full. The element carries just the identifying attributes, with no reads and
                // no errors section, and serves as a parent for the devices below.
                element = newDeviceElement(device, CKVRPresenter::displayValue(MIRT::Device::ATTR_NAME_TYPE, type, ""));
                attach = true;
            }
        }
        // A stop during the configuration read's progress report also ends here: the element has
        // been filled but is not added to the parent.
        bool const attached = keepGoing && attach;
        // While errors are open, devices further down can still change this controller's sections,
        // so the spool is held from before the child walk until after it.
        bool const holding = attached && topLevel && m_keepErrorsOpen && m_pSpool != nullptr;
        if (attached) {
            parent->AddChild(element);
            if (m_pSpool != nullptr) {
                m_pSpool->SectionsDone(element);
            }
            if (holding) {
                m_pSpool->Hold();
            }
        }
        // `element` is the new element if one was made and otherwise still `parent`.
        if (keepGoing && !isRIS) {
            ProcessChildren(device, element, isSSD);
        }
        if (holding) {
            m_pSpool->Release();
        }
        // Comes after the children, whereas SectionsDone came before them: only now is the element
        // complete with its whole subtree.
        if (attached && m_pSpool != nullptr) {
            m_pSpool->DeviceDone(element);
        }
    }
    // Done on every path that gets here, including a stop or a controller without an element, so
    // the next controller does not start with elements of this one.
    if (topLevel) {
        m_keepErrorsOpen = false;
        m_openErrors.clear();
        m_openNames.clear();
        m_openElements.clear();
        m_openMetadata = OpenMetadata();
    }

    if (m_pReporter != nullptr && topLevel) {
        reportProgress(m_nOverallIndex);
    }
}

// Works on a snapshot, so the reordering leaves the device tree as it is. Below an array
// controller or adapter, children such as array A, drive 2I:1:3, array B, drive 1I:1:4 are visited
// as A, B, 1I:1:4, 2I:1:3. Below any other device the snapshot's order stands.
void CReportGenerator::ProcessChildren(DevicePtr device, PropertyPtr element, bool isSSD)
{
    std::vector<DevicePtr> children = device->childSnapshot();
    std::string const type = typeOf(*device);
    if (type == SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA) {
        // Arrays first, in tree order; then the rest by port, box and bay.
        std::vector<DevicePtr> arrays;
        std::vector<DevicePtr> others;
        for (DevicePtr const& child : children) {
            (typeOf(*child) == SM::Array::ATTR_VALUE_TYPE_ARRAY ? arrays : others).push_back(child);
        }
        Common::sort(others.begin(), others.end(), PhysicalDriveSortPredicate);
        children = arrays;
        children.insert(children.end(), others.begin(), others.end());
    }
    for (DevicePtr const& child : children) {
        // isRIS is passed as false, so the walk continues down through every level; isSSD is
        // handed on unchanged.
        ProcessDevice(child, element, false, isSSD);
    }
}

// Adds to the entry for the device's unique id, creating it if needed. The entry is not emptied
// here; ProcessDevice does that before it processes the sections.
void CReportGenerator::KeepFailureRecords(DevicePtr const& device, NodePtr const& tree)
{
    CollectFailureRecords(tree, m_failureRecords[device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)]);
}

// Makes an element without any diagnostic tree. The caller supplies deviceType as display text,
// which lets a failed controller appear under the array controller type; it is used only if the
// device has a type attribute at all.
PropertyPtr CReportGenerator::newDeviceElement(DevicePtr device, std::string const& deviceType)
{
    PropertyPtr const element = NewProperty(CKVRPresenter::displayName(DUMP_ROOT));
    if (device->hasAttribute(MIRT::Device::ATTR_NAME_TYPE)) {
        element->attributes()["deviceType"] = deviceType;
    }
    if (device->hasAttribute(MIRT::Device::ATTR_NAME_UNIQUE_ID)) {
        element->attributes()["id"] =
            CKVRPresenter::displayValue("", device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "");
    }
    element->attributes()["marketingName"] = CKVRPresenter::marketingName(device);
    return element;
}

// Fills the errors element from the device's status, adds it as the next child of `element` and
// makes it the current one. For a top-level device it also starts the open state that the devices
// below share.
void CReportGenerator::AddErrors(DevicePtr device, PropertyPtr element)
{
    PropertyPtr const errors = NewProperty("Errors");
    ProcessDeviceStatus(device, errors);
    element->AddChild(errors);
    m_pCurrentErrors = errors;
    DevicePtr const root = SDLGlobals().rootDevice;
    if (root && device->pParent() == root) {
        // The old state must go before the flag is decided and this device's errors are pushed;
        // clearing later would lose the controller's own entry.
        m_openErrors.clear();
        m_openNames.clear();
        m_openElements.clear();
        m_openMetadata = OpenMetadata();
        // The subtree is walked only if some device anywhere is not ready. The flag then holds for
        // every device below until ProcessDevice finishes this controller.
        m_keepErrorsOpen = DeviceReadiness::AnyNotReady() && anyNotReady(device);
    }
    if (m_keepErrorsOpen) {
        // The count marks how many entries came from the status itself: if ProcessDeviceStatus
        // added 2, the stored value is 2 and anything added later lies behind them.
        m_openErrors.push_back({errors, static_cast<std::size_t>(errors->endChild() - errors->beginChild())});
    }
}

} // namespace TVKSDL_PRIVATE
