/*
 * Rebuilds a controller's arrays from its logical drives. Each configuration that is read becomes
 * a candidate, and candidates sharing a data drive are merged into one array. Arrays without
 * logical drives are then carried over from the device tree, handles are looked up, and the
 * finished arrays are handed to the controller as children. This order matters, because
 * carried-over arrays must meet a complete list and transient drives can be settled only once all
 * data and spare drives are known. A failed identify command ends the operation before anything is
 * handed over.
 */
#include "storage/discovery/DiscoverArray.h"

#include <cstdint>
#include <string>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/iterators/LogicalDeviceIterator.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/filters/FilterControllerStatusHBAMode.h"
#include "storage/filters/FilterControllerStatusForDiscovery.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/ControllerDriveMaps.h"
#include "storage/discovery/LogicalDriveScan.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Maps = ControllerDriveMaps;

constexpr std::uint8_t ROAMING_SPARES = 0x01;     // bMoreUnitFlags
constexpr std::uint8_t ACCELERATED_IO = 0x08;     // bMoreUnitFlags
constexpr std::uint8_t ORIGINAL_CONFIGURATION = 0x02;  // bConfigurationFlags

// Chains three filters. The first refusal is returned as it stands and the later filters are not
// asked, so their order decides which reason is reported.
class DiscoverArrayFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = FilterControllerStatusForDiscovery().applyImpl(device);
        if (answer.isAllowed()) {
            answer = FilterOFAStatus(0).applyImpl(device);
        }
        if (answer.isAllowed()) {
            answer = FilterControllerStatusHBAMode().applyImpl(device);
        }
        return answer;
    }
};

// `from` joins `into`: maps ORed, roaming if either is, accelerated only if
// both are. Details stay.
void mergeInto(_ArrayInfo& into, _ArrayInfo const& from)
{
    into.logicalDriveMap.orWith(from.logicalDriveMap);
    into.dataDriveList.orWith(from.dataDriveList);
    into.transientDataDriveList.orWith(from.transientDataDriveList);
    into.spareDriveList.orWith(from.spareDriveList);
    into.activeSpareList.orWith(from.activeSpareList);
    into.failedDriveList.orWith(from.failedDriveList);
    // Only roaming is copied across, so a dedicated candidate never resets an array that is
    // already roaming, whichever of the two came first.
    if (from.spareType == Schema::Array::SPARE_TYPE_ROAMING) {
        into.spareType = Schema::Array::SPARE_TYPE_ROAMING;
    }
    into.acceleratedIOMode = into.acceleratedIOMode && from.acceleratedIOMode;
}

// An empty candidate with maps of the controller's lengths.
_ArrayInfo emptyInfo(BMICDevice const& bmic)
{
    // Spare type and accelerated mode keep the defaults of _ArrayInfo. The scan relies on this for
    // the spare type, which it sets only when it is roaming.
    _ArrayInfo info;
    info.logicalDriveMap = LogicalDriveMap(bmic);
    info.dataDriveList = PhysicalDriveMap(bmic);
    info.transientDataDriveList = PhysicalDriveMap(bmic);
    info.spareDriveList = PhysicalDriveMap(bmic);
    info.activeSpareList = PhysicalDriveMap(bmic);
    info.failedDriveList = PhysicalDriveMap(bmic);
    return info;
}

bool rapidParityInitialisation(Common::copy_ptr<_LOGICAL_DRIVE_STATUS> const& status)
{
    std::string const state = Schema::LogicalDrive::volumeStatus(status);
    return state == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS || state == LD::ATTR_VALUE_STATUS_RPI_QUEUED;
}

