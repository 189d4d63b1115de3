#include "sim/targets/DriveData.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

// An ATA string: two characters per word, the first in the word's high byte.
void PutAtaText(std::vector<std::uint8_t>& data, std::size_t word, const std::string& text, std::size_t characters,
                char pad)
{
    for (std::size_t i = 0; i < characters; ++i) {
        const char c = i < text.size() ? text[i] : pad;
        data[2 * word + (i ^ 1)] = static_cast<std::uint8_t>(c);
    }
}

void PutWord(std::vector<std::uint8_t>& data, std::size_t word, std::uint16_t value)
{
    PutLE(data.data(), 2 * word, value, 2);
}

}  // namespace

std::vector<std::uint8_t> AtaIdentifyData(const AtaIdentity& identity)
{
    std::vector<std::uint8_t> data(512, 0);
    PutAtaText(data, 10, identity.serial, 20, identity.pad);
    PutAtaText(data, 23, identity.firmware, 8, identity.pad);
    PutAtaText(data, 27, identity.model, 40, identity.pad);
    PutWord(data, 83, 1u << 10);  // 48-bit addresses
    PutLE(data.data(), 200, identity.sectors, 8);
    PutWord(data, 106, static_cast<std::uint16_t>(0x4000 | (identity.longLogicalSectors ? 0x1000 : 0)));
    if (identity.longLogicalSectors) {
        PutLE(data.data(), 2 * 117, 4096 / 2, 4);  // words per logical sector
    }
    for (std::size_t i = 0; i < 4; ++i) {
        PutWord(data, 108 + i, static_cast<std::uint16_t>(identity.worldWideName >> (48 - 16 * i)));
    }
    PutWord(data, 217, identity.rotationRate);
    return data;
}

std::vector<std::uint8_t> UnitSerialNumberPage(const std::string& serial)
{
    std::vector<std::uint8_t> page = {0x00, 0x80, 0x00, static_cast<std::uint8_t>(serial.size())};
    AppendBytes(page, serial);
    return page;
}

std::vector<std::uint8_t> DeviceIdentificationPage(const std::vector<Designator>& designators)
{
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0x00};
    for (const Designator& d : designators) {
        page.push_back(d.codeSet);
        page.push_back(static_cast<std::uint8_t>(d.association << 4 | d.type));
        page.push_back(0);
        page.push_back(static_cast<std::uint8_t>(d.bytes.size()));
        page.insert(page.end(), d.bytes.begin(), d.bytes.end());
    }
    PutBE(page.data(), 2, page.size() - 4, 2);
    return page;
}

std::vector<std::uint8_t> AtaInformationPage()
{
    std::vector<std::uint8_t> page(572, 0);
    page[1] = 0x89;
    PutBE(page.data(), 2, page.size() - 4, 2);
    return page;
}

std::vector<std::uint8_t> BlockDeviceCharacteristicsPage(std::uint16_t rotationRate)
{
    std::vector<std::uint8_t> page(64, 0);
    page[1] = 0xB1;
    page[3] = 0x3C;
    PutBE(page.data(), 4, rotationRate, 2);
    return page;
}

std::vector<std::uint8_t> RigidDiskGeometryModeData(std::uint16_t rotationRate)
{
    std::vector<std::uint8_t> data(8 + 24, 0);
    PutBE(data.data(), 0, data.size() - 2, 2);  // mode data length
    data[8] = 0x04;
    data[9] = 0x16;
    PutBE(data.data(), 8 + 20, rotationRate, 2);
    return data;
}

std::vector<std::uint8_t> NvmeIdentifyNamespaceData(const NvmeNamespaceData& data)
{
    std::vector<std::uint8_t> page(4096, 0);
    PutLE(page.data(), 0, data.blocks, 8);
    PutLE(page.data(), 8, data.blocks, 8);
    PutLE(page.data(), 16, data.blocks, 8);
    page[25] = data.formatIndex;  // formats beyond the first, as many as the index needs
    page[26] = data.formatIndex & 0x0F;
    page[128 + 4 * (data.formatIndex & 0x0F) + 2] = data.lbaDataSize;
    std::copy(data.eui.begin(), data.eui.end(), page.begin() + 120);
    return page;
}

std::vector<std::uint8_t> AtaLogDirectory(const std::vector<std::uint8_t>& addresses)
{
    std::vector<std::uint8_t> log(512, 0);
    log[0] = 1;  // version
    for (const std::uint8_t address : addresses) {
        log[2 * address] = 1;
    }
    return log;
}

std::vector<std::uint8_t> DeviceStatisticsPage(std::uint8_t number, std::size_t offset, std::uint64_t value,
                                               std::uint8_t flags)
{
    std::vector<std::uint8_t> log(512, 0);
    log[2] = number;
    PutLE(log.data(), offset, value, 7);
    log[offset + 7] = flags;
    return log;
}

std::vector<std::uint8_t> GeneralStatisticsPage(std::uint32_t hours, std::uint8_t flags)
{
    return DeviceStatisticsPage(0x01, 16, hours, flags);
}

std::vector<std::uint8_t> SolidStateStatisticsPage(std::uint8_t used, std::uint8_t flags)
{
    return DeviceStatisticsPage(0x07, 8, used, flags);
}

std::vector<std::uint8_t> NvmeHealthLog(std::uint8_t critical, std::uint16_t kelvin, std::uint8_t used,
                                        std::uint64_t hours)
{
    std::vector<std::uint8_t> log(512, 0);
    log[0] = critical;
    PutLE(log.data(), 1, kelvin, 2);
    log[5] = used;
    PutLE(log.data(), 128, hours, 8);
    return log;
}

}  // namespace Sim
