#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Storage {

// The commands that failed while a device was read or while the units
// behind it were looked for: what the device's diagnostic dump shows as
// failure records when the unit the command was for is not in the report
// (or the device itself could not be read whole). Plain fields only: the
// dump turns each entry into a failure section.
class FindingFailures {
public:
    // A command's outcome as its status record gave it.
    struct Failure {
        std::int32_t lowLevelStatus;
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus, senseKey, asc, ascq;
    };
    // `structure`: the section the command fills in a dump; `unit`: the
    // unit it was for, as the report names units ("SAS address 500C0F...");
    // empty for the device itself.
    struct Entry {
        std::string structure;
        std::string unit;
        Failure failure;
    };

    // Appends an entry, in the order the failures were met.
    void add(std::string structure, std::string unit, Failure const& failure);
    std::vector<Entry> const& entries() const;

private:
    std::vector<Entry> m_entries;
};

} // namespace Storage
