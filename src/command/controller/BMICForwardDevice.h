#pragma once

#include <atomic>
#include <cstdint>

#include "command/controller/BMICDevice.h"

namespace Core {
class Device;
}

// The controller-command sender of every device below a controller (array,
// logical drive, drive, enclosure and the rest): each operation is handed to
// the parent device in the device tree, and on up until a controller's own
// sender answers it, so a forwarded command uses the controller's handle,
// cache state and read sizes.
//
// It only works as a base of a Core::Device class. When the object is not
// part of a device, the device has no parent, or the parent takes no
// controller commands, nothing is sent: the unit counts and read sizes are
// 0, sendBMICCommand is false (the command untouched), the readiness key is
// empty and WriteSizeToCacheFor records nothing.
class BMICForwardDevice : public BMICDevice {
public:
    BMICForwardDevice() = default;
    // A copy is part of another device: it finds its own.
    BMICForwardDevice(BMICForwardDevice const& other) : BMICDevice(other) {}
    BMICForwardDevice& operator=(BMICForwardDevice const& other)
    {
        BMICDevice::operator=(other);
        return *this;
    }
    ~BMICForwardDevice() override = default;

    std::uint16_t maxLogicalUnits() const override;
    std::uint16_t maxPhysicalUnits() const override;
    bool sendBMICCommand(BmicCommand& command) const override;
    std::uint32_t readSizeFromCacheFor(std::uint8_t const& opcode) override;
    void WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size) override;
    // The key of the controller above; empty without one.
    std::string readinessKey() const override;
    void forgetAnswer(BmicCommand const& command) const override;
    bool answerForgotten(BmicCommand const& command) const override;

private:
    // Runs `forward` on the parent's controller-command sender and returns
    // its answer; `none` when there is no such sender.
    template <class Answer, class Forward>
    Answer ToParent(Answer none, Forward forward) const;
    // The device this sender is part of (null: none), looked up once: every
    // command a drive sends passes here, on each level up to its controller.
    Core::Device const* ownDevice() const;

    mutable std::atomic<Core::Device const*> m_ownDevice{nullptr};
    mutable std::atomic<bool> m_ownDeviceKnown{false};
};
