/*
 * Builds the byte buffers that simulated SATA, SAS and NVMe drives answer with: identify data,
 * inquiry, VPD, mode and log pages, SMART data and health logs. Some functions take loose values;
 * the Described functions derive their answer from one DriveFacts, so a drive reports the same
 * serial, hours and temperature by whichever route it is asked. Realistic has to run before them
 * where zero facts should be filled in, since they write the facts as they stand. Lengths that
 * depend on the content, and checksums, are written after it. An empty vector from a Described
 * function means that the drive has no such page.
 */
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
        // The exclusive or swaps each pair: "AB" at word 10 puts 'A' at byte 21 and 'B' at byte
        // 20. The character count must be even, or the last one would land one byte past the
        // field. Longer text is cut, shorter text is filled up with `pad`.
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
    // Bit 14 marks the word as valid. Bit 12 says that a logical sector is longer than 256 words,
    // which sends a reader to word 117 for the size.
    PutWord(data, 106, static_cast<std::uint16_t>(0x4000 | (identity.longLogicalSectors ? 0x1000 : 0)));
    if (identity.longLogicalSectors) {
        PutLE(data.data(), 2 * 117, 4096 / 2, 4);  // words per logical sector
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // The most significant word goes first although each word is little-endian:
        // 0x5000C0F000000010 gives the words 0x5000, 0xC0F0, 0x0000 and 0x0010.
        PutWord(data, 108 + i, static_cast<std::uint16_t>(identity.worldWideName >> (48 - 16 * i)));
    }
    PutWord(data, 217, identity.rotationRate);
    return data;
}

std::vector<std::uint8_t> UnitSerialNumberPage(const std::string& serial)
{
    // The length is kept in one byte, so the serial may have at most 255 characters.
    std::vector<std::uint8_t> page = {0x00, 0x80, 0x00, static_cast<std::uint8_t>(serial.size())};
    AppendBytes(page, serial);
    return page;
}

std::vector<std::uint8_t> DeviceIdentificationPage(const std::vector<Designator>& designators)
{
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0x00};
    for (const Designator& d : designators) {
        page.push_back(static_cast<std::uint8_t>(d.protocol << 4 | d.codeSet));
        // Bit 7 is the PIV flag, the association starts at bit 4 and the type has the low four
        // bits. A SCSI reader heeds the protocol in the byte before only when PIV is set.
        page.push_back(static_cast<std::uint8_t>((d.piv ? 0x80 : 0) | d.association << 4 | d.type));
        page.push_back(0);
        page.push_back(static_cast<std::uint8_t>(d.bytes.size()));
        page.insert(page.end(), d.bytes.begin(), d.bytes.end());
    }
    // The length is known only after the last designator and leaves out the 4-byte header: a
    // single 8-byte name makes 16 bytes in all and a length of 12.
    PutBE(page.data(), 2, page.size() - 4, 2);
    return page;
}

std::vector<std::uint8_t> AtaInformationPage()
{
    // 60 bytes of header and signature fields, then room for the 512 bytes of identify data that
    // DescribedVpdPage copies to offset 60.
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
    // The length leaves out its own two bytes: 32 - 2 = 30. Likewise 0x16 below is 22, the 24-byte
    // page without its code and length bytes.
    PutBE(data.data(), 0, data.size() - 2, 2);  // mode data length
    data[8] = 0x04;
    data[9] = 0x16;
    PutBE(data.data(), 8 + 20, rotationRate, 2);
    return data;
}

std::vector<std::uint8_t> NvmeIdentifyNamespaceData(const NvmeNamespaceData& data)
{
    std::vector<std::uint8_t> page(4096, 0);
    // Size, capacity and use get the same count, so the namespace reads as fully allocated.
    PutLE(page.data(), 0, data.blocks, 8);
    PutLE(page.data(), 8, data.blocks, 8);
    PutLE(page.data(), 16, data.blocks, 8);
    page[25] = data.formatIndex;  // formats beyond the first, as many as the index needs
    page[26] = data.formatIndex & 0x0F;
    // Each format entry has 4 bytes from offset 128, and its third is the block size as a power of
    // two: index 1 with size 12 sets byte 134 and means 4096-byte blocks. The index should be 0 to
    // 15, the range of the four bits kept in byte 26.
    page[128 + 4 * (data.formatIndex & 0x0F) + 2] = data.lbaDataSize;
    std::copy(data.nguid.begin(), data.nguid.end(), page.begin() + 104);
    std::copy(data.eui.begin(), data.eui.end(), page.begin() + 120);
    return page;
}

