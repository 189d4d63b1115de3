#pragma once

#include <cstdint>

#include "command/scsi/ScsiCommand.h"

// LOG SELECT: `length` bytes of the caller's parameter list to the device,
// with the PCR and SP flags (bit 0 of each), page control (bits 1-0) and
// page code (bits 5-0). The parameter list length goes into the CDB only
// when page code and subpage are both 0; a length above FFFFh is then
// refused unsent.
class SCSILogSelect : public ScsiCommand {
public:
    SCSILogSelect(std::uint8_t* parameters, std::uint32_t length, std::uint8_t pageCode, std::uint8_t subpage,
                  std::uint8_t pcr, std::uint8_t sp, std::uint8_t pageControl)
        : m_parameters(parameters),
          m_length(length),
          m_pageCode(pageCode),
          m_subpage(subpage),
          m_pcr(pcr),
          m_sp(sp),
          m_pageControl(pageControl)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_parameters;
    std::uint32_t m_length;
    std::uint8_t m_pageCode;
    std::uint8_t m_subpage;
    std::uint8_t m_pcr;
    std::uint8_t m_sp;
    std::uint8_t m_pageControl;
};
