#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/Platform.h"
#include "sysmod/csmi/CSMICommandHandler.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/transport/WholeAnswer.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

namespace {

constexpr std::uint8_t SMP_REQUEST_FRAME = 0x40;
constexpr std::uint8_t SMP_REPORT_GENERAL = 0x00;
constexpr std::uint8_t SMP_DISCOVER = 0x10;
constexpr std::uint32_t DISCOVER_PAUSE_MILLISECONDS = 50;
constexpr std::uint8_t INQUIRY_LENGTH = 116;
constexpr std::uint32_t SENSE_LENGTH = 40;

// A frame byte of the SMP request or response (byte 0 is the frame type).
std::uint8_t& RequestByte(CSMISMPPassthruBuffer& buffer, std::size_t index)
{
    return reinterpret_cast<std::uint8_t*>(&buffer)[offsetof(CSMISMPPassthruBuffer, requestFrameType) + index];
}

std::uint8_t ResponseByte(const CSMISMPPassthruBuffer& buffer, std::size_t index)
{
    return reinterpret_cast<const std::uint8_t*>(&buffer)[offsetof(CSMISMPPassthruBuffer, responseFrameType) + index];
}

CSMIPhysicalDeviceInfo MakeRecord(std::uint8_t code, const CSMISASPhyEntity& entity, bool hasParent,
                                  const CSMIAddress* parent, std::uint8_t attachIndex)
{
    CSMIPhysicalDeviceInfo record{};
    record.deviceCode = code;
    record.phyIdentifier = entity.identify.phyIdentifier;
    std::memcpy(record.sasAddress, entity.attached.sasAddress, sizeof record.sasAddress);
    if (hasParent && parent != nullptr) {
        record.parentPhyIdentifier = parent->phyIdentifier;
        std::memcpy(record.parentSasAddress, parent->sasAddress, sizeof record.parentSasAddress);
    }
    record.attachIndex = attachIndex;
    return record;
}

// The failed requests of the topology walk running on this thread.
std::vector<CSMIRequestFailure>& TopologyFailures()
{
    thread_local std::vector<CSMIRequestFailure> failures;
    return failures;
}

// One SMP exchange with the expander at `expander`: true when the driver
// carried it. A failed one is kept among the walk's failures, named by the
// expander's address (and the phy a DISCOVER asked of).
bool SendSMP(CSMICommandHandler& handler, const OpenDeviceNode& node, std::uint8_t phyIdentifier,
             std::uint8_t portIdentifier, const std::uint8_t* expander, std::uint8_t function,
             std::uint32_t requestLength, std::uint8_t phy, CSMISMPPassthruBuffer& buffer)
{
    std::memset(&buffer, 0, sizeof buffer);
    buffer.phyIdentifier = phyIdentifier;
    buffer.portIdentifier = portIdentifier;
    buffer.connectionRate = 0;
    std::memcpy(buffer.destinationSASAddress, expander, sizeof buffer.destinationSASAddress);
    buffer.requestLength = requestLength;
    RequestByte(buffer, 0) = SMP_REQUEST_FRAME;
    RequestByte(buffer, 1) = function;
    if (function == SMP_DISCOVER) {
        RequestByte(buffer, 9) = phy;
    }
    std::uint32_t returnCode = 0;
    const bool sent = handler.SendCSMICommand(node, REQUEST_CSMI_SMP_PASSTHRU, &buffer, sizeof buffer, returnCode);
    if (!sent || returnCode != 0) {
        CSMIRequestFailure failure;
        failure.request = function == SMP_DISCOVER ? "SMP_DISCOVER" : "SMP_REPORT_GENERAL";
        failure.unit = "SAS address " + Conversion::arrayToString(expander, 8, "") +
                       (function == SMP_DISCOVER ? " phy " + std::to_string(phy) : std::string());
        failure.lowLevelStatus = static_cast<std::int32_t>(sent ? returnCode : handler.lastError());
        TopologyFailures().push_back(failure);
        return false;
    }
    return true;
}

std::string CSMIAddressText(std::uint8_t phy, const std::uint8_t* address)
{
    return "CSMI:" + std::to_string(phy) + ":" + Conversion::arrayToString(address, 8, "");
}

}  // namespace

