#pragma once

#include <cstdint>

#include "command/controller/SetControllerCommand.h"
#include "command/controller/SubCommandClasses.h"

// The online-firmware-activation writes of opcode D4h, each with its fixed
// sub-command as its key's parameter, so every send carries it: initiate (2)
// and soft reset (5) send their 16-byte buffer in both directions (transfer
// type 4, stored at every send); whatever the controller places in it stays
// in controller byte order. Abort (4) is a plain write.
template <class Trait, std::uint32_t SubCommand, Interface::SysMod::Command::EnTransferType Direction>
class SetOFACommand : public SetControllerCommand<Trait> {
public:
    using typename SetControllerCommand<Trait>::Buffer;

    explicit SetOFACommand(Buffer const& payload) : SetControllerCommand<Trait>(payload) {}
    ~SetOFACommand() override = default;

    bool sendCommand(BMICDevice& device) override
    {
        this->m_transferType = Direction;
        return ControllerCommand<Trait>::sendCommand(device);
    }

    Interface::SysMod::Command::BMICRequest KeyOfRequest() const override
    {
        Interface::SysMod::Command::BMICRequest key = SetControllerCommand<Trait>::KeyOfRequest();
        key.cdbParameter = SubCommand;
        return key;
    }
};

class SetOFAInitiate : public SetOFACommand<SetOFAInitiateTrait, 2, Interface::SysMod::Command::TRANSFER_TYPE_IN_OUT> {
public:
    using SetOFACommand::SetOFACommand;
};

class SetOFAAbort : public SetOFACommand<SetOFAAbortTrait, 4, Interface::SysMod::Command::TRANSFER_TYPE_OUT> {
public:
    using SetOFACommand::SetOFACommand;
};

class SetOFASoftReset
    : public SetOFACommand<SetOFASoftResetTrait, 5, Interface::SysMod::Command::TRANSFER_TYPE_IN_OUT> {
public:
    using SetOFACommand::SetOFACommand;
};
