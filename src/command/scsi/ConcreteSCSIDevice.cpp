#include "command/scsi/ConcreteSCSIDevice.h"

#include <cstdio>

#include "command/cache/CommandCache.h"
#include "command/scsi/SMPCommand.h"
#include "command/scsi/ScsiCommand.h"
#include "command/sending/SenderProfiling.h"
#include "sysmod/transport/CommandEntryPoints.h"

ConcreteSCSIDevice::ConcreteSCSIDevice(std::string handle) : m_handle(std::move(handle)) {}

bool ConcreteSCSIDevice::sendSCSICommand(ScsiCommand& command) const
{
    const Common::Synchronization::Timer timer;
    Interface::SysMod::Command::SCSIRequest& request = command.Request();
    const bool result =
        ProcessSCSICommand(m_handle, request, command.PassThrough(), command.NoCache()) && request.scsiStatus == 0;
    char name[32];
    std::snprintf(name, sizeof name, "SCSI Command 0x%02X",
                  request.cdb != nullptr && request.cdbLength != 0 ? static_cast<unsigned>(request.cdb[0]) : 0u);
    LogSenderTime(1, timer, name);
    return result;
}

bool ConcreteSCSIDevice::rescanScsiBus() const
{
    return ProcessRegNewDisk(m_handle);
}

bool ConcreteSCSIDevice::CanSendSMPCommand() const
{
    return Interface::SysMod::Command::CanSendSMPCommand(m_handle);
}

bool ConcreteSCSIDevice::sendSMPCommand(SMPCommand& command) const
{
    const Common::Synchronization::Timer timer;
    const bool result = ProcessSMPCommand(m_handle, command.Request());
    char name[32];
    std::snprintf(name, sizeof name, "SMP Command 0x%02X", static_cast<unsigned>(command.Request().function));
    LogSenderTime(1, timer, name);
    return result;
}

bool ConcreteSCSIDevice::sendControllerResetCommand(std::uint8_t resetType) const
{
    Interface::SysMod::Command::ControllerResetRequest request{resetType};
    return Interface::SysMod::Command::SendControllerResetCommand(m_handle, request);
}
