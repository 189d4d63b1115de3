#pragma once

#include <cstdint>
#include <string>

#include "command/scsi/SCSIDevice.h"

// The SCSI sender of one operating-system SCSI path, bound to the device's
// handle (its device-info string). SCSI commands go through the command
// cache; SMP requests, bus rescans and adapter resets go straight to the
// system layer.
class ConcreteSCSIDevice : public SCSIDevice {
public:
    explicit ConcreteSCSIDevice(std::string handle);
    ~ConcreteSCSIDevice() override = default;

    // Hands the command's request, with its PassThrough and NoCache flags,
    // to the command cache. True when the request was delivered (or answered
    // from memory) with SCSI status 0; the status and sense stay in the
    // request either way.
    bool sendSCSICommand(ScsiCommand& command) const override;
    // 0: no limit is known.
    std::uint32_t bufferSizeLimit() const override { return 0; }
    // Asks the RAID driver to look for new logical drives; its result.
    bool rescanScsiBus() const override;
    bool CanSendSMPCommand() const override;
    // The system layer's result, whatever the request's status.
    bool sendSMPCommand(SMPCommand& command) const override;
    // Asks the adapter's driver for a reset of that type; not cached, not
    // timed.
    bool sendControllerResetCommand(std::uint8_t resetType) const override;

    std::string handle() const { return m_handle; }
    void UpdateHandle(std::string const& handle) { m_handle = handle; }

private:
    std::string m_handle;
};
