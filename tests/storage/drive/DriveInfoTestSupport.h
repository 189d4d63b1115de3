#pragma once

// Answers of drives and controllers for the drive information and SSD wear
// reads, built at their documented byte positions, and the attribute changes
// a read makes on a device.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "sim/controllers/DriveIdentifyAnswers.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/DriveData.h"

namespace StorageTest::DriveInfo {

using Bytes = std::vector<std::uint8_t>;
using Attributes = std::map<std::string, std::string>;
inline std::string const GONE = "<absent>";

// Every attribute of the device by name.
inline Attributes attributesOf(Core::Device const& device)
{
    Attributes found;
    for (auto entry = device.beginAttribute(); entry != device.endAttribute(); ++entry) {
        found[entry->first] = entry->second.value.toString();
    }
    return found;
}

// What changed from `before` to `after`: new and changed values, GONE for
// removed ones.
inline Attributes changes(Attributes const& before, Attributes const& after)
{
    Attributes changed;
    for (auto const& [name, value] : after) {
        auto const old = before.find(name);
        if (old == before.end() || old->second != value) {
            changed[name] = value;
        }
    }
    for (auto const& [name, value] : before) {
        if (after.count(name) == 0) {
            changed[name] = GONE;
        }
    }
    return changed;
}

// `text`'s bytes at `offset`, at most `width`; the rest of the field stays
// as it is (zero in a fresh image).
inline void putRaw(Bytes& image, std::size_t offset, std::string const& text, std::size_t width)
{
    std::copy_n(text.begin(), std::min(text.size(), width), image.begin() + offset);
}

// The Identify Physical Drive answer of a drive.
struct Identify {
    std::uint8_t deviceType = 2;  // 1 SATA, 2 SAS, 9 NVMe
    std::uint32_t rpm = 15000;    // 1: solid state
    std::uint16_t blockSize = 512;
    std::uint16_t extraDeviceFlags = 0;
    std::uint8_t luns = 0;
    std::uint16_t powerOnHours = 0;
    std::uint16_t enduranceUsed = 0;
    std::uint8_t driveAuthentication = 0;
    std::uint8_t carrierAuthentication = 0;
    std::uint8_t carrierApplication = 0;
    std::uint8_t carrierBootloader = 0;
    std::uint8_t encryptionFlags = 0;
    std::string keyName;
    std::uint32_t miscDriveFlags = 0;
    std::uint16_t driveEncryptionFlags = 0;
    Bytes uniqueId = Bytes(16, 0);
    // Capacity, identity and status (character fields NUL-padded).
    std::uint32_t totalBlocks = 0;
    std::uint32_t reservedBlocks = 0;
    std::uint64_t bigTotalBlocks = 0;
    std::string model;
    std::string serial;
    std::string firmware;
    std::uint8_t stamped = 0;
    std::uint8_t lastFailureReason = 0;
    std::uint8_t deviceFlags = 0;
    std::uint8_t moreDeviceFlags = 0;
    std::uint8_t evenMoreDeviceFlags = 0;
    std::string port;
    std::uint8_t box = 0;
    std::uint8_t bay = 0;
    Bytes wwid = Bytes(8, 0);
    std::uint16_t phyCount = 0;
    std::uint8_t xrb = 0;
    // Redundant paths: two characters of port name and a box per path.
    std::uint8_t presentMap = 0;
    std::uint8_t failureMap = 0;
    std::uint8_t activePath = 0;
    std::string pathPorts;
    Bytes pathBoxes = Bytes(8, 0);
    std::string minimumFirmware;
    std::uint8_t currentTemperature = 0;
    std::uint8_t temperatureThreshold = 0;
    std::uint8_t maximumTemperature = 0;
    std::uint8_t blockExponent = 0;
    // Connectors: mode, the four PHYs' connector numbers, eight long names
    // of eight characters, the box's connector name.
    std::uint8_t connectorMode = 0;
    Bytes connectorInfo = Bytes(4, 0);
    std::string longConnectorNames;
    std::string longBoxConnectorName;
    std::uint32_t featureFlags = 0;
    std::uint16_t unsupportedReason = 0;
    std::string longProductId;
    std::uint8_t oemId = 0;
    // What a controller that manages sanitize reads of the drive.
    std::uint8_t sanitizeSupport = 0;
    std::uint8_t sanitizePolicy = 0;
    std::uint16_t overwriteTime = 0;
    std::uint16_t cryptoTime = 0;
    // The reserved area: first block and length in blocks.
    std::uint64_t risStart = 0;
    std::uint32_t risBlocks = 0;

