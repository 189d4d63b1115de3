#pragma once

// A device node open for the duration of one operation. The constructor
// opens it, the destructor closes it (inside a run of commands the run keeps
// it open for the next command: DeviceNodeRun.h); it is never copied. Every handler
// refuses to send through a node that is not open and reports its error
// code instead. A failed open is logged at level 11F0h with the path and
// the errno.

#include <cstdint>
#include <string>
#include <string_view>

#include "sysmod/discovery/DeviceInfo.h"

namespace Core {
namespace SysMod {

// Marker that names one adapter behind a shared CSMI control node:
// "<node path>:CSMIDEVID:<decimal adapter number>". Not part of the file name.
constexpr const char CSMI_DEVICE_ID_MARKER[] = ":CSMIDEVID:";

// What a node is opened for. Inside a run of commands, whatever only reads
// (READ_ONLY, READS) takes any descriptor the run keeps for the node, opened
// with whichever flags (DeviceNodeRun.h).
enum class NodeUse {
    READ_WRITE,  // O_RDWR
    READ_ONLY,   // O_RDONLY (from a device-info array: O_RDONLY | O_NONBLOCK)
    READS,       // a request that only reads: O_RDWR
};

class OpenDeviceNode {
public:
    // Opens `path` (which may carry the CSMI marker): O_RDWR, or O_RDONLY
    // when `readOnly` (as NodeUse::READ_ONLY). Base id and protocol type
    // stay empty.
    OpenDeviceNode(const std::string& path, bool readOnly);
    // Opens field 4 of `fields`: O_RDWR, or O_RDONLY | O_NONBLOCK when
    // `readOnly`. Base id = field 3 (viewed in `fields`, which outlive the
    // node), protocol type = field 20.
    OpenDeviceNode(const DeviceInfoArray& fields, bool readOnly);
    // The same, opened for `use`.
    OpenDeviceNode(const DeviceInfoArray& fields, NodeUse use);
    // The node views its fields: never a temporary's.
    OpenDeviceNode(DeviceInfoArray&& fields, bool readOnly) = delete;
    OpenDeviceNode(DeviceInfoArray&& fields, NodeUse use) = delete;
    // Closes the descriptor unless the open failed.
    ~OpenDeviceNode();

    OpenDeviceNode(const OpenDeviceNode&) = delete;
    OpenDeviceNode& operator=(const OpenDeviceNode&) = delete;

    // True while the descriptor is valid.
    bool isOpen() const { return m_descriptor != -1; }
    // errno of a failed open; 0 when the open succeeded.
    std::uint32_t errorCode() const { return m_errorCode; }
    // The descriptor, -1 when the open failed.
    std::int32_t descriptor() const { return m_descriptor; }
    // True when the node path contains "/dev/bsg".
    bool isBSGNode() const { return m_bsgNode; }
    std::string_view baseID() const { return m_baseID; }
    const std::string& protocolType() const { return m_protocolType; }
    // The number after the CSMI marker, -1 when the path has none.
    std::int32_t CSMIDeviceID() const { return m_CSMIDeviceID; }

private:
    void Open(std::string path, int flags, bool anyAccess);

    std::uint32_t m_errorCode = 0;
    std::int32_t m_descriptor = -1;
    bool m_bsgNode = false;
    std::string_view m_baseID;
    std::string m_protocolType;
    std::int32_t m_CSMIDeviceID = -1;
    bool m_kept = false;  // the descriptor belongs to the run of commands
};

}  // namespace SysMod
}  // namespace Core
