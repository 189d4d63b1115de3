#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"

// A controller debug log operation (opcode 77h) into the caller's buffer:
// CDB byte 1 the log selector, byte 9 the sub-command (0 length, 1 read a
// piece, 2 clear), bytes 2 to 5 the byte offset into the log. The caller's
// buffer is borrowed and must outlive the run; the command's own buffer is
// never sent, and no read size is recorded.
class SenseDebugLogInfo : public SenseControllerCommand<DebugLogParametersTrait> {
public:
    // The address is the command's key from the start: the log selector in
    // the drive index's low byte, the sub-command in its high byte, the
    // offset (in controller byte order) in the CDB parameter.
    SenseDebugLogInfo(std::uint32_t logSelector, std::uint32_t subCommand, std::uint32_t offset,
                      unsigned char* data, std::uint32_t dataLength);
    ~SenseDebugLogInfo() override = default;

    // One send of the request into the caller's buffer; refused unsent
    // (REQUEST_REFUSED) when the length cannot travel in the CDB or data is
    // announced without a buffer.
    bool sendCommand(BMICDevice& device) override;

private:
    unsigned char* m_data;
    std::uint32_t m_dataLength;
};
