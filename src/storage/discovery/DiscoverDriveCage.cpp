/*
 * Reads the box parameters of each drive-cage location an enclosure lists and turns a usable
 * answer into a DriveCage child. One answer buffer supplies the port name, the installed-drive
 * map, the inquiry texts and the bay count, so a cage costs one Sense Bus Parameters command here.
 * Locations are independent: one that fails is passed over and the loop goes on, with the shared
 * result carrying a failure to the caller.
 */
#include "storage/discovery/DiscoverDriveCage.h"

#include "command/controller/BmicCommandCatalogue.h"
#include "command/structures/DriveMapTemplates.h"
#include "command/structures/PhysicalDriveMap.h"
#include "command/controller/SenseControllerCommand.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/enclosure/ConnectorName.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/enclosure/EnclosureBoxRead.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace DC = Interface::StorageMod::DriveCage;

using BusParameters = Common::copy_ptr<_SENSE_BUS_PARAMETERS>;
// The installed drives: legacy 32-drive map at 37, the 128-drive map at 216,
// the extended map at the offset held at 405.
using InstalledDriveMap = PhysicalDriveDriveMapTemplate3<BusParameters, 37, 4, 216, 16, 405, 2>;

} // namespace

std::string DiscoverDriveCage::nameImpl() const
{
    return Interface::StorageMod::StorageEnclosure::OPERATION_DISCOVER_DRIVE_CAGES;
}

std::string DiscoverDriveCage::DiscoveryDriveCagePort(Schema::StorageEnclosure& enclosure, BusParameters const& data)
{
    // The finder may come back empty, in which case the short port name is used.
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(enclosure.pParent());
    bool const longNames = storageSystem && storageSystem->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    // The field's size goes along, so the short name need not end in a NUL.
    return connectorName(longNames, data->bLongConnectorName, data->bActivePathNumber, data->sPhysicalPort,
                         sizeof data->sPhysicalPort, ConnectorNameRule());
}

Core::OperationReturn DiscoverDriveCage::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    BMICDevice& sender = enclosure;
    for (Schema::StorageEnclosure::DriveCageLocation const& location : enclosure.driveCageLocationList()) {
        unsigned char const bus = location.first;
        unsigned char const target = location.second;
        // Target 2 on bus 1 gives 2 * 256 + 1 = 513: the target sits above the low byte and the
        // bus in it.
        SenseControllerCommand<SenseBusParametersTrait> sense(static_cast<std::uint32_t>(target) * 256 + bus);
        // The answer is judged only if the command succeeded, so a silent location leaves the
        // result untouched.
        if (!sense(sender) || !judgeEnclosureBox(enclosure, location, sense, sender, result)) {
            continue;
        }
        BusParameters const& data = sense.buffer();
        PhysicalDriveMap installed;
        // Assigned through the base class because the template yields the drive map itself; the
        // sender is passed along with the data for choosing between the map forms.
        static_cast<DriveMap&>(installed) = InstalledDriveMap(data, sender);

        auto* cage = new Schema::DriveCage(bus, target, DiscoveryDriveCagePort(enclosure, data), installed);
        _BOX_INQUIRY_DATA const& inquiry = data->boxInquiryData;
        publishNonEmpty(*cage, DC::ATTR_NAME_PRODUCT_ID, fieldText(inquiry.sProductID, sizeof inquiry.sProductID));
        publishNonEmpty(*cage, DC::ATTR_NAME_VENDOR_ID, fieldText(inquiry.sVendorID, sizeof inquiry.sVendorID));
        publishNonEmpty(*cage, DC::ATTR_NAME_FIRMWARE_REVISION, fieldText(inquiry.sProductRevision, sizeof inquiry.sProductRevision));
        // A count of 0 is published too, since its text "0" is not empty.
        publishNonEmpty(*cage, DC::ATTR_NAME_DRIVE_BAYS, std::to_string(data->bBayCount));
        publishNonEmpty(*cage, DC::ATTR_NAME_STATUS, DC::ATTR_VALUE_STATUS_OK);
        // Last, so the enclosure receives a cage whose attributes are complete.
        handOverChild(enclosure, cage);
    }
    return result;
}

} // namespace Operations
