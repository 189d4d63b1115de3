#pragma once

// LOG SENSE readers. Byte 2 of each CDB is page control and page code
// together (01b: cumulative values). The allocation length in the CDB may
// exceed what the request takes in; the request's data length is what the
// transfer delivers at most. Each is true when the device call succeeded
// and the SCSI status is 0; fields are converted only then.

#include <cstdint>

#include "command/scsi/ScsiCommand.h"
#include "command/scsi/ScsiPageStructures.h"
#include "common/containers/Bitset.h"

// Supported Log Pages (page 00h): sets the bit of every page number the
// device lists in the caller's bit set; bits already set stay set.
class ReadSupportedLogPages : public ScsiCommand {
public:
    explicit ReadSupportedLogPages(Common::bitset<256ul>& pages) : m_pages(pages) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    Common::bitset<256ul>& m_pages;
};

// The same with page control 01b (byte 2 = 40h) and 512 bytes.
class ReadNVMESupportedLogPages : public ScsiCommand {
public:
    explicit ReadNVMESupportedLogPages(Common::bitset<512ul>& pages) : m_pages(pages) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    Common::bitset<512ul>& m_pages;
};

// Solid State Media (11h), 12 bytes, not converted.
class ReadSSMLogPage : public ScsiCommand {
public:
    explicit ReadSSMLogPage(_SSMLOG_PAGE_11& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _SSMLOG_PAGE_11& m_destination;
};

// Background Scan Results (15h), 20 bytes; the four counters converted.
class ReadPDLogPage : public ScsiCommand {
public:
    explicit ReadPDLogPage(_PDLOG_PAGE_15& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _PDLOG_PAGE_15& m_destination;
};

// The vendor workload page (36h), 260 bytes; the fields at bytes 21, 36 and
// 44 converted.
class ReadWLLPage : public ScsiCommand {
public:
    explicit ReadWLLPage(_WLL_PAGE_36& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _WLL_PAGE_36& m_destination;
};

// Informational Exceptions (2Fh) from parameter 0000h, 16 bytes.
class ReadWLLSmartPageParam0 : public ScsiCommand {
public:
    explicit ReadWLLSmartPageParam0(_WLL_PAGE_2F_PARAM_0& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _WLL_PAGE_2F_PARAM_0& m_destination;
};

// Informational Exceptions (2Fh) from parameter 0004h, 12 bytes.
class ReadWLLSmartPageParam4 : public ScsiCommand {
public:
    explicit ReadWLLSmartPageParam4(_WLL_PAGE_2F_PARAM_4& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _WLL_PAGE_2F_PARAM_4& m_destination;
};
