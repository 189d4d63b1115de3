#pragma once

#include <cstdint>

#include "command/nvme/NVMECommand.h"

// Firmware Commit (10h), no data: the slot in CDW10 bits 2-0 and the commit
// action in bits 4-3 (only the low two bits of the action are sent, so the
// flashing operation's 100h and 200h go as action 0). The constructor's
// timeout replaces the command's own in the request.
class NVMEFirmwareCommit : public NVMECommand {
public:
    enum EnFirmwareCommitAction : std::uint32_t {
        REPLACE_WITHOUT_ACTIVATION = 0,
        REPLACE_AND_ACTIVATE_AT_RESET = 1,
        ACTIVATE_AT_RESET = 2,
        ACTIVATE_WITHOUT_RESET = 3,
    };

    NVMEFirmwareCommit(EnFirmwareCommitAction action, std::uint8_t slot, std::uint32_t timeout)
        : m_action(action), m_slot(slot), m_commitTimeout(timeout)
    {
    }

    bool sendCommand(NVMEDevice& device) override;

private:
    EnFirmwareCommitAction m_action;
    std::uint8_t m_slot;
    std::uint32_t m_commitTimeout;
};
