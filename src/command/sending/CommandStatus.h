#pragma once

#include <cstdint>

// The outcome of a device command, as every command class reports it. The
// answers describe the last send; before the first send they are the
// implementation's starting values.
class CommandStatus {
public:
    // Non-zero when the request never completed at the transport level (an
    // errno, a driver or CSMI return code).
    virtual std::int32_t i32LowLevelStatus() const = 0;
    // The status the controller or driver reported for the command.
    virtual std::uint16_t wCommandStatus() const = 0;
    // The protocol status (the SCSI status byte for SCSI and controller
    // commands).
    virtual std::uint16_t wProtocolStatus() const = 0;
    // True when statusDescription() comes from a description that matched.
    virtual bool hasStatusDescription() const = 0;
    // A static text naming the outcome; never null.
    virtual char const* statusDescription() const = 0;
    virtual ~CommandStatus() = default;
};
