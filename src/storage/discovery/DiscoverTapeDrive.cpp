/*
 * Splits a controller's tape-class devices between the controller and its drive cages, and turns
 * each one kept into a child device with its attributes filled in. Both visit overloads pass one
 * object as tree device and as command sender, and discover does the rest. It first builds a map
 * of drive numbers, then walks the devices and tests each number against that map. The map has
 * opposite senses: on a controller a marked number is skipped, on a cage only a marked number is
 * kept. The helpers above discover mark the map or turn raw reply fields into attribute values.
 */
#include "storage/discovery/DiscoverTapeDrive.h"

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/structures/PhysicalDriveMap.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/discovery/ControllerDriveMaps.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "storage/enclosure/ReportedBoxes.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace DC = Interface::StorageMod::DriveCage;
namespace TD = Interface::StorageMod::TapeDrive;
namespace Discovery = Interface::SysMod::Discovery;

using DevicePtr = Common::shared_ptr<Core::Device>;

using BusMap = ControllerDriveMaps::Map<_SENSE_BUS_PARAMETERS, offsetof(_SENSE_BUS_PARAMETERS, dwBusMap),
                                        offsetof(_SENSE_BUS_PARAMETERS, pbBigBusMap),
                                        offsetof(_SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap)>;

// Both the divisor that turns drives per bus into targets per bus and the size of the block a cage
// marks, so markCage stays consistent only if the two uses share it.
constexpr unsigned DRIVES_PER_TARGET = 16;
constexpr unsigned TAPE_PATHS = 8;
constexpr std::size_t TAPE_WWID_BYTES = 8;
constexpr unsigned char UNKNOWN = 0xFF;
constexpr unsigned char CD_DVD_DEVICE = 5;

// Device types kept: sequential-access, write-once and optical-memory.
bool isTapeType(unsigned char deviceType)
{
    // The top bit is dropped before comparing: 0x81 becomes 1 and is kept, while 0x85 becomes 5
    // and is refused.
    unsigned char const type = static_cast<unsigned char>(deviceType & 0x7F);
    return type == 1 || type == 4 || type == 7;
}

// Sets the attribute with no test for an empty text, which list values need because
// publishNonEmpty would judge them by their text.
void setTape(Core::Device& device, char const* name, Core::AttributeValue const& value)
{
    device.Receive(Core::Attribute(name, value));
}

// Only FFh gives the unknown text. Zero is an ordinary number here and comes out as "0".
std::string numberOrUnknown(unsigned char value, char const* unknown)
{
    return value == UNKNOWN ? std::string(unknown) : std::to_string(value);
}

// The drive numbers of the buses of the boxes the controller reports
// (ReportedBoxes.h).
void markEnclosureBuses(BMICDevice& sender, unsigned enclosures, PhysicalDriveMap& map)
{
    forEachReportedBox(sender, enclosures, [&](Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& box) {
        // Merging with OR keeps the numbers of the boxes already visited, so the order in which
        // boxes answer does not matter.
        map.orWith(BusMap(box, sender));
    });
}

// The drive numbers a cage claims.
void markCage(Schema::DriveCage const& cage, unsigned char drivesPerBus, PhysicalDriveMap& map)
{
    if (drivesPerBus == 0) {
        // This replaces the map's contents with the cage's list instead of adding to them, and
        // returns before the arithmetic below, which has no meaning without a count per bus.
        static_cast<DriveMap&>(map) = cage.installedDriveList();
        return;
    }
    // Targets per bus, rounded down: 128 drives give 8. A count below 16 gives 0, and the bus
    // number then drops out of the base.
    unsigned const perBus = drivesPerBus / DRIVES_PER_TARGET;
    // With 8 targets per bus, bus 1 and target 2 give (8 + 2) * 16 = 160, so drives 160 to 175 are
    // marked. The remainder wraps larger results: bus 2, target 1 gives 272, which becomes 16. The
    // base is a multiple of 16 and at most 240, so the block never runs past 255.
    unsigned const base = ((cage.busNumber() * perBus + cage.targetNumber()) * DRIVES_PER_TARGET) % 256;
    for (unsigned drive = base; drive < base + DRIVES_PER_TARGET; ++drive) {
        map.set(drive);
    }
}

