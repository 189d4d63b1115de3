/*
 * Attaches enclosure processors to the controller or enclosure they belong to. Both visit methods
 * settle on a box index and, for an enclosure, a list of device numbers; discover then picks the
 * candidates from the controller's unit list, and publishSepInfo identifies each one, fills in its
 * attributes and hands it to the parent. An enclosure below a host bus adapter skips that walk and
 * reuses the SEP it already holds. Failed identifies are recorded on the parent and cleared by a
 * later success, so that record outlives a single discovery.
 */
#include "storage/discovery/DiscoverSEP.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "command/enclosure/EnclosureDiagnosticPages.h"
#include "command/enclosure/EnclosureVendorBuffers.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "common/text/Conversion.h"
#include "common/containers/Map.h"
#include "common/text/Strings.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/enclosure/BoxUnits.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;
namespace Discovery = Interface::SysMod::Discovery;

using DevicePtr = Common::shared_ptr<Core::Device>;

// Box index meaning "in no box". The controller's discovery passes it as the wanted box, so a SEP
// reporting 255 matches directly; it also enables the unread-box exception in publishSepInfo.
constexpr unsigned char SEP_NO_BOX = 0xFF;

class DiscoverSEPFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        return boxUnitAvailability(device, true, true);
    }
};

// SEP marketing names by the 16-character SCSI product id the SEP reports.
// Configuration data: the maker's backplane and enclosure processors.
std::map<std::string, std::string> const& sepMarketingNames()
{
    // Keys keep their trailing blanks up to 16 characters because the lookup compares the whole
    // product id. A new entry needs the same padding: "XRB70" without its eleven blanks would
    // never match.
    static std::map<std::string, std::string> const table = {
        {"Gristan 15 LFF  ", "Gristan 15-Bay LFF Backplane Processor"},
        {"Gristan 25 SFF  ", "Gristan 25-Bay SFF Backplane Processor"},
        {"Gristan 30 SFF  ", "Gristan 30-Bay SFF Backplane Processor"},
        {"Mundro 8 SFF    ", "Mundro 8-Bay SFF Backplane Processor"},
        {"Mundro 12 LFF   ", "Mundro 12-Bay LFF Backplane Processor"},
        {"Mundro 24 SFF   ", "Mundro 24-Bay SFF Backplane Processor"},
        {"Morlind LFF 1   ", "Morlind LFF Backplane Processor"},
        {"Morlind SFF 1   ", "Morlind SFF Backplane Processor"},
        {"Pronkel SW Mod A", "Pronkel Switch Module A"},
        {"Pronkel SW Mod B", "Pronkel Switch Module B"},
        {"XRB70           ", "XRB70 Enclosure Processor"},
        {"XRB60           ", "XRB60 Enclosure Processor"},
        {"TKR450          ", "TKR450 Enclosure Processor"},
    };
    return table;
}

// The versions of the products that report them in their manufacturing
// inquiry, by component type 0 to 6.
char const* const manufacturingVersionNames[] = {
    SEPNames::ATTR_NAME_SEP_VERSION,
    SEPNames::ATTR_NAME_BPM_VERSION,
    SEPNames::ATTR_NAME_FCM_VERSION,
    SEPNames::ATTR_NAME_HMM_VERSION,
    SEPNames::ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION,
    SEPNames::ATTR_NAME_ISMIC_VERSION,
    SEPNames::ATTR_NAME_POWER_SUPPLY_VERSION,
};
// publishVersions pairs names and versions by position alone. The assertion catches a missing or
// extra name, but two swapped names still compile and would publish each version under the other's
// attribute.
static_assert(std::size(manufacturingVersionNames) == ReadEnclosureSubcomponentVersions::VERSION_COUNT);

// The versions of the element types of the SES configuration, in order.
char const* const elementVersionNames[] = {
    SEPNames::ATTR_NAME_DRIVE_BAY_VERSION,
    SEPNames::ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION,
    SEPNames::ATTR_NAME_ENCLOSURE_VERSION,
    SEPNames::ATTR_NAME_POWER_SUPPLY_VERSION,
    SEPNames::ATTR_NAME_FAN_MODULE_1_VERSION,
    SEPNames::ATTR_NAME_FAN_MODULE_2_VERSION,
    SEPNames::ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION,
    SEPNames::ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEPNames::ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEPNames::ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION,
    SEPNames::ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION,
    SEPNames::ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION,
    SEPNames::ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION,
    SEPNames::ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEPNames::ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION,
    SEPNames::ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION,
    SEPNames::ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION,
    SEPNames::ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION,
    SEPNames::ATTR_NAME_MIDPLANE_LOGIC_VERSION,
    SEPNames::ATTR_NAME_LED_CONTROL_PSOC_VERSION,
    SEPNames::ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION,
    SEPNames::ATTR_NAME_POWER_CONVERTER_BOX_VERSION,
};
// Same rule as for the table above: the length is checked here, the order is not, so an entry must
// stay at the position of its element type.
static_assert(std::size(elementVersionNames) == ReadEnclosureSubcomponentVersions2::VERSION_COUNT);