namespace {

// A 32-bit FNV-1a digest of a text: the same serial always gives the same identifier.
std::uint32_t Digest(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast matters: a plain char may be signed, and a byte from 0x80 up would then spread
        // its sign over the upper bits. The product is meant to wrap at 32 bits.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

}  // namespace

std::array<std::uint8_t, 8> NvmeNamespaceEui(const std::string& controllerSerial, std::uint32_t namespaceId)
{
    std::array<std::uint8_t, 8> eui{};
    std::vector<std::uint8_t> bytes(8, 0);
    PutBE(bytes.data(), 0, SIM_VENDOR_OUI, 3);
    // The low 24 bits of the digest tell controllers apart and the low 16 bits of the id tell
    // their namespaces apart, so on one controller ids 1 and 65537 give the same EUI.
    PutBE(bytes.data(), 3, Digest(controllerSerial) & 0xFFFFFFu, 3);
    PutBE(bytes.data(), 6, namespaceId & 0xFFFFu, 2);
    std::copy(bytes.begin(), bytes.end(), eui.begin());
    return eui;
}

std::array<std::uint8_t, 16> NvmeNamespaceGuid(const std::string& controllerSerial, std::uint32_t namespaceId)
{
    std::array<std::uint8_t, 16> guid{};
    const std::array<std::uint8_t, 8> eui = NvmeNamespaceEui(controllerSerial, namespaceId);
    std::copy(eui.begin(), eui.end(), guid.begin());
    std::vector<std::uint8_t> extension(8, 0);
    // The whole id goes into this digest, as "S1/2" for serial S1 and namespace 2, so ids that
    // share an EUI still hash different texts.
    PutBE(extension.data(), 0, Digest(controllerSerial + "/" + std::to_string(namespaceId)), 4);
    PutBE(extension.data(), 4, 0x4E534944u, 4);  // "NSID"
    std::copy(extension.begin(), extension.end(), guid.begin() + 8);
    return guid;
}

std::vector<std::uint8_t> NvmeIdentifyControllerData(const NvmeControllerFacts& facts, const std::string& serial,
                                                     const std::string& model, const std::string& firmware,
                                                     std::uint32_t namespaces)
{
    std::vector<std::uint8_t> page(4096, 0);
    PutLE(page.data(), 0, facts.vendor, 2);
    PutLE(page.data(), 2, facts.vendor, 2);
    PutText(page, 4, serial, 20);
    PutText(page, 24, model, 40);
    PutText(page, 64, firmware, 8);
    page[72] = facts.recommendedBurst;
    PutLE(page.data(), 73, facts.oui, 3);
    PutLE(page.data(), 78, facts.controllerId, 2);
    PutLE(page.data(), 80, facts.version, 4);
    PutLE(page.data(), 256, facts.adminCommands, 2);
    // NVMe counts the limits at 258, 259, 262 and 263 from zero, so a fact of 0 stands for one.
    page[258] = facts.abortLimit;
    page[259] = facts.eventLimit;
    page[260] = facts.firmwareUpdates;
    page[261] = facts.logPageAttributes;
    page[262] = facts.errorEntries;
    page[263] = facts.powerStates;
    PutLE(page.data(), 266, facts.warningKelvin, 2);
    PutLE(page.data(), 268, facts.criticalKelvin, 2);
    // The low four bits give the required entry size and the high four the largest, both as powers
    // of two, so 2^6 and 2^4 are the only sizes on offer.
    page[512] = 0x66;  // submission queue entries: 64 bytes
    page[513] = 0x44;  // completion queue entries: 16 bytes
    PutLE(page.data(), 516, namespaces, 4);
    PutLE(page.data(), 520, facts.nvmCommands, 2);
    const std::string qualifiedName = "nqn.2026-01.sim.dravsim:nvme:" + serial;  // NUL-padded
    // The name's field is 256 bytes; copying at most 255 leaves a zero at its end however long the
    // serial is.
    std::copy_n(qualifiedName.begin(), std::min<std::size_t>(qualifiedName.size(), 255), page.begin() + 768);
    // Power state 0: 25.00 W (centiwatts), entry and exit latencies in microseconds.
    PutLE(page.data(), 2048, 2500, 2);
    PutLE(page.data(), 2048 + 4, 5, 4);
    PutLE(page.data(), 2048 + 8, 5, 4);
    return page;
}

std::vector<std::uint8_t> AtaLogDirectory(const std::vector<std::uint8_t>& addresses)
{
    std::vector<std::uint8_t> log(512, 0);
    log[0] = 1;  // version
    for (const std::uint8_t address : addresses) {
        // Each address has a 16-bit page count at twice its number, so address 0x04 uses bytes 8
        // and 9. A log listed here gets one page; for a longer one the count is raised afterwards,
        // as DescribedAtaLog does.
        log[2 * address] = 1;
    }
    return log;
}

std::vector<std::uint8_t> DeviceStatisticsPage(std::uint8_t number, std::size_t offset, std::uint64_t value,
                                               std::uint8_t flags)
{
    std::vector<std::uint8_t> log(512, 0);
    log[2] = number;
    // A statistic takes eight bytes, seven of value and one of flags, so `offset` must leave eight
    // bytes within the 512, and from 8 up it stays clear of the page header.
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

std::vector<std::uint8_t> NvmeHealthLog(const NvmeHealth& health)
{
    std::vector<std::uint8_t> log = NvmeHealthLog(health.critical, health.kelvin, health.used, health.hours);
    log[3] = health.availableSpare;
    log[4] = health.spareThreshold;
    // The NVMe counters from byte 32 on are 16 bytes wide. Only the lower eight are written; the
    // zeroed rest completes the little-endian value.
    PutLE(log.data(), 32, health.dataUnitsRead, 8);
    PutLE(log.data(), 48, health.dataUnitsWritten, 8);
    PutLE(log.data(), 64, health.hostReads, 8);
    PutLE(log.data(), 80, health.hostWrites, 8);
    PutLE(log.data(), 96, health.busyMinutes, 8);
    PutLE(log.data(), 112, health.powerCycles, 8);
    PutLE(log.data(), 144, health.unsafeShutdowns, 8);
    PutLE(log.data(), 160, health.mediaErrors, 8);
    PutLE(log.data(), 176, health.errorEntries, 8);
    PutLE(log.data(), 200, health.kelvin, 2);  // temperature sensor 1
    return log;
}

// Zero means "not set", so a counter meant to be zero is replaced as well. The order counts: host
// reads and writes are derived from the data units filled just before them. For 1000 hours this
// gives 1,200,000 units read, 48,000,000 host reads, 3000 busy minutes and 14 power cycles.
void Realistic(NvmeHealth& health)
{
    if (health.dataUnitsRead == 0) {
        health.dataUnitsRead = health.hours * 1200;
    }
    if (health.dataUnitsWritten == 0) {
        health.dataUnitsWritten = health.hours * 800;
    }
    if (health.hostReads == 0) {
        health.hostReads = health.dataUnitsRead * 40;
    }
    if (health.hostWrites == 0) {
        health.hostWrites = health.dataUnitsWritten * 30;
    }
    if (health.busyMinutes == 0) {
        health.busyMinutes = health.hours * 3;
    }
    if (health.powerCycles == 0) {
        health.powerCycles = 12 + health.hours / 500;
    }
    if (health.unsafeShutdowns == 0) {
        health.unsafeShutdowns = 3;
    }
}

// --- A drive's description -------------------------------------------------------

namespace {

// One log parameter: code, control byte, then the value big-endian (in
// the last eight bytes of a wider parameter, whose other bytes stay zero).
void PutLogParameter(std::vector<std::uint8_t>& page, std::uint16_t code, std::uint64_t value, std::size_t width,
                     std::uint8_t control = 0x02)
{
    const std::size_t at = page.size();
    // Growing the vector may move its buffer, so the resize comes before data() is taken. It also
    // zeroes the bytes that the value does not reach.
    page.resize(at + 4 + width, 0);
    PutBE(page.data(), at, code, 2);
    page[at + 2] = control;
    page[at + 3] = static_cast<std::uint8_t>(width);
    const std::size_t valueWidth = std::min<std::size_t>(width, 8);
    // Right-aligns the value: with width 16 it takes bytes 12 to 19 of the parameter, its 4-byte
    // header included; with width 2 it takes bytes 4 and 5.
    PutBE(page.data(), at + 4 + width - valueWidth, value, valueWidth);
}

std::vector<std::uint8_t> LogPageHeader(std::uint8_t code)
{
    return {code, 0x00, 0x00, 0x00};
}

std::vector<std::uint8_t> Finished(std::vector<std::uint8_t> page)
{
    // Has to run after the last parameter is in, since the length comes from the page's size.
    // LogPageHeader leaves both length bytes zero until then.
    PutBE(page.data(), 2, page.size() - 4, 2);
    return page;
}

// The log pages a drive keeps, in order.
std::vector<std::uint8_t> LogPageCodes(const DriveFacts& facts)
{
    // Page 0x00 sends this list as it is, and DescribedLogPage turns down codes outside it. A new
    // page therefore needs an entry here, in ascending order, as well as a case there.
    std::vector<std::uint8_t> codes = {0x00, 0x02, 0x03, 0x05, 0x06, 0x0D, 0x0E, 0x10};
    if (facts.ssd) {
        codes.push_back(0x11);
    }
    codes.push_back(0x15);
    codes.push_back(0x2F);
    if (facts.workloadLog) {
        codes.push_back(0x36);
    }
    return codes;
}

// The maker's workload log, the same on both transports (big-endian
// fields): power-on hours at 18, the rating at 21, endurance used in
// hundredths of a percent at 26, the log-full mark at 28 (FFFFh: full),
// blocks read at 36 and written at 44.
std::vector<std::uint8_t> WorkloadLog(const DriveFacts& facts, std::uint8_t code, std::size_t size)
{
    std::vector<std::uint8_t> log(size, 0);
    log[0] = code;
    // Only the SCSI page carries a length in its header; the ATA log, code 0xB6, leaves those
    // bytes zero.
    if (code == 0x36) {
        PutBE(log.data(), 2, size - 4, 2);
    }
    // The field has 16 bits, so the hours stop at 65535 instead of wrapping.
    PutBE(log.data(), 18, std::min<std::uint32_t>(facts.powerOnHours, 0xFFFF), 2);
    PutBE(log.data(), 21, facts.workloadRating, 2);
    PutBE(log.data(), 26, std::uint32_t{facts.percentUsed} * 100, 2);
    PutBE(log.data(), 36, facts.blocksRead, 8);
    PutBE(log.data(), 44, facts.blocksWritten, 8);
    return log;
}

// The error counter page of reads (03h), writes (02h) or verifies (05h).
std::vector<std::uint8_t> ErrorCounterPage(std::uint8_t code, std::uint32_t corrected, std::uint32_t uncorrected,
                                           std::uint64_t blocks, std::uint32_t blockLength)
{
    std::vector<std::uint8_t> page = LogPageHeader(code);
    PutLogParameter(page, 0x0000, corrected, 4);          // corrected without substantial delay
    PutLogParameter(page, 0x0001, 0, 4);                  // corrected with possible delays
    PutLogParameter(page, 0x0002, corrected / 4, 4);      // total rewrites or rereads
    PutLogParameter(page, 0x0003, corrected, 4);          // total errors corrected
    PutLogParameter(page, 0x0004, corrected, 4);          // times the correction algorithm ran
    // The product is formed in 64 bits and gets an 8-byte parameter: 10,000,000 blocks of 512
    // bytes are 5,120,000,000 bytes, more than four bytes can hold.
    PutLogParameter(page, 0x0005, blocks * blockLength, 8);  // bytes processed
    PutLogParameter(page, 0x0006, uncorrected, 4);        // total uncorrected errors
    return Finished(std::move(page));
}

// One mode page whole, page code first.
std::vector<std::uint8_t> ModePage(std::uint8_t code, std::size_t length)
{
    std::vector<std::uint8_t> page(2 + length, 0);
    // The bare code with its upper flag bits clear; DescribedModeData compares this byte directly
    // with the page asked for.
    page[0] = code;
    page[1] = static_cast<std::uint8_t>(length);
    return page;
}

std::vector<std::vector<std::uint8_t>> ModePages(const DriveFacts& facts)
{
    std::vector<std::vector<std::uint8_t>> pages;
    std::vector<std::uint8_t> recovery = ModePage(0x01, 10);  // read-write error recovery
    recovery[2] = 0xC0;                                        // AWRE, ARRE
    recovery[3] = 24;                                          // read retry count
    recovery[8] = 24;                                          // write retry count
    pages.push_back(recovery);
    std::vector<std::uint8_t> geometry = ModePage(0x04, 22);  // rigid disk geometry
    PutBE(geometry.data(), 20, facts.rotationRate, 2);
    pages.push_back(geometry);
    std::vector<std::uint8_t> caching = ModePage(0x08, 18);
    caching[2] = facts.sata ? 0x04 : 0x00;  // WCE: a SATA drive caches writes, a SAS drive behind RAID not
    PutBE(caching.data(), 4, 0xFFFF, 2);    // disable pre-fetch transfer length
    PutBE(caching.data(), 8, 0xFFFF, 2);    // maximum pre-fetch
    PutBE(caching.data(), 10, 0xFFFF, 2);   // maximum pre-fetch ceiling
    caching[13] = 0x20;                     // number of cache segments
    pages.push_back(caching);
    std::vector<std::uint8_t> control = ModePage(0x0A, 10);
    control[2] = 0x02;   // GLTSD
    control[3] = 0x10;   // queue algorithm modifier: unrestricted reordering
    PutBE(control.data(), 10, 600, 2);  // extended self-test completion time, seconds
    pages.push_back(control);
    std::vector<std::uint8_t> exceptions = ModePage(0x1C, 10);  // informational exceptions control
    exceptions[2] = 0x00;  // exceptions enabled
    exceptions[3] = 0x06;  // MRIE: report on request
    pages.push_back(exceptions);
    return pages;
}

void PutStatistic(std::vector<std::uint8_t>& log, std::size_t offset, std::uint64_t value)
{
    PutLE(log.data(), offset, value, 7);
    log[offset + 7] = 0xC0;  // supported, valid
}

std::vector<std::uint8_t> StatisticsPage(std::uint8_t number)
{
    std::vector<std::uint8_t> log(512, 0);
    log[0] = 1;  // revision
    log[2] = number;
    return log;
}

}  // namespace

// Changes only facts that are zero, so values set by the caller win and a second call leaves
// filled facts alone. The temperature comes before the maximum, which is derived from it. An SSD
// with seed 9 and 10000 hours gets 32 degrees, a maximum of 41, 32 start-stop cycles and 204
// corrected reads.
void Realistic(DriveFacts& facts, unsigned seed)
{
    const std::uint64_t hours = facts.powerOnHours;
    if (facts.temperature == 0) {
        facts.temperature = static_cast<std::uint8_t>((facts.ssd ? 30 : 33) + seed % 7);
    }
    if (facts.maximumTemperature == 0) {
        facts.maximumTemperature = static_cast<std::uint8_t>(facts.temperature + 9);
    }
    if (facts.temperatureTrip == 0) {
        facts.temperatureTrip = facts.ssd ? 70 : 65;
    }
    if (facts.startStopCycles == 0) {
        facts.startStopCycles = static_cast<std::uint32_t>(12 + hours / 500);
    }
    if (facts.blocksRead == 0) {
        // `hours` is 64 bits wide because the product passes 32 bits from 1100 hours on. The seed
        // term sets drives of equal age apart.
        facts.blocksRead = hours * 3906250u + seed * 4096u;  // about 2 GB an hour
    }
    if (facts.blocksWritten == 0) {
        facts.blocksWritten = hours * 1953125u + seed * 2048u;  // about 1 GB an hour
    }
    if (facts.readCorrected == 0) {
        facts.readCorrected = static_cast<std::uint32_t>(hours / 50 + seed % 5);
    }
    if (facts.writeCorrected == 0) {
        facts.writeCorrected = static_cast<std::uint32_t>(hours / 400);
    }
    if (facts.worldWideName == 0) {
        // Widened before the shift, a 32-bit seed reaches at most 36 bits, the nine zero digits of
        // the constant. Different seeds thus give different names, and the prefix is never
        // touched.
        facts.worldWideName = 0x5000C0F000000000ull | (std::uint64_t{seed} << 4);
    }
    if (facts.workloadLog && facts.workloadRating == 0) {
        facts.workloadRating = facts.ssd ? 3650 : 550;
    }
}

std::string InquiryRevision(const DriveFacts& facts)
{
    std::string firmware = facts.firmware;
    if (!facts.sata) {
        return firmware.substr(0, 4);
    }
    // Inquiry data has room for four characters, ATA firmware has eight. "ABCD1234" gives "1234"
    // on a SATA drive and "ABCD" on a SAS drive; a SATA "AB12" has a blank second half and gives
    // "AB12". The padding also keeps substr(4, 4) in range for short text.
    firmware.resize(8, ' ');
    const std::string last = firmware.substr(4, 4);
    return last == "    " ? firmware.substr(0, 4) : last;
}

std::vector<std::uint8_t> StandardInquiryData(const DriveFacts& facts)
{
    std::vector<std::uint8_t> data(96, 0);
    data[0] = 0x00;  // direct access block device
    data[2] = facts.sata ? 0x05 : 0x06;
    data[3] = 0x12;  // HISUP, response data format 2
    // The additional length counts the bytes after this one: 96 - 5 = 91.
    data[4] = static_cast<std::uint8_t>(data.size() - 5);
    data[6] = facts.sata ? 0x00 : 0x10;  // MULTIP on a dual-port SAS drive
    data[7] = 0x02;                      // CMDQUE
    PutText(data, 8, facts.vendor, 8);
    PutText(data, 16, facts.model, 16);
    PutText(data, 32, InquiryRevision(facts), 4);
    return data;
}

std::vector<std::uint8_t> DescribedVpdPage(const DriveFacts& facts, std::uint8_t page)
{
    switch (page) {
    case 0x00: {
        std::vector<std::uint8_t> list = {0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x83};
        if (facts.sata) {
            list.push_back(0x89);
        }
        list.push_back(0xB1);
        // Set after the optional code is in: 5 codes for a SATA drive, 4 for a SAS drive. The list
        // has to name the same pages as the cases below.
        list[3] = static_cast<std::uint8_t>(list.size() - 4);
        return list;
    }
    case 0x80:
        return UnitSerialNumberPage(facts.serial);
    case 0x83: {
        // The logical unit's name; a SATA drive without one is named by its
        // translating layer's T10 vendor identification ("ATA", its model
        // and its serial number). Then the port it answers on.
        std::vector<Designator> designators;
        if (facts.worldWideName != 0) {
            std::vector<std::uint8_t> naa(8, 0);
            PutBE(naa.data(), 0, facts.worldWideName, 8);
            designators.push_back({1, 3, 0, naa});
        } else if (facts.sata) {
            // 8 bytes of vendor, 40 of model and 20 of serial make 68. The designator is marked as
            // ASCII text (2) of the T10 vendor type (1), where the name above is binary (1) of the
            // NAA type (3).
            std::vector<std::uint8_t> vendor(68, ' ');
            PutText(vendor, 0, "ATA", 8);
            PutText(vendor, 8, facts.model, 40);
            PutText(vendor, 48, facts.serial, 20);
            designators.push_back({2, 1, 0, vendor});
        }
        if (facts.portAddress != 0) {
            std::vector<std::uint8_t> port(8, 0);
            PutBE(port.data(), 0, facts.portAddress, 8);
            // Association 1 names the target port and not the logical unit. Protocol 6 is SAS, and
            // the flag after it sets PIV so that the protocol counts.
            designators.push_back({1, 3, 1, port, 6, true});
        }
        return DeviceIdentificationPage(designators);
    }
    case 0x89:
        if (!facts.sata) {
            return {};
        } else {
            std::vector<std::uint8_t> info = AtaInformationPage();
            PutText(info, 8, "ATA", 8);
            PutText(info, 16, "SIM SATL", 16);
            PutText(info, 32, "1.00", 4);
            info[36] = 0x34;  // device signature: register host to device FIS
            info[56] = 0xEC;  // the IDENTIFY DEVICE command
            // The same function builds the plain identify data, so this copy agrees with it,
            // checksum included. From offset 60 its 512 bytes fill the page exactly to its end.
            const std::vector<std::uint8_t> identify = DescribedIdentifyData(facts);
            std::copy(identify.begin(), identify.end(), info.begin() + 60);
            return info;
        }
    case 0xB1:
        return BlockDeviceCharacteristicsPage(facts.rotationRate);
    default:
        return {};
    }
}

std::vector<std::uint8_t> DescribedModeData(const DriveFacts& facts, std::uint8_t page, bool blockDescriptor)
{
    std::vector<std::uint8_t> data(8, 0);
    data[3] = 0x10;  // DPOFUA
    if (blockDescriptor) {
        data.resize(16, 0);
        data[7] = 8;
        // The descriptor has 32 bits for the block count. A larger drive shows 0xFFFFFFFF, which
        // tells a reader to get the capacity by another command.
        PutBE(data.data(), 8, std::min<std::uint64_t>(facts.blocks, 0xFFFFFFFFu), 4);
        PutBE(data.data(), 13, facts.blockLength, 3);
    }
    bool found = false;
    for (const std::vector<std::uint8_t>& mode : ModePages(facts)) {
        // 0x3F asks for all pages, which then follow one another in the order ModePages gives.
        if (page == 0x3F || mode[0] == page) {
            data.insert(data.end(), mode.begin(), mode.end());
            found = true;
        }
    }
    if (!found) {
        return {};
    }
    // Written once the pages are in, without its own two bytes: the caching page with a block
    // descriptor makes 8 + 8 + 20 = 36 bytes and a length of 34.
    PutBE(data.data(), 0, data.size() - 2, 2);
    return data;
}

std::vector<std::uint8_t> DescribedLogPage(const DriveFacts& facts, std::uint8_t page)
{
    const std::vector<std::uint8_t> codes = LogPageCodes(facts);
    // The conditions on drive kind sit in LogPageCodes alone: page 0x11 of a drive that is not an
    // SSD is turned down here, so its case below needs no check.
    if (std::find(codes.begin(), codes.end(), page) == codes.end()) {
        return {};
    }
    std::vector<std::uint8_t> log = LogPageHeader(page);
    switch (page) {
    case 0x00:
        log.insert(log.end(), codes.begin(), codes.end());
        break;
    case 0x02:
        return ErrorCounterPage(page, facts.writeCorrected, facts.writeUncorrected, facts.blocksWritten,
                                facts.blockLength);
    case 0x03:
        return ErrorCounterPage(page, facts.readCorrected, facts.readUncorrected, facts.blocksRead, facts.blockLength);
    case 0x05:
        // Verifies are taken as one block for every 64 read, without errors.
        return ErrorCounterPage(page, 0, 0, facts.blocksRead / 64, facts.blockLength);
    case 0x06:
        PutLogParameter(log, 0x0000, facts.nonMediumErrors, 4);
        break;
    case 0x0D:
        PutLogParameter(log, 0x0000, facts.temperature, 2, 0x03);
        PutLogParameter(log, 0x0001, facts.temperatureTrip, 2, 0x03);
        break;
    case 0x0E: {
        std::vector<std::uint8_t> date = {'2', '0', '2', '3', '1', '4'};  // year and week of manufacture
        PutLogParameter(log, 0x0001, 0, 6, 0x01);
        // PutLogParameter has just added six zero bytes at the end, and the text replaces them.
        // The place is counted from the end, so this must come before the next parameter is added.
        std::copy(date.begin(), date.end(), log.end() - 6);
        PutLogParameter(log, 0x0003, 50000, 4, 0x03);  // specified cycle count over its lifetime
        PutLogParameter(log, 0x0004, facts.startStopCycles, 4, 0x03);
        PutLogParameter(log, 0x0005, 600000, 4, 0x03);  // specified load-unload count
        PutLogParameter(log, 0x0006, facts.startStopCycles * 4u, 4, 0x03);
        break;
    }
    case 0x10:
        // Twenty results, the most recent first: a short self-test passed at
        // the last full hour, the others never run.
        for (std::uint16_t code = 1; code <= 20; ++code) {
            std::vector<std::uint8_t> result(16, 0);
            if (code == 1) {
                result[0] = 0x20;  // background short self-test, completed without error
                result[1] = 1;
                PutBE(result.data(), 2, std::min<std::uint32_t>(facts.powerOnHours, 0xFFFF), 2);
                PutBE(result.data(), 4, 0xFFFFFFFFFFFFFFFFull, 8);  // no failure address
            }
            PutLogParameter(log, code, 0, 16, 0x03);
            std::copy(result.begin(), result.end(), log.end() - 16);
        }
        break;
    case 0x11:
        PutLogParameter(log, 0x0001, facts.percentUsed, 4, 0x03);
        break;
    case 0x15: {
        std::vector<std::uint8_t> status(12, 0);
        // The product is formed in 64 bits before it is stored: 10000 hours are 600,000 minutes.
        // At one scan per 168 hours the same drive shows 59 scans.
        PutBE(status.data(), 0, std::uint64_t{facts.powerOnHours} * 60, 4);  // accumulated power-on minutes
        status[5] = 0x00;  // no scan active
        PutBE(status.data(), 6, facts.powerOnHours / 168, 2);  // scans performed, weekly
        PutBE(status.data(), 10, facts.powerOnHours / 168, 2);
        PutLogParameter(log, 0x0000, 0, 12, 0x03);
        std::copy(status.begin(), status.end(), log.end() - 12);
        break;
    }
    case 0x2F: {
        PutLogParameter(log, 0x0000, 0, 4, 0x03);
        log[log.size() - 2] = facts.temperature;      // ASC 0, ASCQ 0: no exception; the most recent temperature
        log[log.size() - 1] = facts.maximumTemperature;
        PutLogParameter(log, 0x0004, facts.startStopCycles, 4, 0x03);  // the maker's: power cycles
        break;
    }
    case 0x36:
        // WorkloadLog writes its own length, 256 for these 260 bytes, so the page skips Finished.
        return WorkloadLog(facts, 0x36, 260);
    default:
        return {};
    }
    return Finished(std::move(log));
}

std::vector<std::uint8_t> DescribedIdentifyData(const DriveFacts& facts)
{
    AtaIdentity identity;
    identity.model = facts.model;
    identity.serial = facts.serial;
    identity.firmware = facts.firmware;
    identity.worldWideName = facts.worldWideName;
    identity.sectors = facts.blocks;
    identity.rotationRate = facts.rotationRate;
    // Gives the base layout; the words below add to it or replace it. Word 83 is written in both
    // places and the later value stands, so that one has to carry the 48-bit flag, bit 10, again.
    std::vector<std::uint8_t> data = AtaIdentifyData(identity);
    PutWord(data, 0, 0x0040);                  // fixed device
    PutWord(data, 47, 0x8010);                 // 16 sectors per DRQ block
    PutWord(data, 49, 0x0F00);                 // LBA, DMA, IORDY
    // Words 60 and 61 hold the 28-bit sector count, low word first. Larger drives stop at
    // 0x0FFFFFFF, and the full count is in the words from 100 on.
    PutWord(data, 60, static_cast<std::uint16_t>(std::min<std::uint64_t>(facts.blocks, 0x0FFFFFFF)));
    PutWord(data, 61, static_cast<std::uint16_t>(std::min<std::uint64_t>(facts.blocks, 0x0FFFFFFF) >> 16));
    PutWord(data, 75, 31);                     // queue depth 32
    PutWord(data, 76, 0x070E);                 // SATA 6.0, 3.0 and 1.5 Gb/s, NCQ
    PutWord(data, 80, 0x07F0);                 // ACS-3 and earlier
    PutWord(data, 82, 0x746B);                 // SMART, security, write cache, look-ahead ...
    PutWord(data, 83, 0x7D09 | (1u << 10));    // 48-bit addresses
    // SMART error logging and self-test, general purpose logging, WWN (a
    // drive without a world wide name: the same but WWN)
    const std::uint16_t named = facts.worldWideName != 0 ? 0x0100 : 0;
    PutWord(data, 84, static_cast<std::uint16_t>(0x6063 | named));
    PutWord(data, 85, 0x7469);                 // SMART enabled, write cache enabled ...
    PutWord(data, 86, 0xBC01 | (1u << 10));
    PutWord(data, 87, static_cast<std::uint16_t>(0x6063 | named));
    PutWord(data, 88, 0x407F);                 // ultra DMA 6 selected
    PutWord(data, 119, 0x415E);
    PutWord(data, 120, 0x415C);
    PutWord(data, 222, 0x107F);                // serial ATA transport
    PutWord(data, 255, 0);
    // Integrity word: signature A5h, then the checksum of the 511 bytes before.
    data[510] = 0xA5;
    std::uint8_t sum = 0;
    for (std::size_t index = 0; index < 511; ++index) {
        sum = static_cast<std::uint8_t>(sum + data[index]);
    }
    // Makes all 512 bytes add up to 0 modulo 256: a sum of 0x3C gives 0xC4. It must stay the last
    // write, since a later change to the data would break the checksum.
    data[511] = static_cast<std::uint8_t>(-sum);
    return data;
}

std::vector<std::uint8_t> DescribedAtaLog(const DriveFacts& facts, std::uint8_t address, std::uint16_t page)
{
    if (address == 0x00 && page == 0) {
        std::vector<std::uint8_t> directory = AtaLogDirectory(facts.workloadLog ? std::vector<std::uint8_t>{0x04, 0xB6}
                                                                                 : std::vector<std::uint8_t>{0x04});
        // AtaLogDirectory entered one page for this log. The count has to reach the highest page
        // number, 7, so numbers in between that have no page, such as 2, come back empty.
        directory[2 * 0x04] = 8;  // device statistics: pages 0 to 7
        return directory;
    }
    if (address == 0xB6 && page == 0 && facts.workloadLog) {
        return WorkloadLog(facts, 0xB6, 512);
    }
    // Log 0xB6 of a drive without the workload log ends here too, as do pages of the directory
    // after the first.
    if (address != 0x04) {
        return {};
    }
    switch (page) {
    case 0x00: {
        std::vector<std::uint8_t> list = StatisticsPage(0x00);
        const std::vector<std::uint8_t> pages =
            facts.ssd ? std::vector<std::uint8_t>{0x00, 0x01, 0x05, 0x07} : std::vector<std::uint8_t>{0x00, 0x01, 0x05};
        list[8] = static_cast<std::uint8_t>(pages.size());
        std::copy(pages.begin(), pages.end(), list.begin() + 9);
        return list;
    }
    case 0x01: {
        std::vector<std::uint8_t> log = StatisticsPage(0x01);
        PutStatistic(log, 8, facts.startStopCycles);   // lifetime power-on resets
        PutStatistic(log, 16, facts.powerOnHours);
        PutStatistic(log, 24, facts.blocksWritten);     // logical sectors written
        // Commands are derived at 16 blocks each, so 1600 blocks written show as 100 commands.
        PutStatistic(log, 32, facts.blocksWritten / 16);  // write commands
        PutStatistic(log, 40, facts.blocksRead);        // logical sectors read
        PutStatistic(log, 48, facts.blocksRead / 16);   // read commands
        return log;
    }
    case 0x05: {
        std::vector<std::uint8_t> log = StatisticsPage(0x05);
        PutStatistic(log, 8, facts.temperature);          // current
        PutStatistic(log, 16, facts.temperature);         // average short term
        PutStatistic(log, 24, facts.temperature);         // average long term
        PutStatistic(log, 32, facts.maximumTemperature);  // highest
        PutStatistic(log, 40, 18);                        // lowest
        PutStatistic(log, 88, facts.temperatureTrip);     // specified maximum operating temperature
        PutStatistic(log, 104, 0);                        // specified minimum operating temperature
        return log;
    }
    case 0x07:
        if (!facts.ssd) {
            return {};
        } else {
            std::vector<std::uint8_t> log = StatisticsPage(0x07);
            PutStatistic(log, 8, facts.percentUsed);
            return log;
        }
    default:
        return {};
    }
}

std::vector<std::uint8_t> DescribedSmartData(const DriveFacts& facts)
{
    std::vector<std::uint8_t> data(512, 0);
    PutLE(data.data(), 0, 0x0010, 2);  // revision
    struct Attribute {
        std::uint8_t id;
        std::uint16_t flags;
        std::uint8_t value;
        std::uint64_t raw;
    };
    // The temperature's normalized value is 100 less the degrees, so a warmer drive scores lower:
    // 35 degrees give 65, with 35 as the raw value. It holds for temperatures up to 100.
    const Attribute attributes[] = {
        {0x01, 0x000F, 100, facts.readUncorrected},           // raw read error rate
        {0x05, 0x0033, 100, facts.grownDefects},              // reallocated sectors
        {0x09, 0x0032, 99, facts.powerOnHours},               // power-on hours
        {0x0C, 0x0032, 99, facts.startStopCycles},            // power cycles
        {0xC2, 0x0022, static_cast<std::uint8_t>(100 - facts.temperature), facts.temperature},  // temperature
        {0xC5, 0x0012, 100, 0},                               // pending sectors
    };
    std::size_t at = 2;
    for (const Attribute& attribute : attributes) {
        data[at] = attribute.id;
        PutLE(data.data(), at + 1, attribute.flags, 2);
        data[at + 3] = attribute.value;
        data[at + 4] = attribute.value;  // worst
        PutLE(data.data(), at + 5, attribute.raw, 6);
        // An entry has 12 bytes: id, two of flags, value, worst, six of raw value and one left
        // zero. The table runs from byte 2 to byte 361, room for 30 entries.
        at += 12;
    }
    data[362] = 0x82;  // off-line data collection completed
    data[367] = 0x7B;  // off-line, self-test and error logging capabilities
    PutLE(data.data(), 368, 0x0003, 2);
    data[370] = 0x01;  // error logging supported
    data[372] = 2;     // short self-test: 2 minutes
    data[373] = 60;    // extended self-test: 60 minutes
    std::uint8_t sum = 0;
    for (std::size_t index = 0; index < 511; ++index) {
        sum = static_cast<std::uint8_t>(sum + data[index]);
    }
    // The same rule as in the identify data: the sector adds up to 0 modulo 256, so fields must be
    // set before the sum is taken.
    data[511] = static_cast<std::uint8_t>(-sum);
    return data;
}

}  // namespace Sim
