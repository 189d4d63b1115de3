#pragma once

#include <cstdint>
#include <string>

#include "command/scsi/ScsiCommand.h"
#include "common/containers/Map.h"

// MODE SENSE (10) with block descriptors disabled: `length` bytes into the
// caller's buffer. `pageByte` is page control and page code together, sent
// unchanged.
class SCSIModeSense : public ScsiCommand {
public:
    SCSIModeSense(std::uint8_t* buffer, std::uint32_t length, std::uint8_t pageByte, std::uint8_t subpage)
        : m_buffer(buffer), m_length(length), m_pageByte(pageByte), m_subpage(subpage)
    {
    }
    bool sendCommand(SCSIDevice& device) override;

private:
    std::uint8_t* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_pageByte;
    std::uint8_t m_subpage;
};

// MODE SENSE (10) of every page (3Fh, current values), split into the mode
// parameter header with its block descriptors and the pages by page code.
// Each send empties both first. True when the read succeeded and the answer
// holds mode data beyond the header; the walk reads only what the buffer
// received and stops at a page that would run past the mode data. A good
// answer that holds no page (mode data length and block descriptor length
// both 0, or no byte after the header) is false, with HoldsNoPage() true
// and header() holding the header bytes the mode data gave (at least 8).
class ModeSense10 : public ScsiCommand {
public:
    static constexpr std::uint32_t BUFFER_BYTES = 64512;  // FC00h

    using const_iterator = Common::map<std::uint8_t, std::string>::const_iterator;

    bool sendCommand(SCSIDevice& device) override;

    // The header bytes (the 8-byte mode parameter header and the block
    // descriptors).
    std::string header() const { return m_header; }
    // The raw pages (page header included) in ascending page code; a later
    // page with the same code replaced an earlier one.
    const_iterator begin() const { return m_pages.begin(); }
    const_iterator end() const { return m_pages.end(); }
    // The last send was refused only because the good answer held no page.
    bool HoldsNoPage() const { return m_holdsNoPage; }

private:
    bool Parse(std::uint8_t const* data);

    std::string m_header;
    Common::map<std::uint8_t, std::string> m_pages;
    bool m_holdsNoPage = false;
};
