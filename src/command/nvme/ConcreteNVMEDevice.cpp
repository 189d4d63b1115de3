#include "command/nvme/ConcreteNVMEDevice.h"

#include "command/cache/CommandCache.h"
#include "command/nvme/NVMECommand.h"
#include "command/sending/SenderProfiling.h"

bool ConcreteNVMEDevice::sendNVMECommand(NVMECommand& command) const
{
    const Common::Synchronization::Timer timer;
    const bool result = ProcessNVMECommand(m_handle, command.Request());
    LogSenderTime(1, timer, "NVME Command");
    return result;
}
