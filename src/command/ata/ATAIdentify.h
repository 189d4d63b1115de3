#pragma once

#include "command/ata/ATACommand.h"
#include "common/containers/CopyPtr.h"

// IDENTIFY DEVICE into an owned 512-byte buffer, past the command cache.
// After a successful send the string fields (serial number, firmware
// revision, model number, world wide name) read as text in byte order and
// bytes 200-207 hold the 48-bit addressable sector count as a host integer;
// after a failed send the buffer is left as the device left it.
class ATAIdentify : public ATACommand {
public:
    static constexpr std::uint32_t DATA_BYTES = 512;

    ATAIdentify();

    bool sendCommand(ATADevice& device) override;
    void PostProcessCommand() override;

    // The IDENTIFY DEVICE data.
    Common::copy_ptr<unsigned char> const& result() const { return m_data; }

private:
    Common::copy_ptr<unsigned char> m_data{DATA_BYTES};
};