// N is deduced from the name array, so the loop bound follows the table. `versions` must have at
// least N entries; the assertions on the two tables tie their lengths to the readers'
// VERSION_COUNT.
template <std::size_t N, class Texts>
void publishVersions(Core::Device& sep, char const* const (&names)[N], Texts const& versions)
{
    for (std::size_t i = 0; i < N; ++i) {
        publishNonEmpty(sep, names[i], versions[i]);
    }
}

// The controller at or below the storage system.
DevicePtr controllerFrom(DevicePtr const& storageSystem)
{
    // The storage system may not have been found. The null result makes publishSepInfo leave out
    // the active path and carry on with the rest.
    if (!storageSystem) {
        return DevicePtr();
    }
    Core::DeviceFinder finder(storageSystem);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    return finder.find(Core::DeviceFinder::DOWN);
}

} // namespace

std::string DiscoverSEP::nameImpl() const
{
    return AC::OPERATION_DISCOVER_SEPS;
}

Common::shared_ptr<Core::Filter> DiscoverSEP::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverSEPFilter());
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController& controller)
{
    // The controller is parent, command sender and SCSI device at once. With no device numbers,
    // discover takes its last loop, where the box check decides for every SEP.
    return discover(controller, controller, controller, static_cast<ConcreteSCSIDevice&>(controller).handle(), SEP_NO_BOX,
                    0, nullptr);
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    DevicePtr const storageSystem = storageSystemFinder(enclosure.pParent());
    // Below a host bus adapter no box list is read and no identify is sent; the SEP comes from the
    // enclosure's own m_sepDevice.
    if (storageSystem && storageSystem->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA)) {
        if (DevicePtr const sep = enclosure.m_sepDevice) {
            // Versions go on before the hand-over, so the enclosure receives a SEP that already
            // carries them.
            publishSubcomponentVersionInfo(sep);
            enclosure.receive(sep);
        }
        return result;
    }
    // A dynamic_cast of a null pointer gives null, so a storage system that was not found ends in
    // the same failure as one that lacks either command interface.
    auto* sender = dynamic_cast<ConcreteBMICDevice*>(storageSystem.get());
    auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(storageSystem.get());
    if (sender == nullptr || scsi == nullptr) {
        return Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    unsigned char const boxIndex = Common::toByte(enclosure.getValueFor(SE::ATTR_NAME_BOX_INDEX));
    // A box whose answer cannot be its parameters fails the discovery; the
    // SEPs the unit list places in the box are still found.
    Core::OperationReturn boxRead;
    // `listed` has to outlive the discover call, which gets a bare pointer into its numbers. A
    // count of 0 is passed as a null list, which makes discover choose by the box index in the
    // identify data instead.
    BoxUnitNumbers listed = BoxUnitNumbers::of(enclosure, *sender, boxIndex, BoxUnitNumbers::SEPS, boxRead);
    result = discover(enclosure, *sender, *scsi, std::string(), boxIndex, listed.count,
                      listed.count == 0 ? nullptr : listed.numbers);
    // The walk has already run here, so SEPs it attached stay attached even when the box read's
    // failure is returned in place of the walk's result.
    return boxRead ? result : boxRead;
}

