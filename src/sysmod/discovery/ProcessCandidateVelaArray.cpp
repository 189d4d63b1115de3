/*
 * Probes one candidate adapter and, when it is accepted, appends its device-info string to the
 * RAID controller list. ProcessCandidateVelaArray looks for a remembered answer under the mode and
 * the incoming fields, and only without one does ProbeCandidate open the node and question the
 * driver and the device. The helpers write what they learn into the field array they are given,
 * which travels back as packed text. A failed version, PCI or serial number request leaves its
 * field as it was and does not reject the controller.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "common/streams/DebugLogger.h"
#include "sysmod/sysfs/FMItem.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"
#include "sysmod/LogMasks.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/aac/SISAdapterAccess.h"
#include "sysmod/transport/SendIOCTL.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/VitalProductData.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

namespace {


// The driver's answer to the PCI information request.
struct DriverPciInfo {
    std::uint8_t bus;
    std::uint8_t deviceFunction;  // device in bits 7..3, function in bits 2..0
    std::uint16_t domain;
    std::uint32_t boardID;
};
// The driver's answer is written straight over this struct, so its size must not change.
static_assert(sizeof(DriverPciInfo) == 8);

// Splits the packed version word by one of two layouts. In the plain one 0x00030414 gives
// "3.4.20": the upper 16 bits, then a byte each. In the PQI one the top two half-bytes are major
// and minor and the next byte is the build, so 0x21080000 gives "2.1.8"; the low 16 bits are
// dropped.
std::string DriverVersion(std::uint32_t word, bool pqiLayout)
{
    unsigned major = word >> 16;
    unsigned minor = (word >> 8) & 0xFFu;
    unsigned build = word & 0xFFu;
    if (pqiLayout) {
        major = word >> 28;
        minor = (word >> 24) & 0xFu;
        build = (word >> 16) & 0xFFu;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%u.%u.%u", major, minor, build);
    return text;
}

void ReadDriverInformation(const OpenDeviceNode& node, DeviceInfoArray& fields)
{
    std::uint32_t error = 0;
    std::uint32_t version = 0;
    if (SendIOCTL(node.descriptor(), REQUEST_TLRIX_GETDRIVVER, &version, error, SEND_IOCTL_MAX_CALLS)) {
        // The driver name chooses the layout, so that field has to be filled before this runs.
        fields[DEVICE_INFO_DRIVER_VERSION] = DriverVersion(version, fields[DEVICE_INFO_DRIVER_NAME] == "smartpqi");
    }
    DriverPciInfo pci{};
    if (SendIOCTL(node.descriptor(), REQUEST_TLRIX_GETPCIINFO, &pci, error, SEND_IOCTL_MAX_CALLS)) {
        char text[16];
        // Domain 0, bus 0x3B and deviceFunction 0x08 (device 1, function 0) give "00003B0100": ten
        // digits, within the 16-byte buffer.
        std::snprintf(text, sizeof text, "%04X%02X%02X%02X", pci.domain, pci.bus, pci.deviceFunction >> 3,
                      pci.deviceFunction & 0x07u);
        fields[DEVICE_INFO_PCI_ADDRESS] = text;
    }
}

// Unit serial number from VPD page 80h; the page is never read past the buffer.
void ReadSerialNumber(const OpenDeviceNode& node, DeviceInfoArray& fields)
{
    VitalProductDataPage page;
    std::uint32_t lowLevelStatus = 0;
    Interface::SysMod::Discovery::DiscoveryFailure failure;
    failure.structure = "VPD_PAGE_80";
    bool good = false;
    const bool delivered = InquiryVitalProductData(node, 0x80, page, &lowLevelStatus, &failure, &good);
    // The controller's device keeps what failed: the serial number is missing.
    if (good) {
        Interface::SysMod::Discovery::NoteDiscoverySuccess(fields[DEVICE_INFO_NODE], failure.structure);
    } else {
        Interface::SysMod::Discovery::NoteDiscoveryFailure(fields[DEVICE_INFO_NODE], std::move(failure));
    }
    // Only an undelivered command is logged here. One that was delivered but not answered well
    // passes on and leaves the serial number field untouched.
    if (!delivered) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "SCSI Inquiry command failed. Code: %d. BaseID: %s. Node: %s",
                                 static_cast<int>(lowLevelStatus), fields[DEVICE_INFO_BASE_ID].c_str(),
                                 fields[DEVICE_INFO_NODE].c_str());
        return;
    }
    // Half a page gives no serial number: its end never came.
    if (good) {
        UnitSerialNumber(page, fields[DEVICE_INFO_SERIAL_NUMBER]);
    }
}

// The probes of the controller's node: the driver's version and PCI
// address, the serial number (or the aacraid adapter's information).
bool ProbeCandidate(DeviceInfoArray& fields, EnStorageAdapterType mode)
{
    fields[DEVICE_INFO_CONTROLLER_STATUS] = "OK";
    bool result = false;
    if (mode == STORAGE_ADAPTER_AACRAID) {
        FMDirectory directory(fields[DEVICE_INFO_BASE_ID]);
        std::string node;
        // The node field is replaced only once a node name was obtained; without one the candidate
        // is rejected.
        if (GetAACNodeName(directory, node)) {
            fields[DEVICE_INFO_NODE] = node;
            result = GetSISAdapterInfo(fields);
        }
    } else if (mode == STORAGE_ADAPTER_RAID || mode == STORAGE_ADAPTER_PQI) {
        const OpenDeviceNode node(fields, false);
        if (!node.isOpen()) {
            Common::DebugLogger::Log(LOG_DISCOVERY, "Unable to open node for VelaArray. BaseID: %s. Node: %s",
                                     fields[DEVICE_INFO_BASE_ID].c_str(), fields[DEVICE_INFO_NODE].c_str());
            // Listed all the same, so the report shows the controller and why
            // it cannot be used.
            std::string status = NODE_OPEN_FAILED_STATUS;
            status += ':';
            status += std::to_string(node.errorCode());
            fields[DEVICE_INFO_CONTROLLER_STATUS] = status;
            std::string address = FMItem::baseName(fields[DEVICE_INFO_BASE_ID]);
            // A folder named 0000:3b:00.0 gives "00003b00.0". The driver was never asked, so the
            // address comes from the folder name.
            std::erase(address, ':');
            fields[DEVICE_INFO_PCI_ADDRESS] = address;
            result = true;
        } else {
            // A bsg node gets no driver requests, so driver version and PCI address keep their
            // incoming values; the serial number is still asked for by INQUIRY.
            if (!node.isBSGNode()) {
                ReadDriverInformation(node, fields);
            }
            ReadSerialNumber(node, fields);
            result = true;
        }
    }
    return result;
}

}  // namespace

bool ProcessCandidateVelaArray(DeviceInfoArray& fields, Common::list<std::string>& raidControllers,
                               EnStorageAdapterType mode)
{
    // A controller's node is probed once per walk, whichever discovery asks.
    const FileSystemWalk walk;
    std::string key = "candidate";
    // Appended as a character, since the literal "\0" would count as an empty string and add
    // nothing. It keeps the key's parts apart.
    key += '\0';
    key += std::to_string(mode);
    key += '\0';
    key += toDeviceInfo(fields);
    const std::vector<std::string> probed = UnpackTexts(FileSystemSnapshot::Current()->Remembered(key, [&] {
        // The probe fills a copy and hands it back as text. When the answer is already remembered
        // this lambda does not run, so a change made directly to `fields` in here would be lost.
        DeviceInfoArray answer = fields;
        const bool found = ProbeCandidate(answer, mode);
        return PackTexts({found ? "1" : "0", toDeviceInfo(answer)});
    }));
    // Copied back before the verdict is looked at, so a rejected candidate's fields also carry
    // what the probe wrote, the "OK" status included.
    toPropertyTable(probed[1], fields);
    if (probed[0] != "1") {
        return false;
    }
    fields[DEVICE_INFO_SLOT] = "UNKNOWN";
    Common::DebugLogger::Log(LOG_DISCOVERY, "Discovered Vela RAID/HBA controller. BaseID: %s. Node: %s. Driver ID: %s",
                             fields[DEVICE_INFO_BASE_ID].c_str(), fields[DEVICE_INFO_NODE].c_str(),
                             fields[DEVICE_INFO_DRIVER_ID].c_str());
    raidControllers.push_back(toDeviceInfo(fields));
    return true;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
