/*
 * Turns each external controller in an array controller's physical device list into a child of
 * that array controller. For each one the visit sends an identify through the array controller,
 * publishes texts, port, world-wide id and active path from the answer, then adds addresses from
 * the device's own identification page. The object is handed over last, when its attributes are
 * complete. A failed identify ends the walk and is the result, whereas a failed page read costs
 * just the two addresses.
 */
#include "storage/discovery/DiscoverExternalArrayController.h"

#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/scsi/VPDPage83.h"
#include "common/text/Conversion.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace Discovery = Interface::SysMod::Discovery;

using DevicePtr = Common::shared_ptr<Core::Device>;

constexpr std::uint8_t DESIGNATOR_VENDOR_SPECIFIC = 0;
constexpr std::uint8_t DESIGNATOR_NAA = 3;
// One past the last address byte, so the four bytes start at 20 - 4 = 16. It is also the least
// length a designator needs to hold them.
constexpr std::size_t TBM_ADDRESS_END = 20;
constexpr std::size_t ENCLOSURE_ADDRESS_LENGTH = 8;
// Bounds both the index into the table of path ports and the shift that tests the presence map.
constexpr std::size_t EXTERNAL_PATHS = 8;
constexpr std::size_t EXTERNAL_WWID_BYTES = 8;

class DiscoverExternalArrayControllerFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override { return FilterOFAStatus(0).applyImpl(device); }
};

// Publishes what the controller's device identification page says of it.
void publishAddresses(Schema::ExternalArrayController& external)
{
    VPDPage83 page;
    // A failure here is not passed on: the visit goes on and hands the controller over without
    // these addresses.
    if (!page(static_cast<SCSIDevice&>(external))) {
        return;
    }
    bool naaSeen = false;
    for (DEVICE_IDENTIFICATION const& designator : page) {
        std::string const& bytes = designator.identifier;
        // Both the length the designator declares and the bytes actually held are checked, since
        // the loop below indexes the held bytes.
        if (designator.identifierType == DESIGNATOR_VENDOR_SPECIFIC && designator.identifierLength >= TBM_ADDRESS_END &&
            bytes.size() >= TBM_ADDRESS_END) {
            std::string address;
            for (std::size_t i = TBM_ADDRESS_END - 4; i < TBM_ADDRESS_END; ++i) {
                // Puts a dot before every number but the first.
                if (!address.empty()) {
                    address += '.';
                }
                // The cast keeps bytes above 127 positive where char is signed: C8h gives 200, not
                // -56.
                address += std::to_string(static_cast<unsigned char>(bytes[i]));
            }
            publishNonEmpty(external, EAC::ATTR_NAME_TBM_ADDRESS, address);
        } else if (designator.identifierType == DESIGNATOR_NAA &&
                   designator.identifierLength == ENCLOSURE_ADDRESS_LENGTH && bytes.size() >= ENCLOSURE_ADDRESS_LENGTH) {
            // The first such designator names the controller itself.
            if (naaSeen) {
                publishNonEmpty(external, EAC::ATTR_NAME_ENCLOSURE_ADDRESS,
                                Conversion::arrayToString(reinterpret_cast<unsigned char const*>(bytes.data()),
                                                          ENCLOSURE_ADDRESS_LENGTH, std::string()));
            }
            // Set for NAA designators of exactly 8 bytes; one of another length is neither
            // published nor counted as the first.
            naaSeen = true;
        }
    }
}

} // namespace

std::string DiscoverExternalArrayController::nameImpl() const
{
    return AC::OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS;
}

Common::shared_ptr<Core::Filter> DiscoverExternalArrayController::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverExternalArrayControllerFilter());
}

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    PhysicalDeviceIterator devices(static_cast<ConcreteSCSIDevice&>(controller));
    // Having no external controllers is a success with nothing handed over.
    if (devices.size(Discovery::PHYSICAL_DEVICE_EXTERNAL_CONTROLLER) == 0) {
        return result;
    }
    for (auto it = devices.begin(Discovery::PHYSICAL_DEVICE_EXTERNAL_CONTROLLER);
         it != devices.end(Discovery::PHYSICAL_DEVICE_EXTERNAL_CONTROLLER) && result; ++it) {
        auto* external = new Schema::ExternalArrayController(*it);
        // Takes ownership at once, so leaving the loop early releases the object; the bare pointer
        // stays for access to the concrete type.
        DevicePtr const owned(external);
        Schema::PhysicalDrive::IdentifyData data;
        result = Schema::PhysicalDrive::identifyPhysicalDrive(owned, static_cast<ConcreteBMICDevice&>(controller),
                                                              external->bmicIndex(), data);
        if (!result || data.get() == nullptr) {
            // The controller at hand is dropped without being handed over. When the identify
            // succeeds but brings no data, the walk also ends, with a success as the result.
            break;
        }
        _PHYSICAL_DRIVE_STATUS const& identify = *data;
        // The model field holds two texts side by side: the vendor in bytes 0 to 7 and the product
        // in the 16 bytes from offset 8.
        publishNonEmpty(*external, EAC::ATTR_NAME_VENDOR_ID, fieldText(identify.sDriveModel, 8));
        publishNonEmpty(*external, EAC::ATTR_NAME_PRODUCT_ID, fieldText(identify.sDriveModel + 8, 16));
        publishNonEmpty(*external, EAC::ATTR_NAME_FIRMWARE_REVISION,
                        fieldText(identify.sDriveFirmwareRevision, sizeof identify.sDriveFirmwareRevision));
        std::string const port = fieldText(identify.sPhysicalPort, SHORT_PORT_NAME_WIDTH);
        // The blanks survive fieldText, so an unnamed port arrives as two spaces, which the check
        // for empty text in publishNonEmpty would let through.
        if (port != "  ") {
            publishNonEmpty(*external, EAC::ATTR_NAME_CONTROLLER_PORT,
                            port == "??" ? std::string(EAC::ATTR_VALUE_CONTROLLER_PORT_UNKNOWN) : port);
        }
        publishNonEmpty(*external, EAC::ATTR_NAME_WWID, Conversion::arrayToString(identify.bWWID, EXTERNAL_WWID_BYTES, std::string()));
        // An active path number past the path table names no path.
        unsigned const active = identify.bActivePathNumber;
        // The range test has to come first, as it also keeps the shift and the table offset in
        // bounds. Active path 2, for example, needs bit 04h in the map, and its port name starts
        // two name widths into the table.
        if (active < EXTERNAL_PATHS && (identify.bRedundantPathPresentMap & (1u << active)) != 0) {
            publishNonEmpty(*external, EAC::ATTR_NAME_ACTIVE_PORT,
                            fieldText(identify.bMultiPathPort + SHORT_PORT_NAME_WIDTH * active, SHORT_PORT_NAME_WIDTH));
        }
        publishAddresses(*external);
        // This index comes from the address in the unit list, not from the identify data.
        publishNonEmpty(*external, EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                        Core::AttributeValue(Core::SysMod::getDeviceBusIndex(*it)));
        controller.receive(owned);
    }
    return result;
}

} // namespace Operations
