#include "command/controller/ConcreteBMICDevice.h"

#include <cstdio>

#include "command/cache/CommandCache.h"
#include "command/controller/BmicCommand.h"
#include "command/sending/SenderProfiling.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace {
constexpr int LOG_CONTROLLER_COMMANDS = 0x10;
}

ConcreteBMICDevice::ConcreteBMICDevice(std::string handle, std::uint16_t maxLogicalUnits,
                                       std::uint16_t maxPhysicalUnits)
    : m_handle(std::move(handle)), m_maxLogicalUnits(maxLogicalUnits), m_maxPhysicalUnits(maxPhysicalUnits)
{
}

ConcreteBMICDevice::ConcreteBMICDevice(ConcreteBMICDevice const& other)
    : BMICDevice(other),
      m_handle(other.m_handle),
      m_maxLogicalUnits(other.m_maxLogicalUnits),
      m_maxPhysicalUnits(other.m_maxPhysicalUnits)
{
    std::lock_guard<std::mutex> lock(other.m_readSizesMutex);
    m_readSizes = other.m_readSizes;
}

bool ConcreteBMICDevice::sendBMICCommand(BmicCommand& command) const
{
    const Common::Synchronization::Timer timer;
    Interface::SysMod::Command::BMICRequest& request = command.Request();
    const bool result =
        ProcessBMICCommand(m_handle, request, command.PassThrough(), command.NoCache()) && request.scsiStatus == 0;
    char name[32];
    std::snprintf(name, sizeof name, "BMIC Opcode 0x%02X", static_cast<unsigned>(request.opcode));
    LogSenderTime(LOG_CONTROLLER_COMMANDS, timer, name);
    return result;
}

std::uint32_t ConcreteBMICDevice::readSizeFromCacheFor(std::uint8_t const& opcode)
{
    std::lock_guard<std::mutex> lock(m_readSizesMutex);
    return m_readSizes[opcode];
}

void ConcreteBMICDevice::WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size)
{
    std::lock_guard<std::mutex> lock(m_readSizesMutex);
    m_readSizes[opcode] = size;
}

std::string ConcreteBMICDevice::readinessKey() const
{
    return Core::SysMod::getDeviceUniqueKey(m_handle);
}

void ConcreteBMICDevice::forgetAnswer(BmicCommand const& command) const
{
    ForgetBMICRead(m_handle, command.KeyOfRequest());
}

bool ConcreteBMICDevice::answerForgotten(BmicCommand const& command) const
{
    return BMICReadForgotten(m_handle, command.KeyOfRequest());
}
