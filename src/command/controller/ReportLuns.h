#pragma once

// The CISS REPORT LOGICAL LUNS (C2h) and REPORT PHYSICAL LUNS (C3h) lists
// of a controller, read in two passes: the 8-byte header first, then the
// whole list. A header whose format byte differs from the one asked for is
// a failure. sendCommand does not fail on a failed second pass (the list is
// then left as it was), though operator() reports the device's answer to
// it. The lists are not emptied before a send: a second run appends.
// A list length beyond MAX_LIST_BYTES is rejected.

#include <array>
#include <cstdint>

#include "command/scsi/ScsiCommand.h"
#include "common/containers/List.h"

using LunAddress = std::array<std::uint8_t, 8>;
using ExtendedLunEntry = std::array<std::uint8_t, 24>;

class ReportLogicalLuns : public ScsiCommand {
public:
    static constexpr std::uint32_t MAX_LIST_BYTES = 0x00FFFFFF;

    using const_iterator = Common::list<LunAddress>::const_iterator;

    // Flag 0: 8-byte entries; 1: 24-byte extended entries, of which this
    // class keeps the first 8 bytes.
    ReportLogicalLuns() : ReportLogicalLuns(false) {}
    explicit ReportLogicalLuns(bool extended) : m_extended(extended ? 1 : 0) {}

    bool sendCommand(SCSIDevice& device) override;

    // Receives one entry of the answer and appends it to the list.
    virtual void AddItem(void* entry);

    const_iterator begin() const { return m_luns.begin(); }
    const_iterator end() const { return m_luns.end(); }

protected:
    std::uint8_t m_extended;

private:
    Common::list<LunAddress> m_luns;
};

// The extended form: the 24-byte entries kept whole.
class ReportLogicalLunsEx : public ReportLogicalLuns {
public:
    using const_iterator = Common::list<ExtendedLunEntry>::const_iterator;

    ReportLogicalLunsEx() : ReportLogicalLuns(true) {}

    void AddItem(void* entry) override;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    Common::list<ExtendedLunEntry> m_entries;
};

// The extended physical list (format 02h), 24-byte entries.
class ReportPhysicalLunsType2 : public ScsiCommand {
public:
    using const_iterator = Common::list<ExtendedLunEntry>::const_iterator;

    bool sendCommand(SCSIDevice& device) override;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    Common::list<ExtendedLunEntry> m_entries;
};
