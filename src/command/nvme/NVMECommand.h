#pragma once

#include <cstdint>

#include "command/nvme/NVMEDevice.h"
#include "command/sending/CommandStatus.h"
#include "sysmod/transport/CommandRequests.h"

// The base of the NVMe admin commands. The status is the request's: the
// low-level status, and the drive's 16-bit completion status (status code
// type in the high byte, status code in the low byte) as both command and
// protocol status; there is no description text.
class NVMECommand : public CommandStatus {
public:
    // Admin command opcodes.
    static constexpr std::uint8_t OPCODE_GET_LOG_PAGE = 0x02;
    static constexpr std::uint8_t OPCODE_IDENTIFY = 0x06;
    static constexpr std::uint8_t OPCODE_FIRMWARE_COMMIT = 0x10;
    static constexpr std::uint8_t OPCODE_FIRMWARE_IMAGE_DOWNLOAD = 0x11;

    NVMECommand() = default;
    ~NVMECommand() override = default;

    std::int32_t i32LowLevelStatus() const override { return static_cast<std::int32_t>(m_request.lowLevelStatus); }
    std::uint16_t wCommandStatus() const override { return m_request.nvmeStatus; }
    std::uint16_t wProtocolStatus() const override { return m_request.nvmeStatus; }
    bool hasStatusDescription() const override { return false; }
    char const* statusDescription() const override { return ""; }

    // Runs the command: clears the outputs of the request, sends, and
    // post-processes after a successful send. The sender's result; each
    // send overwrites the outputs.
    bool operator()(NVMEDevice& device);

    // Nothing here.
    virtual void PostProcessCommand() {}
    // One send: the device's sendNVMECommand of this command.
    virtual bool sendCommand(NVMEDevice& device);

    // Copied into the request at every send.
    void SetTimeout(unsigned int const& timeout) { m_timeout = timeout; }
    Interface::SysMod::Command::NVMERequest& Request() { return m_request; }
    Interface::SysMod::Command::NVMERequest const& Request() const { return m_request; }

protected:
    // Words of the admin command.
    enum Word { OPCODE = 0, NAMESPACE_ID = 1, DATA_ADDRESS = 6, DATA_LENGTH = 9, CDW10 = 10, CDW11 = 11 };

    void SetOpcode(std::uint8_t opcode);
    // Points both the request's data reference and the admin command's data
    // address and length at `data`.
    void SetData(std::uint8_t* data, std::uint32_t length);

    Interface::SysMod::Command::NVMERequest m_request{};

private:
    std::uint32_t m_timeout = 0;
};
