#pragma once

// The command trace of what runs while a CommandTrace lives: the CDB of
// every SCSI command the command layer logged (ATA commands go as ATA
// PASS-THROUGH CDBs), in the order sent.

#include <sstream>
#include <string>

#include "common/containers/SharedPtr.h"
#include "common/streams/DebugLogger.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Concat.h"

namespace Guest {

class CommandTrace {
public:
    CommandTrace() : m_stream(new Common::OutputStreamToBuffer())
    {
        Common::DebugLogger::RegisterDebugOutputStream(TRACE_LEVEL, Common::shared_ptr<Common::OutputStream>(m_stream));
    }
    ~CommandTrace() { Common::DebugLogger::UnRegisterAllDebugOutputStreams(); }
    CommandTrace(const CommandTrace&) = delete;
    CommandTrace& operator=(const CommandTrace&) = delete;

    // The CDBs in hexadecimal, separated by blanks ("SCSI(<hex>)" lines
    // that open a command).
    std::string Cdbs()
    {
        std::istringstream lines(m_stream->buffer());
        std::string line, cdbs;
        while (std::getline(lines, line)) {
            const std::size_t open = line.find("SCSI(");
            if (open == std::string::npos || line.find("Status:") != std::string::npos) {
                continue;
            }
            const std::size_t close = line.find(')', open);
            Common::Append(cdbs, {(cdbs.empty() ? "" : " "), line.substr(open + 5, close - open - 5)});
        }
        return cdbs;
    }

private:
    static constexpr int TRACE_LEVEL = 0x20;

    Common::shared_ptr<Common::OutputStreamToBuffer> m_stream;
};

}  // namespace Guest
