#pragma once

#include "command/controller/ControllerCommand.h"

// A controller command without a data phase; its zero-filled payload is
// never transferred and no byte-order hook runs.
template <class Trait>
class NoTransferControllerCommand : public ControllerCommand<Trait> {
public:
    using typename ControllerCommand<Trait>::Buffer;

    explicit NoTransferControllerCommand(std::uint32_t cdbParameter = 0, std::uint8_t driveIndexHighByte = 0,
                                         std::uint32_t transferLengthOverride = 0)
        : NoTransferControllerCommand(Buffer(), cdbParameter, driveIndexHighByte, transferLengthOverride)
    {
    }
    NoTransferControllerCommand(Buffer const& payload, std::uint32_t cdbParameter = 0,
                                std::uint8_t driveIndexHighByte = 0, std::uint32_t transferLengthOverride = 0)
        : ControllerCommand<Trait>(payload, Interface::SysMod::Command::TRANSFER_TYPE_NONE, cdbParameter,
                                   driveIndexHighByte, transferLengthOverride)
    {
    }
    ~NoTransferControllerCommand() override = default;

    void PreProcessCommand() override {}
};
