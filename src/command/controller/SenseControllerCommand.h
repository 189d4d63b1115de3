#pragma once

#include "command/controller/ControllerCommand.h"

// A controller read: the buffer starts as one zero-filled structure, and
// after the last send (whatever its outcome) the returned structure is
// converted to host byte order.
template <class Trait>
class SenseControllerCommand : public ControllerCommand<Trait> {
public:
    using typename ControllerCommand<Trait>::Buffer;

    explicit SenseControllerCommand(std::uint32_t cdbParameter = 0, std::uint8_t driveIndexHighByte = 0,
                                    std::uint32_t transferLengthOverride = 0)
        : ControllerCommand<Trait>(Buffer(), Interface::SysMod::Command::TRANSFER_TYPE_IN, cdbParameter,
                                   driveIndexHighByte, transferLengthOverride)
    {
    }
    ~SenseControllerCommand() override = default;

    void PostProcessCommand() override
    {
        Trait::ProcessBuffer(this->m_buffer.get(), Interface::SysMod::Command::TRANSFER_TYPE_IN);
    }
};
