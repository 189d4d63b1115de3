#include "sysmod/CommandEntryPoints.h"

#include "sysmod/DeviceInfo.h"
#include "sysmod/IoctlRequests.h"
#include "sysmod/OpenDeviceNode.h"
#include "sysmod/SCSICommandHandler.h"
#include "sysmod/SendCommandEx.h"
#include "sysmod/SendIOCTL.h"

namespace Interface {
namespace SysMod {
namespace Command {

namespace {

// The last string a thread split, with its fields: commands come in runs to
// one device, so a run splits its handle once (and a new handle reuses the
// texts' storage). In use while a send runs: a send that reached another
// device from within would split its own.
struct LastSplit {
    std::string deviceInfo;
    Core::SysMod::DeviceInfoArray fields;
    bool valid = false;
    bool inUse = false;
};

// Splits the string, opens its node read/write for the call and runs `send`
// with the node and the fields.
template <class Send>
bool WithNode(const std::string& deviceInfo, Send send)
{
    thread_local LastSplit last;
    if (last.inUse) {
        Core::SysMod::DeviceInfoArray fields;
        Core::SysMod::toPropertyTable(deviceInfo, fields);
        const Core::SysMod::OpenDeviceNode node(fields, false);
        return send(node, fields);
    }
    if (!last.valid || last.deviceInfo != deviceInfo) {
        last.valid = false;
        last.deviceInfo = deviceInfo;
        Core::SysMod::toPropertyTable(deviceInfo, last.fields);
        last.valid = true;
    }
    struct InUse {
        bool& flag;
        explicit InUse(bool& inUse) : flag(inUse) { flag = true; }
        ~InUse() { flag = false; }
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;
    } const inUse(last.inUse);
    const Core::SysMod::OpenDeviceNode node(last.fields, false);
    return send(node, last.fields);
}

}  // namespace

bool SendSCSICommand(const std::string& deviceInfo, SCSIRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendSCSICommandEx(node, fields, request);
    });
}

bool SendBMICCommand(const std::string& deviceInfo, BMICRequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendBMICCommandEx(node, fields, request);
    });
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
    });
}

bool SendNVMECommand(const std::string& deviceInfo, NVMERequest& request)
{
    return WithNode(deviceInfo, [&](const Core::SysMod::OpenDeviceNode& node, const Core::SysMod::DeviceInfoArray& fields) {
        return Core::SysMod::SendNVMECommandEx(node, fields, request);
    });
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
    });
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
