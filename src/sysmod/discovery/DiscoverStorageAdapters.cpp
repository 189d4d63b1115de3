/*
 * Finds the storage adapters of a Linux machine through sysfs and sorts them into RAID
 * controllers, CSMI adapters, NVMe devices and others, each as a packed property string. The PCI
 * pass reads each function's ids and driver, lets the predicate choose a type, and stages CSMI
 * candidates by PCI address. The CSMI pass then matches the staged entries to control node numbers
 * and moves unmatched ones to the other adapters. The SCSI host pass comes last, because it needs
 * the set of PCI functions already listed. The driver allow-list must be filled before the first
 * pass.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/text/Concat.h"
#include "common/streams/DebugLogger.h"
#include "common/text/Strings.h"
#include "sysmod/csmi/CSMICommandHandler.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/LogMasks.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

// Maps a driver name to its adapter type for the whole process. The passes below only look names
// up in it, so it must be complete before they start.
StorageAdapterDriverList StorageAdapterDriverWhiteList;
StorageAdapterDriverList StorageAdapterDriverBlackList;

// Accepts every adapter as generic, so with this answer the PCI pass takes none of its RAID, CSMI
// or NVMe branches.
bool StorageAdapterDiscoveryPredicate::CanDiscoverStorageAdapter(const DeviceInfoArray&, EnStorageAdapterType& mode)
{
    mode = STORAGE_ADAPTER_GENERIC;
    return true;
}

namespace {

constexpr char CISS_CONTROLLER_ADDRESS[] = "CISS:0000000000000000";
constexpr char CSMI_CONTROL_NODE[] = "/dev/mpt2ctl";
constexpr int CSMI_LAST_DEVICE_NUMBER = 255;
constexpr std::size_t CSMI_PAYLOAD_OFFSET = 20;  // after the ioctl header

void InsertWhiteListRows()
{
    // Rows already present win: a list filled beforehand is used as it stands, and no built-in
    // driver is added to it.
    if (!StorageAdapterDriverWhiteList.empty()) {
        return;
    }
    static const char* const raidDrivers[] = {"tlrix",   "kvsd",    "bexlo",   "bexloc",  "bexlog",   "bexlow",
                                              "tarvik",  "tarvikc", "tarvikg", "tarvikw", "plonix",   "plonixg",
                                              "plonix2", "plonix2g", "vrendal", "qvahcisr"};
    for (const char* driver : raidDrivers) {
        StorageAdapterDriverWhiteList[driver] = STORAGE_ADAPTER_RAID;
    }
    StorageAdapterDriverWhiteList["smartpqi"] = STORAGE_ADAPTER_PQI;
    StorageAdapterDriverWhiteList["nvme"] = STORAGE_ADAPTER_NVME;
    StorageAdapterDriverWhiteList["aacraid"] = STORAGE_ADAPTER_AACRAID;
    StorageAdapterDriverWhiteList["mpt2sas"] = STORAGE_ADAPTER_CSMI;
}

// The allow-list is filled once per process, also when two discoveries
// start together.
void FillWhiteList()
{
    static std::once_flag filled;
    std::call_once(filled, InsertWhiteListRows);
}

std::uint16_t LE16(const std::uint8_t* bytes)
{
    // Bytes 34 12 give 0x1234. Building the value byte by byte makes it independent of host byte
    // order and alignment.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t LE32(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned before its shift; otherwise a top byte of 0x80 or more
    // would be shifted into the sign bit of an int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// "dddd:bb:dd.f": the function names sysfs gives PCI functions.
bool HasPciFunctionForm(const std::string& name)
{
    // The length is tested first, which keeps the three index reads in range. Only length and
    // separators are checked, not that the other characters are hex digits.
    return name.size() == 12 && name[4] == ':' && name[7] == ':' && name[10] == '.';
}

// 0000:0a:00.1 gives 00000A0001.
std::string PciAddress(const std::string& name)
{
    // Cuts at fixed positions, so the name must have passed HasPciFunctionForm. The added 0 makes
    // the function number two digits wide, as in the key that PairCSMIAdaptersNow builds; without
    // it no staged adapter would be found.
    return Common::UpperCase(name.substr(0, 4) + name.substr(5, 2) + name.substr(8, 2) + "0" + name.substr(11, 1));
}

// Keeps the dot and the letter case, unlike PciAddress: 0000:0a:00.1 gives 00000a00.1.
std::string WithoutColons(const std::string& name)
{
    std::string text;
    for (const char c : name) {
        if (c != ':') {
            text += c;
        }
    }
    return text;
}

// A line of at least 7 characters beginning "0x" (the line end counts).
bool IsIdLine(const std::string& line)
{
    // Seven characters are the prefix, four digits and the line end, so the substr(2, 4) calls in
    // ReadPciFunction get four full characters.
    return line.size() >= 7 && line.compare(0, 2, "0x") == 0;
}

std::string Revision(const std::uint8_t* numbers, const char* format)
{
    char text[64];
    // The format must take exactly four unsigned numbers. Bytes 01 00 02 00 03 00 04 00 with
    // "%u.%u-%u.%u" give 1.2-3.4; even four values of 65535 fit the buffer easily.
    std::snprintf(text, sizeof text, format, LE16(numbers), LE16(numbers + 2), LE16(numbers + 4), LE16(numbers + 6));
    return text;
}

// What ReadPciFunction learned about one PCI function; complete only when it returned true.
struct PciFunction {
    // The canonical path, not the link under /sys/bus/pci/devices. It serves as base id and as the
    // member of adapterFunctions that the SCSI host pass compares with.
    std::string directory;
    std::string driver;
    std::string idText;  // vendor and device digits as the kernel writes them
};

// Steps 1 to 6 of the PCI pass: false skips the entry.
bool ReadPciFunction(FMItem& entry, PciFunction& function, DeviceInfoArray& fields)
{
    if (!entry.UpdateStatInfo(false) || !entry.isSymLink()) {
        return false;
    }
    function.directory = entry.canonicalName();
    if (function.directory.empty()) {
        return false;
    }
    FMDirectory directory(function.directory);
    const std::string classPath = directory.FindFirstChild("class", false);
    if (classPath.empty()) {
        return false;
    }
    const std::string classLine = FMRegularFile(classPath).ReadLine();
    // Only mass storage (01) and the unassigned class (ff) go on: 0x010700 passes, 0x020000 does
    // not. IsStorageFunction later sorts out the ff functions.
    if (classLine.empty() || (classLine.compare(0, 4, "0x01") != 0 && classLine.compare(0, 4, "0xff") != 0)) {
        return false;
    }
    // The order of the names fixes the indexes used below: 0 is the driver link, 1 to 4 are the id
    // files. One missing child drops the entry, as happens for a function with no driver bound.
    std::string paths[5];
    const char* const names[5] = {"driver", "vendor", "device", "subsystem_vendor", "subsystem_device"};
    for (int i = 0; i < 5; ++i) {
        paths[i] = directory.FindFirstChild(names[i], false);
        if (paths[i].empty()) {
            return false;
        }
    }
    const std::string vendor = FMRegularFile(paths[1]).ReadLine();
    const std::string device = FMRegularFile(paths[2]).ReadLine();
    const std::string subsystemVendor = FMRegularFile(paths[3]).ReadLine();
    const std::string subsystemDevice = FMRegularFile(paths[4]).ReadLine();
    FMItem driver(paths[0]);
    if (!driver.isSymLink() || !IsIdLine(vendor) || !IsIdLine(device) || !IsIdLine(subsystemVendor) ||
        !IsIdLine(subsystemDevice)) {
        return false;
    }
    function.driver = driver.canonicalBaseName();
    // Skips the 0x of both lines: 0x1000 and 0x0072 give 10000072. The kernel's letter case is
    // kept here for GetDeviceDescription, while the property fields below take upper case.
    function.idText = vendor.substr(2, 4) + device.substr(2, 4);
    // The table is reset only after all checks have passed, so a false return leaves the caller's
    // fields as they were.
    fields = DeviceInfoArray();
    fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = Common::UpperCase(function.idText);
    fields[DEVICE_INFO_PCI_SUBSYSTEM_ID] = Common::UpperCase(subsystemVendor.substr(2, 4) + subsystemDevice.substr(2, 4));
    // Without the 0x the text begins with the class byte, which is what IsStorageFunction compares
    // with 01.
    fields[DEVICE_INFO_PCI_DEVICE_CLASS] = Common::Trim(classLine.substr(2));
    fields[DEVICE_INFO_BASE_ID] = function.directory;
    fields[DEVICE_INFO_DRIVER_ID] = function.driver;
    fields[DEVICE_INFO_DRIVER_NAME] = function.driver;
    return true;
}

// A function of the unassigned class (ff) is a storage adapter only when
// its driver is one that discovery knows, or when a SCSI host, an NVMe
// controller or a block device lies below it: virtual machines give that
// class to memory balloons, sockets and random number generators too. A
// mass-storage function (class 01) always is.
bool IsStorageFunction(const std::string& classText, const std::string& driver, FMDirectory& directory)
{
    if (classText.compare(0, 2, "01") == 0 ||
        StorageAdapterDriverWhiteList.find(driver) != StorageAdapterDriverWhiteList.end()) {
        return true;
    }
    for (const char* below : {"scsi_host", "nvme", "block"}) {
        if (!directory.FindFirstChild(below, true).empty()) {
            return true;
        }
    }
    return false;
}

// The PCI function folder of a SCSI host, from the host's own folder: its
// parent, or the parent of the virtio device the host hangs from.
std::string PciFunctionOfHost(const std::string& hostDirectory)
{
    // For .../0000:00:05.0/virtio1/host2 the first parent is virtio1 and the second gives the PCI
    // folder. Any other kind of parent gives an empty string, which is never in adapterFunctions
    // because ReadPciFunction rejects an empty folder.
    std::string parent = FMItem::dirName(hostDirectory);
    if (FMItem::baseName(parent).compare(0, 6, "virtio") == 0) {
        parent = FMItem::dirName(parent);
    }
    return HasPciFunctionForm(FMItem::baseName(parent)) ? parent : std::string();
}

void DescribeAsListed(const PciFunction& function, DeviceInfoArray& fields)
{
    // Copies the base id, so that field must be set before this is called.
    fields[DEVICE_INFO_VOLUME_OS_NAME] = fields[DEVICE_INFO_BASE_ID];
    fields[DEVICE_INFO_OS_DESCRIPTION] = GetDeviceDescription(function.idText);
}

void SetRaidController(DeviceInfoArray& fields, int protocolType)
{
    fields[DEVICE_INFO_DEVICE_TYPE] = "ARRAY_CONTROLLER";
    fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(protocolType);
    // Each controller set up here gets the same address, so the address alone does not tell two
    // controllers apart; the base id does.
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = CISS_CONTROLLER_ADDRESS;
}

// The PCI pass: one function.
std::int32_t ProcessPciFunction(FMItem& entry, Common::list<std::string>& raidControllers,
                                Common::list<std::string>& nvmeDevices, Common::list<std::string>& otherAdapters,
                                StorageAdapterDiscoveryPredicate& predicate,
                                Common::map<std::string, std::string>& csmiStaging,
                                std::set<std::string>& adapterFunctions)
{
    // Returns 1 only when the entry went to the NVMe or other adapters; RAID controllers and
    // staged CSMI functions return 0. Whatever is listed or staged also enters adapterFunctions,
    // which ProcessScsiHost consults before it lists a host.
    PciFunction function;
    DeviceInfoArray fields;
    if (!ReadPciFunction(entry, function, fields)) {
        return 0;
    }
    FMDirectory directory(function.directory);
    if (!IsStorageFunction(fields[DEVICE_INFO_PCI_DEVICE_CLASS], function.driver, directory)) {
        return 0;
    }
    // Field 4 is filled for the predicate; the search depends on the sysfs
    // tree alone, so its answer also serves as the node flag below.
    const bool nodeFound = GetDeviceNodeName(directory, function.driver, fields);
    EnStorageAdapterType mode = STORAGE_ADAPTER_GENERIC;
    // The predicate sees ids, class, driver and node, but no device type yet. A refused function
    // is left out of adapterFunctions, so the SCSI host pass may still list its host.
    if (!predicate.CanDiscoverStorageAdapter(fields, mode)) {
        return 0;
    }
    const std::string functionName = FMItem::baseName(function.directory);

    // Cases that break continue with the shared steps below, steered by mode. The two that return
    // are listed at once with a status naming their problem and never reach
    // ProcessCandidateVelaArray.
    switch (mode) {
    case STORAGE_ADAPTER_RAID:
    case STORAGE_ADAPTER_PQI:
        SetRaidController(fields, mode == STORAGE_ADAPTER_RAID ? 0 : 1);
        PublishDriverSPORVINSupport(directory, fields);
        break;
    case STORAGE_ADAPTER_RAID_BSG_ONLY:
        SetRaidController(fields, 0);
        fields[DEVICE_INFO_CONTROLLER_STATUS] = "MISSING_NODE";
        DescribeAsListed(function, fields);
        fields[DEVICE_INFO_PCI_ADDRESS] = WithoutColons(functionName);
        fields[DEVICE_INFO_SLOT] = "UNKNOWN";
        Common::DebugLogger::Log(LOG_DISCOVERY, "Discovered CISS controller using BSG driver. BaseID: %s. Driver ID: %s",
                                 fields[DEVICE_INFO_BASE_ID].c_str(), fields[DEVICE_INFO_DRIVER_ID].c_str());
        raidControllers.push_back(toDeviceInfo(fields));
        adapterFunctions.insert(function.directory);
        return 0;
    case STORAGE_ADAPTER_AACRAID:
        fields[DEVICE_INFO_DEVICE_TYPE] = "ARRAY_CONTROLLER";
        // Type 2 is the value DiscoverUnmaskedLogicalDevices tests for when it picks the report
        // opcode.
        fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(2);
        fields[DEVICE_INFO_PCI_ADDRESS] = WithoutColons(functionName);
        fields[DEVICE_INFO_DRIVER_IO_BYPASS] = "NO";
        break;
    case STORAGE_ADAPTER_PQI_SIS_DRIVER:
        fields[DEVICE_INFO_DEVICE_TYPE] = "ARRAY_CONTROLLER";
        fields[DEVICE_INFO_PCI_ADDRESS] = WithoutColons(functionName);
        fields[DEVICE_INFO_DRIVER_IO_BYPASS] = "NO";
        fields[DEVICE_INFO_CONTROLLER_STATUS] = "BAD_DRIVER";
        DescribeAsListed(function, fields);
        fields[DEVICE_INFO_SLOT] = "UNKNOWN";
        Common::DebugLogger::Log(LOG_DISCOVERY, "Discovered PQI controller using SIS driver. BaseID: %s. Driver ID: %s",
                                 fields[DEVICE_INFO_BASE_ID].c_str(), fields[DEVICE_INFO_DRIVER_ID].c_str());
        raidControllers.push_back(toDeviceInfo(fields));
        adapterFunctions.insert(function.directory);
        return 0;
    case STORAGE_ADAPTER_CSMI:
        // An mpt2sas function stays a CSMI adapter even without a node, because the CSMI pass
        // looks for its control node later. Any other driver without a node is made generic, and
        // mode must change with the fields or the function would still be staged below.
        if (nodeFound || function.driver == "mpt2sas") {
            fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(3);
            fields[DEVICE_INFO_DEVICE_TYPE] = "CSMI_HBA";
        } else {
            fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(5);
            fields[DEVICE_INFO_DEVICE_TYPE] = "DUMB_HBA";
            mode = STORAGE_ADAPTER_GENERIC;
        }
        break;
    case STORAGE_ADAPTER_NVME:
        fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(5);
        fields[DEVICE_INFO_DEVICE_TYPE] = "NVME_DEVICE";
        break;
    default:
        fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(5);
        fields[DEVICE_INFO_DEVICE_TYPE] = "DUMB_HBA";
        break;
    }

    if (mode == STORAGE_ADAPTER_RAID || mode == STORAGE_ADAPTER_AACRAID || mode == STORAGE_ADAPTER_PQI) {
        DescribeAsListed(function, fields);
        // A candidate that is turned down is not lost: mode becomes generic and the function is
        // listed with the other adapters below.
        if (ProcessCandidateVelaArray(fields, raidControllers, mode)) {
            adapterFunctions.insert(function.directory);
            return 0;
        }
        mode = STORAGE_ADAPTER_GENERIC;
    }

    if (mode == STORAGE_ADAPTER_CSMI) {
        // The staging key is cut from the folder name, so a name of another form cannot be staged
        // and the function is skipped.
        if (!HasPciFunctionForm(functionName)) {
            return 0;
        }
        fields[DEVICE_INFO_PCI_ADDRESS] = PciAddress(functionName);
        DescribeAsListed(function, fields);
        // Staged, not listed: the CSMI pass decides which list it joins. The 0 returned here
        // avoids counting it twice, since that pass counts the entries it moves to the other
        // adapters.
        csmiStaging[fields[DEVICE_INFO_PCI_ADDRESS]] = toDeviceInfo(fields);
        adapterFunctions.insert(function.directory);
        return 0;
    }
    if (mode != STORAGE_ADAPTER_GENERIC && mode != STORAGE_ADAPTER_NVME) {
        return 0;
    }
    // Unlike a CSMI function, one with another name form is still listed, just without a PCI
    // address set here.
    if (HasPciFunctionForm(functionName)) {
        fields[DEVICE_INFO_PCI_ADDRESS] = PciAddress(functionName);
    }
    DescribeAsListed(function, fields);
    (mode == STORAGE_ADAPTER_NVME ? nvmeDevices : otherAdapters).push_back(toDeviceInfo(fields));
    adapterFunctions.insert(function.directory);
    return 1;
}

// The CSMI return code of the last in-place request of the handler.
std::uint32_t InPlaceReturnCode(const CSMICommandHandler& handler)
{
    CSMIIoctlHeader header{};
    // Copied out instead of read through a cast pointer, so the alignment of the byte area does
    // not matter.
    std::memcpy(&header, handler.requestArea(), sizeof header);
    return header.returnCode;
}

// An in-place request: true when the ioctl succeeded with return code 0;
// otherwise its failure is added to `failures`, unless the same request
// already failed so (the pass asks every device number of the node).
bool Answered(const CSMICommandHandler& handler, bool sent, const char* request,
              std::vector<CSMIRequestFailure>& failures)
{
    // A request that was not sent has no answer to read, so the return code is taken only after a
    // successful send; otherwise lastError becomes the recorded status.
    const std::uint32_t returnCode = sent ? InPlaceReturnCode(handler) : 0;
    if (sent && returnCode == 0) {
        return true;
    }
    CSMIRequestFailure failure;
    failure.request = request;
    failure.lowLevelStatus = static_cast<std::int32_t>(sent ? returnCode : handler.lastError());
    for (const CSMIRequestFailure& known : failures) {
        if (known.request == failure.request && known.lowLevelStatus == failure.lowLevelStatus) {
            return false;
        }
    }
    failures.push_back(failure);
    return false;
}

// The CSMI pass: pairs the staged mpt2sas functions with the adapter numbers
// of the CSMI control node by their PCI address. The requests that failed
// are kept for the adapters (KeepCSMIRequestFailures): a paired adapter's
// own, and, for each adapter left unpaired, every configuration request
// that failed (which adapter a node that does not answer belongs to cannot
// be told), its topology walk's then forgotten.
std::int32_t PairCSMIAdaptersNow(Common::map<std::string, std::string>& staging, Common::list<std::string>& csmiAdapters,
                              Common::list<std::string>& otherAdapters)
{
    // Taken before the loop, because each match shrinks the map. The loop stops once matched
    // reaches it, so numbers up to 255 are tried only while some function is still unpaired.
    const std::size_t staged = staging.size();
    std::size_t matched = 0;
    std::vector<CSMIRequestFailure> unanswered;  // configuration requests
    std::map<std::string, std::vector<CSMIRequestFailure>> ofPaired;
    for (int number = 0; number <= CSMI_LAST_DEVICE_NUMBER && matched < staged; ++number) {
        std::string const path =
            Common::Concat({CSMI_CONTROL_NODE, CSMI_DEVICE_ID_MARKER, std::to_string(number)});
        const OpenDeviceNode node(path, false);
        // A number whose node does not open is passed over without a record; only an opened node
        // that fails to answer adds a failure.
        if (!node.isOpen()) {
            continue;
        }
        CSMICommandHandler handler;
        if (!Answered(handler, handler.SendHBAControllerConfigCommand(node), CSMI_CONTROLLER_CONFIGURATION, unanswered)) {
            continue;
        }
        std::uint8_t config[180];
        // The 180 bytes cover every offset read below: the serial number takes at most bytes 52 to
        // 132, and the last revision ends at byte 149.
        std::memcpy(config, handler.requestArea() + CSMI_PAYLOAD_OFFSET, sizeof config);
        char key[16];
        // Must match the text of PciAddress exactly: bytes 0A 00 01 give 00000A0001. The domain
        // digits are fixed, so only functions staged under domain 0000 can be found.
        std::snprintf(key, sizeof key, "0000%02X%02X%02X", config[20], config[21], config[22]);
        const auto found = staging.find(key);
        if (found == staging.end()) {
            continue;
        }
        DeviceInfoArray fields;
        toPropertyTable(found->second, fields);
        // Erasing makes the first answering number win, as a later one with the same address finds
        // nothing. The description must be unpacked before this, since the iterator is invalid
        // afterwards.
        staging.erase(found);
        // Creates the entry even when nothing fails, so KeepCSMIRequestFailures is called for each
        // paired adapter, with an empty list if both later requests are answered.
        std::vector<CSMIRequestFailure>& failures = ofPaired[fields[DEVICE_INFO_BASE_ID]];
        fields[DEVICE_INFO_NODE] = path;
        const std::uint16_t slot = LE16(config + 16);
        // Slot 3 gives S:3; 0xFFFF leaves the slot field as it was staged.
        if (slot != 0xFFFF) {
            fields[DEVICE_INFO_SLOT] = "S:" + std::to_string(slot);
        }
        const char* serial = reinterpret_cast<const char*>(config + 52);
        // The length is capped at 81 bytes, because a serial number that fills its field need not
        // end in a null byte.
        fields[DEVICE_INFO_SERIAL_NUMBER] = std::string(serial, strnlen(serial, 81));
        fields[DEVICE_INFO_FIRMWARE_VERSION] = Revision(config + 134, "%u.%u-%u.%u");
        fields[DEVICE_INFO_OPTION_ROM_VERSION] = Revision(config + 142, "%u.%u-%u.%u");

        // From here on a failure no longer undoes the pairing: the adapter is still listed,
        // without a driver version from this request or with status UNKNOWN.
        if (Answered(handler, handler.SendDriverInfoCommand(node), "CSMI_DRIVER_INFO", failures)) {
            fields[DEVICE_INFO_DRIVER_VERSION] =
                Revision(handler.requestArea() + CSMI_PAYLOAD_OFFSET + 162, "%u.%u.%u.%u");
        }
        fields[DEVICE_INFO_CONTROLLER_STATUS] = "UNKNOWN";
        if (Answered(handler, handler.SendControllerStatusCommand(node), "CSMI_CNTLR_STATUS", failures)) {
            static const char* const statuses[] = {"UNKNOWN", "OK", "FAILED", "OFFLINE", "POWEROFF"};
            const std::uint32_t status = LE32(handler.requestArea() + CSMI_PAYLOAD_OFFSET);
            // Codes 0 to 4 index the table; a larger one must not, as it would read past its end.
            fields[DEVICE_INFO_CONTROLLER_STATUS] = status <= 4 ? statuses[status] : "UNKNOWN";
        }
        csmiAdapters.push_back(toDeviceInfo(fields));
        ++matched;
    }

    // The failure lists are moved out, so ofPaired must not be read after this loop.
    for (auto& [baseId, failures] : ofPaired) {
        KeepCSMIRequestFailures(baseId, CSMIDiscoveryStage::PAIRING, std::move(failures));
    }
    std::int32_t count = 0;
    // Whatever is still staged matched no control node. It is listed as a plain adapter and
    // counted here, as the PCI pass did not count it.
    for (const auto& entry : staging) {
        DeviceInfoArray fields;
        toPropertyTable(entry.second, fields);
        KeepCSMIRequestFailures(fields[DEVICE_INFO_BASE_ID], CSMIDiscoveryStage::PAIRING, unanswered);
        // Not walked as a CSMI adapter: what an earlier walk of it failed no longer holds.
        KeepCSMIRequestFailures(fields[DEVICE_INFO_BASE_ID], CSMIDiscoveryStage::TOPOLOGY, {});
        fields[DEVICE_INFO_DEVICE_TYPE] = "DUMB_HBA";
        otherAdapters.push_back(toDeviceInfo(fields));
        ++count;
    }
    staging.clear();
    return count;
}

// The CSMI pass, once per walk for the same staged functions: the control
// node's adapters answer once.
std::int32_t PairCSMIAdapters(Common::map<std::string, std::string>& staging, Common::list<std::string>& csmiAdapters,
                              Common::list<std::string>& otherAdapters)
{
    std::vector<std::string> staged;
    for (const auto& [address, function] : staging) {
        staged.push_back(address);
        staged.push_back(function);
    }
    // Addresses and descriptions both go into the key, so a changed property leads to a new
    // pairing and not to a remembered one. The null byte is added as a counted string because a
    // plain literal would end at it.
    const std::string key = "csmi" + std::string(1, '\0') + PackTexts(staged);
    const std::vector<std::string> paired = UnpackTexts(FileSystemSnapshot::Current()->Remembered(key, [&] {
        Common::list<std::string> csmi;
        Common::list<std::string> other;
        PairCSMIAdaptersNow(staging, csmi, other);
        // The packed answer holds the CSMI count, then the CSMI adapters, then the others. With
        // two CSMI adapters and one other it has four texts: indexes 1 and 2 go to csmiAdapters,
        // index 3 to otherAdapters, and the result is 4 - 1 - 2 = 1.
        std::vector<std::string> both{std::to_string(csmi.size())};
        both.insert(both.end(), csmi.begin(), csmi.end());
        both.insert(both.end(), other.begin(), other.end());
        return PackTexts(both);
    }));
    // The pairing empties the map itself, but it does not run when the answer is remembered;
    // clearing here gives the caller the same state both ways.
    staging.clear();
    // The guard covers an answer that unpacks to nothing, where paired[0] would not exist.
    const std::size_t csmiCount = paired.empty() ? 0 : std::stoul(paired[0]);
    for (std::size_t index = 1; index < paired.size(); ++index) {
        (index <= csmiCount ? csmiAdapters : otherAdapters).push_back(paired[index]);
    }
    return static_cast<std::int32_t>(paired.empty() ? 0 : paired.size() - 1 - csmiCount);
}

// The SCSI host pass: one host of /sys/class/scsi_host. A host whose PCI
// function the PCI pass made an adapter is that adapter, not another one.
void ProcessScsiHost(const FMItem& entry, Common::list<std::string>& raidControllers,
                     Common::list<std::string>& otherAdapters, StorageAdapterDiscoveryPredicate& predicate,
                     const std::set<std::string>& adapterFunctions)
{
    const std::string hostName = entry.baseName();
    const std::string hostPath = entry.dirName() + "/" + hostName;
    // Trimmed because a line end left on the name would make every comparison with a driver name
    // below fail.
    const std::string driver = Common::Trim(FMRegularFile(hostPath + "/proc_name").ReadLine());

    DeviceInfoArray fields;
    fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = "0000";
    fields[DEVICE_INFO_PCI_SUBSYSTEM_ID] = "0000";
    fields[DEVICE_INFO_PCI_DEVICE_CLASS] = "0000";
    // The canonical device folder, not the one under /sys/class, because PciFunctionOfHost climbs
    // from it to the parent PCI function.
    fields[DEVICE_INFO_BASE_ID] = FMItem("/sys/bus/scsi/devices/" + hostName).canonicalName();
    fields[DEVICE_INFO_SLOT] = "UNKNOWN";
    fields[DEVICE_INFO_CONTROLLER_STATUS] = "OK";
    fields[DEVICE_INFO_DRIVER_ID] = driver;
    fields[DEVICE_INFO_DRIVER_NAME] = driver;
    fields[DEVICE_INFO_OS_DESCRIPTION] = driver;
    fields[DEVICE_INFO_PCI_ADDRESS] = "0000000000";
    fields[DEVICE_INFO_VOLUME_OS_NAME] = hostName;
    fields[DEVICE_INFO_BUS_TYPE] = "OTHER";
    fields[DEVICE_INFO_DEVICE_TYPE] = "DUMB_HBA";
    FMDirectory directory(fields[DEVICE_INFO_BASE_ID]);
    const bool nodeFound = GetDeviceNodeName(directory, driver, fields);

    // Hosts of this driver are listed without asking adapterFunctions. One becomes a RAID
    // controller only if the predicate accepts it, a node was found and ProcessCandidateVelaArray
    // takes it; in each other case it joins the other adapters. Of the predicate's answer only yes
    // or no counts, since mode is not read.
    if (driver == "qvvr") {
        EnStorageAdapterType mode = STORAGE_ADAPTER_GENERIC;
        if (predicate.CanDiscoverStorageAdapter(fields, mode)) {
            const std::string ids = std::string(MAKER_PCI_VENDOR_ID) + "F000";
            fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = ids;
            fields[DEVICE_INFO_PCI_SUBSYSTEM_ID] = ids;
            SetRaidController(fields, 0);
            if (nodeFound && ProcessCandidateVelaArray(fields, raidControllers, STORAGE_ADAPTER_RAID)) {
                return;
            }
        }
        otherAdapters.push_back(toDeviceInfo(fields));
        return;
    }
    // Hosts of allow-listed drivers are left to the PCI pass, and usb-storage and ahci hosts are
    // not listed. Any other host is added unless its PCI function is already an adapter; one
    // without a PCI parent has an empty folder and is therefore added.
    if (StorageAdapterDriverWhiteList.find(driver) == StorageAdapterDriverWhiteList.end() &&
        driver != "usb-storage" && driver != "ahci" &&
        adapterFunctions.count(PciFunctionOfHost(fields[DEVICE_INFO_BASE_ID])) == 0) {
        otherAdapters.push_back(toDeviceInfo(fields));
    }
}

}  // namespace

// Nothing in these passes clears the four lists, so a caller that wants only this run's adapters
// must pass empty ones.
std::int32_t DiscoverStorageAdapters(Common::list<std::string>& raidControllers,
                                     Common::list<std::string>& csmiAdapters,
                                     Common::list<std::string>& nvmeDevices,
                                     Common::list<std::string>& otherAdapters,
                                     StorageAdapterDiscoveryPredicate& predicate)
{
    FillWhiteList();
    // Held until the return, so all three passes run while this one walk object is alive.
    const FileSystemWalk walk;
    std::int32_t count = 0;

    Common::map<std::string, std::string> csmiStaging;
    std::set<std::string> adapterFunctions;  // folders of the functions listed as adapters
    Common::list<FMItem> functions;
    FMDirectory("/sys/bus/pci/devices").GetChildren(functions);
    for (FMItem& entry : functions) {
        count += ProcessPciFunction(entry, raidControllers, nvmeDevices, otherAdapters, predicate, csmiStaging,
                                    adapterFunctions);
    }

    // With nothing staged the CSMI pass is left out, and no control node is opened.
    if (!csmiStaging.empty()) {
        count += PairCSMIAdapters(csmiStaging, csmiAdapters, otherAdapters);
    }

    Common::list<FMItem> hosts;
    FMDirectory("/sys/class/scsi_host").FindChildren("host*", hosts, true, false);
    for (const FMItem& host : hosts) {
        // Needs adapterFunctions complete: run before the PCI loop, it would list hosts whose
        // functions are about to become adapters.
        ProcessScsiHost(host, raidControllers, otherAdapters, predicate, adapterFunctions);
        ++count;
    }
    return count;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
