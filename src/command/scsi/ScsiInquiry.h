#pragma once

// INQUIRY: the standard data and the vital product data pages read into a
// caller's buffer or record. The allocation length travels in CDB byte 4
// alone, so a length above 255 is sent modulo 256. Each is true when the
// device call succeeded and the SCSI status is 0.

#include <cstdint>

#include "command/scsi/ScsiCommand.h"
#include "command/scsi/ScsiPageStructures.h"

// Standard INQUIRY data, 95 bytes.
class ReportStandardInquiry : public ScsiCommand {
public:
    explicit ReportStandardInquiry(_StandardInquiry& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _StandardInquiry& m_destination;
};

// Standard INQUIRY data, `length` bytes.
class SCSIIdentify : public ScsiCommand {
public:
    SCSIIdentify(std::uint8_t* buffer, std::uint32_t length) : m_buffer(buffer), m_length(length) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
};

// Vital product data page `pageCode`, `length` bytes.
class SCSIReadVPDPage : public ScsiCommand {
public:
    SCSIReadVPDPage(std::uint8_t* buffer, std::uint32_t length, std::uint8_t pageCode)
        : m_buffer(buffer), m_length(length), m_pageCode(pageCode)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_pageCode;
};

// Unit Serial Number page (80h), 255 bytes.
class VPDPage80 : public ScsiCommand {
public:
    explicit VPDPage80(_VPD_PAGE_80& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _VPD_PAGE_80& m_destination;
};

// Extended INQUIRY Data page (86h), 64 bytes.
class VPDPage86 : public ScsiCommand {
public:
    explicit VPDPage86(_VPD_PAGE_86& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _VPD_PAGE_86& m_destination;
};

// Vendor page D0h, 60 bytes.
class VPDPageD0 : public ScsiCommand {
public:
    explicit VPDPageD0(_VPD_PAGE_D0& destination) : m_destination(destination) {}
    bool sendCommand(SCSIDevice& device) override;

private:
    _VPD_PAGE_D0& m_destination;
};
