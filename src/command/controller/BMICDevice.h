#pragma once

#include <cstdint>
#include <string>

class BmicCommand;

// Anything that takes controller (BMIC) commands: a controller's own sender,
// or the forwarding sender of a device below a controller.
class BMICDevice {
public:
    // The largest numbers of logical and of physical drives the controller
    // behind the device addresses; commands and drive maps choose their
    // layouts from them.
    virtual std::uint16_t maxLogicalUnits() const = 0;
    virtual std::uint16_t maxPhysicalUnits() const = 0;
    // One send of the command's request to the controller that owns the
    // device. True when the command reached the controller and the sender's
    // success rule holds; the details stay in the command's request.
    virtual bool sendBMICCommand(BmicCommand& command) const = 0;
    // The controller's memory of the read size to offer for an opcode: 0
    // for an opcode never recorded.
    virtual std::uint32_t readSizeFromCacheFor(std::uint8_t const& opcode) = 0;
    virtual void WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size) = 0;
    // The key under which the readiness of the controller and its drives is
    // kept for a report operation (command/sending/DeviceReadiness.h): its
    // handle's unique key. Empty, the default: nothing is kept, and each
    // command retries up to its own limit outside the report's window.
    virtual std::string readinessKey() const { return std::string(); }
    // Forgets the command cache's copy of the command's last answer, if it
    // keeps one (command/cache/CommandCache.h: ForgetBMICRead). Nothing by
    // default.
    virtual void forgetAnswer(BmicCommand const& /*command*/) const {}
    // Whether the command cache forgot an answer to the command's read
    // (forgetAnswer) since it last emptied: that answer still stands, and the
    // caller that judged it need not send the command again
    // (command/cache/CommandCache.h: BMICReadForgotten). False by default.
    virtual bool answerForgotten(BmicCommand const& /*command*/) const { return false; }
    virtual ~BMICDevice() = default;
};
