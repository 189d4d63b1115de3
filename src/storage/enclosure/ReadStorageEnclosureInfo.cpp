/*
 * Refreshes an enclosure's attributes by clearing the old ones, finding the storage system above
 * it, and sending one bus parameters command when that system is an array controller. The answer
 * must pass a plausibility judgement before the publishers see it, and they all work from that one
 * buffer. They share no state except the enclosure itself: the marketing name is looked up from
 * the product id that an earlier publisher stored there. Values go out either through store, which
 * keeps empty text, or through publishNonEmpty, which leaves the attribute out.
 */
#include "storage/enclosure/ReadStorageEnclosureInfo.h"

#include <cstdio>
#include <iterator>
#include <string>

#include <map>
#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Strings.h"
#include "core/attributes/AttributePublisher.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/enclosure/EnclosureHealth.h"
#include "storage/enclosure/MultiDomainPaths.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/enclosure/EnclosureBoxRead.h"

namespace Operations {

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace MIRT = Interface::MIRTMod;

using NameTable = std::map<std::string, std::string>;

// Enclosure models by their 16-character SCSI product id (blank-padded).
// Configuration data: the maker's enclosure products; family ids stand for
// every member SepUtils reduces to them.
NameTable const& enclosureMarketingNames()
{
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe. Keys must keep their blanks up to 16 characters, because the product id they
    // are compared with keeps its trailing blanks: "Varrow 2U12" without its five blanks would not
    // be found.
    static NameTable const table = {
        {"Gristan 15 LFF  ", "Gristan 15-Bay LFF Drive Cage"},
        {"Gristan 25 SFF  ", "Gristan 25-Bay SFF Drive Cage"},
        {"Gristan 30 SFF  ", "Gristan 30-Bay SFF Drive Cage"},
        {PRODUCT_ID_GRISTAN, "Gristan Drive Cage"},
        {"Mundro 8 SFF    ", "Mundro 8-Bay SFF Backplane"},
        {"Mundro 12 LFF   ", "Mundro 12-Bay LFF Backplane"},
        {"Mundro 24 SFF   ", "Mundro 24-Bay SFF Backplane"},
        {PRODUCT_ID_MUNDRO, "Mundro Backplane"},
        {PRODUCT_ID_PRONKEL, "Pronkel Disk Enclosure"},
        {"Pronkel 2U      ", "Pronkel 2U Disk Enclosure"},
        {PRODUCT_ID_MORLIND, "Morlind Backplane"},
        {PRODUCT_ID_MORLIND_LFF_1, "Morlind LFF Backplane"},
        {PRODUCT_ID_BOSKAR, "Boskar Disk Enclosure"},
        {"Boskar 12 LFF   ", "Boskar 12-Bay LFF Disk Enclosure"},
        {"Boskar 24 SFF   ", "Boskar 24-Bay SFF Disk Enclosure"},
        {"Tessin 12G JBOD ", "Tessin 12G JBOD"},
        {"Tessin 6G JBOD  ", "Tessin 6G JBOD"},
        {"Varrow 2U12     ", "Varrow 2U 12-Bay Disk Enclosure"},
        {"Varrow 2U24     ", "Varrow 2U 24-Bay Disk Enclosure"},
        {"Varrow 4U60     ", "Varrow 4U 60-Bay Disk Enclosure"},
    };
    return table;
}

// Indexed directly by the SEP type byte, so the order is part of the meaning: entry 3 is SSP,
// entry 5 Wendle, entries 6 and 7 the UBM kinds. A new type can only be added at the end, at its
// own number. A type past the last entry, 12 or more, is published as unknown.
char const* const backplaneTypes[] = {
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_NO_MANAGEMENT,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_SGPIO,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_SGPIO_OVER_SMP,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_SSP,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_I2C_QUEVAR_VELACARRIER,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_I2C_QUEVAR_WENDLE,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_I2C_UBM_BACKPLANE,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_I2C_QUEVAR_UBM_TYPE1,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_NOT_CONNECTED,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_MIXED,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_VPP,
    SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_DIRECT_ATTACH,
};

// The most characters taken from the chassis serial number field.
constexpr std::size_t ENCLOSURE_SERIAL_NUMBER_WIDTH = 24;
// A single bit: set means external, clear means internal.
constexpr unsigned short ENCLOSURE_CONNECTION_EXTERNAL = 0x0001;
// Two bits, 0x2000 and 0x4000. Either one alone is enough, since the mask is tested against zero.
constexpr unsigned short ENCLOSURE_CONNECTION_CABLING_NOT_RECOMMENDED = 0x6000;

// What the visit clears before it reads: everything the read publishes
// except the serial number, which stays until a read replaces it.
char const* const OWNED_ATTRIBUTES[] = {
    SE::ATTR_NAME_FAN_STATUS,
    SE::ATTR_NAME_POWER_SUPPLY_STATUS,
    SE::ATTR_NAME_TEMPERATURE_STATUS,
    SE::ATTR_NAME_STATUS,
    SE::ATTR_NAME_LOCATION,
    SE::ATTR_NAME_PORT,
    SE::ATTR_NAME_BOX,
    SE::ATTR_NAME_PRODUCT_ID,
    SE::ATTR_NAME_VENDOR_ID,
    SE::ATTR_NAME_FIRMWARE_REVISION,
    SE::ATTR_NAME_MARKETING_NAME,
    SE::ATTR_NAME_MULTI_DOMAIN_STATUS,
    SE::ATTR_NAME_MULTI_DOMAIN_PATHS,
    SE::ATTR_NAME_BACKPLANE_PIC_PRESENT,
    SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION,
    SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION,
    SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER,
    SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
    SE::ATTR_NAME_SEP_DEVICE_COUNT,
    SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE,
    SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION,
    SE::ATTR_NAME_BACKPLANE_PIC_PCI_VENDOR_ID,
    SE::ATTR_NAME_BACKPLANE_PIC_MANAGER_DEVICE_CODE,
    SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER,
    SE::ATTR_NAME_BACKPLANE_PIC_TYPE,
    SE::ATTR_NAME_IS_PATH_ACTIVE,
};

// Sets the attribute even when the value is empty, unlike publishNonEmpty. Use it where an empty
// value must replace an older one or where the value is a table rather than text.
void store(Core::Device& device, char const* name, Core::AttributeValue const& value)
{
    device.Receive(Core::Attribute(name, value));
}

// Decides from the device tree alone whether the operation is offered. No command is sent, so an
// enclosure can pass here and its read can still fail.
class ReadStorageEnclosureInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        // Returned untouched, this is the acceptance; assigning a reason turns it into a refusal.
        Core::FilterReturn answer;
        Common::shared_ptr<Core::Device> const system = storageSystemFinder(device);
        // The null test must come first, as the attribute is read through the pointer. An
        // enclosure without a storage system is refused for the same reason as one below another
        // kind of system.
        if (!system || !system->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_IMPLEMENTED;
        }
        return answer;
    }
};

