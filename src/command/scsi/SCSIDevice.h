#pragma once

#include <cstdint>

class ScsiCommand;
class SMPCommand;

// Anything that takes SCSI and SMP commands, bus rescans and adapter resets.
class SCSIDevice {
public:
    // One send of the command; true when it reached the device and the
    // sender's success rule holds.
    virtual bool sendSCSICommand(ScsiCommand& command) const = 0;
    // The largest transfer the device takes in one command; 0 when unknown.
    virtual std::uint32_t bufferSizeLimit() const = 0;
    // Asks the driver to look for new logical drives; true on success.
    virtual bool rescanScsiBus() const = 0;
    virtual ~SCSIDevice() = default;
    // True when SMP requests can be sent to the device.
    virtual bool CanSendSMPCommand() const = 0;
    virtual bool sendSMPCommand(SMPCommand& command) const = 0;
    // Asks the adapter's driver to reset the adapter.
    virtual bool sendControllerResetCommand(std::uint8_t resetType) const = 0;
};
