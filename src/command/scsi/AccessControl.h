#pragma once

// The access-control commands (ACCESS CONTROL IN 86h and OUT 87h) with which
// an external array reports and maintains its access control list, host
// modes and host list. Each keeps an access key; a non-empty key goes into
// the CDB's management identifier key field (bytes 2-9, its first 8 bytes,
// zero-padded). Counts and lengths in the answers are big-endian; a count
// is never taken beyond the records the answer buffer holds.

#include <cstdint>
#include <string>

#include "command/scsi/ScsiCommand.h"
#include "common/containers/List.h"
#include "common/containers/Map.h"

#pragma pack(push, 1)
struct HOST_MODE_ATTRIBUTE {
    std::uint8_t bMode;
    std::uint8_t bAttribute;
    std::uint8_t bIdentifier[8];
    std::uint8_t bName[16];
    std::uint32_t dwValue;  // in the device's byte order
    std::uint8_t bFlag;     // 0 or 1
};
static_assert(sizeof(HOST_MODE_ATTRIBUTE) == 31);

struct SSP1_ACLENTRY {
    std::uint8_t bIdentifier1[8];
    std::uint8_t bIdentifier2[8];
    std::uint8_t bFlag;  // 0 when read
};
static_assert(sizeof(SSP1_ACLENTRY) == 17);
#pragma pack(pop)

// The shared CDB and key of the access-control commands.
class AccessControlCommand : public ScsiCommand {
protected:
    // Sends a 16-byte CDB with this opcode and service action, the key and
    // the length.
    bool SendAccessControl(SCSIDevice& device, std::uint8_t opcode, std::uint8_t serviceAction, std::uint8_t* data,
                           std::uint32_t length);
    // The key's first 8 bytes, zero-padded, into `field`.
    static void PutKey(std::uint8_t* field, std::string const& key);

    std::string m_key;
};

// REPORT ACL (86h, 00h): the enabled flag and at most 64 entries.
class SSP1ReportACL : public AccessControlCommand {
public:
    static constexpr std::uint32_t ANSWER_BYTES = 2568;

    SSP1ReportACL(bool* enabled, Common::list<SSP1_ACLENTRY>* entries) : m_enabled(enabled), m_entries(entries) {}
    void SSPKeyIs(std::string const& key) { m_key = key; }
    bool sendCommand(SCSIDevice& device) override;

private:
    bool* m_enabled;
    Common::list<SSP1_ACLENTRY>* m_entries;
};

// Host modes (86h, 18h): the map from mode number to name and the
// generation; at most 129 records.
class ReportHostModes : public AccessControlCommand {
public:
    static constexpr std::uint32_t ANSWER_BYTES = 2588;

    ReportHostModes(Common::map<std::uint8_t, std::string>* modes, unsigned int* generation)
        : m_modes(modes), m_generation(generation)
    {
    }
    void HostModeKeyIs(std::string const& key) { m_key = key; }
    bool sendCommand(SCSIDevice& device) override;

private:
    Common::map<std::uint8_t, std::string>* m_modes;
    unsigned int* m_generation;
};

// Host list (86h, 19h): the host records and the generation; at most 127
// records.
class ReportHostAttributes : public AccessControlCommand {
public:
    static constexpr std::uint32_t ANSWER_BYTES = 5088;

    ReportHostAttributes(Common::list<HOST_MODE_ATTRIBUTE>* hosts, unsigned int* generation)
        : m_hosts(hosts), m_generation(generation)
    {
    }
    void HostModeKeyIs(std::string const& key) { m_key = key; }
    bool sendCommand(SCSIDevice& device) override;

private:
    Common::list<HOST_MODE_ATTRIBUTE>* m_hosts;
    unsigned int* m_generation;
};

// Writes the host list (87h, 19h) with the current key, a new key and a
// value; one 40-byte record per list entry, at most 127 filled.
class MaintainHostAttributes : public AccessControlCommand {
public:
    static constexpr std::uint32_t MAX_RECORDS = 127;

    MaintainHostAttributes(Common::list<HOST_MODE_ATTRIBUTE>* hosts, std::string const& newKey,
                           unsigned int const& value)
        : m_hosts(hosts), m_newKey(newKey), m_value(value)
    {
    }
    void HostModeKeyIs(std::string const& key) { m_key = key; }
    bool sendCommand(SCSIDevice& device) override;

private:
    Common::list<HOST_MODE_ATTRIBUTE>* m_hosts;
    std::string m_newKey;
    unsigned int m_value;
};
