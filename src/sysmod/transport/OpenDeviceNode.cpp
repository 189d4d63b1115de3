/*
 * Opens a device node through DeviceNodeRun and gives the descriptor back on destruction. The
 * constructors choose path and flags and share Open, which first strips an optional CSMI adapter
 * number from the path. A failed open leaves the descriptor at -1 and keeps the errno for the
 * handlers to report.
 */
#include "sysmod/transport/OpenDeviceNode.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/Platform.h"
#include "sysmod/transport/DeviceNodeRun.h"

namespace Core {
namespace SysMod {

namespace {

// Reaches every stream that logs discovery, commands or CSMI messages.
constexpr int LEVEL_NODE_OPEN_FAILURE = 0x11F0;

}  // namespace

OpenDeviceNode::OpenDeviceNode(const std::string& path, bool readOnly)
{
    Open(path, readOnly ? O_RDONLY : O_RDWR, readOnly);
}

OpenDeviceNode::OpenDeviceNode(const DeviceInfoArray& fields, bool readOnly)
    : OpenDeviceNode(fields, readOnly ? NodeUse::READ_ONLY : NodeUse::READ_WRITE)
{
}

OpenDeviceNode::OpenDeviceNode(const DeviceInfoArray& fields, NodeUse use)
    : m_baseID(fields[DEVICE_INFO_BASE_ID]), m_protocolType(fields[DEVICE_INFO_PROTOCOL_TYPE])
{
    Open(fields[DEVICE_INFO_NODE], use == NodeUse::READ_ONLY ? (O_RDONLY | O_NONBLOCK) : O_RDWR,
         use != NodeUse::READ_WRITE);
}

OpenDeviceNode::~OpenDeviceNode()
{
    if (m_descriptor != -1) {
        // A kept descriptor goes back to the run; closing it here would take it away from the
        // run's next command.
        if (m_kept) {
            DeviceNodeRun::Release(m_descriptor);
        } else {
            Platform::Current().Close(m_descriptor);
        }
        m_descriptor = -1;
    }
}

void OpenDeviceNode::Open(std::string path, int flags, bool anyAccess)
{
    const std::size_t marker = path.find(CSMI_DEVICE_ID_MARKER);
    if (marker != std::string::npos) {
        // "/dev/sg3:CSMIDEVID:2" gives adapter 2 and leaves "/dev/sg3" as the file to open.
        m_CSMIDeviceID = Conversion::toNumber<std::int32_t>(path.substr(marker + std::strlen(CSMI_DEVICE_ID_MARKER)));
        path.resize(marker);
    }
    m_bsgNode = path.find("/dev/bsg") != std::string::npos;

    // Cleared so that the code saved below cannot be left over from an earlier call.
    errno = 0;
    const int descriptor = DeviceNodeRun::Acquire(path, flags, anyAccess, m_kept);
    if (descriptor < 0) {
        m_descriptor = -1;
        m_errorCode = static_cast<std::uint32_t>(errno);
        Common::DebugLogger::Log(LEVEL_NODE_OPEN_FAILURE, "Error opening node (%s). Code: 0x%08X", path.c_str(),
                                 m_errorCode);
        return;
    }
    m_descriptor = descriptor;
}

}  // namespace SysMod
}  // namespace Core
