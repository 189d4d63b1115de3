#include "command/ata/ConcreteATADevice.h"

#include "command/ata/ATACommand.h"
#include "command/cache/CommandCache.h"
#include "command/sending/SenderProfiling.h"

bool ConcreteATADevice::sendATACommand(ATACommand& command) const
{
    const Common::Synchronization::Timer timer;
    const bool result = ProcessATACommand(m_handle, command.Request(), command.PassThrough(), command.NoCache());
    LogSenderTime(1, timer, "ATA Command");
    return result;
}
