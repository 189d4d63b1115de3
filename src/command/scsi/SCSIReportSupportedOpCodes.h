#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// REPORT SUPPORTED OPERATION CODES: `length` bytes into the caller's
// buffer, with the reporting options (bits 2-0), the requested operation
// code and service action. Always sent past the command cache.
class SCSIReportSupportedOpCodes : public ScsiCommand {
public:
    SCSIReportSupportedOpCodes(std::uint8_t* buffer, std::uint32_t length, std::uint8_t operationCode,
                               std::uint8_t serviceAction, std::uint8_t reportingOptions)
        : m_buffer(buffer),
          m_length(length),
          m_operationCode(operationCode),
          m_serviceAction(serviceAction),
          m_reportingOptions(reportingOptions)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_operationCode;
    std::uint8_t m_serviceAction;
    std::uint8_t m_reportingOptions;
};
