#include "command/csmi/ConcreteCSMIDevice.h"

#include "command/cache/CommandCache.h"
#include "command/sending/SenderProfiling.h"

bool ConcreteCSMIDevice::sendCSMICommand(Interface::SysMod::Command::CSMIRequest& request) const
{
    const Common::Synchronization::Timer timer;
    const bool result = ProcessCSMICommand(m_handle, request);
    LogSenderTime(1, timer, "CSMI Command");
    return result;
}
