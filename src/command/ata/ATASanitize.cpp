#include "command/ata/ATASanitize.h"

namespace {

constexpr std::uint8_t SANITIZE_DEVICE = 0xB4;
constexpr std::uint8_t FAILURE_MODE = 0x10;

}  // namespace

ATASanitizeOverwrite::ATASanitizeOverwrite(bool failureMode)
{
    PassThrough(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x14, static_cast<std::uint8_t>(0x01 | (failureMode ? FAILURE_MODE : 0)));
    // The signature in LBA 47:32; the overwrite pattern (31:0) is 0.
    SetLBA48(0x4F5700000000);
}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool failureMode)
{
    PassThrough(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x11, failureMode ? FAILURE_MODE : 0);
    SetLBA48(0x43727970);
}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool failureMode)
{
    PassThrough(true);
    SetNonDataCommand(SANITIZE_DEVICE, 0x12, failureMode ? FAILURE_MODE : 0);
    SetLBA48(0x426B4572);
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
