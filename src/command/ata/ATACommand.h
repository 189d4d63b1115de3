#pragma once

#include <cstdint>
#include <string>

#include "command/ata/ATADevice.h"
#include "command/scsi/SenseData.h"
#include "command/sending/CommandStatus.h"
#include "sysmod/transport/CommandRequests.h"

// The base of the ATA commands: fixed ACS commands sent as ATA task-file
// requests, once, through an ATADevice. The command keeps the eleven result
// registers that came back (error, sector count 15:8 and 7:0, LBA low, mid
// and high 15:8 and 7:0, device, status), also after a failed send, so a
// caller can read the error and status of a refused command.
//
// The status reports only the request's low-level status; an ATA error
// shows in the result registers. A request without a sense buffer of its
// caller's is lent one for each send, so the sense the road returned (a
// CHECK CONDITION's key, ASC and ASCQ) is kept for a failure record.
class ATACommand : public CommandStatus {
public:
    static constexpr std::size_t RESULT_REGISTER_COUNT = 11;
    // As much as the road returns: the command cache lends the send no
    // buffer of its own.
    static constexpr std::uint32_t SENSE_BUFFER_LENGTH = Interface::SysMod::Command::ATA_SENSE_LENGTH;

    ATACommand() = default;
    ~ATACommand() override = default;

    std::int32_t i32LowLevelStatus() const override { return static_cast<std::int32_t>(m_request.lowLevelStatus); }
    std::uint16_t wCommandStatus() const override { return 0; }
    std::uint16_t wProtocolStatus() const override { return 0; }
    bool hasStatusDescription() const override { return false; }
    char const* statusDescription() const override { return ""; }

    // Runs the command once: clears the outputs, sends, post-processes the
    // data only after a successful send, and copies the result registers
    // and the sense of a CHECK CONDITION.
    // The sender's result, but false for a short answer: a read whose road
    // reported fewer bytes than it asked for (ATA data comes in whole
    // 512-byte sectors of the count asked for; a road that reports no count
    // brings the whole buffer).
    bool operator()(ATADevice& device);

    // A short answer to the last send: the bytes that came and the bytes a
    // whole answer holds; both 0 otherwise.
    bool isShortAnswer() const { return m_bytesReceived < m_bytesNeeded; }
    std::uint32_t dwBytesReceived() const { return m_bytesReceived; }
    std::uint32_t dwBytesNeeded() const { return m_bytesNeeded; }

    // The sense of the last send's CHECK CONDITION, decoded (fixed or
    // descriptor format); all 0 for any other status.
    SenseFields const& Sense() const { return m_sense; }

    // Nothing here; IDENTIFY DEVICE puts its data into host order.
    virtual void PostProcessCommand() {}
    // One send: the device's sendATACommand of this command.
    virtual bool sendCommand(ATADevice& device);

    // Handed to the command cache, which does not use them for ATA.
    void NoCache(bool const& value) { m_noCache = value; }
    bool NoCache() const { return m_noCache; }
    void PassThrough(bool const& value) { m_passThrough = value; }
    bool PassThrough() const { return m_passThrough; }
    // Copied into the request at every send.
    void SetTimeout(unsigned int const& timeout) { m_timeout = timeout; }

    Interface::SysMod::Command::ATARequest& Request() { return m_request; }
    Interface::SysMod::Command::ATARequest const& Request() const { return m_request; }

    // ABRT in the error register of the last send: the device refused the
    // command (its data, if any, is not to be used).
    bool isCommandAborted() const { return isAborted(); }

    // The eleven result registers as two upper-case hexadecimal digits each,
    // separated by single blanks.
    std::string ResultRegisters() const;

protected:
    // Register positions in the request.
    enum Register { FEATURES = 0, SECTOR_COUNT, LBA_LOW, LBA_MID, LBA_HIGH, DEVICE, COMMAND };
    // Result register positions.
    enum Result {
        RESULT_ERROR = 0,
        RESULT_COUNT_HIGH,
        RESULT_COUNT_LOW,
        RESULT_LBA_LOW_HIGH,
        RESULT_LBA_LOW,
        RESULT_LBA_MID_HIGH,
        RESULT_LBA_MID,
        RESULT_LBA_HIGH_HIGH,
        RESULT_LBA_HIGH,
        RESULT_DEVICE,
        RESULT_STATUS
    };

    // A non-data command with these registers (the others 0).
    void SetNonDataCommand(std::uint8_t command, std::uint8_t features, std::uint8_t count);
    // The 48-bit LBA: bits 23:0 in the current LBA registers, 47:24 in the
    // previous ones, low byte first.
    void SetLBA48(std::uint64_t lba);
    std::uint8_t resultRegister(Result which) const { return m_resultRegisters[which]; }
    // ABRT, bit 2 of the error register.
    bool isAborted() const { return (m_resultRegisters[RESULT_ERROR] & 0x04) != 0; }

    Interface::SysMod::Command::ATARequest m_request{};

private:
    std::uint8_t m_resultRegisters[RESULT_REGISTER_COUNT] = {};
    bool m_noCache = false;
    bool m_passThrough = false;
    std::uint32_t m_timeout = 0;
    std::uint32_t m_bytesReceived = 0;
    std::uint32_t m_bytesNeeded = 0;
    SenseFields m_sense{};
};

// Exchanges the two bytes of every complete 16-bit word in the first
// `length` bytes; an odd last byte stays.
void SwapBytes(std::uint8_t* buffer, std::uint32_t length);
