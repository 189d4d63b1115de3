/*
 * Works out the role of every drive number a controller knows by combining bit maps, then hands
 * the selected drives to the controller or drive cage being visited. The maps come from three
 * sources: the arrays already in the device tree, a scan of the logical drives, and the
 * controller's identify data. Subtracting maps from each other leaves the unassigned, transient
 * and missing drives, and an ordered rule list then gives each number one kind. A second pass
 * looks through the tape-class devices for those that answer as disks. Both passes use the same
 * ownership test, so a controller does not receive a drive that one of its reported boxes holds.
 */
#include "storage/discovery/DiscoverPhysicalDrive.h"

#include <cstdint>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/structures/DriveMap.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Conversion.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/logical/Array.h"
#include "storage/controller/ControllerModes.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/discovery/ControllerDriveMaps.h"
#include "storage/discovery/LogicalDriveScan.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "storage/enclosure/ReportedBoxes.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Maps = ControllerDriveMaps;
char const* const TYPE = Interface::MIRTMod::Device::ATTR_NAME_TYPE;

constexpr std::uint8_t DRIVE_ORIGINAL_CONFIGURATION = 0x02;  // bConfigurationFlags
constexpr std::uint8_t TAPE_CLASS = 1;                 // device-type code of the report
constexpr std::uint8_t DIRECT_ACCESS = 0x00;           // SCSI peripheral device types
constexpr std::uint8_t HOST_MANAGED_ZONED = 0x14;

// The drives discovery combines, all of the controller's map length.
struct WorkingMaps {
    explicit WorkingMaps(BMICDevice const& bmic)
        : data(bmic), transientData(bmic), spare(bmic), activeSpare(bmic), unknownActiveSpare(bmic), unassigned(bmic),
          arrayData(bmic), arraySpare(bmic), installedNotPresent(bmic)
    {
    }
    PhysicalDriveMap data, transientData, spare, activeSpare;
    // Spares whose standing is unknown: a logical drive's status was not read.
    PhysicalDriveMap unknownActiveSpare;
    PhysicalDriveMap unassigned, arrayData, arraySpare, installedNotPresent;
};