unsigned long long AddressUniqueID(const CSMIPhysicalDeviceInfo& info)
{
    unsigned long long key = 0;
    for (int i = 7; i >= 0; --i) {
        key = key << 8 | info.sasAddress[i];
    }
    return key;
}

void ProcessCSMIEndDevice(CSMICommandHandler& handler, const OpenDeviceNode& node, const CSMISASPhyEntity* entity,
                          bool hasParent, const CSMIAddress* parent, CSMIWalkSet& walk, std::uint8_t attachIndex)
{
    if (entity == nullptr || entity->attached.deviceType != CSMI_SAS_END_DEVICE) {
        return;
    }
    CSMIAddress route;
    route.phyIdentifier = entity->identify.phyIdentifier;
    std::memcpy(route.sasAddress, entity->attached.sasAddress, sizeof route.sasAddress);
    const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, INQUIRY_LENGTH, 0x00};
    std::uint8_t data[INQUIRY_LENGTH] = {};
    std::uint8_t sense[SENSE_LENGTH] = {};
    std::uint32_t dataLength = sizeof data;
    std::uint8_t status = 0;
    const bool delivered = handler.SendCSMISSPPassthruCommand(node, Command::TRANSFER_TYPE_IN, route, cdb, sizeof cdb,
                                                              data, dataLength, sense, sizeof sense, status);
    // An answer shorter than its own header declares tells no drive: the
    // rest never came.
    const std::uint32_t received = delivered && status == 0 ? std::min<std::uint32_t>(dataLength, sizeof data) : 0;
    const std::uint32_t needed =
        delivered && status == 0 ? WholeAnswer::ScsiAnswerNeeds(cdb, sizeof cdb, data, received, sizeof data) : 0;
    if (!delivered || status != 0 || received < needed) {
        CSMIRequestFailure failure;
        failure.request = "INQUIRY";
        failure.unit = "SAS address " + Conversion::arrayToString(route.sasAddress, 8, "");
        failure.lowLevelStatus = static_cast<std::int32_t>(handler.lastError());
        failure.scsiStatus = status;
        if (delivered) {
            failure.sense.assign(std::begin(sense), std::end(sense));
        }
        failure.bytesReceived = received;
        failure.bytesNeeded = needed;
        TopologyFailures().push_back(failure);
        return;
    }
    // A device that answered no INQUIRY data is not taken for a drive.
    if (dataLength == 0) {
        return;
    }
    const char* product = reinterpret_cast<const char*>(data + 16);
    std::uint8_t code = 0;
    switch (data[0]) {
    case 0x00:
        Common::DebugLogger::Log(LOG_DISCOVERY, "Direct Access Device. Product ID: %.16s", product);
        code = entity->attached.deviceType;
        break;
    case 0x01:
        Common::DebugLogger::Log(LOG_DISCOVERY, "Sequential Access Device. Product ID: %.16s", product);
        return;
    case 0x0D:
        Common::DebugLogger::Log(LOG_DISCOVERY, "SES Device. Product ID: %.16s", product);
        code = 0x0D | CSMI_SAS_END_DEVICE;
        break;
    default:
        return;
    }
    const CSMIPhysicalDeviceInfo record = MakeRecord(code, *entity, hasParent, parent, attachIndex);
    const unsigned long long key = AddressUniqueID(record);
    if (walk.find(key) == walk.end()) {
        walk[key] = record;
    }
}

