// What the enclosure information read's two shared publishers make of an
// enclosure's bus parameters and product id, and the connector-name rule
// the discover operations share.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/TypedDevice.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace EnclosurePublishersTest {

namespace {

using namespace StorageTest;
namespace SE = Interface::StorageMod::StorageEnclosure;
using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string const ABSENT = "<absent>";

// Keeps a missing attribute (ABSENT) apart from one whose value is empty, as the expectations
// below need both.
std::string valueOf(DevicePtr const& device, std::string const& name)
{
    return device->hasAttribute(name) ? device->getValueFor(name) : ABSENT;
}

// Calls the backplane publisher directly on hand-filled bus parameters, with no controller or
// command involved. The SEP count and types decide which blocks are used.
TEST(EnclosurePublishers, BackplaneInformation)
{
    struct Case {
        char const* what;
        // Kept apart from the number of listed types on purpose: it may be smaller, which hides
        // the later types, or larger than the 16 there is room for. With 200 the count is
        // published as it is, yet type 7 in the last of the 16 places is still found.
        std::uint8_t count;
        std::vector<std::uint8_t> types;
        Attributes expected;
    } const cases[] = {
        {"no SEP", 0, {5, 6}, {{SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE},
                               {SE::ATTR_NAME_SEP_DEVICE_COUNT, ABSENT},
                               {SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, ABSENT}}},
        {"Wendle PIC second of two", 2, {1, 5},
         {{SE::ATTR_NAME_SEP_DEVICE_COUNT, "2"},
          {SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_SGPIO},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE},
          {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, "7"},
          {SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION, "3"},
          {SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER, SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, "WendlePIC"},
          {SE::ATTR_NAME_BACKPLANE_PIC_TYPE, ABSENT}}},
        {"the count leaves the PIC out", 1, {1, 5},
         {{SE::ATTR_NAME_SEP_DEVICE_COUNT, "1"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE},
          {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, ABSENT}}},
        {"both kinds", 2, {5, 6},
         {{SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_I2C_QUEVAR_WENDLE},
          {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, "7"},
          {SE::ATTR_NAME_BACKPLANE_PIC_IMAGE_VERSION, "2.07"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PCI_VENDOR_ID, "4660"},
          {SE::ATTR_NAME_BACKPLANE_PIC_MANAGER_DEVICE_CODE, "305419896"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER, "PN-UBM-1"},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, "UBM Backplane"},
          {SE::ATTR_NAME_BACKPLANE_PIC_TYPE, SE::ATTR_VALUE_BACKPLANE_PIC_TYPE_UBM}}},
        {"unknown type", 1, {12},
         {{SE::ATTR_NAME_SEP_REPORTED_BACKPLANE_TYPE, SE::ATTR_VALUE_SEP_REPORTED_BACKPLANE_TYPE_UNKNOWN},
          {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE}}},
        {"a count beyond the 16 types", 200, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7},
         {{SE::ATTR_NAME_SEP_DEVICE_COUNT, "200"}, {SE::ATTR_NAME_BACKPLANE_PIC_TYPE, SE::ATTR_VALUE_BACKPLANE_PIC_TYPE_UBM}}},
    };
    // Both backplane blocks are filled the same way for every row. An absent attribute is
    // therefore the result of count and types, not of missing data.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Common::copy_ptr<_SENSE_BUS_PARAMETERS> data;
        _SENSE_BUS_PARAMETERS& bus = *data;
        bus.bSEPCount = c.count;
        // Copies as many bytes as the row lists, with no check against the field. A row must not
        // hold more than 16 types.
        std::memcpy(bus.bSEPDeviceTypes, c.types.data(), c.types.size());
        bus.wendleBackplaneInfo.bApplicationFWVersion = 7;
        bus.wendleBackplaneInfo.bBootloaderFWVersion = 3;
        bus.wendleBackplaneInfo.bPICInBootloader = 1;
        // Copies the nine characters without their NUL.
        std::memcpy(bus.wendleBackplaneInfo.sProductString, "WendlePIC", 9);
        bus.ubmBackplaneInfo.bImageVersionMajor = 2;
        bus.ubmBackplaneInfo.bImageVersionMinor = 7;
        // Numbers are published in decimal: 1234h becomes "4660", and the device code 12345678h
        // below becomes "305419896".
        bus.ubmBackplaneInfo.wPCIVendorID = 0x1234;
        bus.ubmBackplaneInfo.dwManagerDeviceCode = 0x12345678;
        std::memcpy(bus.ubmBackplaneInfo.sPartNumber, "PN-UBM-1", 8);
        std::memcpy(bus.ubmBackplaneInfo.sProductString, "UBM Backplane", 13);
        // A new enclosure per row, so nothing published for one case can satisfy or spoil the
        // next.
        DevicePtr const enclosure(new Schema::StorageEnclosure(0, "", "BP"));
        Operations::ReadStorageEnclosureInfo::publishBackplaneInfo(static_cast<Schema::StorageEnclosure&>(*enclosure),
                                                                   data);
        for (auto const& [name, value] : c.expected) {
            EXPECT_EQ(valueOf(enclosure, name), value) << name;
        }
    }
}

