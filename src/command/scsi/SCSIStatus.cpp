#include "command/scsi/SCSIStatus.h"

#include <algorithm>
#include <vector>

char const* const SCSIStatus::DEFAULT_SUCCESS = "ATTR_VALUE_STATUS_SUCCESS";
char const* const SCSIStatus::DEFAULT_FAILURE = "ATTR_VALUE_STATUS_FAILURE";
char const* const SCSIStatus::DEFAULT_COMMUNICATION_ERROR = "ATTR_VALUE_STATUS_COMMUNICATION_ERROR";

namespace {

struct StatusDescription {
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
    char const* text;

    bool sameKey(StatusDescription const& other) const
    {
        return commandStatus == other.commandStatus && scsiStatus == other.scsiStatus &&
               senseKey == other.senseKey && asc == other.asc && ascq == other.ascq;
    }
};

struct LowLevelStatusDescription {
    std::int32_t lowLevelStatus;
    char const* text;
};

bool byteMatches(std::uint8_t entry, std::uint8_t value)
{
    return entry == SCSIStatus::ANY_BYTE || entry == value;
}

// Both lists come into being, with their built-in entries first, on first use.
std::vector<StatusDescription>& statusDescriptionList()
{
    static std::vector<StatusDescription> list = {
        {0x0000, 0x00, 0x00, 0x00, 0x00, SCSIStatus::DEFAULT_SUCCESS},
        // An underrun or overrun succeeded only with a good SCSI status.
        {0x0002, 0x00, 0xFF, 0xFF, 0xFF, SCSIStatus::DEFAULT_SUCCESS},
        {0x0003, 0x00, 0xFF, 0xFF, 0xFF, SCSIStatus::DEFAULT_SUCCESS},
        {0x0004, 0xFF, 0xFF, 0xFF, 0xFF, SCSIStatus::DEFAULT_FAILURE},
    };
    return list;
}

std::vector<LowLevelStatusDescription>& lowLevelStatusDescriptionList()
{
    static std::vector<LowLevelStatusDescription> list = {
        {0, SCSIStatus::DEFAULT_SUCCESS},
        {16, SCSIStatus::DEFAULT_COMMUNICATION_ERROR},  // EBUSY
        {11, SCSIStatus::DEFAULT_COMMUNICATION_ERROR},  // EAGAIN
    };
    return list;
}

}  // namespace

void SCSIStatus::ResetStatus()
{
    m_statusValid = true;
    m_lowLevelStatus = 0;
    m_commandStatus = 0;
    m_scsiStatus = 0;
    m_bytesReceived = 0;
    m_bytesNeeded = 0;
    SetSense(SenseFields{});
}

void SCSIStatus::SetAnswerLength(std::uint32_t received, std::uint32_t needed)
{
    bool const isShort = received < needed;
    m_bytesReceived = isShort ? received : 0;
    m_bytesNeeded = isShort ? needed : 0;
}

void SCSIStatus::SetLowLevelFailure(std::int32_t lowLevelStatus)
{
    m_lowLevelStatus = lowLevelStatus;
    m_statusValid = false;
}

void SCSIStatus::SetCommandStatus(std::uint16_t commandStatus, std::uint8_t scsiStatus)
{
    m_commandStatus = commandStatus;
    m_scsiStatus = scsiStatus;
}

void SCSIStatus::SetSense(SenseFields const& sense)
{
    m_senseKey = sense.senseKey;
    m_asc = sense.asc;
    m_ascq = sense.ascq;
    m_senseKeySpecific = sense.senseKeySpecific;
    m_senseKeyInfo[0] = sense.senseKeySpecificInfo[0];
    m_senseKeyInfo[1] = sense.senseKeySpecificInfo[1];
}

namespace {

StatusDescription const* firstMatch(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t key,
                                    std::uint8_t asc, std::uint8_t ascq)
{
    for (StatusDescription const& entry : statusDescriptionList()) {
        if ((entry.commandStatus == SCSIStatus::ANY_COMMAND_STATUS || entry.commandStatus == commandStatus) &&
            byteMatches(entry.scsiStatus, scsiStatus) && byteMatches(entry.senseKey, key) &&
            byteMatches(entry.asc, asc) && byteMatches(entry.ascq, ascq))
            return &entry;
    }
    return nullptr;
}

}  // namespace

bool SCSIStatus::hasStatusDescription() const
{
    if (!m_statusValid || isShortAnswer())
        return true;
    return firstMatch(m_commandStatus, m_scsiStatus, m_senseKey, m_asc, m_ascq) != nullptr;
}

char const* SCSIStatus::statusDescription() const
{
    if (!m_statusValid) {
        for (LowLevelStatusDescription const& entry : lowLevelStatusDescriptionList()) {
            if (entry.lowLevelStatus == m_lowLevelStatus)
                return entry.text;
        }
        return DEFAULT_COMMUNICATION_ERROR;
    }
    if (isShortAnswer())
        return DEFAULT_FAILURE;
    StatusDescription const* entry = firstMatch(m_commandStatus, m_scsiStatus, m_senseKey, m_asc, m_ascq);
    return entry != nullptr ? entry->text : DEFAULT_FAILURE;
}

void SCSIStatus::AddStatusDescription(std::uint16_t const& commandStatus, std::uint8_t const& scsiStatus,
                                      std::uint8_t const& senseKey, std::uint8_t const& asc,
                                      std::uint8_t const& ascq, char const* text)
{
    if (text == nullptr)
        return;
    RemoveStatusDescription(commandStatus, scsiStatus, senseKey, asc, ascq);
    statusDescriptionList().push_back({commandStatus, scsiStatus, senseKey, asc, ascq, text});
}

void SCSIStatus::RemoveStatusDescription(std::uint16_t const& commandStatus, std::uint8_t const& scsiStatus,
                                         std::uint8_t const& senseKey, std::uint8_t const& asc,
                                         std::uint8_t const& ascq)
{
    StatusDescription const key{commandStatus, scsiStatus, senseKey, asc, ascq, nullptr};
    auto& list = statusDescriptionList();
    list.erase(std::remove_if(list.begin(), list.end(), [&](StatusDescription const& e) { return e.sameKey(key); }),
               list.end());
}

void SCSIStatus::AddStatusDescription(std::int32_t const& lowLevelStatus, char const* text)
{
    if (text == nullptr)
        return;
    RemoveStatusDescription(lowLevelStatus);
    lowLevelStatusDescriptionList().push_back({lowLevelStatus, text});
}

void SCSIStatus::RemoveStatusDescription(std::int32_t const& lowLevelStatus)
{
    auto& list = lowLevelStatusDescriptionList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](LowLevelStatusDescription const& e) { return e.lowLevelStatus == lowLevelStatus; }),
               list.end());
}