// These three values are also positions in backplaneTypes, so the constants and that table must
// change together.
constexpr unsigned char SEP_TYPE_WENDLE = 5;
constexpr unsigned char SEP_TYPE_UBM = 6;
constexpr unsigned char SEP_TYPE_UBM_TYPE1 = 7;

} // namespace

ReadStorageEnclosureInfo::ReadStorageEnclosureInfo() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

std::string ReadStorageEnclosureInfo::nameImpl() const
{
    return SE::OPERATION_READ_STORAGE_ENCLOSURE_INFO;
}

int ReadStorageEnclosureInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadStorageEnclosureInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadStorageEnclosureInfoFilter());
}

// Picks the overload by the storage system's type. Clearing comes before any early return, so
// after a failed or skipped read the enclosure shows no stale status or location, only its
// previous serial number.
Core::OperationReturn ReadStorageEnclosureInfo::visit(Schema::StorageEnclosure& enclosure)
{
    for (char const* name : OWNED_ATTRIBUTES) {
        enclosure.Clear(name);
    }
    Common::shared_ptr<Core::Device> const system = storageSystemFinder(enclosure.getDevicePtr());
    if (!system) {
        return Core::OperationReturn();
    }
    // Both the type attribute and the C++ type must agree. If the attribute says array controller
    // but the cast gives null, control falls through to the empty result at the end and nothing is
    // sent.
    if (system->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        if (auto* controller = dynamic_cast<Schema::ArrayController*>(system.get())) {
            return visit(*controller, enclosure);
        }
    } else if (system->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA)) {
        // This overload reads nothing, so below a host bus adapter the visit amounts to the
        // clearing above.
        if (auto* adapter = dynamic_cast<Schema::HostBusAdapter*>(system.get())) {
            return visit(*adapter, enclosure);
        }
    }
    return Core::OperationReturn();
}