void ProcessCSMIExpander(CSMICommandHandler& handler, const OpenDeviceNode& node, const CSMISASPhyEntity* entity,
                         bool hasParent, const CSMIAddress* parent, CSMIWalkSet& walk, std::uint8_t attachIndex)
{
    if (entity == nullptr) {
        return;
    }
    const CSMIPhysicalDeviceInfo record =
        MakeRecord(entity->attached.deviceType, *entity, hasParent, parent, attachIndex);
    const unsigned long long key = AddressUniqueID(record);
    if (walk.find(key) != walk.end()) {
        return;  // wide ports and links back up the tree end here
    }
    walk[key] = record;

    const std::uint8_t phyIdentifier = entity->identify.phyIdentifier;
    const std::uint8_t portIdentifier = entity->portIdentifier;
    const std::uint8_t* expander = record.sasAddress;
    auto buffer = std::make_unique<CSMISMPPassthruBuffer>();
    if (!SendSMP(handler, node, phyIdentifier, portIdentifier, expander, SMP_REPORT_GENERAL, 4, 0, *buffer) ||
        buffer->responseBytes == 0) {
        return;
    }
    const std::uint8_t phys = ResponseByte(*buffer, 9);
    Common::DebugLogger::Log(LOG_DISCOVERY, "Expander reports %d phys", phys);

    CSMIAddress childParent;
    childParent.phyIdentifier = phyIdentifier;
    std::memcpy(childParent.sasAddress, expander, sizeof childParent.sasAddress);
    for (unsigned p = 0; p < phys; ++p) {
        Platform::Current().Sleep(DISCOVER_PAUSE_MILLISECONDS);
        if (!SendSMP(handler, node, phyIdentifier, portIdentifier, expander, SMP_DISCOVER, 12,
                     static_cast<std::uint8_t>(p), *buffer)) {
            continue;
        }
        std::uint8_t attached[8];
        for (std::size_t i = 0; i < 8; ++i) {
            attached[i] = ResponseByte(*buffer, 24 + i);
        }
        if (std::memcmp(attached, expander, sizeof attached) == 0) {
            continue;
        }
        const std::uint8_t deviceType = ResponseByte(*buffer, 12) & 0x70;
        const std::uint8_t targetBits = ResponseByte(*buffer, 15);
        CSMISASPhyEntity child{};
        if (deviceType != 0) {
            for (std::size_t i = 0; i < 8; ++i) {
                child.identify.sasAddress[i] = ResponseByte(*buffer, 16 + i);
            }
            std::memcpy(child.attached.sasAddress, attached, sizeof attached);
            child.identify.phyIdentifier = phyIdentifier;
            child.portIdentifier = portIdentifier;
            child.negotiatedLinkRate = 0;
            child.attached.deviceType = deviceType;
            child.attached.targetPortProtocol = targetBits & (CSMI_SAS_PROTOCOL_SATA | CSMI_SAS_PROTOCOL_SMP |
                                                              CSMI_SAS_PROTOCOL_STP | CSMI_SAS_PROTOCOL_SSP);
        }
        const unsigned type = deviceType >> 4;
        const bool virtualPhy = (ResponseByte(*buffer, 43) & 0x80) != 0;
        if (type >= 2) {
            ProcessCSMIExpander(handler, node, &child, true, &childParent, walk, static_cast<std::uint8_t>(p));
        } else if (type == 1 && (virtualPhy || (targetBits & 0x09) != 0)) {
            ProcessCSMIEndDevice(handler, node, &child, true, &childParent, walk, static_cast<std::uint8_t>(p));
        }
    }
}

