#include "command/block/ConcreteLogicalIODevice.h"

#include "command/block/LogicalIOCommand.h"
#include "command/cache/CommandCache.h"
#include "command/sending/SenderProfiling.h"

bool ConcreteLogicalIODevice::sendLogicalIOCommand(LogicalIOCommand& command) const
{
    const Common::Synchronization::Timer timer;
    Interface::SysMod::Command::LogicalIORequest& request = command.Request();
    const bool result = ProcessLogicalIOCommand(m_handle, request) && request.lowLevelStatus == 0;
    LogSenderTime(1, timer, "Logical IO Command");
    return result;
}