// The paths of the tape: one map per present or failed path, in path order.
Common::list<Core::AttributeValue> paths(_PHYSICAL_DRIVE_STATUS const& identify)
{
    // Failed paths are joined in so that they are listed too: present 01h with failed 02h gives
    // 03h, hence two entries, the second marked as failed.
    unsigned char const present = identify.bRedundantPathPresentMap | identify.bRedundantPathFailureMap;
    Common::list<Core::AttributeValue> list;
    // The path number selects the bit, the slice of port text and the box entry alike, so the
    // three must keep the same order.
    for (unsigned path = 0; path < TAPE_PATHS; ++path) {
        unsigned char const bit = static_cast<unsigned char>(1u << path);
        if ((present & bit) == 0) {
            continue;
        }
        Common::map<std::string, Core::AttributeValue> entry;
        // The port names lie back to back at a fixed width, so path 2 starts two widths into the
        // field.
        entry[TD::ATTR_NAME_PORT] = Core::AttributeValue(fieldText(identify.bMultiPathPort + SHORT_PORT_NAME_WIDTH * path, SHORT_PORT_NAME_WIDTH));
        entry[TD::ATTR_NAME_BOX] = Core::AttributeValue(std::to_string(identify.bMultiPathBox[path]));
        entry[TD::ATTR_NAME_BAY] = Core::AttributeValue(std::to_string(identify.bPhysicalBay));
        // The failure bit decides alone: a path marked both present and failed is reported as
        // failed.
        entry[TD::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(
            (identify.bRedundantPathFailureMap & bit) != 0 ? TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                           : TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        // When the active path number has no bit in either map, no entry in the list is marked
        // active.
        entry[TD::ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue(
            identify.bActivePathNumber == path ? TD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE : TD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE);
        list.push_back(Core::AttributeValue(entry));
    }
    return list;
}

// Needs both a known vendor and the marker. The device type then tells whether the mode is on at
// the moment or merely supported.
std::string obdrMode(_SCSI_STANDARD_INQUIRY_DATA const& inquiry)
{
    std::string const vendor = fieldText(inquiry.sVendorID, sizeof inquiry.sVendorID);
    // The explicit length takes exactly three bytes, so the marker needs no terminator after it.
    std::string const marker(reinterpret_cast<char const*>(&inquiry) + 44, 3);
    // The vendor texts are compared with their padding blanks, which fieldText keeps; trimming
    // either side would stop the match.
    if ((vendor != "NORVEL  " && vendor != "QV      ") || marker != "DR-") {
        return TD::ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED;
    }
    // This type comes from the standard inquiry, while isTapeType looks at the device information
    // response. A drive can therefore pass as a tape there and still show type 5 here, which is
    // what enabled means.
    return (inquiry.deviceInfo[0] & 0x1F) == CD_DVD_DEVICE ? TD::ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED
                                                           : TD::ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED;
}

} // namespace

std::string DiscoverTapeDrive::nameImpl() const
{
    return AC::OPERATION_DISCOVER_TAPE_DRIVES;
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage& cage)
{
    return discover(cage, cage);
}

Core::OperationReturn DiscoverTapeDrive::discover(Core::Device& device, BMICDevice& sender)
{
    Core::OperationReturn result;
    DevicePtr const controller = arrayControllerFinder(device.getDevicePtr());
    auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // A non-null scsi also proves that controller is non-null, which the later dereferences of
    // controller rely on.
    if (!DeviceCommandReturn::executeCommand(identify, sender, result) || scsi == nullptr) {
        return result;
    }
    // The type attribute, not the C++ type, picks the role; the cast to DriveCage below depends on
    // it.
    bool const isCage = device.hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, DC::ATTR_VALUE_TYPE_DRIVE_CAGE);
    bool const isController = device.hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    PhysicalDriveMap map(sender);
    // Must come before the marking, since orWith and set add to what the map already holds.
    map.InitializeDriveMap();
    if (isCage) {
        markCage(static_cast<Schema::DriveCage&>(device), identify.buffer()->bDrivesPerBus, map);
    } else if (isController && identify.buffer()->bEnclosureCount != 0) {
        markEnclosureBuses(sender, identify.buffer()->bEnclosureCount, map);
    }

    // The devices are listed from the controller even when a cage is being discovered; only the
    // commands go through sender.
    PhysicalDeviceIterator devices(*scsi);
    if (devices.size(Discovery::PHYSICAL_DEVICE_TAPE) == 0) {
        return result;
    }
    bool const longNames = controller->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    bool const multiPath = controller->hasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    ConnectorNameRule rule;
    rule.unknownPort = TD::ATTR_VALUE_PORT_UNKNOWN;
    for (auto it = devices.begin(Discovery::PHYSICAL_DEVICE_TAPE); it != devices.end(Discovery::PHYSICAL_DEVICE_TAPE); ++it) {
        std::uint16_t const number = Core::SysMod::getDeviceIndex(*it);
        // A number past the map belongs to no cage.
        bool const claimed = number < map.size() && map.isSet(number);
        // If a cage claims 16 to 31, drive 20 is skipped by the controller and kept by that cage.
        // A device that is neither role keeps nothing.
        if ((isController && claimed) || (isCage && !claimed) || (!isController && !isCage)) {
            continue;
        }
        SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, false> inquiry(number);
        // A device that does not answer stays out of the report: its
        // controller keeps the failure until it answers.
        std::string const unit = "Tape drive, device number " + std::to_string(number);
        if (!inquiry(sender)) {
            Storage::recordFindingFailure(*controller, "PASS_THROUGH_SPECIAL_INQUIRY", unit, Storage::FailureOfCommand(inquiry));
            continue;
        }
        // The structure name and unit must match those used when recording, or the old failure
        // would stay. It is cleared before the type test, so an answering device that is no tape
        // clears its record too.
        Storage::forgetFindingFailure(*controller, "PASS_THROUGH_SPECIAL_INQUIRY", unit);
        if (!isTapeType(inquiry.buffer()->deviceInformationResponse.bDeviceType)) {
            continue;
        }
        Schema::PhysicalDrive::IdentifyData status;
        auto* tape = new Schema::TapeDrive(*it, number);
        // Ownership is taken at once, and tape stays usable as a plain pointer for as long as
        // owned lives.
        DevicePtr const owned(tape);
        // A failing identify reads as zeros: the tape is kept.
        Schema::PhysicalDrive::identifyPhysicalDrive(owned, sender, number, status);
        _PHYSICAL_DRIVE_STATUS zeros{};
        // With the zeros in place, box and bay are published as "0" rather than as unknown, and no
        // path is listed.
        _PHYSICAL_DRIVE_STATUS const& drive = status.get() != nullptr ? *status : zeros;
        _PASS_THROUGH_SPECIAL_INQUIRY const& data = *inquiry.buffer();
        _SCSI_STANDARD_INQUIRY_DATA const& standard = data.standardInquiryResponse;
        _SCSI_VENDOR_INQUIRY_DATA const& vendor = data.vendorInquiryResponse;

        publishNonEmpty(*tape, TD::ATTR_NAME_PORT,
                        connectorName(longNames, drive.bLongConnectorName, drive.bActivePathNumber, drive.sPhysicalPort,
                                      SHORT_PORT_NAME_WIDTH, rule));
        publishNonEmpty(*tape, TD::ATTR_NAME_BOX, numberOrUnknown(drive.bPhysicalBox, TD::ATTR_VALUE_BOX_UNKNOWN));
        publishNonEmpty(*tape, TD::ATTR_NAME_BAY, numberOrUnknown(drive.bPhysicalBay, TD::ATTR_VALUE_BAY_UNKNOWN));
        if (multiPath) {
            Common::list<Core::AttributeValue> const list = paths(drive);
            // A list of one path has an empty text: it is set, not published.
            if (!list.empty()) {
                setTape(*tape, TD::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(list));
            }
        }
        publishNonEmpty(*tape, TD::ATTR_NAME_WWID, Conversion::arrayToString(drive.bWWID, TAPE_WWID_BYTES, std::string()));
        publishNonEmpty(*tape, TD::ATTR_NAME_PRODUCT_ID, fieldText(standard.sProductID, sizeof standard.sProductID));
        publishNonEmpty(*tape, TD::ATTR_NAME_VENDOR_ID, fieldText(standard.sVendorID, sizeof standard.sVendorID));
        publishNonEmpty(*tape, TD::ATTR_NAME_REVISION_LEVEL,
                        fieldText(standard.sProductRevisionLevel, sizeof standard.sProductRevisionLevel));
        publishNonEmpty(*tape, TD::ATTR_NAME_NORVEL_PRODUCT_ID, fieldText(vendor.sProductID, sizeof vendor.sProductID));
        publishNonEmpty(*tape, TD::ATTR_NAME_NORVEL_VENDOR_ID, fieldText(vendor.sVendorID, sizeof vendor.sVendorID));
        publishNonEmpty(*tape, TD::ATTR_NAME_NORVEL_REVISION_LEVEL,
                        fieldText(vendor.sProductRevisionLevel, sizeof vendor.sProductRevisionLevel));
        publishNonEmpty(*tape, TD::ATTR_NAME_SERIAL_NUMBER,
                        fieldText(data.deviceInformationResponse.sSerialNumber,
                                  sizeof data.deviceInformationResponse.sSerialNumber));
        std::string const mode = obdrMode(standard);
        publishNonEmpty(*tape, TD::ATTR_NAME_OBDR_MODE, mode);
        // The status follows the OBDR mode only; a failed path shows in the multi-domain status
        // instead.
        publishNonEmpty(*tape, TD::ATTR_NAME_STATUS,
                        mode == TD::ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED ? TD::ATTR_VALUE_STATUS_OK_OBDR_MODE
                                                                           : TD::ATTR_VALUE_STATUS_OK);
        // Independent of multiPath, unlike the path list. One failed path is enough: present 03h
        // with failed 02h reports a path failure.
        if ((drive.bRedundantPathPresentMap | drive.bRedundantPathFailureMap) != 0) {
            setTape(*tape, TD::ATTR_NAME_MULTI_DOMAIN_STATUS,
                drive.bRedundantPathFailureMap != 0 ? TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                    : TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        }
        // Handed over last, so the parent receives the tape with its attributes already set.
        device.receive(owned);
    }
    return result;
}

} // namespace Operations