int DiscoverCSMIPhysicalDevices(const std::string& adapterInfo, PhysicalDeviceMap& devices)
{
    devices.clear();
    DeviceInfoArray adapter;
    toPropertyTable(adapterInfo, adapter);
    Common::DebugLogger::Log(LOG_DISCOVERY, "Entered DiscoverCSMIPhysicalDevices.");
    const OpenDeviceNode node(adapter, false);
    CSMICommandHandler handler;
    int count = 0;
    if (!node.isOpen()) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x%08X",
                                 node.errorCode());
        CSMIRequestFailure failure;
        failure.request = "CSMI_PHY_INFO";
        failure.lowLevelStatus = static_cast<std::int32_t>(node.errorCode());
        KeepCSMIRequestFailures(adapter[DEVICE_INFO_BASE_ID], CSMIDiscoveryStage::TOPOLOGY, {failure});
        Common::DebugLogger::Log(LOG_DISCOVERY, "DiscoverCSMIPhysicalDevices discovered %d devices", count);
        return count;
    }

    CSMIWalkSet walk;
    TopologyFailures().clear();
    auto phyInfo = std::make_unique<CSMIPhyInfoBuffer>();
    std::memset(phyInfo.get(), 0, sizeof *phyInfo);
    std::uint32_t returnCode = 0;
    const bool sent =
        handler.SendCSMICommand(node, REQUEST_CSMI_GET_PHY_INFO, phyInfo.get(), sizeof *phyInfo, returnCode);
    if (!sent || returnCode != 0) {
        Common::DebugLogger::Log(LOG_DISCOVERY,
                                 "CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x%08X, "
                                 "llError: 0x%08X",
                                 phyInfo->header.returnCode, handler.lastError());
        CSMIRequestFailure failure;
        failure.request = "CSMI_PHY_INFO";
        failure.lowLevelStatus = static_cast<std::int32_t>(sent ? returnCode : handler.lastError());
        TopologyFailures().push_back(failure);
    } else {
        Common::DebugLogger::Log(LOG_DISCOVERY, "CSMI GetPhysInfo returns %d phys", phyInfo->numberOfPhys);
        const std::size_t phys = std::min<std::size_t>(phyInfo->numberOfPhys, CSMI_MAX_PHYS);
        for (std::size_t i = 0; i < phys; ++i) {
            const CSMISASPhyEntity& entity = phyInfo->phy[i];
            const std::uint8_t type = entity.attached.deviceType;
            const std::uint8_t targets = entity.attached.targetPortProtocol;
            const auto index = static_cast<std::uint8_t>(i);
            if (type == CSMI_SAS_END_DEVICE && (targets & (CSMI_SAS_PROTOCOL_SATA | CSMI_SAS_PROTOCOL_SSP)) != 0) {
                Common::DebugLogger::Log(LOG_DISCOVERY, "Phy %d: End device.", static_cast<int>(i));
                ProcessCSMIEndDevice(handler, node, &entity, false, nullptr, walk, index);
            } else if ((type == CSMI_SAS_EDGE_EXPANDER_DEVICE || type == CSMI_SAS_FANOUT_EXPANDER_DEVICE) &&
                       (targets & CSMI_SAS_PROTOCOL_SMP) != 0) {
                Common::DebugLogger::Log(LOG_DISCOVERY, "Phy %d: Expander.", static_cast<int>(i));
                ProcessCSMIExpander(handler, node, &entity, false, nullptr, walk, index);
            } else {
                Common::DebugLogger::Log(LOG_DISCOVERY, "Phy %d: Unknown or not connected.", static_cast<int>(i));
            }
        }
    }

    for (const auto& entry : walk) {
        const CSMIPhysicalDeviceInfo& record = entry.second;
        std::uint16_t kind = 0;
        const char* text = nullptr;
        if ((record.deviceCode & 0x10) != 0 && (record.deviceCode & 0x0D) == 0x0D) {
            kind = PHYSICAL_DEVICE_SEP;
            text = "SEP";
        } else if (record.deviceCode == CSMI_SAS_END_DEVICE) {
            kind = PHYSICAL_DEVICE_DRIVE;
            text = "PHYSICAL_DRIVE";
        } else if (record.deviceCode == CSMI_SAS_EDGE_EXPANDER_DEVICE ||
                   record.deviceCode == CSMI_SAS_FANOUT_EXPANDER_DEVICE) {
            kind = PHYSICAL_DEVICE_EXPANDER;
            text = "EXPANDER";
        } else {
            continue;
        }
        DeviceInfoArray fields;
        fields[DEVICE_INFO_BASE_ID] = adapter[DEVICE_INFO_BASE_ID];
        fields[DEVICE_INFO_NODE] = adapter[DEVICE_INFO_NODE];
        fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(3);
        fields[DEVICE_INFO_PROTOCOL_ADDRESS] = CSMIAddressText(record.phyIdentifier, record.sasAddress);
        fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] =
            CSMIAddressText(record.parentPhyIdentifier, record.parentSasAddress);
        fields[DEVICE_INFO_DEVICE_TYPE] = text;
        devices[kind].push_back(toDeviceInfo(fields));
        ++count;
    }
    KeepCSMIRequestFailures(adapter[DEVICE_INFO_BASE_ID], CSMIDiscoveryStage::TOPOLOGY, TopologyFailures());
    TopologyFailures().clear();
    Common::DebugLogger::Log(LOG_DISCOVERY, "DiscoverCSMIPhysicalDevices discovered %d devices", count);
    return count;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
