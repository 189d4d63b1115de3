#include "command/ATASanitize.h"

namespace {

constexpr std::uint8_t SANITIZE_DEVICE = 0xB4;
constexpr std::uint8_t FAILURE_MODE = 0x10;

}  // namespace

ATASanitizeOverwrite::ATASanitizeOverwrite(bool failureMode) : m_failureMode(failureMode)
{
    PassThrough(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x14, static_cast<std::uint8_t>(0x01 | (m_failureMode ? FAILURE_MODE : 0)));
    // LBA 47:32 = 4F57h; the overwrite pattern (31:0) is 0.
    m_request.previousRegisters[LBA_MID] = 0x57;
    m_request.previousRegisters[LBA_HIGH] = 0x4F;
}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool failureMode) : m_failureMode(failureMode)
{
    PassThrough(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x11, m_failureMode ? FAILURE_MODE : 0);
    // LBA 31:0 = 43727970h.
    m_request.currentRegisters[LBA_LOW] = 0x70;
    m_request.currentRegisters[LBA_MID] = 0x79;
    m_request.currentRegisters[LBA_HIGH] = 0x72;
    m_request.previousRegisters[LBA_LOW] = 0x43;
}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool failureMode) : m_failureMode(failureMode)
{
    PassThrough(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x12, m_failureMode ? FAILURE_MODE : 0);
    // LBA 31:0 = 426B4572h.
    m_request.currentRegisters[LBA_LOW] = 0x72;
    m_request.currentRegisters[LBA_MID] = 0x45;
    m_request.currentRegisters[LBA_HIGH] = 0x6B;
    m_request.previousRegisters[LBA_LOW] = 0x42;
}

ATAGetSanitizeStatus::ATAGetSanitizeStatus()
{
    PassThrough(true);
    NoCache(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x00, 0x00);
}

bool ATAGetSanitizeStatus::isFixedFormat() const
{
    return m_request.senseResponseCode == 0x70 || m_request.senseResponseCode == 0x71;
}

std::uint16_t ATAGetSanitizeStatus::GetCount() const
{
    return static_cast<std::uint16_t>(resultRegister(RESULT_COUNT_HIGH) * 256 + resultRegister(RESULT_COUNT_LOW));
}

std::uint16_t ATAGetSanitizeStatus::GetLBA() const
{
    return static_cast<std::uint16_t>(resultRegister(RESULT_LBA_MID) * 256 + resultRegister(RESULT_LBA_LOW));
}

bool ATAGetSanitizeStatus::GetUpperCount() const
{
    return (resultRegister(RESULT_LBA_HIGH_HIGH) & 0x40) != 0;
}

ATAClearFailedSanitize::ATAClearFailedSanitize()
{
    PassThrough(true);
    NoCache(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x00, 0x01);
}