// The arrays below the controller, stale ones included, that hold no logical
// drive and are not marked deleted, as candidates to keep.
void addKeptArrays(Core::Device& controller, BMICDevice const& bmic, ArrayInfoList& arrays)
{
    Core::DeviceFinder::DeviceList found;
    Core::DeletedDeviceFinder finder(controller.getDevicePtr());
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                        Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
    finder.find(found, Core::DeviceFinder::DOWN);
    for (Common::shared_ptr<Core::Device> const& device : found) {
        auto const* array = dynamic_cast<Schema::Array const*>(device.get());
        // Arrays that have logical drives are passed over here because the scan builds those from
        // the controller's own configuration data.
        if (array == nullptr || array->logicalDriveMap().hasAnyDrive() || array->isDeleted()) {
            continue;
        }
        _ArrayInfo info = emptyInfo(bmic);
        info.dataDriveList.orWith(array->dataDriveList());
        info.spareDriveList.orWith(array->spareDriveList());
        // Roaming is kept only together with spare drives, the same condition the scan applies to
        // a logical drive's flag.
        info.spareType = info.spareDriveList.hasAnyDrive() ? array->spareType() : Schema::Array::SPARE_TYPE_DEDICATED;
        info.acceleratedIOMode = array->isAcceleratedIOMode();
        // With true, a kept array that shares a data drive with a scanned one is dropped instead
        // of merged, so its old spares and mode do not leak into the new array.
        DiscoverArray::AddArrayInfoToList(info, arrays, true);
    }
}

} // namespace

std::string DiscoverArray::nameImpl() const
{
    return AC::OPERATION_DISCOVER_ARRAYS;
}

Common::shared_ptr<Core::Filter> DiscoverArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverArrayFilter());
}

Core::OperationReturn DiscoverArray::visit(Schema::ArrayController& controller)
{
    // The controller serves in all three roles: tree node, target of the controller commands and
    // target of the SCSI commands.
    return visit(controller, controller, controller);
}

// Keeps the rule that no two entries of the list share a data drive. With entries {0,1} and {2,3},
// a new candidate {1,2} is merged into the first, and the second, which shares drive 2, is then
// folded in and erased, leaving {0,1,2,3}. Comparing with the candidate alone is enough, since the
// entries were disjoint before. A candidate without data drives matches nothing and is appended.
ArrayInfoList::iterator DiscoverArray::AddArrayInfoToList(_ArrayInfo const& info, ArrayInfoList& list,
                                                           bool const& isExistingArray)
{
    ArrayInfoList::iterator match = list.end();
    for (ArrayInfoList::iterator entry = list.begin(); entry != list.end();) {
        if (!entry->dataDriveList.sharesADriveWith(info.dataDriveList)) {
            ++entry;
            continue;
        }
        if (match == list.end()) {
            match = entry;
            if (isExistingArray) {
                // An existing array changes nothing in the list once it overlaps an entry.
                return match;
            }
            mergeInto(*match, info);
            ++entry;
        } else {
            // The candidate bridges two entries: they become one array.
            mergeInto(*match, *entry);
            // erase yields the following entry, so the loop must not advance here as well. The
            // match always lies before the erased entry.
            entry = list.erase(entry);
        }
    }
    if (match != list.end()) {
        return match;
    }
    // Appending keeps the order of first appearance, from which the array numbers are later taken.
    return list.insert(list.end(), info);
}

