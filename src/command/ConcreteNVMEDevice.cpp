/*
 * Sends NVMe commands under this device's handle and passes the elapsed time to LogSenderTime,
 * whatever the result.
 */
#include "command/ConcreteNVMEDevice.h"

#include "command/CommandCache.h"
#include "command/NVMECommand.h"
#include "command/SenderProfiling.h"

bool ConcreteNVMEDevice::sendNVMECommand(NVMECommand& command) const
{
    const Common::Synchronization::Timer timer;
    const bool result = ProcessNVMECommand(m_handle, command.Request());
    LogSenderTime(1, timer, "NVME Command");
    return result;
}