Core::OperationReturn ReadStorageEnclosureInfo::visit(Schema::ArrayController& controller,
                                                      Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    // The box index is the command's only address. Without it the untouched result is returned,
    // which is not a failure.
    if (!enclosure.hasAttribute(SE::ATTR_NAME_BOX_INDEX)) {
        return result;
    }
    // The command is addressed with a single byte, and the same value identifies the box to the
    // judgement below.
    std::uint8_t const boxIndex = Common::toByte(enclosure.getValueFor(SE::ATTR_NAME_BOX_INDEX));
    SenseControllerCommand<SenseBusParametersTrait> command(boxIndex);
    ConcreteBMICDevice& sender = controller;
    // An answer that cannot be the box's fails the read like a failed send:
    // the enclosure keeps what is wrong with it.
    if (!DeviceCommandReturn::executeCommand(command, sender, result) ||
        !judgeEnclosureBox(enclosure, {boxIndex, 0}, command, sender, result)) {
        // The result already carries the failure, written by whichever of the two steps failed.
        // The judgement runs only after a successful send, because the buffer means nothing before
        // that.
        return result;
    }
    Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data = command.buffer();
    _SENSE_BUS_PARAMETERS const& bus = *data;
    // All three must be zero for the box to count as empty. A box with no valid inquiry data but 8
    // bays goes on and publishes its status, location and serial number. An empty box leaves the
    // attributes cleared and the result successful.
    if (bus.bInquiryValid == 0 && bus.bBayCount == 0 && bus.bExpanderCount == 0) {
        return result;
    }
    // The publishers read the same buffer and can run in any order, except that the marketing name
    // needs the product id from publishProductInfo. Called earlier, it would find that attribute
    // cleared and settle for the generic name.
    publishStatus(enclosure, data);
    publishLocation(enclosure, data);
    publishPathInfo(enclosure, data);
    publishProductInfo(enclosure, data);
    publishBackplaneInfo(enclosure, data);
    publishMarketingName(enclosure.getDevicePtr());
    return result;
}

Core::OperationReturn ReadStorageEnclosureInfo::visit(Schema::HostBusAdapter&, Schema::StorageEnclosure&)
{
    return Core::OperationReturn();
}

void ReadStorageEnclosureInfo::publishProductInfo(Schema::StorageEnclosure& enclosure,
                                                  Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data)
{
    _SENSE_BUS_PARAMETERS const& bus = *data;
    // Without valid inquiry data these three attributes are left alone, so after a visit they stay
    // absent.
    if (bus.bInquiryValid != 0) {
        _BOX_INQUIRY_DATA const& inquiry = bus.boxInquiryData;
        // The field's blanks are kept on purpose: publishMarketingName compares this text whole
        // with its padded keys.
        store(enclosure, SE::ATTR_NAME_PRODUCT_ID, fieldText(inquiry.sProductID, sizeof inquiry.sProductID));
        store(enclosure, SE::ATTR_NAME_VENDOR_ID, fieldText(inquiry.sVendorID, sizeof inquiry.sVendorID));
        store(enclosure, SE::ATTR_NAME_FIRMWARE_REVISION,
              fieldText(inquiry.sProductRevision, sizeof inquiry.sProductRevision));
    }
    // Outside the inquiry test, since the serial number comes from the bus parameters themselves.
    // An empty serial number still replaces the older one, because store does not skip empty text.
    store(enclosure, SE::ATTR_NAME_SERIAL_NUMBER, fieldText(bus.sChassisSerialNumber, ENCLOSURE_SERIAL_NUMBER_WIDTH));
}

