/*
 * Opens a device node for as long as the object lives and closes it in the destructor. Both
 * constructors end in Open, which first cuts a CSMI device number off the path, then opens what is
 * left through the current platform. A failure does not throw: the descriptor stays -1 and the
 * errno is kept for the caller to ask.
 */
#include "sysmod/OpenDeviceNode.h"

#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {

namespace {

// Decimal text as the foundation library reads it: leading blanks, one
// optional sign, digits up to the first other character, wrapping.
std::int32_t DecimalNumber(const std::string& text)
{
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    std::uint32_t value = 0;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
        value = value * 10u + static_cast<std::uint32_t>(text[position] - '0');
        ++position;
    }
    // Negated while unsigned, where wrapping is defined: "-12" gives 4294967284, which becomes
    // -12.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

OpenDeviceNode::OpenDeviceNode(const std::string& path, bool readOnly)
{
    Open(path, readOnly ? O_RDONLY : O_RDWR);
}

OpenDeviceNode::OpenDeviceNode(const DeviceInfoArray& fields, bool readOnly)
    : m_baseID(fields[DEVICE_INFO_BASE_ID]), m_protocolType(fields[DEVICE_INFO_PROTOCOL_TYPE])
{
    // Only the read-only open adds O_NONBLOCK, which the constructor from a path does not use.
    Open(fields[DEVICE_INFO_NODE], readOnly ? (O_RDONLY | O_NONBLOCK) : O_RDWR);
}

OpenDeviceNode::~OpenDeviceNode()
{
    if (m_descriptor != -1) {
        Platform::Current().Close(m_descriptor);
        m_descriptor = -1;
    }
}

void OpenDeviceNode::Open(std::string path, int flags)
{
    const std::size_t marker = path.find(CSMI_DEVICE_ID_MARKER);
    if (marker != std::string::npos) {
        m_CSMIDeviceID = DecimalNumber(path.substr(marker + std::strlen(CSMI_DEVICE_ID_MARKER)));
        // The marker and its number are no part of the node's name, so they go before the open;
        // the number is read first because this cuts it away.
        path.resize(marker);
    }
    m_bsgNode = path.find("/dev/bsg") != std::string::npos;

    // Cleared so that the code kept on failure comes from this open and not from an earlier call.
    errno = 0;
    const int descriptor = Platform::Current().Open(path, flags);
    if (descriptor < 0) {
        m_descriptor = -1;
        m_errorCode = static_cast<std::uint32_t>(errno);
        return;
    }
    m_descriptor = descriptor;
}

}  // namespace SysMod
}  // namespace Core