    Bytes bytes() const
    {
        Sim::DriveIdentifyFields fields;
        fields.logicalBlockSize = blockSize;
        fields.sanitizeSupport = sanitizeSupport;
        fields.sanitizePolicy = sanitizePolicy;
        fields.overwriteTime = overwriteTime;
        fields.cryptoTime = cryptoTime;
        fields.risStart = risStart;
        fields.risBlocks = risBlocks;
        Bytes image = Sim::IdentifyPhysicalDriveImage(fields);
        Sim::PutLE(image.data(), 116, rpm, 4);
        image[120] = deviceType;
        Sim::PutLE(image.data(), 1222, extraDeviceFlags, 2);
        image[1763] = luns;
        Sim::PutLE(image.data(), 1858, powerOnHours, 2);
        Sim::PutLE(image.data(), 1860, enduranceUsed, 2);
        image[1862] = driveAuthentication;
        image[1863] = carrierAuthentication;
        image[1864] = carrierApplication;
        image[1865] = carrierBootloader;
        image[1867] = encryptionFlags;
        Sim::PutText(image, 1868, keyName, 64);
        Sim::PutLE(image.data(), 1932, miscDriveFlags, 4);
        Sim::PutLE(image.data(), 1938, driveEncryptionFlags, 2);
        std::copy(uniqueId.begin(), uniqueId.end(), image.begin() + 2015);
        Sim::PutLE(image.data(), 4, totalBlocks, 4);
        Sim::PutLE(image.data(), 8, reservedBlocks, 4);
        putRaw(image, 12, model, 40);
        putRaw(image, 52, serial, 40);
        putRaw(image, 92, firmware, 8);
        image[101] = stamped;
        image[102] = lastFailureReason;
        image[103] = deviceFlags;
        image[104] = moreDeviceFlags;
        image[107] = evenMoreDeviceFlags;
        putRaw(image, 112, port, 2);
        image[114] = box;
        image[115] = bay;
        Sim::PutLE(image.data(), 122, bigTotalBlocks, 8);
        std::copy(wwid.begin(), wwid.end(), image.begin() + 142);
        Sim::PutLE(image.data(), 194, phyCount, 2);
        image[1221] = xrb;
        image[1736] = presentMap;
        image[1737] = failureMap;
        image[1738] = activePath;
        putRaw(image, 1739, pathPorts, 16);
        std::copy(pathBoxes.begin(), pathBoxes.end(), image.begin() + 1755);
        putRaw(image, 1764, minimumFirmware, 8);
        image[1792] = currentTemperature;
        image[1793] = temperatureThreshold;
        image[1794] = maximumTemperature;
        image[1795] = blockExponent;
        image[1946] = connectorMode;
        std::copy(connectorInfo.begin(), connectorInfo.end(), image.begin() + 1947);
        putRaw(image, 1951, longConnectorNames, 64);
        putRaw(image, 2543, longBoxConnectorName, 8);
        Sim::PutLE(image.data(), 2554, featureFlags, 4);
        Sim::PutLE(image.data(), 2558, unsupportedReason, 2);
        putRaw(image, 2560, longProductId, 48);
        image[2608] = oemId;
        return image;
    }
};

inline Identify sasSsd()
{
    Identify identify;
    identify.rpm = 1;
    return identify;
}

inline Identify sataSsd()
{
    Identify identify;
    identify.deviceType = 1;
    identify.rpm = 1;
    return identify;
}

// --- SCSI log pages ------------------------------------------------------------

// Page 00h listing the codes.
inline Bytes supportedPages(std::initializer_list<std::uint8_t> codes)
{
    Bytes page = {0x00, 0x00, 0x00, static_cast<std::uint8_t>(codes.size())};
    Sim::AppendBytes(page, codes);
    return page;
}

// The vendor wear fields at bytes 18-19 (hours), 26-27 (used, hundredths of a
// percent) and 28-29 (FFFFh: full), big-endian, in a page or log of `size`.
inline Bytes vendorWear(std::uint16_t hours, std::uint16_t hundredths, bool full, std::size_t size)
{
    Bytes page(size, 0);
    page[0] = 0x36;
    Sim::PutBE(page.data(), 18, hours, 2);
    Sim::PutBE(page.data(), 26, hundredths, 2);
    Sim::PutBE(page.data(), 28, full ? 0xFFFF : 0, 2);
    return page;
}

inline Bytes mediaPage(std::uint8_t used)  // 11h
{
    Bytes page(12, 0);
    page[0] = 0x11;
    page[11] = used;
    return page;
}

inline Bytes scanPage(std::uint32_t minutes)  // 15h
{
    Bytes page(20, 0);
    page[0] = 0x15;
    Sim::PutBE(page.data(), 8, minutes, 4);
    return page;
}

// Page 2Fh from parameter 0000h: additional sense code, qualifier and
// temperature.
inline Bytes exceptionsPage(std::uint8_t asc, std::uint8_t ascq, std::uint8_t celsius = 0)
{
    Bytes page(16, 0);
    page[0] = 0x2F;
    page[8] = asc;
    page[9] = ascq;
    page[10] = celsius;
    return page;
}

inline Bytes powerCyclesPage(std::uint32_t cycles)  // 2Fh from 0004h
{
    Bytes page(12, 0);
    page[0] = 0x2F;
    page[5] = 0x04;
    Sim::PutBE(page.data(), 8, cycles, 4);
    return page;
}

// --- ATA logs ----------------------------------------------------------------------

// The general purpose log directory listing the addresses (one page each).
inline Bytes logDirectory(std::initializer_list<std::uint8_t> addresses)
{
    return Sim::AtaLogDirectory(addresses);
}

// A device statistics page with one statistic at `offset` (flags in its
// top byte: 80h supported, 40h valid).
inline Bytes statisticsPage(std::uint8_t number, std::size_t offset, std::uint64_t value, std::uint8_t flags = 0xC0)
{
    return Sim::DeviceStatisticsPage(number, offset, value, flags);
}

inline Bytes generalStatistics(std::uint32_t hours, std::uint8_t flags = 0xC0)
{
    return Sim::GeneralStatisticsPage(hours, flags);
}

inline Bytes solidStateStatistics(std::uint8_t used, std::uint8_t flags = 0xC0)
{
    return Sim::SolidStateStatisticsPage(used, flags);
}

// --- NVMe ----------------------------------------------------------------------------

inline Bytes healthLog(std::uint8_t critical, std::uint16_t kelvin, std::uint8_t used, std::uint64_t hours)
{
    return Sim::NvmeHealthLog(critical, kelvin, used, hours);
}

} // namespace StorageTest::DriveInfo
