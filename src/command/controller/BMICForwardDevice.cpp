#include "command/controller/BMICForwardDevice.h"

#include "core/tree/Device.h"

Core::Device const* BMICForwardDevice::ownDevice() const
{
    if (m_ownDeviceKnown.load(std::memory_order_acquire)) {
        return m_ownDevice.load(std::memory_order_relaxed);
    }
    // Every thread that gets here finds the same answer.
    Core::Device const* const device = dynamic_cast<Core::Device const*>(this);
    m_ownDevice.store(device, std::memory_order_relaxed);
    m_ownDeviceKnown.store(true, std::memory_order_release);
    return device;
}

template <class Answer, class Forward>
Answer BMICForwardDevice::ToParent(Answer none, Forward forward) const
{
    const Core::Device* const device = ownDevice();
    if (device == nullptr || !device->hasParent()) {
        return none;
    }
    BMICDevice* sender = nullptr;
    {
        // The reference is released before forwarding: the tree keeps the
        // parent alive.
        const Core::Device::DevicePtr parent = device->pParent();
        sender = dynamic_cast<BMICDevice*>(parent.get());
    }
    return sender == nullptr ? none : forward(*sender);
}

std::uint16_t BMICForwardDevice::maxLogicalUnits() const
{
    return ToParent<std::uint16_t>(0, [](BMICDevice& parent) { return parent.maxLogicalUnits(); });
}

std::uint16_t BMICForwardDevice::maxPhysicalUnits() const
{
    return ToParent<std::uint16_t>(0, [](BMICDevice& parent) { return parent.maxPhysicalUnits(); });
}

bool BMICForwardDevice::sendBMICCommand(BmicCommand& command) const
{
    return ToParent(false, [&](BMICDevice& parent) { return parent.sendBMICCommand(command); });
}

std::uint32_t BMICForwardDevice::readSizeFromCacheFor(std::uint8_t const& opcode)
{
    return ToParent<std::uint32_t>(0, [&](BMICDevice& parent) { return parent.readSizeFromCacheFor(opcode); });
}

void BMICForwardDevice::WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size)
{
    ToParent(0, [&](BMICDevice& parent) {
        parent.WriteSizeToCacheFor(opcode, size);
        return 0;
    });
}

std::string BMICForwardDevice::readinessKey() const
{
    return ToParent(std::string(), [](BMICDevice& parent) { return parent.readinessKey(); });
}

void BMICForwardDevice::forgetAnswer(BmicCommand const& command) const
{
    ToParent(0, [&](BMICDevice& parent) {
        parent.forgetAnswer(command);
        return 0;
    });
}

bool BMICForwardDevice::answerForgotten(BmicCommand const& command) const
{
    return ToParent(false, [&](BMICDevice& parent) { return parent.answerForgotten(command); });
}