// Whether drive `number` belongs to the device: on a controller a drive
// outside the boxes, on a drive cage one installed in it, elsewhere none.
bool owns(Core::Device const& device, PhysicalDriveMap const& cageMap, std::uint64_t number)
{
    // The map means different things to the two callers: for a controller it joins all reported
    // boxes, for a cage it is that cage's own list. If drive 12 sits in a box, the controller
    // refuses it and the cage listing it takes it.
    if (device.hasAttributeAndIs(TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        return !cageMap.isSet(number);
    }
    if (device.hasAttributeAndIs(TYPE, Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
        return cageMap.isSet(number);
    }
    return false;
}

// The drives installed in the boxes the controller reports
// (ReportedBoxes.h).
PhysicalDriveMap boxedDrives(BMICDevice& bmic, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    // The map starts empty and each box adds its drives, so with no box read the controller owns
    // every drive.
    PhysicalDriveMap cageMap(bmic);
    forEachReportedBox(bmic, identify.get()->bEnclosureCount,
                       [&](Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& box) {
                           cageMap.orWith(Maps::read<Maps::InstalledDrive>(box, bmic));
                       });
    return cageMap;
}

// The data and spare drives of the controller's arrays that hold no logical
// drive and are not marked deleted.
void addArrayDrives(Common::shared_ptr<Core::Device> const& controller, PhysicalDriveMap& arrayData,
                    PhysicalDriveMap& arraySpare)
{
    Core::DeviceFinder::DeviceList arrays;
    Core::DeviceFinder finder(controller);
    finder.AddAttribute(TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
    finder.find(arrays, Core::DeviceFinder::DOWN);
    for (Common::shared_ptr<Core::Device> const& device : arrays) {
        auto const* array = dynamic_cast<Schema::Array const*>(device.get());
        // An array that holds a logical drive is skipped because the logical drive scan already
        // supplies its drives. Adding them here would turn ordinary data and spare drives into the
        // alternate kinds.
        if (array == nullptr || array->logicalDriveMap().hasAnyDrive() || array->isDeleted()) {
            continue;
        }
        arrayData.orWith(array->dataDriveList());
        arraySpare.orWith(array->spareDriveList());
    }
}

// The kind of a selected drive; the first rule that holds.
// A drive no read logical drive or array names is unassigned only when every
// logical drive was read (`rolesKnown`); otherwise its role is unknown.
Schema::PhysicalDrive::EnDriveType kindOf(WorkingMaps const& maps, std::uint64_t n, bool rolesKnown, bool hbaMode,
                                          bool hbaModePending)
{
    // The order of the tests decides when maps overlap. A drive that is data for one logical drive
    // and spare for another is reported as data, and one that an array without logical drives also
    // lists becomes the alternate kind.
    if (maps.data.isSet(n)) {
        return maps.arrayData.isSet(n) ? Schema::PhysicalDrive::DRIVE_TYPE_DATA_ALTERNATE : Schema::PhysicalDrive::DRIVE_TYPE_DATA;
    }
    if (maps.arrayData.isSet(n)) {
        return Schema::PhysicalDrive::DRIVE_TYPE_DATA_ALTERNATE;
    }
    // The caller has already removed drives with a current role from this map, so what is left
    // belongs to an original configuration alone.
    if (maps.transientData.isSet(n)) {
        return Schema::PhysicalDrive::DRIVE_TYPE_DATA;
    }
    if (maps.spare.isSet(n)) {
        return maps.arraySpare.isSet(n) ? Schema::PhysicalDrive::DRIVE_TYPE_SPARE_ALTERNATE : Schema::PhysicalDrive::DRIVE_TYPE_SPARE;
    }
    if (maps.arraySpare.isSet(n)) {
        return Schema::PhysicalDrive::DRIVE_TYPE_SPARE_ALTERNATE;
    }
    // From here on no map that was read names the drive. That proves it free only if every
    // configuration was read, so this test must come before the HBA mode and unassigned answers.
    if (!rolesKnown) {
        return Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN;
    }
    if (hbaMode) {
        return Schema::PhysicalDrive::DRIVE_TYPE_HBA_MODE;
    }
    return hbaModePending ? Schema::PhysicalDrive::DRIVE_TYPE_HBA_MODE_PENDING : Schema::PhysicalDrive::DRIVE_TYPE_UNASSIGNED;
}

} // namespace

std::string DiscoverPhysicalDrive::nameImpl() const
{
    return AC::OPERATION_DISCOVER_PHYSICAL_DRIVES;
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller);
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage& cage)
{
    return discover(cage, cage);
}

bool DiscoverPhysicalDrive::DiscoverDataAndSpareDrives(BMICDevice& bmic,
                                                       Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                       PhysicalDriveMap& data, PhysicalDriveMap& transientData,
                                                       PhysicalDriveMap& spare, PhysicalDriveMap& activeSpare,
                                                       PhysicalDriveMap& unknownActiveSpare,
                                                       Core::OperationReturn& result)
{
    // An earlier failure leaves all maps untouched and reports the roles as unknown.
    if (!result) {
        return false;
    }
    bool statusUnread = false;
    bool originalUnread = false;
    LogicalDriveScan::FirstFailure originalFailure;
    // Runs for each logical drive whose configuration was read; a null status means that only its
    // status is missing.
    auto take = [&](std::uint16_t number, LogicalDriveScan::Configuration const& config,
                    LogicalDriveScan::Status const* status) {
        _LOGICAL_DRIVE_CONFIG const& configuration = *config.buffer().get();
        data.orWith(Maps::read<Maps::DriveAssignment>(config.buffer(), bmic));
        spare.orWith(Maps::read<Maps::SpareAssignment>(config.buffer(), bmic));
        if (status != nullptr) {
            activeSpare.orWith(Maps::read<Maps::ActiveSpare>(status->buffer(), bmic));
        } else {
            // Only noted here, because the spare map is complete only after the last logical
            // drive.
            statusUnread = true;
        }
        // Other flag bits may be set as well: flags of 03h still lead to reading the original
        // configuration, while 01h does not.
        if ((configuration.bConfigurationFlags & DRIVE_ORIGINAL_CONFIGURATION) != 0) {
            LogicalDriveScan::OriginalConfiguration original(number);
            if (!LogicalDriveScan::readOriginalConfiguration(bmic, original, originalFailure)) {
                // The drives leaving or joining it are unknown.
                originalUnread = true;
            } else if (original.buffer().get()->wAssignedDrives != 0) {
                // An original configuration without assigned drives adds nothing, and its read
                // still counts as successful.
                transientData.orWith(Maps::read<Maps::DriveAssignment>(original.buffer(), bmic));
            }
        }
    };
    std::vector<std::uint16_t> const unread = LogicalDriveScan::forEachLogicalDrive(bmic, identify, result, take);
    // Failures of original configuration reads are gathered apart during the scan and merged into
    // the result only here, after the scan's own.
    originalFailure.into(result);
    if (statusUnread || !unread.empty()) {
        // Any spare may stand in for a drive of that logical drive.
        unknownActiveSpare.orWith(spare);
    }
    // An unread status does not count against the roles: it leaves open only whether a spare is
    // active, which the unknown map already records.
    return unread.empty() && !originalUnread;
}

Core::OperationReturn DiscoverPhysicalDrive::discover(Core::Device& device, BMICDevice& bmic)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // Without the identify data neither the boxes nor the present drives can be determined, so no
    // drive is handed over.
    if (!DeviceCommandReturn::executeCommand(identify, bmic, result)) {
        return result;
    }

    PhysicalDriveMap cageMap(bmic);
    // A cage already knows its installed drives, so no box has to be read for it. Any other device
    // needs the union over all boxes.
    if (auto const* cage = dynamic_cast<Schema::DriveCage const*>(&device);
        cage != nullptr &&
        device.hasAttributeAndIs(TYPE, Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
        cageMap.orWith(cage->installedDriveList());
    } else {
        cageMap = boxedDrives(bmic, identify.buffer());
    }

    WorkingMaps maps(bmic);
    Common::shared_ptr<Core::Device> const controllerDevice = arrayControllerFinder(device.getDevicePtr());
    auto* controller = dynamic_cast<Schema::ArrayController*>(controllerDevice.get());
    // A device without a controller above it gets no drives, yet the result remains the success of
    // the identify.
    if (controller == nullptr) {
        return result;
    }
    addArrayDrives(controllerDevice, maps.arrayData, maps.arraySpare);

    // Every drive is handed over whatever failed: a drive whose role hangs
    // on a read that failed is shown without a role, and the failure is in
    // the result.
    bool const rolesKnown = DiscoverDataAndSpareDrives(bmic, identify.buffer(), maps.data, maps.transientData,
                                                       maps.spare, maps.activeSpare, maps.unknownActiveSpare, result);
    Core::OperationReturn const scanResult = result;

    PhysicalDriveMap const present = Maps::read<Maps::DrivePresent>(identify.buffer(), bmic);
    // Starts as all present drives and is then reduced. With drives 0 to 3 present, 0 and 1 data
    // and 2 a spare, only 3 stays unassigned.
    maps.unassigned = present;
    for (PhysicalDriveMap const* taken : {&maps.data, &maps.arrayData, &maps.spare, &maps.arraySpare}) {
        // A drive that still has a role in a current configuration or array is not transient, even
        // when the original configuration names it too.
        maps.transientData.clearDrivesOf(*taken);
        maps.unassigned.clearDrivesOf(*taken);
    }
    // Non-disk devices leave only the unassigned map. Those of the tape class get their own check
    // in the pass at the end.
    maps.unassigned.clearDrivesOf(Maps::read<Maps::NonDisk>(identify.buffer(), bmic));
    // The loop above clears by spare assignment; this also removes a drive known only from the
    // active spare map.
    maps.transientData.clearDrivesOf(maps.activeSpare);
    maps.installedNotPresent = cageMap;
    // With drives 4 and 5 installed and only 4 present, 5 remains and is still shown. On a cage
    // this covers that cage's drives alone.
    maps.installedNotPresent.clearDrivesOf(present);

    PhysicalDeviceIterator devices(*controller);
    bool const hbaMode = ControllerModes::inHBAMode(*controller);
    bool const hbaModePending = ControllerModes::hbaModePending(*controller);

    // 32-bit numbers: a controller of 65535 units has a map of 65536 bits.
    std::uint64_t const numbers = maps.data.size();
    for (std::uint64_t n = 0; n < numbers; ++n) {
        // A present non-disk device that no configuration or array names is in none of these maps
        // and is passed over here.
        bool selected = false;
        for (PhysicalDriveMap const* map : {&maps.data, &maps.arrayData, &maps.transientData, &maps.spare,
                                            &maps.arraySpare, &maps.unassigned, &maps.installedNotPresent}) {
            selected = selected || map->isSet(n);
        }
        if (!selected || !owns(device, cageMap, n)) {
            continue;
        }
        // The largest map has 65536 bits, so the highest number is 65535 and the narrowing loses
        // nothing.
        auto const number = static_cast<std::uint16_t>(n);
        std::string handle = devices.find(number);
        // The physical device report is searched first; other device information is requested only
        // for a drive it does not list.
        if (handle.empty()) {
            handle = devices.GetDeviceInfo(*controller, number, 0);
        }
        // Must follow the map subtractions above, since kindOf relies on the transient map holding
        // no drive with a current role.
        Schema::PhysicalDrive::EnDriveType const kind = kindOf(maps, n, rolesKnown, hbaMode, hbaModePending);
        auto* drive = new Schema::PhysicalDrive(handle, number, kind);
        if ((kind == Schema::PhysicalDrive::DRIVE_TYPE_DATA || kind == Schema::PhysicalDrive::DRIVE_TYPE_DATA_ALTERNATE) &&
            maps.transientData.isSet(n)) {
            publishNonEmpty(*drive, PD::ATTR_NAME_TRANSIENT_DATA_DRIVE,
                            Core::AttributeValue(PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE));
        }
        // There are three outcomes: a known active spare gets true, a spare with known standing
        // gets false, and one with unknown standing gets no attribute. If a logical drive's status
        // was unread, spare 7 is in the unknown map and stays without the attribute unless another
        // status shows it active.
        if ((kind == Schema::PhysicalDrive::DRIVE_TYPE_SPARE || kind == Schema::PhysicalDrive::DRIVE_TYPE_SPARE_ALTERNATE) &&
            (maps.activeSpare.isSet(n) || !maps.unknownActiveSpare.isSet(n))) {
            publishNonEmpty(*drive, PD::ATTR_NAME_IS_ACTIVE_SPARE,
                            Core::AttributeValue(maps.activeSpare.isSet(n) ? PD::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE
                                                                           : PD::ATTR_VALUE_IS_ACTIVE_SPARE_FALSE));
        }
        handOverChild(device, drive);
    }

    // This pass runs even after a failed scan, so the disks it finds are still handed over.
    Core::OperationReturn const nonDisk =
        discoverDrivesInNonDriveMap(controllerDevice, identify.buffer(), device, bmic, cageMap);
    // A failure of the scan takes precedence over the outcome of the non-disk pass.
    return scanResult ? nonDisk : scanResult;
}

Core::OperationReturn DiscoverPhysicalDrive::discoverDrivesInNonDriveMap(
    Common::shared_ptr<Core::Device> controller, Common::copy_ptr<_IDENTIFY_CONTROLLER>, Core::Device& device,
    BMICDevice& bmic, PhysicalDriveMap cageMap)
{
    Core::OperationReturn result;
    auto const* scsi = dynamic_cast<Schema::ArrayController const*>(controller.get());
    if (scsi == nullptr) {
        return result;
    }
    PhysicalDeviceIterator devices(*scsi);
    // Without tape-class devices no inquiry is sent.
    if (devices.size(TAPE_CLASS) == 0) {
        return result;
    }
    for (auto handle = devices.begin(TAPE_CLASS); handle != devices.end(TAPE_CLASS); ++handle) {
        Core::SysMod::DeviceInfoArray fields;
        Core::SysMod::toPropertyTable(*handle, fields);
        // The device number comes from the report entry's own fields. It serves the ownership
        // test, both commands and the new drive.
        auto const number = Conversion::toNumber<unsigned short>(fields[Core::SysMod::DEVICE_INFO_DEVICE_INDEX]);
        // Tested before the inquiry, so a device belonging elsewhere costs no command in this
        // visit.
        if (!owns(device, cageMap, number)) {
            continue;
        }
        SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, false> inquiry(number);
        std::string const unit = "Tape drive, device number " + std::to_string(number);
        // One failed inquiry skips only its own device. The failure is recorded on the controller,
        // not in the result.
        if (!inquiry(bmic)) {
            Storage::recordFindingFailure(*controller, "PASS_THROUGH_SPECIAL_INQUIRY", unit, Storage::FailureOfCommand(inquiry));
            continue;
        }
        // Clears the record of an earlier failed pass. The command name and unit text must match
        // those used when recording, or the old entry would stay.
        Storage::forgetFindingFailure(*controller, "PASS_THROUGH_SPECIAL_INQUIRY", unit);
        std::uint64_t deviceType = 0;
        ReadStructureNumber(reinterpret_cast<unsigned char const*>(inquiry.buffer().get()),
                            inquiry.buffer().byteSize(),
                            offsetof(_PASS_THROUGH_SPECIAL_INQUIRY, deviceInformationResponse), 1, deviceType);
        // Keeps the low seven bits, so 94h is compared as 14h and 80h as 00h.
        deviceType &= 0x7Fu;
        if (deviceType != DIRECT_ACCESS && deviceType != HOST_MANAGED_ZONED) {
            continue;
        }
        Schema::PhysicalDrive::IdentifyData identity;
        // The return value is not examined; the block size read from the data decides. It starts
        // at 0, and a device whose size stays 0 is left out, while one reporting 512 becomes a
        // drive.
        Schema::PhysicalDrive::identifyPhysicalDrive(controller, bmic, number, identity);
        std::uint64_t blockSize = 0;
        ReadStructureNumber(reinterpret_cast<unsigned char const*>(identity.get()), identity.byteSize(),
                            offsetof(_PHYSICAL_DRIVE_STATUS, wLogicalBlockSize), 2, blockSize);
        if (blockSize != 0) {
            // The kind is fixed here and does not go through kindOf, so the role maps have no
            // influence on these drives.
            handOverChild(device, new Schema::PhysicalDrive(*handle, number, Schema::PhysicalDrive::DRIVE_TYPE_UNSUPPORTED_FOR_RAID));
        }
    }
    return result;
}

} // namespace Operations