Core::OperationReturn DiscoverSEP::discover(Core::Device& parent, ConcreteBMICDevice& sender, ConcreteSCSIDevice& scsi,
                                            std::string const&, unsigned char const& boxIndex, unsigned char count,
                                            unsigned short* deviceNumbers)
{
    Core::OperationReturn result;
    DevicePtr const storageSystem = storageSystemFinder(parent.getDevicePtr());
    // The count is capped at the capacity of the number array, and a null list counts as 0
    // whatever `count` says. With a capacity of 16, a count of 20 reads 16 numbers. `first` and
    // `last` then bound exactly that range, or an empty one.
    std::size_t const listed = deviceNumbers == nullptr ? 0 : std::min<std::size_t>(count, BoxUnitNumbers::MAX);
    unsigned short const* const first = deviceNumbers;
    unsigned short const* const last = deviceNumbers == nullptr ? nullptr : deviceNumbers + listed;
    PhysicalDeviceIterator devices(scsi);
    // The SEPs the box lists that the controller's unit list lacks (it
    // failed, was cut short or names other units) are found by number.
    std::vector<std::string> const missing =
        handlesMissingFromUnitList(parent, scsi, devices, BoxUnitNumbers::SEPS, first, last);
    // Finding no SEP at all is a success, not a failure, even when the box listed device numbers.
    if (devices.size(Discovery::PHYSICAL_DEVICE_SEP) == 0 && missing.empty()) {
        return result;
    }
    // A unit list handle carries the device number, which is what the box's list is compared with.
    auto const indexOf = [](std::string const& handle) { return Core::SysMod::getDeviceIndex(handle); };

    // A box's list without a 0 decides which SEPs are the enclosure's (a 0
    // among them: a list not to be trusted, as with the unit list).
    if (listed != 0 && std::find(first, last, 0) == last) {
        // Each SEP it names is tried.
        for (auto it = devices.begin(Discovery::PHYSICAL_DEVICE_SEP); it != devices.end(Discovery::PHYSICAL_DEVICE_SEP); ++it) {
            // The box check is off because the box's own list has decided: with box 2 wanted, a
            // listed SEP whose identify data say box 3 is still attached. The result is dropped so
            // that one silent SEP does not keep the others from being tried.
            if (std::find(first, last, indexOf(*it)) != last) {
                publishSepInfo(parent, storageSystem, sender, new Schema::SEP(*it, false, ""), boxIndex, false);
            }
        }
        for (std::string const& handle : missing) {
            publishSepInfo(parent, storageSystem, sender, new Schema::SEP(handle, false, ""), boxIndex, false);
        }
        // Nothing was lacking, so the two lists agree and the other SEPs need no identify. This
        // returns success even if a listed SEP failed, since those failures are only recorded on
        // the parent.
        if (missing.empty()) {
            return result;
        }
        // Where the lists disagree, the unit list's other SEPs still join
        // the box their identify data name.
        for (auto it = devices.begin(Discovery::PHYSICAL_DEVICE_SEP); it != devices.end(Discovery::PHYSICAL_DEVICE_SEP) && result; ++it) {
            // Listed SEPs were handled in the first loop; skipping them here keeps them from being
            // identified and handed over twice.
            if (std::find(first, last, indexOf(*it)) == last) {
                result = publishSepInfo(parent, storageSystem, sender, new Schema::SEP(*it, false, ""), boxIndex, true);
            }
        }
        return result;
    }
    // Reached without numbers or with a 0 among them: a list of 5 and 0 is ignored as a whole, the
    // 5 included. A SEP of another box returns success and the walk goes on; only a failing
    // identify stops it.
    for (auto it = devices.begin(Discovery::PHYSICAL_DEVICE_SEP); it != devices.end(Discovery::PHYSICAL_DEVICE_SEP) && result; ++it) {
        result = publishSepInfo(parent, storageSystem, sender, new Schema::SEP(*it, false, ""), boxIndex, true);
    }
    return result;
}

