#include "sysmod/transport/CommandEntryPoints.h"

#include <string>

#include "common/threads/ThreadKept.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"
#include "sysmod/transport/SCSICommandHandler.h"
#include "sysmod/transport/SendCommandEx.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Interface {
namespace SysMod {
namespace Command {

namespace {

// The fields a thread's sends split their strings into, and the string they
// were split from: a run of sends to one device splits it once, and a split
// into the same texts takes no allocation once their buffers have grown. A
// send made while another is running on the thread splits into its own.
struct SplitFields {
    std::string deviceInfo;
    Core::SysMod::DeviceInfoArray fields;
    bool split = false;
};

// Splits the string, opens its node read/write for the call (for a request
// that only `reads`, any descriptor a run of commands keeps for the node
// serves) and runs `send` with the node and the fields.
template <class Send>
bool WithNode(const std::string& deviceInfo, Send send, bool reads = false)
{
    Common::ThreadKept<SplitFields, SplitFields> kept;
    SplitFields& split = kept.get();
    if (!kept.kept()) {
        Core::SysMod::toPropertyTable(deviceInfo, split.fields);
    } else if (!split.split || split.deviceInfo != deviceInfo) {
        split.split = false;  // until both the fields and their string are set
        Core::SysMod::toPropertyTable(deviceInfo, split.fields);
        split.deviceInfo = deviceInfo;
        split.split = true;
    }
    const Core::SysMod::DeviceInfoArray& fields = split.fields;
    const Core::SysMod::OpenDeviceNode node(fields, reads ? Core::SysMod::NodeUse::READS
                                                          : Core::SysMod::NodeUse::READ_WRITE);
    return send(node, fields);
}

}  // namespace

bool SendSCSICommand(const std::string& deviceInfo, SCSIRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendSCSICommandEx(node, fields, request);
    }, request.transferType == TRANSFER_TYPE_IN);
}

bool SendBMICCommand(const std::string& deviceInfo, BMICRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendBMICCommandEx(node, fields, request);
    }, request.transferType == TRANSFER_TYPE_IN);
}

bool SendSMPCommand(const std::string& deviceInfo, SMPRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendSMPCommandEx(node, fields, request);
    });
}

bool SendATACommand(const std::string& deviceInfo, ATARequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendATACommandEx(node, fields, request);
    }, request.transferType == TRANSFER_TYPE_IN);
}

bool SendNVMECommand(const std::string& deviceInfo, NVMERequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendNVMECommandEx(node, fields, request);
    }, request.transferType == TRANSFER_TYPE_IN);
}

bool SendCSMICommand(const std::string& deviceInfo, CSMIRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendCSMICommandEx(node, fields, request);
    });
}

bool SendLogicalIOCommand(const std::string& deviceInfo, LogicalIORequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendLogicalIOCommandEx(node, fields, request);
    }, request.transferType == TRANSFER_TYPE_IN);
}

bool SendControllerResetCommand(const std::string& deviceInfo, ControllerResetRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray&) {
        std::uint32_t error = 0;
        return node.isOpen() &&
               Core::SysMod::SendIOCTL(node.descriptor(), Core::SysMod::REQUEST_FSACTL_RESET_IOP, &request, error, 10);
    });
}

bool SendRegNewDiskMessage(const std::string& deviceInfo)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        Core::SysMod::SCSICommandHandler handler;
        return handler.SendRegNewDisk(node, Core::SysMod::ProtocolType(fields));
    });
}

bool CanSendSMPCommand(const std::string& deviceInfo)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(deviceInfo, fields);
    const std::uint16_t protocolType = Core::SysMod::ProtocolType(fields);
    return fields[Core::SysMod::DEVICE_INFO_DEVICE_TYPE] == "EXPANDER" &&
           (protocolType == 1 || protocolType == 2 || protocolType == 4 || protocolType == 8);
}

}  // namespace Command
}  // namespace SysMod
}  // namespace Interface
