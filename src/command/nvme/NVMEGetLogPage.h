#pragma once

#include <cstdint>
#include <cstring>

#include "command/nvme/NVMECommand.h"
#include "common/containers/CopyPtr.h"

// Get Log Page (02h) of log `LogId` for every namespace, into an owned
// buffer of one Entry filled with 55h before the first send.
template <class Entry, unsigned int LogId>
class NVMEGetLogPage : public NVMECommand {
    static_assert(sizeof(Entry) % 4 == 0 && sizeof(Entry) / 4 <= 0x1000, "a log entry is whole dwords");

public:
    NVMEGetLogPage()
    {
        std::memset(m_data.get(), 0x55, sizeof(Entry));
        m_request.transferType = Interface::SysMod::Command::TRANSFER_TYPE_IN;
        SetOpcode(OPCODE_GET_LOG_PAGE);
        m_request.adminCommand[NAMESPACE_ID] = 0xFFFFFFFFu;
        m_request.adminCommand[CDW10] = (LogId & 0xFFu) | ((sizeof(Entry) / 4 - 1) << 16);
    }

    // Binds the owned buffer (a copied command reads into its own) and sends.
    bool sendCommand(NVMEDevice& device) override
    {
        SetData(reinterpret_cast<std::uint8_t*>(m_data.get()), sizeof(Entry));
        return NVMECommand::sendCommand(device);
    }

    // The log entry.
    virtual Common::copy_ptr<Entry> const& result() const { return m_data; }

private:
    Common::copy_ptr<Entry> m_data;
};
