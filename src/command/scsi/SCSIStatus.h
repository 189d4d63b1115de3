#pragma once

#include <cstdint>

#include "command/scsi/SenseData.h"
#include "command/sending/CommandStatus.h"

// The status of a command that travels as a SCSI or controller (BMIC)
// request: the transport status, command status, SCSI status and decoded
// sense of the last send, judged against two process-wide lists of status
// descriptions.
//
// The lists start with their built-in entries on first use; other modules
// add entries during start-up, before any command is sent. They are not
// locked: after start-up they are only read.
class SCSIStatus : public CommandStatus {
public:
    static char const* const DEFAULT_SUCCESS;              // "ATTR_VALUE_STATUS_SUCCESS"
    static char const* const DEFAULT_FAILURE;              // "ATTR_VALUE_STATUS_FAILURE"
    static char const* const DEFAULT_COMMUNICATION_ERROR;  // "ATTR_VALUE_STATUS_COMMUNICATION_ERROR"

    // Wildcards of the status list keys: they match any value.
    static constexpr std::uint16_t ANY_COMMAND_STATUS = 0xFFFF;
    static constexpr std::uint8_t ANY_BYTE = 0xFF;

    SCSIStatus() = default;
    ~SCSIStatus() override = default;

    std::int32_t i32LowLevelStatus() const override { return m_lowLevelStatus; }
    std::uint16_t wCommandStatus() const override { return m_commandStatus; }
    // The SCSI status byte.
    std::uint16_t wProtocolStatus() const override { return m_scsiStatus; }
    // True after a transport failure (the low-level list always has a text)
    // or a short answer; otherwise true when a status list entry matches.
    bool hasStatusDescription() const override;
    // After a transport failure: the low-level list's text for the status,
    // else DEFAULT_COMMUNICATION_ERROR. After a short answer
    // DEFAULT_FAILURE, whatever the statuses (an underrun among them).
    // Otherwise the first matching status list entry's text, else
    // DEFAULT_FAILURE.
    char const* statusDescription() const override;

    // A short answer: the last send's read brought fewer bytes than a whole
    // answer holds (sysmod/transport/WholeAnswer.h), and the command failed.
    // The bytes that came and the bytes a whole answer needs; both 0 when
    // the answer was whole (or nothing was judged).
    bool isShortAnswer() const { return m_bytesReceived < m_bytesNeeded; }
    std::uint32_t dwBytesReceived() const { return m_bytesReceived; }
    std::uint32_t dwBytesNeeded() const { return m_bytesNeeded; }

    // The device's own refusal of the command: delivered, CHECK CONDITION
    // with ILLEGAL REQUEST (a page, log or command it does not have). Its
    // answer, not a failure of the read.
    bool isRefusal() const
    {
        constexpr std::uint8_t CHECK_CONDITION = 0x02;
        constexpr std::uint8_t ILLEGAL_REQUEST = 0x05;
        return m_lowLevelStatus == 0 && m_scsiStatus == CHECK_CONDITION && m_senseKey == ILLEGAL_REQUEST;
    }

    std::uint8_t bScsiStatus() const { return m_scsiStatus; }
    std::uint8_t bSenseKey() const { return m_senseKey; }
    std::uint8_t bASC() const { return m_asc; }
    std::uint8_t bASCQ() const { return m_ascq; }
    // The two sense-key-specific information bytes, the first one high.
    std::uint16_t wSenseKeyInfo() const
    {
        return static_cast<std::uint16_t>((m_senseKeyInfo[0] << 8) | m_senseKeyInfo[1]);
    }
    // The first sense-key-specific byte (SKSV bit and the high bits).
    std::uint8_t bSenseKeySpecific() const { return m_senseKeySpecific; }

    // Adds a description for a command outcome: an entry with the identical
    // key (wildcards compared literally) is removed, then the new entry goes
    // to the end, after every entry that may already match. `text` is kept,
    // not copied: it must be a static text. A null text changes nothing.
    static void AddStatusDescription(std::uint16_t const& commandStatus, std::uint8_t const& scsiStatus,
                                     std::uint8_t const& senseKey, std::uint8_t const& asc,
                                     std::uint8_t const& ascq, char const* text);
    // Removes the entry with the identical key, if any.
    static void RemoveStatusDescription(std::uint16_t const& commandStatus, std::uint8_t const& scsiStatus,
                                        std::uint8_t const& senseKey, std::uint8_t const& asc,
                                        std::uint8_t const& ascq);
    // The same for the low-level (transport) status list.
    static void AddStatusDescription(std::int32_t const& lowLevelStatus, char const* text);
    static void RemoveStatusDescription(std::int32_t const& lowLevelStatus);

protected:
    // Starts a send: the status becomes valid and every field 0 (the byte
    // counts of a short answer too).
    void ResetStatus();
    // The counts of a read's answer: a short one when `received` is less
    // than `needed`; otherwise both are kept as 0.
    void SetAnswerLength(std::uint32_t received, std::uint32_t needed);
    // A transport failure: the status is no longer valid.
    void SetLowLevelFailure(std::int32_t lowLevelStatus);
    void SetCommandStatus(std::uint16_t commandStatus, std::uint8_t scsiStatus);
    void SetSense(SenseFields const& sense);
    bool isStatusValid() const { return m_statusValid; }

private:
    bool m_statusValid = true;
    std::int32_t m_lowLevelStatus = 0;
    std::uint16_t m_commandStatus = 0;
    std::uint8_t m_scsiStatus = 0;
    std::uint8_t m_senseKey = 0;
    std::uint8_t m_asc = 0;
    std::uint8_t m_ascq = 0;
    std::uint8_t m_senseKeySpecific = 0;
    std::uint8_t m_senseKeyInfo[2] = {};
    std::uint32_t m_bytesReceived = 0;
    std::uint32_t m_bytesNeeded = 0;
};
