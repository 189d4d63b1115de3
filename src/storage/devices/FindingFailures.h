#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Storage {

// Failed commands a device met that no section of the device would show
// otherwise, each with the name of the section the dump gives it and the
// unit it concerns, in the order met. Plain fields: the diagnostic dump
// turns each entry into a failure record.
class FindingFailures {
public:
    // The command's status fields.
    struct Failure {
        std::int32_t lowLevelStatus;
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus, senseKey, asc, ascq;
    };
    struct Entry {
        std::string structure;
        std::string unit;
        Failure failure;
    };

    void add(std::string structure, std::string unit, Failure const& failure);
    std::vector<Entry> const& entries() const;

private:
    std::vector<Entry> m_entries;
};

} // namespace Storage
