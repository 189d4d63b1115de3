#pragma once

#include <cstdint>

#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// ATA task files travel as SCSI ATA PASS-THROUGH (16) commands that ask for
// a CHECK CONDITION, so the ATA registers come back as sense data.
class ATACommandHandler {
public:
    using EnTransferType = Interface::SysMod::Command::EnTransferType;

    static constexpr std::uint32_t CDB_LENGTH = 16;
    static constexpr std::uint32_t SENSE_LENGTH = Interface::SysMod::Command::ATA_SENSE_LENGTH;

    // Writes the ATA PASS-THROUGH (16) CDB for `request` into `cdb`. False,
    // with nothing written, unless `size` is 16.
    static bool ConvertToSCSIRequest(const Interface::SysMod::Command::ATARequest& request, std::uint8_t* cdb,
                                     std::uint32_t size);

    // True when the sense data report an ATA status without ERR: the ATA
    // status return descriptor of descriptor sense (72h/73h), the status
    // byte of fixed sense (70h/71h, either layout DecodeResultRegisters
    // reads), or an all-clear response code of 0. Fixed sense whose status
    // byte is zero holds no ATA status: true only with sense key NO SENSE.
    // False for a length of 0 and for sense too short to hold the status it
    // announces.
    static bool CheckSenseData(const std::uint8_t* sense, std::uint32_t length);

    // Clears the 11 result registers of `request` and fills them, with the
    // sense response code (byte 0 without its VALID bit), from `length`
    // bytes of sense data (fixed or descriptor format; other formats leave
    // them 0). Fixed format holds the low bytes only, and its flags byte
    // (extend, count upper and LBA upper non-zero) goes to LBA high 15:8.
    // Fixed sense with the information bytes zero and byte 9 not is read
    // in the layout Linux used before 6.10 (registers at bytes 8-11, flags
    // at 16, LBA at 17-19); bytes beyond `length` read as 0.
    static void DecodeResultRegisters(const std::uint8_t* sense, std::uint32_t length,
                                      Interface::SysMod::Command::ATARequest& request);

    // The direct ATA road, which Linux does not offer: always false. When
    // the node is not open the low-level status becomes its errno first.
    bool SendATACommand(const OpenDeviceNode& node, EnTransferType transferType, const std::uint8_t* previous,
                        const std::uint8_t* current, std::uint8_t* data, std::uint32_t dataLength,
                        std::uint32_t timeout, std::uint8_t* sense, std::uint32_t senseLength);

    std::uint32_t lowLevelStatus() const { return m_lowLevelStatus; }

private:
    std::uint32_t m_lowLevelStatus = 0;
};

}  // namespace SysMod
}  // namespace Core
