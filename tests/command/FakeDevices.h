#pragma once

// Devices that answer a command's request from a function, for the cases
// no transport produces (a command status from the command cache, a sender
// that fails without a status) and for counting what was sent.

#include <functional>

#include "command/scsi/SCSIDevice.h"
#include "command/scsi/ScsiCommand.h"
#include "command/scsi/SMPCommand.h"

namespace CommandTest {

class FakeScsiDevice : public SCSIDevice {
public:
    using Handler = std::function<bool(Interface::SysMod::Command::SCSIRequest&)>;

    explicit FakeScsiDevice(Handler handler) : m_handler(std::move(handler)) {}

    bool sendSCSICommand(ScsiCommand& command) const override
    {
        ++sends;
        return m_handler(command.Request()) && command.Request().scsiStatus == 0;
    }
    std::uint32_t bufferSizeLimit() const override { return 0; }
    bool rescanScsiBus() const override { return false; }
    bool CanSendSMPCommand() const override { return true; }
    bool sendSMPCommand(SMPCommand& command) const override
    {
        ++sends;
        return smpHandler ? smpHandler(command.Request()) : false;
    }
    bool sendControllerResetCommand(std::uint8_t) const override { return false; }

    std::function<bool(Interface::SysMod::Command::SMPRequest&)> smpHandler;
    mutable unsigned sends = 0;

private:
    Handler m_handler;
};

}  // namespace CommandTest
