#pragma once

#include "command/controller/ControllerCommand.h"

// A controller write: the command keeps a deep copy of the caller's payload
// (its byte size may differ from the structure's), converts it to controller
// byte order once before the first send of each run, and sends all of it.
template <class Trait>
class SetControllerCommand : public ControllerCommand<Trait> {
public:
    using typename ControllerCommand<Trait>::Buffer;

    explicit SetControllerCommand(Buffer const& payload, std::uint32_t cdbParameter = 0,
                                  std::uint8_t driveIndexHighByte = 0, std::uint32_t transferLengthOverride = 0)
        : ControllerCommand<Trait>(payload, Interface::SysMod::Command::TRANSFER_TYPE_OUT, cdbParameter,
                                   driveIndexHighByte, transferLengthOverride)
    {
    }
    // The payload as `byteSize` bytes at `payload`.
    SetControllerCommand(void const* payload, std::uint64_t byteSize, std::uint32_t cdbParameter = 0,
                         std::uint8_t driveIndexHighByte = 0, std::uint32_t transferLengthOverride = 0)
        : SetControllerCommand(Buffer::copyOf(payload, byteSize), cdbParameter, driveIndexHighByte,
                               transferLengthOverride)
    {
    }
    ~SetControllerCommand() override = default;

    void PreProcessCommand() override
    {
        Trait::ProcessBuffer(this->m_buffer.get(), Interface::SysMod::Command::TRANSFER_TYPE_OUT);
    }
};
