#include "sim/machines/SimulatedMachine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "sim/controllers/ControllerConsole.h"
#include "sim/controllers/DescribedServer.h"
#include "sim/drivers/Bytes.h"
#include "sim/machines/DiskNames.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/Enclosure.h"
#include "sim/targets/NvmeController.h"
#include "sim/targets/SasDrive.h"

namespace Sim {

namespace {

using Json = nlohmann::json;

// The power-on hours of a drive whose description gives none: two and a
// half years in service.
constexpr std::uint16_t DEFAULT_HOURS = 21900;

// A description that names something the loader does not know.
struct Unknown {
    std::string what;
};

std::uint64_t number(const Json& value)
{
    if (value.is_number_unsigned() || value.is_number_integer()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::size_t used = 0;
        try {
            const std::uint64_t parsed = std::stoull(text, &used, 0);
            if (used == text.size()) {
                return parsed;
            }
        } catch (const std::exception&) {
        }
    }
    throw Unknown{"not a number: " + value.dump()};
}

std::uint64_t numberOr(const Json& object, const char* key, std::uint64_t otherwise)
{
    return object.contains(key) ? number(object.at(key)) : otherwise;
}

// A text field: its bytes as written, or "bytes:" and hexadecimal digits.
std::string text(const Json& object, const char* key, const std::string& otherwise = "")
{
    if (!object.contains(key)) {
        return otherwise;
    }
    const std::string value = object.at(key).get<std::string>();
    const std::string prefix = "bytes:";
    if (value.compare(0, prefix.size(), prefix) != 0) {
        return value;
    }
    std::string bytes;
    for (std::size_t at = prefix.size(); at + 1 < value.size(); at += 2) {
        bytes.push_back(static_cast<char>(std::stoul(value.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}

// An answer's bytes written over its image: { "offset": [bytes...] },
// offsets in decimal or hexadecimal text.
BytePatches patches(const Json& object, const char* key)
{
    BytePatches written;
    if (object.contains(key)) {
        for (const auto& [offset, bytes] : object.at(key).items()) {
            std::vector<std::uint8_t> values;
            for (const Json& value : bytes) {
                values.push_back(static_cast<std::uint8_t>(number(value)));
            }
            written.emplace_back(static_cast<std::size_t>(number(Json(offset))), values);
        }
    }
    return written;
}

DriveNumbers numbers(const Json& object, const char* key)
{
    DriveNumbers list;
    if (object.contains(key)) {
        for (const Json& value : object.at(key)) {
            list.push_back(static_cast<std::uint16_t>(number(value)));
        }
    }
    return list;
}

void checkKeys(const Json& object, std::initializer_list<const char*> known, const char* where)
{
    if (!object.is_object()) {
        throw Unknown{std::string(where) + " is not an object"};
    }
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* key : known) {
            found = found || item.key() == key;
        }
        if (!found) {
            throw Unknown{std::string("unknown field \"") + item.key() + "\" in " + where};
        }
    }
}

// A host adapter's revision: [major, minor, build, release].
std::array<std::uint16_t, 4> revision(const Json& object, const char* key)
{
    std::array<std::uint16_t, 4> parts{};
    const DriveNumbers given = numbers(object, key);
    if (given.size() > parts.size()) {
        throw Unknown{std::string("a revision of more than four parts: ") + key};
    }
    std::copy(given.begin(), given.end(), parts.begin());
    return parts;
}

// A disk behind a host adapter: its block device and what it is. Hours,
// temperature and wear default to those of a healthy drive; "workload"
// ({}, or {"rating": TB a year}) gives it the maker's workload log;
// "lacks" names the commands it does not know, by operation code ("0x5A":
// MODE SENSE (10)). Each disk has a world wide name of its own (a SAS
// disk's logical unit name, a SATA disk's identify words 108-111, which its
// translating layer reports) unless "worldWideName" is false: a SATA disk
// that has none, as cheap ones do; a number there is the name it has.
DriveFacts hostDiskFacts(const Json& item, HostDiskDescription& disk, unsigned seed)
{
    checkKeys(item,
              {"block", "target", "sata", "vendor", "model", "serial", "firmware", "blocks", "ssd", "wear",
               "temperature", "lacks", "workload", "worldWideName", "hidden"},
              "a disk");
    disk.block = text(item, "block");
    if (item.value("hidden", false) == !disk.block.empty()) {
        throw Unknown{"a disk has a block device unless hidden: " + disk.block};
    }
    disk.target = static_cast<unsigned>(numberOr(item, "target", 0));
    disk.sectors = numberOr(item, "blocks", disk.sectors);
    DriveFacts facts;
    facts.sata = item.value("sata", false);
    facts.ssd = item.value("ssd", false);
    disk.vendor = text(item, "vendor", facts.sata ? "ATA" : "DRAVSIM");
    disk.model = text(item, "model");
    facts.vendor = disk.vendor;
    facts.model = disk.model;
    facts.serial = text(item, "serial");
    facts.firmware = text(item, "firmware", "0001");
    facts.blocks = disk.sectors;
    facts.rotationRate = facts.ssd ? 1 : (facts.sata ? 7200 : 10000);
    facts.powerOnHours = 21900;
    if (item.contains("wear")) {
        // A SATA disk's device statistics: power-on hours and percentage used.
        const Json& wear = item.at("wear");
        checkKeys(wear, {"percentUsed", "powerOnHours"}, "a disk's wear");
        if (!facts.sata) {
            throw Unknown{"wear logs of a SAS disk"};
        }
        facts.powerOnHours = static_cast<std::uint32_t>(numberOr(wear, "powerOnHours", facts.powerOnHours));
        facts.percentUsed = static_cast<std::uint8_t>(numberOr(wear, "percentUsed", 0));
    }
    facts.temperature = static_cast<std::uint8_t>(numberOr(item, "temperature", 0));
    if (item.contains("workload")) {
        const Json& workload = item.at("workload");
        checkKeys(workload, {"rating"}, "a disk's workload log");
        facts.workloadLog = true;
        facts.workloadRating = static_cast<std::uint16_t>(numberOr(workload, "rating", 0));
    }
    for (const std::uint16_t code : numbers(item, "lacks")) {
        facts.lacks.push_back(static_cast<std::uint8_t>(code));
    }
    Realistic(facts, seed);
    const Json name = item.value("worldWideName", Json(true));
    if (!name.is_boolean()) {
        facts.worldWideName = number(name);
        if (facts.worldWideName == 0) {
            throw Unknown{"a disk's world wide name of zero: false says it has none"};
        }
    } else if (!name.get<bool>()) {
        if (!facts.sata) {
            throw Unknown{"a SAS disk without a world wide name"};
        }
        facts.worldWideName = 0;
    }
    return facts;
}

// Fault tolerance mode and the drives it spends on it.
void putRaid(LogicalDriveDescription& drive, const std::string& raid)
{
    if (raid == "0") {
        drive.faultToleranceMode = 0;
    } else if (raid == "1") {
        drive.faultToleranceMode = 2;
        drive.drivesForFaultTolerance = static_cast<std::uint16_t>(drive.data.size() / 2);
    } else if (raid == "5") {
        drive.faultToleranceMode = 3;
        drive.drivesForFaultTolerance = 1;
        drive.distributionMode = 2;
    } else {
        throw Unknown{"unknown RAID level " + raid};
    }
}

// A drive's configuration metadata region, 320 blocks of 512 bytes: the
// array signature, the controller's serial number at 4192 (16 characters)
// and the controller events given as [class, subclass, detail], oldest
// first, in the event ring (count at 2020h, first index at 2022h, 44-byte
// big-endian records from 2024h, each dated 2026-12-01 one minute apart).
std::vector<std::uint8_t> metadataImage(const Json& ris)
{
    checkKeys(ris, {"start", "serial", "events"}, "a drive's metadata region");
    std::vector<std::uint8_t> image(320 * 512, 0);
    const std::string signature = "KVSD_RIS";
    std::copy(signature.begin(), signature.end(), image.begin() + 8);
    std::string serial = text(ris, "serial");
    serial.resize(16, ' ');
    std::copy(serial.begin(), serial.end(), image.begin() + 4192);
    const Json events = ris.value("events", Json::array());
    PutBE(image.data(), 0x2020, events.size(), 2);
    std::size_t at = 0x2024;
    for (std::size_t index = 0; index < events.size(); ++index, at += 44) {
        const Json& event = events.at(index);
        PutBE(image.data(), at, static_cast<std::uint64_t>(number(event.at(0))), 2);
        PutBE(image.data(), at + 2, static_cast<std::uint64_t>(number(event.at(1))), 2);
        PutBE(image.data(), at + 4, static_cast<std::uint64_t>(number(event.at(2))), 2);
        PutBE(image.data(), at + 28, (2026u << 16) | (12u << 8) | 1u, 4);
        PutBE(image.data(), at + 32, 36000 + 60 * index, 4);
    }
    return image;
}

// The workload log page (36h, 260 bytes, big-endian fields) and the
// supported-pages list naming it.
void answerWorkload(SasDrive& drive, const Json& workload)
{
    checkKeys(workload, {"hours", "rating", "used", "read", "written"}, "a drive's workload log");
    drive.SetLogPage(0x00, {0x00, 0x00, 0x00, 0x02, 0x00, 0x36});
    std::vector<std::uint8_t> page(260, 0);
    page[0] = 0x36;
    PutBE(page.data(), 18, static_cast<std::uint64_t>(numberOr(workload, "hours", 0)), 2);
    PutBE(page.data(), 21, static_cast<std::uint64_t>(numberOr(workload, "rating", 0)), 2);
    PutBE(page.data(), 26, static_cast<std::uint64_t>(numberOr(workload, "used", 0)), 2);
    PutBE(page.data(), 36, static_cast<std::uint64_t>(numberOr(workload, "read", 0)), 8);
    PutBE(page.data(), 44, static_cast<std::uint64_t>(numberOr(workload, "written", 0)), 8);
    drive.SetLogPage(0x36, page);
}

std::vector<std::uint8_t> errorLogImage(unsigned drive, std::uint32_t logged);

DriveAnswers driveAnswers(const Json& drive)
{
    checkKeys(drive, {"number", "model", "serial", "firmware", "blocks", "port", "box", "bay", "nonDisk", "pathPresent",
                      "pathFailed", "metadata", "workload", "pages", "interface", "ssd", "wear", "refuses", "errorsLogged",
                      "extendedData"},
              "a drive");
    DriveAnswers answers;
    answers.number = static_cast<std::uint16_t>(number(drive.at("number")));
    answers.model = text(drive, "model");
    answers.serialNumber = text(drive, "serial");
    answers.firmware = text(drive, "firmware");
    answers.totalBlocks = numberOr(drive, "blocks", 0);
    answers.physicalPort = text(drive, "port");
    answers.physicalBox = static_cast<std::uint8_t>(numberOr(drive, "box", 0));
    answers.physicalBay = static_cast<std::uint8_t>(numberOr(drive, "bay", 0));
    answers.deviceFlags = drive.value("nonDisk", false) ? 0x02 : 0x01;
    answers.pathPresentMap = static_cast<std::uint8_t>(numberOr(drive, "pathPresent", 0));
    answers.pathFailureMap = static_cast<std::uint8_t>(numberOr(drive, "pathFailed", 0));
    if (drive.contains("errorsLogged")) {
        answers.errorLog = errorLogImage(answers.number, static_cast<std::uint32_t>(number(drive.at("errorsLogged"))));
    }
    // The controller's extended data of the drive: its SKU and part
    // number, 13 characters each, zero-padded.
    if (drive.contains("extendedData")) {
        const Json& extended = drive.at("extendedData");
        checkKeys(extended, {"sku", "partNumber"}, "a drive's extended data");
        std::vector<std::uint8_t> data(26, 0);
        for (const auto& [offset, key] : {std::pair{0, "sku"}, std::pair{13, "partNumber"}}) {
            const std::string value = text(extended, key);
            if (value.size() > 13) {
                throw Unknown{std::string("a drive's extended ") + key + " of more than 13 characters: " + value};
            }
            std::copy(value.begin(), value.end(), data.begin() + offset);
        }
        answers.extendedData = data;
    }
    const std::string interface = text(drive, "interface", "sas");
    if (interface != "sas" && interface != "sata") {
        throw Unknown{"a drive's interface: " + interface};
    }
    answers.deviceType = interface == "sata" ? 1 : 2;
    if (drive.value("ssd", false)) {
        answers.rpm = 1;  // no rotation
    }
    // The controller's wear gauge of the drive (identify physical drive).
    if (drive.contains("wear")) {
        const Json& wear = drive.at("wear");
        checkKeys(wear, {"percentUsed", "powerOnHours", "tripped"}, "a drive's wear");
        answers.extraDeviceFlags |= 1u << 10;
        if (wear.value("tripped", false)) {
            answers.extraDeviceFlags |= 1u << 9;
        }
        answers.percentEnduranceUsed =
            static_cast<std::uint16_t>(std::lround(wear.value("percentUsed", 0.0) * 100));
        answers.powerOnHours = static_cast<std::uint16_t>(numberOr(wear, "powerOnHours", 0));
    }
    // A SATA drive's workload log is the maker's ATA log, answered from the
    // drive's description ({}, or {"rating": TB a year}).
    const bool sataWorkload = answers.deviceType == 1 && drive.contains("workload");
    if (sataWorkload) {
        checkKeys(drive.at("workload"), {"rating"}, "a SATA drive's workload log");
        answers.workloadRating = static_cast<std::uint16_t>(numberOr(drive.at("workload"), "rating", 0));
    }
    const bool scsiWorkload = drive.contains("workload") && !sataWorkload;
    // A drive with a metadata region, a workload log page or its own pages
    // answers at its address; with pages, its unit serial number page holds
    // its serial as it stands.
    if (drive.contains("metadata") || scsiWorkload || drive.value("pages", false)) {
        const bool logs = drive.contains("metadata") || scsiWorkload;
        auto target = logs ? std::make_shared<SasDrive>("DRAVSIM", answers.model,
                                                        std::max<std::uint64_t>(answers.totalBlocks, 0x100000))
                           : std::make_shared<SasDrive>("DRAVSIM", answers.model);
        if (drive.contains("metadata")) {
            const Json& ris = drive.at("metadata");
            answers.risStart = static_cast<std::uint64_t>(numberOr(ris, "start", 2048));
            answers.risBlocks = 320;
            target->Put(answers.risStart, metadataImage(ris));
        }
        if (scsiWorkload) {
            answerWorkload(*target, drive.at("workload"));
        }
        if (drive.value("pages", false)) {
            target->SetVpdPage(0x80, UnitSerialNumberPage(answers.serialNumber));
        }
        answers.target = target;
    }
    return answers;
}

void addDrive(DriveConfiguration& drives, const DriveAnswers& answers, bool nonDisk)
{
    drives.present.push_back(answers.number);
    if (nonDisk) {
        drives.nonDisk.push_back(answers.number);
    }
    drives.devices.push_back({answers.number, 0, 0});
    drives.driveAnswers.push_back(answers);
}

// The processor's manufacturing inquiry (READ BUFFER, vendor mode, buffer
// D0h, 164 bytes): one subcomponent record per [type, "revision"], from
// byte 4, eight bytes each (descriptor 10h, type at 2, revision at 4).
std::vector<std::uint8_t> manufacturingInquiry(const Json& versions)
{
    std::vector<std::uint8_t> data(164, 0);
    data[3] = 160;
    std::size_t at = 4;
    for (const Json& version : versions) {
        if (at + 8 > data.size()) {
            throw Unknown{"more subcomponent versions than the manufacturing inquiry holds"};
        }
        data[at] = 0x10;
        data[at + 2] = static_cast<std::uint8_t>(number(version.at(0)));
        const std::string revision = version.at(1).get<std::string>();
        for (std::size_t i = 0; i < 4; ++i) {
            data[at + 4 + i] = static_cast<std::uint8_t>(i < revision.size() ? revision[i] : ' ');
        }
        at += 8;
    }
    return data;
}

// The expander chip revision record of the same buffer (24 bytes):
// descriptor 11h at 12, the revision big-endian at 20.
std::vector<std::uint8_t> chipRevisionRecord(std::uint64_t revision)
{
    std::vector<std::uint8_t> data(24, 0);
    data[12] = 0x11;
    PutBE(data.data(), 20, revision, 4);
    return data;
}

// A SEP or an expander of the physical unit report. "boxIndex" places it in
// the box of that index (none: FFh, below the controller); "versions" or
// "chipRevision" give the processor a SCSI side answering its
// manufacturing inquiry with them (the loader gives every SEP one).
PhysicalUnitDescription unit(const Json& item, const char* where)
{
    checkKeys(item, {"index", "vendor", "product", "serial", "firmware", "box", "port", "boxIndex", "versions",
                     "chipRevision"},
              where);
    PhysicalUnitDescription unit;
    unit.index = static_cast<std::uint16_t>(number(item.at("index")));
    unit.vendor = text(item, "vendor");
    unit.product = text(item, "product");
    unit.serialNumber = text(item, "serial");
    unit.firmware = text(item, "firmware");
    unit.physicalBox = static_cast<std::uint8_t>(numberOr(item, "box", 0));
    unit.physicalPort = text(item, "port");
    unit.boxIndex = static_cast<std::uint8_t>(numberOr(item, "boxIndex", 0xFF));
    if (item.contains("versions") && item.contains("chipRevision")) {
        throw Unknown{std::string(where) + " answers its manufacturing inquiry with versions or a chip revision"};
    }
    if (item.contains("versions") || item.contains("chipRevision")) {
        auto target = std::make_shared<Enclosure>(unit.product);
        target->SetReadBuffer(0x01, 0xD0, item.contains("versions")
                                              ? manufacturingInquiry(item.at("versions"))
                                              : chipRevisionRecord(number(item.at("chipRevision"))));
        unit.target = target;
    }
    return unit;
}

// The controller's sensor records (78h): each a location code, its
// current and highest readings and the word that lets the reading reach
// the controller's own temperature attribute.
std::vector<SensorRecord> sensors(const Json& list)
{
    std::vector<SensorRecord> records;
    for (const Json& item : list) {
        checkKeys(item, {"location", "current", "maximum", "legacy"}, "a sensor");
        SensorRecord record;
        record.location = static_cast<std::uint8_t>(number(item.at("location")));
        record.current = static_cast<std::uint32_t>(numberOr(item, "current", 0));
        record.maximum = static_cast<std::uint32_t>(numberOr(item, "maximum", 0));
        record.legacyWord = static_cast<std::uint16_t>(numberOr(item, "legacy", 0));
        records.push_back(record);
    }
    return records;
}

// An enclosure behind a CSMI adapter: an expander on the adapter's phy
// `phy`, its phys leading to "emptyBays" bays without a drive and then, its
// virtual phy, to the enclosure's processor (SEP), which answers its
// INQUIRY and its unit serial number page (80h, the enclosure's serial
// number). Returns the adapter's phy.
AdapterPhy enclosureBehind(SasAdapterNode& adapter, const Json& item, unsigned adapterNumber, std::uint8_t phy)
{
    checkKeys(item, {"product", "serial", "firmware", "emptyBays"}, "an enclosure");
    const auto number = static_cast<std::uint8_t>(adapterNumber);
    const SasAddress expander{0x50, 0x0C, 0x0F, 0, 0x01, number, 0, static_cast<std::uint8_t>(phy + 1)};
    const SasAddress sep{0x50, 0x0C, 0x0F, 0, 0x02, number, 0, static_cast<std::uint8_t>(phy + 1)};
    // Its first phys lead to bays without a drive, its last one to the SEP.
    Expander described;
    described.phys.resize(static_cast<std::size_t>(numberOr(item, "emptyBays", 0)));
    ExpanderPhy toSep;
    toSep.attachedDeviceType = 1;
    toSep.attached = sep;
    toSep.virtualPhy = true;
    described.phys.push_back(toSep);
    adapter.AddExpander(expander, described);
    auto target = std::make_shared<Enclosure>(text(item, "product"), text(item, "firmware"));
    const std::string serial = text(item, "serial");
    std::vector<std::uint8_t> page = {0x0D, 0x80, 0x00, static_cast<std::uint8_t>(serial.size())};
    page.insert(page.end(), serial.begin(), serial.end());
    target->SetVpdPage(0x80, page);
    adapter.Targets().Add(sep, target);
    return {phy, CSMI_EDGE_EXPANDER, CSMI_SMP, expander};
}

std::string numbered(const char* stem, unsigned controller, unsigned index)
{
    std::ostringstream name;
    name << stem << controller << "-" << index;
    return name.str();
}

// The controller answers the feature-pages command with these pages (its
// identify data then say so, with valid flag words).
void featurePages(ArrayControllerDescription& description, const Json& list)
{
    std::vector<FeaturePage> pages;
    for (const Json& item : list) {
        checkKeys(item, {"page", "subpage", "body", "length"}, "a feature page");
        FeaturePage page;
        page.page = static_cast<std::uint8_t>(number(item.at("page")));
        page.subpage = static_cast<std::uint8_t>(numberOr(item, "subpage", 1));
        for (std::uint16_t byte : numbers(item, "body")) {
            page.body.push_back(static_cast<std::uint8_t>(byte));
        }
        if (item.contains("length")) {
            page.reportedLength = static_cast<std::uint16_t>(number(item.at("length")));
        }
        pages.push_back(page);
    }
    description.evenMoreFlagsValid = true;
    description.fixedStructureLength = std::max<std::uint32_t>(description.fixedStructureLength, 300);
    description.senseFeaturePages = true;
    description.featurePages = FeaturePagesImage(pages);
}

// What the controller answers to the board power and power mode reads.
void power(ArrayControllerDescription& description, const Json& item)
{
    checkKeys(item, {"boardPower", "operational", "configured", "warnings", "thresholds", "default"}, "power");
    description.information.totalBoardPower = static_cast<std::uint32_t>(numberOr(item, "boardPower", 0));
    std::vector<std::uint8_t>& mode = description.diagnostics.powerMode;
    mode.assign(17, 0);
    PutLE(mode.data(), 0, numberOr(item, "operational", 0), 4);
    PutLE(mode.data(), 4, numberOr(item, "configured", 0), 4);
    PutLE(mode.data(), 8, numberOr(item, "warnings", 0), 4);
    PutLE(mode.data(), 12, numberOr(item, "thresholds", 0), 4);
    description.diagnostics.defaultPowerMode = static_cast<std::uint8_t>(numberOr(item, "default", 0));
}

// Answers by sub-command or selector, each as byte patches:
// { "3": { "offset": [bytes] } }.
std::map<std::uint32_t, BytePatches> answersByKey(const Json& item, const char* key)
{
    std::map<std::uint32_t, BytePatches> answers;
    const Json listed = item.value(key, Json::object());
    for (const auto& entry : listed.items()) {
        answers[static_cast<std::uint32_t>(std::stoul(entry.key()))] = patches(listed, entry.key().c_str());
    }
    return answers;
}

// What the controller reports of its encryption and managed self-encrypting
// drives: identify byte 126 ("features"), the status word ("status"), the
// managed-SED mode byte ("managedSedMode"), and the 1Eh answers by sub-page
// ("answers") and E8h answers by sub-command ("managedSedAnswers"), each as
// byte patches {"offset": [bytes]}.
void encryption(ArrayControllerDescription& description, const Json& item)
{
    checkKeys(item, {"features", "status", "managedSedMode", "answers", "managedSedAnswers"}, "encryption");
    ControllerInformation& info = description.information;
    info.encryptionFeatures = static_cast<std::uint8_t>(numberOr(item, "features", 0));
    description.diagnostics.encryptionStatus = static_cast<std::uint32_t>(numberOr(item, "status", 0));
    info.managedSedModeStatus = static_cast<std::uint8_t>(numberOr(item, "managedSedMode", 0));
    info.encryptionAnswers = answersByKey(item, "answers");
    info.managedSedAnswers = answersByKey(item, "managedSedAnswers");
}

// A serial-attached drive's error log (A6h, 1536 bytes, little-endian): 64
// slots of 20 bytes from byte 8, `logged` errors logged in all (the log
// wraps after 64). Each entry is a medium error of a READ(10) at a block
// that differs per drive and entry.
std::vector<std::uint8_t> errorLogImage(unsigned drive, std::uint32_t logged)
{
    constexpr std::size_t SLOTS = 64;
    constexpr std::size_t ENTRY = 20;
    std::vector<std::uint8_t> image(1536, 0);
    image[0] = ENTRY;
    PutLE(image.data(), 1, SLOTS, 2);
    image[3] = static_cast<std::uint8_t>(logged % SLOTS);
    PutLE(image.data(), 4, logged, 4);
    for (std::size_t slot = 0; slot < std::min<std::size_t>(logged, SLOTS); ++slot) {
        const std::size_t at = 8 + ENTRY * slot;
        image[at] = 1;             // error type
        image[at + 1] = 0x28;      // READ(10)
        image[at + 2] = 0x02;      // CHECK CONDITION
        image[at + 4] = 0x03;      // MEDIUM ERROR
        image[at + 6] = 0x11;      // unrecovered read error
        image[at + 7] = 1;         // the block is valid
        PutLE(image.data(), at + 8, 0x100000u + drive * 4096u + static_cast<std::uint32_t>(slot) * 8u, 4);
        PutLE(image.data(), at + 12, 36000u + static_cast<std::uint32_t>(slot) * 600u, 4);
    }
    PutLE(image.data(), 1288, 36000u + static_cast<std::uint32_t>(SLOTS) * 600u, 4);
    return image;
}

// The generated part of a large controller. "metadata" (a drive's metadata
// region) and "workload" (a drive's workload log), when given, are carried by
// every drive alike. "errorLogs" gives the drives error logs: every
// "fullEvery"-th drive (from the first) a full one that has wrapped
// ("fullLogged" errors logged), each other drive (its index mod 4) entries.
void generate(DriveConfiguration& drives, const Json& generatedPart, unsigned controller)
{
    checkKeys(generatedPart, {"drives", "boxes", "logicalDrives", "metadata", "workload", "errorLogs"}, "generate");
    const unsigned driveCount = static_cast<unsigned>(numberOr(generatedPart, "drives", 0));
    const unsigned boxCount = static_cast<unsigned>(numberOr(generatedPart, "boxes", 1));
    const unsigned logicalCount = static_cast<unsigned>(numberOr(generatedPart, "logicalDrives", 0));
    if (boxCount == 0 || logicalCount * 2 > driveCount) {
        throw Unknown{"generate: needs at least one box and two drives per logical drive"};
    }
    const unsigned perBox = (driveCount + boxCount - 1) / boxCount;
    const std::vector<std::uint8_t> image =
        generatedPart.contains("metadata") ? metadataImage(generatedPart.at("metadata")) : std::vector<std::uint8_t>();
    // Only the blocks holding something are stored (the rest read as
    // zeros), once for every drive, so the simulated disks stay small.
    std::vector<std::pair<std::size_t, ScsiDisk::SharedBlock>> imageBlocks;
    {
        const std::vector<ScsiDisk::SharedBlock> blocks = ScsiDisk::SharedBlocks(image);
        for (std::size_t block = 0; block < blocks.size(); ++block) {
            if (std::any_of(blocks[block]->begin(), blocks[block]->end(), [](std::uint8_t byte) { return byte != 0; })) {
                imageBlocks.emplace_back(block, blocks[block]);
            }
        }
    }
    for (unsigned box = 0; box < boxCount; ++box) {
        BoxDescription description;
        description.parameter = box;
        description.bays = static_cast<std::uint8_t>(perBox);
        description.physicalBox = static_cast<std::uint8_t>(box + 1);
        description.vendor = "DRAVSIM ";
        description.product = "SIM JBOD 30     ";
        description.serialNumber = numbered("BOX", controller, box);
        drives.boxes.push_back(description);
    }
    for (unsigned index = 0; index < driveCount; ++index) {
        DriveAnswers answers;
        answers.number = static_cast<std::uint16_t>(index);
        answers.model = "DRAVSIM SD1200";
        answers.serialNumber = numbered("SD", controller, index);
        answers.firmware = "D100";
        answers.totalBlocks = 2344225968u;
        answers.physicalBox = static_cast<std::uint8_t>(index / perBox + 1);
        answers.physicalBay = static_cast<std::uint8_t>(index % perBox + 1);
        answers.physicalPort = "1E";
        if (generatedPart.contains("errorLogs")) {
            const Json& logs = generatedPart.at("errorLogs");
            checkKeys(logs, {"fullEvery", "fullLogged"}, "generated error logs");
            const auto every = static_cast<unsigned>(std::max<std::uint64_t>(numberOr(logs, "fullEvery", 1), 1));
            const auto full = static_cast<std::uint32_t>(numberOr(logs, "fullLogged", 150));
            answers.errorLog = errorLogImage(index, index % every == 0 ? full : index % 4);
        }
        if (generatedPart.contains("metadata") || generatedPart.contains("workload")) {
            auto target = std::make_shared<SasDrive>("DRAVSIM", answers.model, answers.totalBlocks);
            if (generatedPart.contains("metadata")) {
                answers.risStart = static_cast<std::uint64_t>(numberOr(generatedPart.at("metadata"), "start", 2048));
                answers.risBlocks = static_cast<std::uint32_t>(image.size() / 512);
                for (const auto& [block, bytes] : imageBlocks) {
                    target->PutShared(answers.risStart + block, bytes);
                }
            }
            if (generatedPart.contains("workload")) {
                answerWorkload(*target, generatedPart.at("workload"));
            }
            answers.target = target;
        }
        DriveUse use{DEFAULT_HOURS, 0, 0};
        if (generatedPart.contains("workload")) {
            const Json& workload = generatedPart.at("workload");
            use = {static_cast<std::uint16_t>(numberOr(workload, "hours", DEFAULT_HOURS)), numberOr(workload, "read", 0),
                   numberOr(workload, "written", 0)};
        }
        CompleteDrive(answers, controller, use);
        addDrive(drives, answers, false);
        drives.boxes[index / perBox].installed.push_back(answers.number);
    }
    for (unsigned index = 0; index < logicalCount; ++index) {
        LogicalDriveDescription drive;
        drive.number = static_cast<std::uint16_t>(index);
        drive.data = {static_cast<std::uint16_t>(2 * index), static_cast<std::uint16_t>(2 * index + 1)};
        drive.blocksPerDrive = 2000000000u;
        putRaid(drive, "1");
        drives.logicalDrives.push_back(drive);
    }
}

// The controller's serial number: its own, else the one its drives'
// configuration metadata carry, else one made from its slot.
std::string controllerSerial(const Json& item)
{
    if (item.contains("serial")) {
        return text(item, "serial");
    }
    for (const Json& drive : item.value("drives", Json::array())) {
        if (drive.contains("metadata") && drive.at("metadata").contains("serial")) {
            return text(drive.at("metadata"), "serial");
        }
    }
    const Json generated = item.value("generate", Json::object());
    if (generated.contains("metadata") && generated.at("metadata").contains("serial")) {
        return text(generated.at("metadata"), "serial");
    }
    std::ostringstream serial;
    serial << "PSKVA0" << numberOr(item, "slot", 0) << "C" << text(item, "pci", "0000:03:00.0").substr(5, 2);
    return serial.str();
}

// What the description leaves unsaid: the controller's identity and
// inquiry pages, and its backplane discovery protocol sets (two connectors,
// auto-detected, the current set having found SGPIO over SMP on the first,
// nothing on the second) unless the description gives sets.
void completeController(ArrayControllerDescription& description, const Json& item)
{
    CompleteControllerIdentity(description, controllerSerial(item));
    auto& sets = description.diagnostics.backplaneSets;
    if (sets.empty()) {
        sets[0] = {{0, {2, 6, 0, 2, 4, 1, 0, 0, 0, 8, 4, 1}}};
        sets[1] = {{0, {2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
        sets[3] = {{0, {2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    }
}

// The console lines a controller prints when it starts, then its drives found.
Json startupConsole(const ArrayControllerDescription& description)
{
    const ControllerInformation& info = description.information;
    Json lines = Json::array();
    lines.push_back("Firmware " + info.runningFirmware + " build " + std::to_string(info.firmwareBuildNumber) + " (" +
                    info.compileTimeStamp + ")\n");
    lines.push_back("Controller serial number " + info.serialNumber + "\n");
    lines.push_back("PCIe link up: Gen" + std::to_string(info.pcieGeneration) + " x" + std::to_string(info.pcieWidth) +
                    "\n");
    lines.push_back("Discovery complete: " + std::to_string(description.drives.driveAnswers.size()) + " drives, " +
                    std::to_string(description.drives.logicalDrives.size()) + " logical drives\n");
    return lines;
}

ScsiReply faultReply(const std::string& kind, std::size_t size)
{
    if (kind == "busy") {
        ScsiReply reply;
        reply.status = SCSI_STATUS_BUSY;
        return reply;
    }
    if (kind == "unitAttention") {
        return CheckCondition(FixedSense(0x06, 0x29, 0x00));
    }
    if (kind == "notReady") {
        return CheckCondition(FixedSense(0x02, 0x04, 0x01));
    }
    if (kind == "flashError") {
        // What a controller answers a command it refuses in the middle of a
        // firmware update: command status 00FFh, ILLEGAL REQUEST, 2Ch.
        ScsiReply reply = CheckCondition(FixedSense(0x05, 0x2C, 0x00));
        reply.commandStatus = 0x00FF;
        return reply;
    }
    if (kind == "short") {
        ScsiReply reply;
        reply.data.assign(std::min<std::size_t>(size, 12), 0x5A);
        return reply;
    }
    if (kind == "garbage") {
        ScsiReply reply;
        reply.data = GarbageBytes(size);
        return reply;
    }
    throw Unknown{"unknown fault " + kind};
}

}  // namespace

SimulatedMachine::SimulatedMachine() = default;

std::unique_ptr<SimulatedMachine> SimulatedMachine::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    return FromText(contents.str(), error);
}

std::unique_ptr<SimulatedMachine> SimulatedMachine::FromText(const std::string& text, std::string& error)
{
    std::unique_ptr<SimulatedMachine> machine(new SimulatedMachine());
    if (!machine->Build(text, error)) {
        return nullptr;
    }
    return machine;
}

bool SimulatedMachine::Build(const std::string& contents, std::string& error)
{
    try {
        const Json root = Json::parse(contents);
        checkKeys(root, {"comment", "controllers", "hostAdapters", "nvme"}, "the machine");
        // The controllers' logical drives take the block device names the
        // host adapters' disks leave.
        std::vector<std::string> hostBlocks;
        for (const Json& adapter : root.value("hostAdapters", Json::array())) {
            for (const Json& disk : adapter.value("disks", Json::array())) {
                if (!disk.value("hidden", false)) {
                    hostBlocks.push_back(text(disk, "block"));
                }
            }
        }
        m_arrayControllers.AvoidBlockNames(hostBlocks);
        // Every disk's world wide name is its own.
        DiskNames names;
        const auto named = [&names](const auto& name, const std::string& disk) {
            const std::string duplicate = names.Add(name, disk);
            if (!duplicate.empty()) {
                throw Unknown{duplicate};
            }
        };
        unsigned index = 0;
        for (const Json& item : root.value("controllers", Json::array())) {
            checkKeys(item,
                      {"comment", "pci", "device", "subsystemDevice", "slot", "firmware", "vendorId", "productId",
                       "maxPhysicalUnits", "maxLogicalUnits", "drives", "logicalDrives", "boxes", "seps", "expanders",
                       "tapes", "generate", "failed", "nodeGone", "faults", "physicalLunsFault", "stopsAnswering",
                       "console", "hbaFirmwareRevision", "hbaOptionRomRevision", "debugLogs", "featurePages", "power",
                       "cacheStatus", "parameters", "maintenance", "eraseProgress", "encryption", "outOfBand", "backplane",
                       "firmwareActivation", "identify", "serial", "sensors"},
                      "a controller");
            ArrayControllerDescription description;
            description.pciAddress = text(item, "pci", "0000:03:00.0");
            description.device = static_cast<std::uint16_t>(numberOr(item, "device", 0x0A02));
            description.subsystemDevice = static_cast<std::uint16_t>(numberOr(item, "subsystemDevice", 0x1101));
            description.pciSlot = static_cast<std::uint8_t>(numberOr(item, "slot", 0));
            description.maxPhysicalUnits = static_cast<std::uint16_t>(numberOr(item, "maxPhysicalUnits", 128));
            description.maxLogicalUnits = static_cast<std::uint16_t>(numberOr(item, "maxLogicalUnits", 64));
            description.information.runningFirmware = text(item, "firmware", "1.50");
            description.information.flashFirmware = description.information.runningFirmware;
            description.information.vendorId = text(item, "vendorId");
            description.information.productId = text(item, "productId");
            description.information.identifyBytes = patches(item, "identify");
            description.information.cacheStatusBytes = patches(item, "cacheStatus");
            description.information.parameterBytes = patches(item, "parameters");
            description.diagnostics.maintenanceBytes = patches(item, "maintenance");
            description.diagnostics.eraseProgressBytes = patches(item, "eraseProgress");
            description.diagnostics.backplaneSets = answersByKey(item, "backplane");
            description.diagnostics.firmwareActivation = answersByKey(item, "firmwareActivation");
            const Json outOfBand = item.value("outOfBand", Json::array());
            auto& settings = description.information.outOfBandInterface;
            for (std::size_t i = 0; i < outOfBand.size() && i < settings.size(); ++i) {
                settings[i] = static_cast<std::uint8_t>(number(outOfBand[i]));
            }
            description.information.hbaFirmwareRevision = text(item, "hbaFirmwareRevision");
            description.information.hbaOptionRomRevision = text(item, "hbaOptionRomRevision");
            const Json logs = item.value("debugLogs", Json::object());
            for (const auto& entry : logs.items()) {
                const std::string& type = entry.key();
                const std::string bytes = text(logs, type.c_str());
                description.diagnostics.debugLogs[static_cast<std::uint8_t>(std::stoul(type))] =
                    std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            }

            if (item.contains("featurePages")) {
                featurePages(description, item.at("featurePages"));
            }
            if (item.contains("sensors")) {
                description.sensors = sensors(item.at("sensors"));
            }
            if (item.contains("power")) {
                power(description, item.at("power"));
            }
            if (item.contains("encryption")) {
                encryption(description, item.at("encryption"));
            }

            DriveConfiguration& drives = description.drives;
            drives = DriveConfiguration();
            for (const Json& drive : item.value("drives", Json::array())) {
                DriveAnswers answers = driveAnswers(drive);
                // Its workload log and the controller's structures tell the same hours and blocks.
                const Json workload = drive.value("workload", Json::object());
                CompleteDrive(answers, index,
                              {static_cast<std::uint16_t>(numberOr(workload, "hours", DEFAULT_HOURS)),
                               numberOr(workload, "read", 0), numberOr(workload, "written", 0)});
                // A drive whose controller keeps no monitoring statistics of it.
                for (const Json& refused : drive.value("refuses", Json::array())) {
                    if (refused.get<std::string>() != "statistics") {
                        throw Unknown{"a drive refuses what is not known: " + refused.dump()};
                    }
                    answers.sinceFactory.reset();
                    answers.sinceReset.reset();
                }
                addDrive(drives, answers, drive.value("nonDisk", false));
            }
            for (const Json& logical : item.value("logicalDrives", Json::array())) {
                checkKeys(logical,
                          {"number", "raid", "data", "spares", "assigned", "blocksPerDrive", "status", "blocksLeft",
                           "dataOffset", "replacement", "original"},
                          "a logical drive");
                LogicalDriveDescription drive;
                drive.number = static_cast<std::uint16_t>(number(logical.at("number")));
                drive.data = numbers(logical, "data");
                drive.spares = numbers(logical, "spares");
                if (logical.contains("assigned")) {
                    drive.assigned = static_cast<std::uint16_t>(number(logical.at("assigned")));
                }
                drive.blocksPerDrive = static_cast<std::uint32_t>(numberOr(logical, "blocksPerDrive", 0));
                drive.unitStatus = static_cast<std::uint8_t>(numberOr(logical, "status", 0));
                drive.blocksLeft = static_cast<std::uint32_t>(numberOr(logical, "blocksLeft", 0));
                drive.dataOffset = static_cast<std::uint32_t>(numberOr(logical, "dataOffset", 0));
                drive.replacement = numbers(logical, "replacement");
                // The data drives before a transformation: the original
                // configuration (55h) is readable.
                if (logical.contains("original")) {
                    drive.original = numbers(logical, "original");
                    drive.configurationFlags |= 0x02;
                }
                putRaid(drive, text(logical, "raid", "0"));
                drives.logicalDrives.push_back(drive);
            }
            for (const Json& boxItem : item.value("boxes", Json::array())) {
                checkKeys(boxItem,
                          {"parameter", "bays", "installed", "vendor", "product", "serial", "box", "port",
                           "connectionFlags", "sepNumbers", "sepTypes"},
                          "a box");
                BoxDescription box;
                box.parameter = static_cast<std::uint32_t>(numberOr(boxItem, "parameter", 0));
                box.bays = static_cast<std::uint8_t>(numberOr(boxItem, "bays", 0));
                box.installed = numbers(boxItem, "installed");
                box.vendor = text(boxItem, "vendor");
                box.product = text(boxItem, "product");
                box.serialNumber = text(boxItem, "serial");
                box.physicalBox = static_cast<std::uint8_t>(numberOr(boxItem, "box", 0));
                box.physicalPort = text(boxItem, "port");
                // Its connection flags and the SEPs it lists (count, device
                // numbers, types).
                box.connectionFlags = static_cast<std::uint16_t>(numberOr(boxItem, "connectionFlags", 0));
                box.sepNumbers = numbers(boxItem, "sepNumbers");
                box.sepCount = static_cast<std::uint8_t>(box.sepNumbers.size());
                for (std::uint16_t type : numbers(boxItem, "sepTypes")) {
                    box.sepTypes.push_back(static_cast<std::uint8_t>(type));
                }
                drives.boxes.push_back(box);
            }
            for (const Json& sep : item.value("seps", Json::array())) {
                drives.seps.push_back(unit(sep, "a SEP"));
                // Every processor has a SCSI side, which records what it is
                // sent; without versions or a chip revision it keeps no
                // manufacturing inquiry.
                if (!drives.seps.back().target) {
                    drives.seps.back().target = std::make_shared<Enclosure>(drives.seps.back().product);
                }
            }
            for (const Json& expander : item.value("expanders", Json::array())) {
                drives.expanders.push_back(unit(expander, "an expander"));
            }
            for (const Json& tapeItem : item.value("tapes", Json::array())) {
                checkKeys(tapeItem, {"number", "vendor", "product", "serial", "revision"}, "a tape");
                TapeDescription tape;
                tape.unit.index = static_cast<std::uint16_t>(number(tapeItem.at("number")));
                tape.vendor = text(tapeItem, "vendor");
                tape.product = text(tapeItem, "product");
                tape.revision = text(tapeItem, "revision");
                tape.serialNumber = text(tapeItem, "serial");
                tape.unit.vendor = tape.vendor;
                tape.unit.product = tape.product;
                tape.unit.serialNumber = tape.serialNumber;
                tape.unit.firmware = tape.revision;
                tape.target = TapeTarget(tape);
                drives.tapes.push_back(tape);
            }
            if (item.contains("generate")) {
                generate(drives, item.at("generate"), index);
            }
            completeController(description, item);
            for (const DriveAnswers& drive : drives.driveAnswers) {
                named(drive.wwid, "controller " + description.pciAddress + " drive " + std::to_string(drive.number));
            }

            std::shared_ptr<CissController> controller = m_arrayControllers.Add(description);
            m_controllers.push_back(controller);
            // Its console shows the lines given (by default its start-up
            // lines), then has nothing more to report.
            std::vector<ConsoleEvent> console;
            for (const Json& line : item.value("console", startupConsole(description))) {
                console.push_back(ConsoleText(line.get<std::string>()));
            }
            console.push_back(ConsoleIdle());
            m_consoles.push_back(ControllerConsole::AttachTo(*controller));
            m_consoles.back()->Script(console);
            if (item.value("failed", false)) {
                controller->FailAnswer(IDENTIFY_CONTROLLER_KEY, 0);
            }
            for (const Json& fault : item.value("faults", Json::array())) {
                checkKeys(fault, {"opcode", "parameter", "index", "kind", "size", "times"}, "a fault");
                const BmicKey key{static_cast<std::uint8_t>(number(fault.at("opcode"))),
                                  static_cast<std::uint32_t>(numberOr(fault, "parameter", 0)),
                                  static_cast<std::uint16_t>(numberOr(fault, "index", 0))};
                if (text(fault, "kind") == "nodeGone") {
                    // The node vanishes when the command reaches it.
                    std::weak_ptr<Device> const node = m_arrayControllers.Node(description.pciAddress);
                    controller->SetKeyHook(key, [node] {
                        if (const std::shared_ptr<Device> gone = node.lock()) {
                            gone->Vanish();
                        }
                    });
                    continue;
                }
                controller->FailAnswer(key, static_cast<unsigned>(numberOr(fault, "times", 0)),
                                       faultReply(text(fault, "kind"), numberOr(fault, "size", 512)));
            }
            if (item.contains("physicalLunsFault")) {
                controller->FailPhysicalLuns(faultReply(text(item, "physicalLunsFault"), 512));
            }
            if (item.contains("stopsAnswering")) {
                const Json& stop = item.at("stopsAnswering");
                checkKeys(stop, {"after", "kind", "size"}, "stopsAnswering");
                controller->StopAnsweringAfter(static_cast<unsigned>(number(stop.at("after"))),
                                               faultReply(text(stop, "kind"), numberOr(stop, "size", 512)));
            }
            if (item.value("nodeGone", false)) {
                // The sysfs entry stays; its node no longer leads to a device.
                m_platform.AddDeviceNode(m_arrayControllers.NodePath(description.pciAddress), nullptr);
            }
            ++index;
        }
        unsigned csmiAdapters = 0;
        unsigned hostDisks = 0;
        unsigned hiddenDisks = 0;  // of them, those the host lists not
        for (const Json& item : root.value("hostAdapters", Json::array())) {
            checkKeys(item,
                      {"comment", "pci", "device", "driver", "description", "csmi", "disks", "serial", "firmware",
                       "optionRom", "enclosure"},
                      "a host adapter");
            HostAdapterDescription adapter;
            adapter.pciAddress = text(item, "pci", adapter.pciAddress);
            adapter.device = static_cast<std::uint16_t>(numberOr(item, "device", adapter.device));
            adapter.driver = text(item, "driver", adapter.driver);
            adapter.osDescription = text(item, "description");
            adapter.serialNumber = text(item, "serial");
            adapter.firmware = revision(item, "firmware");
            adapter.optionRom = revision(item, "optionRom");
            const bool csmi = item.value("csmi", false);
            std::shared_ptr<SasAdapterNode> csmiNode;
            std::vector<AdapterPhy> phys;
            if (csmi) {
                csmiNode = m_hostAdapters.AddCsmiAdapter(adapter, csmiAdapters++);
            } else {
                m_hostAdapters.AddScsiAdapter(adapter);
            }
            const std::string host = m_hostAdapters.LastHost();
            for (const Json& diskItem : item.value("disks", Json::array())) {
                HostDiskDescription disk;
                const bool sata = diskItem.value("sata", false);
                // A hidden disk the host lists not (no SCSI device, block
                // device or generic node): its adapter's walk alone finds it.
                const bool hidden = diskItem.value("hidden", false);
                if (hidden && !csmi) {
                    throw Unknown{"a hidden disk behind a host adapter without CSMI"};
                }
                DriveFacts facts = hostDiskFacts(diskItem, disk, hostDisks++);
                const std::string diskName = "host adapter " + adapter.pciAddress + " disk " +
                                             (hidden ? "on phy " + std::to_string(phys.size()) : disk.block);
                named(facts.worldWideName, diskName);
                auto drive = std::make_shared<SasDrive>(disk.vendor, disk.model, disk.sectors);
                if (!sata) {
                    // A SAS drive knows no ATA pass-through.
                    drive->Refuse(0x85);
                    drive->Refuse(0xA1);
                }
                if (csmi) {
                    // Directly attached to the next phy, at an address of its own.
                    const SasAddress address{0x50, 0x0C, 0x0F, 0, 0, static_cast<std::uint8_t>(csmiAdapters),
                                             static_cast<std::uint8_t>(phys.size() >> 8),
                                             static_cast<std::uint8_t>(phys.size() + 1)};
                    const std::uint64_t sas = GetBE(std::vector<std::uint8_t>(address.begin(), address.end()), 0, 8);
                    // It names that port beside its own name (a SATA disk's
                    // translating layer names the address the adapter gave it).
                    facts.portAddress = sas;
                    named(sas, diskName + " (its port)");
                    phys.push_back({static_cast<std::uint8_t>(phys.size()), CSMI_END_DEVICE,
                                    static_cast<std::uint8_t>(sata ? CSMI_SATA : CSMI_SSP), address});
                    drive->Describe(std::move(facts));
                    csmiNode->Targets().Add(address, drive);
                    if (hidden) {
                        ++hiddenDisks;
                        continue;
                    }
                    // The host's driver lists it too: its SCSI device (with
                    // its SAS address), block device and SCSI generic node on
                    // the adapter's host (/dev/sg0 onwards are the
                    // controllers' and their logical drives').
                    disk.generic = "sg" + std::to_string(m_arrayControllers.GenericNodes() + hostDisks - 1 - hiddenDisks);
                    char sasText[19];
                    std::snprintf(sasText, sizeof sasText, "0x%016llx", static_cast<unsigned long long>(sas));
                    disk.sasAddress = sasText;
                    m_devices.push_back(m_hostAdapters.AddDisk(host, disk, drive));
                } else {
                    drive->Describe(std::move(facts));
                    m_devices.push_back(m_hostAdapters.AddDisk(host, disk, drive));
                }
            }
            if (item.contains("enclosure")) {
                if (!csmiNode) {
                    throw Unknown{"an enclosure behind a host adapter without CSMI"};
                }
                phys.push_back(enclosureBehind(*csmiNode, item.at("enclosure"), csmiAdapters,
                                               static_cast<std::uint8_t>(phys.size())));
            }
            if (csmiNode) {
                csmiNode->SetPhys(phys);
                m_devices.push_back(csmiNode);
            }
        }
        for (const Json& item : root.value("nvme", Json::array())) {
            checkKeys(item,
                      {"comment", "pci", "device", "description", "number", "serial", "model", "firmware",
                       "namespaces", "health", "firmwareUpdates"},
                      "an NVMe adapter");
            HostAdapterDescription adapter;
            adapter.pciAddress = text(item, "pci", "0000:06:00.0");
            adapter.device = static_cast<std::uint16_t>(numberOr(item, "device", 0x00b1));
            adapter.classCode = 0x010802;
            adapter.driver = "nvme";
            // Its line in the PCI ID database (none: the product names the
            // vendor alone, as for an id the database lacks).
            adapter.osDescription = text(item, "description");
            // With a health log the controller answers Get Log Page of it.
            std::shared_ptr<NvmeDevice> controller;
            if (item.contains("health")) {
                const Json& health = item.at("health");
                checkKeys(health, {"criticalWarning", "temperature", "percentUsed", "powerOnHours"}, "a health log");
                auto withLog = std::make_shared<NvmeController>(text(item, "serial", "SIMNVME0001"),
                                                                text(item, "model", "SIM NVME CONTROLLER"));
                NvmeHealth log;
                log.critical = static_cast<std::uint8_t>(numberOr(health, "criticalWarning", 0));
                log.kelvin = static_cast<std::uint16_t>(numberOr(health, "temperature", 0));
                log.used = static_cast<std::uint8_t>(numberOr(health, "percentUsed", 0));
                log.hours = numberOr(health, "powerOnHours", 0);
                Realistic(log);
                withLog->SetHealthLog(NvmeHealthLog(log));
                controller = withLog;
            } else {
                controller = std::make_shared<NvmeDevice>(text(item, "serial", "SIMNVME0001"),
                                                          text(item, "model", "SIM NVME CONTROLLER"));
            }
            if (item.contains("firmware")) {
                controller->SetFirmware(text(item, "firmware"));
            }
            // Identify Controller as a controller in service fills it;
            // "firmwareUpdates" gives its firmware update byte (slots).
            NvmeControllerFacts controllerFacts;
            controllerFacts.firmwareUpdates =
                static_cast<std::uint8_t>(numberOr(item, "firmwareUpdates", controllerFacts.firmwareUpdates));
            controller->Describe(controllerFacts);
            const unsigned controllerNumber = static_cast<unsigned>(numberOr(item, "number", 0));
            const std::string serial = text(item, "serial", "SIMNVME0001");
            std::vector<std::pair<std::uint32_t, std::uint64_t>> namespaces;
            for (const Json& space : item.value("namespaces", Json::array())) {
                checkKeys(space, {"id", "blocks"}, "a namespace");
                const auto id = static_cast<std::uint32_t>(number(space.at("id")));
                NvmeNamespaceData data;
                data.blocks = numberOr(space, "blocks", 0x100000);
                // Its unique identifiers, made from the controller's serial number.
                data.eui = NvmeNamespaceEui(serial, id);
                data.nguid = NvmeNamespaceGuid(serial, id);
                named(data.eui, "NVMe adapter " + adapter.pciAddress + " namespace " + std::to_string(id));
                controller->AddNamespace(id, data);
                namespaces.emplace_back(id, data.blocks);
            }
            const std::string folder = m_hostAdapters.AddNvmeAdapter(adapter, controllerNumber, controller);
            for (const auto& [id, blocks] : namespaces) {
                m_hostAdapters.AddNamespaceDisk(
                    folder, "nvme" + std::to_string(controllerNumber) + "n" + std::to_string(id), blocks);
            }
            m_devices.push_back(controller);
        }
    } catch (const Unknown& unknown) {
        error = unknown.what;
        return false;
    } catch (const std::exception& exception) {
        error = exception.what();
        return false;
    }
    return true;
}

}  // namespace Sim
