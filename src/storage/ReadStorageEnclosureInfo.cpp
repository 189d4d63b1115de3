#include "storage/ReadStorageEnclosureInfo.h"

#include <cstdio>
#include <iterator>
#include <string>

#include <map>
#include "core/AttributePublisher.h"
#include "storage/SepUtils.h"
#include "storage/StorageEnclosure.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/discovery/StructureText.h"
#include "storage/vocabulary/ProductIds.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace Operations {

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;

using NameTable = std::map<std::string, std::string>;

// Enclosure models by their 16-character SCSI product id (blank-padded).
// Configuration data: the maker's enclosure products; family ids stand for
// every member SepUtils reduces to them.
NameTable const& enclosureMarketingNames()
{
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

constexpr unsigned char SEP_TYPE_WENDLE = 5;
constexpr unsigned char SEP_TYPE_UBM = 6;
constexpr unsigned char SEP_TYPE_UBM_TYPE1 = 7;

} // namespace

void ReadStorageEnclosureInfo::publishMarketingName(Common::shared_ptr<Core::Device> enclosure)
{
    if (!enclosure) {
        return;
    }
    NameTable const& table = enclosureMarketingNames();
    std::string name = "Storage Enclosure";
    if (enclosure->hasAttribute(SE::ATTR_NAME_PRODUCT_ID)) {
        auto found = table.find(enclosure->getValueFor(SE::ATTR_NAME_PRODUCT_ID));
        if (found == table.end()) {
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
    if (bus.bSEPCount == 0) {
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
        return;
    }
    bool wendle = false;
    bool ubm = false;
    for (unsigned i = 0; i < bus.bSEPCount && i < std::size(bus.bSEPDeviceTypes) && !(wendle && ubm); ++i) {
        unsigned char const type = bus.bSEPDeviceTypes[i];
        wendle = wendle || type == SEP_TYPE_WENDLE;
        ubm = ubm || type == SEP_TYPE_UBM || type == SEP_TYPE_UBM_TYPE1;
    }
    publishNonEmpty(enclosure, SE::ATTR_NAME_SEP_DEVICE_COUNT, std::to_string(bus.bSEPCount));
    unsigned char const first = bus.bSEPDeviceTypes[0];
    publishNonEmpty(enclosure, SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE,
            first < std::size(backplaneTypes) ? backplaneTypes[first]
                                               : SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_UNKNOWN);
    if (wendle) {
        _WENDLE_BACKPLANE_INFO const& pic = bus.wendleBackplaneInfo;
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, std::to_string(pic.bApplicationFWVersion));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION, std::to_string(pic.bBootloaderFWVersion));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER,
                pic.bPICInBootloader == 1 ? SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE
                                          : SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
                fieldText(pic.sProductString, sizeof pic.sProductString));
    }
    if (ubm) {
        _UBM_BACKPLANE_INFO const& pic = bus.ubmBackplaneInfo;
        char version[16];
        std::snprintf(version, sizeof version, "%u.%02u", unsigned{pic.bImageVersionMajor},
                      unsigned{pic.bImageVersionMinor});
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION, version);
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PCI_VENDOR_ID, std::to_string(pic.wPCIVendorID));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_MANAGER_DEVICE_CODE, std::to_string(pic.dwManagerDeviceCode));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER, fieldText(pic.sPartNumber, sizeof pic.sPartNumber));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
                fieldText(pic.sProductString, sizeof pic.sProductString));
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_TYPE, SE::ATTR_VALUE_BACKPLANE_PIC_TYPE_UBM);
    }
    if (!wendle && !ubm) {
        publishNonEmpty(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
    }
}

} // namespace Operations