void ReadStorageEnclosureInfo::publishLocation(Schema::StorageEnclosure& enclosure,
                                               Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data)
{
    _SENSE_BUS_PARAMETERS const& bus = *data;
    // Can be null, in which case the long name flag is false and the short port is used.
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(enclosure.getDevicePtr());
    bool const longNames =
        controller && controller->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    // The default rule differs from the one in multiDomainPaths: here a blank long name falls back
    // to the short port, so the enclosure shows a port whenever either name has text.
    publishNonEmpty(enclosure, SE::ATTR_NAME_PORT,
                    connectorName(longNames, bus.bLongConnectorName, bus.bActivePathNumber, bus.sPhysicalPort,
                                  SHORT_PORT_NAME_WIDTH, ConnectorNameRule()));
    // Box 0 is stored as "0", not left out.
    store(enclosure, SE::ATTR_NAME_BOX, std::to_string(bus.bPhysicalBox));
    publishNonEmpty(enclosure, SE::ATTR_NAME_LOCATION,
                    (bus.wConnectionFlags & ENCLOSURE_CONNECTION_EXTERNAL) != 0 ? SE::ATTR_VALUE_LOCATION_EXTERNAL
                                                                      : SE::ATTR_VALUE_LOCATION_INTERNAL);
}

void ReadStorageEnclosureInfo::publishStatus(Schema::StorageEnclosure& enclosure,
                                             Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data)
{
    // Repeats part of the visit's clearing so that the method also works when called alone. A box
    // that stops reporting its fan gives an empty text, which publishNonEmpty skips, so without
    // the clear the old fan status would remain.
    enclosure.Clear(SE::ATTR_NAME_FAN_STATUS);
    enclosure.Clear(SE::ATTR_NAME_POWER_SUPPLY_STATUS);
    enclosure.Clear(SE::ATTR_NAME_TEMPERATURE_STATUS);
    enclosure.Clear(SE::ATTR_NAME_STATUS);
    EnclosureHealth const health = EnclosureHealth::of(*data);
    publishNonEmpty(enclosure, SE::ATTR_NAME_FAN_STATUS, health.fan);
    publishNonEmpty(enclosure, SE::ATTR_NAME_POWER_SUPPLY_STATUS, health.power);
    publishNonEmpty(enclosure, SE::ATTR_NAME_TEMPERATURE_STATUS, health.temperature);
    // Has a value even when the three texts above are empty, because status() ends in OK.
    publishNonEmpty(enclosure, SE::ATTR_NAME_STATUS, health.status());
}

void ReadStorageEnclosureInfo::publishPathInfo(Schema::StorageEnclosure& enclosure,
                                               Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data)
{
    _SENSE_BUS_PARAMETERS const& bus = *data;
    // With both maps zero the box has no redundant paths to judge, so the status stays absent
    // instead of reading OK.
    if (bus.bRedundantPathPresentMap != 0 || bus.bRedundantPathFailureMap != 0) {
        // The order is a ranking. Present 0x03 with failure 0x02 gives path failure, even if the
        // cabling bits are set as well; the cabling warning shows only when no path has failed.
        store(enclosure, SE::ATTR_NAME_MULTI_DOMAIN_STATUS,
              bus.bRedundantPathFailureMap != 0 ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
              : (bus.wConnectionFlags & ENCLOSURE_CONNECTION_CABLING_NOT_RECOMMENDED) != 0
                  ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED
                  : SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    }
    // Only the table depends on the controller. The status above is published even when no
    // controller is found or dual domain is off.
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(enclosure.getDevicePtr());
    if (!controller || !controller->hasAttributeAndIsTrue(AC::ATTR_NAME_DUAL_DOMAIN_ENABLED)) {
        return;
    }
    Common::list<Core::AttributeValue> const paths =
        multiDomainPaths(bus, controller->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED));
    // Stored, not published: the text of a one-path table is empty.
    if (!paths.empty()) {
        // An empty table is not stored, so the attribute's presence means there is at least one
        // row.
        store(enclosure, SE::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(paths));
    }
}

