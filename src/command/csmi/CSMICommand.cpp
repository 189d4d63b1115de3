#include "command/csmi/CSMICommand.h"

bool CSMICommand::operator()(CSMIDevice& device)
{
    Interface::SysMod::Command::CSMIRequest request{};
    return sendCommand(device, request);
}

bool CSMIPauseResumeActivity::sendCommand(CSMIDevice& device, Interface::SysMod::Command::CSMIRequest& request)
{
    request.pause = m_pause;
    return device.sendCSMICommand(request);
}