// The name is looked up from the product id already on the enclosure, so the id has to be put
// there before the publisher runs.
TEST(EnclosurePublishers, MarketingName)
{
    // The id is compared with its padding: "Varrow 4U60" without the five trailing blanks is not
    // found and gets the generic name.
    struct Case {
        char const* what;
        std::string productId;  // "" for none
        std::string name;
    } const cases[] = {
        {"a model of the table", "Varrow 4U60     ", "Varrow 4U 60-Bay Disk Enclosure"},
        {"a member of a family in the table", "Boskar 2U SW    ", "Boskar Disk Enclosure"},
        {"compared whole", "Varrow 4U60", "Storage Enclosure"},
        {"unknown", "Some Other Box  ", "Storage Enclosure"},
        {"no product id", "", "Storage Enclosure"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePtr const enclosure(new Schema::StorageEnclosure(0, "", "MN"));
        // An empty id in the table means the attribute is not set at all, so this row tests a
        // missing product id and not an empty one.
        if (!c.productId.empty()) {
            put(enclosure, SE::ATTR_NAME_PRODUCT_ID, c.productId);
        }
        Operations::ReadStorageEnclosureInfo::publishMarketingName(enclosure);
        EXPECT_EQ(valueOf(enclosure, SE::ATTR_NAME_MARKETING_NAME), c.name);
    }
}

TEST(ConnectorNameRule, LongNameShortNameAndTheirVariations)
{
    // Eight entries of eight characters each, entry n starting at byte 8 * n. Index 8 would start
    // at byte 64, just past the array, so the rule has to take the short name without reading.
    std::uint8_t longNames[64] = {};
    std::memcpy(longNames, " Port A ", 8);
    // Fills its entry completely, so the name must end by length. Looking for a NUL would run on
    // into the blanks of entry 2.
    std::memcpy(longNames + 8, "ABCDEFGH", 8);  // no NUL
    std::memcpy(longNames + 16, "        ", 8);
    Operations::ConnectorNameRule const usual;
    // With trimming and fallback both off, entry 0 keeps its blanks and entry 2 is returned as
    // eight blanks.
    Operations::ConnectorNameRule untrimmed;
    untrimmed.trimLongName = false;
    untrimmed.shortWhenLongEmpty = false;
    // Long names are still trimmed here, so blank entry 2 becomes "" and, with no fallback, stays
    // that way. Short names lose their blanks too: " 3" gives "3".
    Operations::ConnectorNameRule paths;
    paths.shortWhenLongEmpty = false;
    paths.trimShortName = true;
    Operations::ConnectorNameRule unknown;
    unknown.unknownPort = "PORT_UNKNOWN";
    struct Case {
        char const* what;
        bool longNames;
        unsigned entry;
        char const* shortName;
        // A reference to one of the rules above, which must therefore be declared before the table
        // and outlive it.
        Operations::ConnectorNameRule const& rule;
        std::string name;
    } const cases[] = {
        {"long name trimmed", true, 0, "1I", usual, "Port A"},
        {"eight characters", true, 1, "1I", usual, "ABCDEFGH"},
        {"blank long name: short name", true, 2, "1I", usual, "1I"},
        {"entry 8: short name, no read", true, 8, "1I", usual, "1I"},
        {"entry 255", true, 255, "1I", usual, "1I"},
        {"no long names", false, 0, "1I", usual, "1I"},
        {"short name to its NUL", false, 0, "7\0", usual, "7"},
        {"untrimmed long name", true, 0, "1I", untrimmed, " Port A "},
        {"blank long name stands", true, 2, "1I", untrimmed, "        "},
        {"trimmed short name", false, 0, " 3", paths, "3"},
        {"blank long name trimmed, no fallback", true, 2, "1I", paths, ""},
        {"unknown port", false, 0, "??", unknown, "PORT_UNKNOWN"},
        {"unknown port kept", false, 0, "??", usual, "??"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The 2 is the length of the short name, so each one in the table has two characters.
        // "7\0" fills both places, and the result "7" shows that an earlier NUL ends the name.
        EXPECT_EQ(Operations::connectorName(c.longNames, longNames, c.entry, c.shortName, 2, c.rule), c.name);
    }
}

} // namespace

}  // namespace EnclosurePublishersTest