void ReadStorageEnclosureInfo::publishMarketingName(Common::shared_ptr<Core::Device> enclosure)
{
    if (!enclosure) {
        return;
    }
    NameTable const& table = enclosureMarketingNames();
    // Stays in place when there is no product id or when both lookups miss.
    std::string name = "Storage Enclosure";
    if (enclosure->hasAttribute(SE::ATTR_NAME_PRODUCT_ID)) {
        // The exact id goes first because it is the more specific: "Gristan 25 SFF  " has its own
        // entry naming 25 bays, while its family entry says only "Gristan Drive Cage".
        auto found = table.find(enclosure->getValueFor(SE::ATTR_NAME_PRODUCT_ID));
        if (found == table.end()) {
            // Reached only after a miss. It takes the enclosure rather than the text, so the
            // product id must already be stored on it.
            found = table.find(SepUtils::getProductId(enclosure));
        }
        if (found != table.end()) {
            name = found->second;
        }
    }
    enclosure->Receive(Core::Attribute(SE::ATTR_NAME_MARKETING_NAME, Core::AttributeValue(name)));
}

void ReadStorageEnclosureInfo::publishBackplaneInfo(Schema::StorageEnclosure& enclosure,
                                                    Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data)
{
    _SENSE_BUS_PARAMETERS const& bus = *data;
    // Returns before the type array is read, as its entries mean nothing with a count of zero. No
    // count or backplane type is published in this case.
    if (bus.bSEPCount == 0) {
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
        return;
    }
    bool wendle = false;
    bool ubm = false;
    // The count comes from the device and may exceed the array, so the array size bounds the loop
    // too: a count of 20 reads 16 entries. The loop also stops once both kinds are found, since
    // further entries can change nothing.
    for (unsigned i = 0; i < bus.bSEPCount && i < std::size(bus.bSEPDeviceTypes) && !(wendle && ubm); ++i) {
        unsigned char const type = bus.bSEPDeviceTypes[i];
        wendle = wendle || type == SEP_TYPE_WENDLE;
        ubm = ubm || type == SEP_TYPE_UBM || type == SEP_TYPE_UBM_TYPE1;
    }
    // The count as reported, not limited to the entries scanned above.
    publishNonEmpty(enclosure, SE::ATTR_NAME_SEP_DEVICE_COUNT, std::to_string(bus.bSEPCount));
    // Only the first processor names the backplane type, whatever the scan found. With types 3 and
    // 6 the type reads SSP, while the UBM details below are still published.
    unsigned char const first = bus.bSEPDeviceTypes[0];
    publishNonEmpty(enclosure, SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE,
            first < std::size(backplaneTypes) ? backplaneTypes[first]
                                               : SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_UNKNOWN);
    // Not an alternative to the UBM block: a box with both kinds runs both. The order matters,
    // because the two write the same product name attribute and the later one wins.
    if (wendle) {
        _WENDLE_BACKPLANE_INFO const& pic = bus.wendleBackplaneInfo;
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, std::to_string(pic.bApplicationFWVersion));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION, std::to_string(pic.bBootloaderFWVersion));
        // Only the value 1 counts as true; another nonzero value reads as false.
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER,
                pic.bPICInBootloader == 1 ? SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE
                                          : SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
                fieldText(pic.sProductString, sizeof pic.sProductString));
    }
    if (ubm) {
        _UBM_BACKPLANE_INFO const& pic = bus.ubmBackplaneInfo;
        char version[16];
        // The minor number is padded to two digits, so major 2 and minor 5 give "2.05", distinct
        // from "2.50". The braces reject a narrowing conversion at compile time, and snprintf cuts
        // the text rather than overrun the buffer.
        std::snprintf(version, sizeof version, "%u.%02u", unsigned{pic.bImageVersionMajor},
                      unsigned{pic.bImageVersionMinor});
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION, version);
        // Written in decimal, so an id of 0x1000 appears as "4096".
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PCI_VENDOR_ID, std::to_string(pic.wPCIVendorID));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_MANAGER_DEVICE_CODE, std::to_string(pic.dwManagerDeviceCode));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER, fieldText(pic.sPartNumber, sizeof pic.sPartNumber));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
                fieldText(pic.sProductString, sizeof pic.sProductString));
        // Set only for UBM; a box with just a Wendle PIC has no type attribute.
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_TYPE, SE::ATTR_VALUE_BACKPLANE_PIC_TYPE_UBM);
    }
    // Processors exist but none is of a kind with details to show. A single type 3 processor, for
    // example, gives a count of 1, type SSP and PIC present false.
    if (!wendle && !ubm) {
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
    }
}

} // namespace Operations