Core::OperationReturn DiscoverArray::visit(Core::Device& controller, ConcreteBMICDevice& bmic,
                                           ConcreteSCSIDevice& scsi)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!DeviceCommandReturn::executeCommand(identify, bmic, result)) {
        return result;
    }
    bool const rapidParitySupported = controller.hasAttributeAndIs(
        AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE);
    bool const ioBypassSupported =
        controller.hasAttributeAndIs(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);

    // These collect the data and spare drives of the logical drives taken into arrays; the
    // transient lists are cleared against them once the scan is over.
    PhysicalDriveMap dataAccumulator(bmic);
    PhysicalDriveMap spareAccumulator(bmic);
    ArrayInfoList arrays;
    LogicalDriveScan::FirstFailure originalFailure;
    auto take = [&](std::uint16_t number, LogicalDriveScan::Configuration const& config,
                    LogicalDriveScan::Status const* status) {
        // A rapid parity initialisation the controller cannot report on: the
        // logical drive joins no array. It is still one of the configured
        // logical drives, so the scan stops where the other walks do.
        if (status != nullptr && rapidParityInitialisation(status->buffer()) && !rapidParitySupported) {
            return;
        }
        _LOGICAL_DRIVE_CONFIG const& configuration = *config.buffer().get();
        _ArrayInfo info = emptyInfo(bmic);
        info.logicalDriveMap.set(number);
        info.dataDriveList = Maps::read<Maps::DriveAssignment>(config.buffer(), bmic);
        info.spareDriveList = Maps::read<Maps::SpareAssignment>(config.buffer(), bmic);
        if (status != nullptr) {
            info.activeSpareList = Maps::read<Maps::ActiveSpare>(status->buffer(), bmic);
            info.failedDriveList = Maps::read<Maps::DriveFailure>(status->buffer(), bmic);
        }
        dataAccumulator.orWith(info.dataDriveList);
        spareAccumulator.orWith(info.spareDriveList);
        // An active spare counts as a spare here too, so it cannot remain a transient drive of any
        // array.
        spareAccumulator.orWith(info.activeSpareList);
        if ((configuration.bConfigurationFlags & ORIGINAL_CONFIGURATION) != 0) {
            // Unread, the array is still built, without transient drives.
            LogicalDriveScan::OriginalConfiguration original(number);
            if (LogicalDriveScan::readOriginalConfiguration(bmic, original, originalFailure)) {
                info.transientDataDriveList = Maps::read<Maps::DriveAssignment>(original.buffer(), bmic);
                // What remains are drives of the original configuration that the present one no
                // longer uses: original {0,1,2} and present {1,2,3} leave {0}.
                info.transientDataDriveList.clearDrivesOf(info.dataDriveList);
            }
        }
        if (info.spareDriveList.hasAnyDrive() && (configuration.bMoreUnitFlags & ROAMING_SPARES) != 0) {
            info.spareType = Schema::Array::SPARE_TYPE_ROAMING;
        }
        // The unit flags are tested bit by bit: 0x09 carries both 0x01 and 0x08, so such a logical
        // drive is accelerated if the controller supports the bypass, and roaming if it has
        // spares.
        info.acceleratedIOMode = ioBypassSupported && (configuration.bMoreUnitFlags & ACCELERATED_IO) != 0;
        AddArrayInfoToList(info, arrays, false);
    };
    // No failed read keeps the other logical drives' arrays out. A logical
    // drive whose status could not be read still joins its array (without
    // active spares or failed drives); one whose configuration could not be
    // read joins none (its drives are unknown).
    std::vector<std::uint16_t> const unread =
        LogicalDriveScan::forEachLogicalDrive(bmic, identify.buffer(), result, take);
    originalFailure.into(result);

    // Must follow the scan: if kept arrays were in the list first, scanned logical drives would be
    // merged into them and inherit their old spares.
    addKeptArrays(controller, bmic, arrays);

    // Each array's logical drives, in ascending number, with their handles.
    LogicalDeviceIterator logicalDevices(scsi);
    // Done after all merging because mergeInto joins the maps but not the details. A logical drive
    // gets its entry whatever handle the lookup returns.
    for (_ArrayInfo& info : arrays) {
        for (std::uint64_t number = 0; number < info.logicalDriveMap.size(); ++number) {
            if (!info.logicalDriveMap.isSet(number)) {
                continue;
            }
            auto const drive = static_cast<unsigned short>(number);
            info.logicalDriveDetails.push_back(Schema::Array::LogicalDriveDetails{logicalDevices.handleOf(drive), drive});
        }
    }

    unsigned short number = 0;
    for (_ArrayInfo& info : arrays) {
        // A drive may be transient for one array and in use by another. If array A lists drive 4
        // as transient while a logical drive of array B holds it as data, A loses it here.
        // Clearing during the scan would miss logical drives read later.
        info.transientDataDriveList.clearDrivesOf(dataAccumulator);
        info.transientDataDriveList.clearDrivesOf(spareAccumulator);
        // Numbers start at 0 on each run and follow list order, scanned arrays before kept ones:
        // two scanned and one kept become 0, 1 and 2. An array's number can therefore change
        // between runs.
        handOverChild(controller, new Schema::Array(number++, info.logicalDriveMap, info.dataDriveList,
                                            info.transientDataDriveList, info.spareDriveList, info.activeSpareList,
                                            info.failedDriveList, info.logicalDriveDetails, info.spareType,
                                            info.acceleratedIOMode));
    }

    // A logical drive whose configuration could not be read but that the
    // operating system lists is shown below the controller itself, outside
    // any array, so that its own reads (and their failures) reach the report.
    for (std::uint16_t const drive : unread) {
        std::string const handle = logicalDevices.handleOf(drive);
        // An empty handle means there is no device to address, so such a logical drive gets no
        // child.
        if (!handle.empty()) {
            handOverChild(controller, new Schema::LogicalDrive(drive, handle));
        }
    }
    return result;
}

} // namespace Operations