Core::OperationReturn DiscoverSEP::publishSepInfo(Core::Device& parent, Common::shared_ptr<Core::Device> storageSystem,
                                                  ConcreteBMICDevice& sender, Schema::SEP* sep,
                                                  unsigned char const& boxIndex, bool boxCheck)
{
    // Takes ownership before anything can return, so a SEP that fails identification or belongs to
    // another box is released on the way out. The raw `sep` stays usable while `device` holds it.
    DevicePtr const device(sep);
    Schema::PhysicalDrive::IdentifyData data;
    Core::OperationReturn const result =
        Schema::PhysicalDrive::identifyPhysicalDrive(device, sender, sep->bmicIndex(), data);
    // An enclosure processor that does not answer stays out of the report:
    // its controller keeps the failure until it answers.
    std::string const unit = "SEP, device number " + std::to_string(sep->bmicIndex());
    if (!result) {
        // Recorded before the box is known, because the box index is part of the answer that did
        // not arrive. The parent may therefore hold a failure for a SEP that turns out to belong
        // elsewhere.
        Storage::recordFindingFailure(parent, "PHYSICAL_DRIVE_STATUS", unit, Storage::failureOf(result));
        return result;
    }
    // Must use the same key and unit text as the recording above, or the old failure would remain.
    // It comes before the box check, so an answer from a SEP of another box clears the entry too.
    Storage::forgetFindingFailure(parent, "PHYSICAL_DRIVE_STATUS", unit);
    // `data` is dereferenced only after the failure return above; every value published below
    // relies on that order.
    _PHYSICAL_DRIVE_STATUS const& identify = *data;
    // On the controller also a SEP of a box that could not be read: no
    // enclosure stands for that box.
    bool const onController =
        parent.hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    // With box 2 wanted, a SEP reporting box 3 is left out. On the controller, where 255 is
    // wanted, a SEP reporting box 3 is kept only if inUnreadBox confirms that box 3 could not be
    // read. That test comes last, so it runs only when the cheaper conditions leave the matter
    // open.
    if (boxCheck && identify.bBoxIndex != boxIndex &&
        !(onController && boxIndex == SEP_NO_BOX && inUnreadBox(parent, sender, identify.bBoxIndex))) {
        // `result` is a success here: belonging to another box must not end the caller's walk.
        return result;
    }

    bool const longNames = storageSystem && storageSystem->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    publishUnitIdentity(*sep, identify, unitPort(identify, longNames, SEPNames::ATTR_VALUE_PORT_UNKNOWN),
                        identify.sDriveModel + 8);

    DevicePtr const controller = controllerFrom(storageSystem);
    // The active path is published only for a controller with multi-path support, and the
    // connector name style is taken from that controller, not from the storage system as for the
    // port above.
    if (controller && controller->hasAttributeAndIsTrue(AC::ATTR_NAME_MULTI_PATH_SUPPORTED)) {
        publishActivePath(*sep, identify, controller->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED),
                          false, SEPNames::ATTR_NAME_ACTIVE_PATH_PORT, SEPNames::ATTR_NAME_ACTIVE_PATH_BOX);
    }
    // This call and the next both read ATTR_NAME_PRODUCT_ID from the SEP, so it has to be set by
    // now. Without it no versions are published and the marketing name falls back to "SEP".
    publishSubcomponentVersionInfo(device);
    publishSepMarketingName(*sep);
    // Handed over last, with its attributes in place. A failed version read does not prevent this,
    // since that method reports no result.
    parent.receive(device);
    return result;
}

void DiscoverSEP::publishSubcomponentVersionInfo(Common::shared_ptr<Core::Device> device)
{
    // A null device or one that is not a SEP gives a null pointer here and is ignored.
    auto* sep = dynamic_cast<Schema::SEP*>(device.get());
    if (sep == nullptr || !sep->hasAttribute(SEPNames::ATTR_NAME_PRODUCT_ID)) {
        return;
    }
    // The version commands go to the SEP itself, not to the controller that identified it.
    SCSIDevice& scsi = static_cast<ConcreteSCSIDevice&>(*sep);
    // Trimmed so that the padded product id can be compared with short literals, unlike the
    // marketing name lookup, which needs the blanks. Products matching neither branch are sent no
    // command.
    std::string const product = Common::Trim(SepUtils::getProductId(device));
    if (product == "XRB70" || product == "XRB60" || product == "TKR450") {
        MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA data{};
        ReadEnclosureSubcomponentVersions read(data);
        // The short circuit keeps the order: versions are extracted only from an answer that
        // arrived, and published only if the extraction succeeded.
        if (read(scsi) && read.getEnclosureSubcomponentVersions()) {
            publishVersions(*sep, manufacturingVersionNames, read.versions);
        }
    } else if (product == Common::Trim(PRODUCT_ID_PRONKEL)) {
        ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA configuration{};
        ReadEnclosureConfigurationDiagnosticPage readConfiguration(configuration);
        // The configuration page is read first because the element versions are extracted with its
        // help; without it there is nothing to publish for this product.
        if (!readConfiguration(scsi)) {
            return;
        }
        // Published before the second read, so the SEP's own version is kept when the element
        // descriptors fail. A revision of 2.10 becomes "(1) 2.10".
        publishNonEmpty(*sep, SEPNames::ATTR_NAME_SEP_VERSION, "(1) " + readConfiguration.getSEPRevisionLevel());
        ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE elements{};
        ReadEnclosureSubcomponentVersions2 readElements(elements);
        if (readElements(scsi) && readElements.getEnclosureSubcomponentVersions(configuration)) {
            publishVersions(*sep, elementVersionNames, readElements.versions);
        }
    }
}

void DiscoverSEP::publishSepMarketingName(Core::Device& sep)
{
    std::map<std::string, std::string> const& table = sepMarketingNames();
    std::string name = "SEP";
    if (sep.hasAttribute(SEPNames::ATTR_NAME_PRODUCT_ID)) {
        // The product id is looked up untrimmed, as the table's padded keys require; an id that is
        // not in the table keeps the default name.
        auto const found = table.find(sep.getValueFor(SEPNames::ATTR_NAME_PRODUCT_ID));
        if (found != table.end()) {
            name = found->second;
        }
    }
    publishNonEmpty(sep, SEPNames::ATTR_NAME_MARKETING_NAME, name);
}

} // namespace Operations
