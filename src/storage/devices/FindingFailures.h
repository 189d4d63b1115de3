#pragma once

// The failed commands a device met while finding the units behind it (or
// reading what it reports of itself), kept for its diagnostic dump: a unit a
// failure keeps out of the report leaves its record with its owner.
//
// Plain fields only: the layers above decide how a record is shown. One
// record per structure and unit: a later failure of the same command
// replaces the earlier one (discovery may pass over a unit more than once).
// Every member locks: a device's list may be added to or forgotten on one
// thread (discovery, a diagnostic read) while another copies the device or
// reads the list for a dump.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Storage {

class FindingFailures {
public:
    // The status fields of a failed command, as its send left them.
    struct Failure {
        // All zero for a record of what an answer lacks: the command that
        // brought it succeeded.
        std::int32_t lowLevelStatus = 0;
        std::uint16_t commandStatus = 0;
        std::uint8_t scsiStatus = 0;
        std::uint8_t senseKey = 0;
        std::uint8_t asc = 0;
        std::uint8_t ascq = 0;
        // A short answer: the bytes that came, fewer than a whole answer
        // holds; both 0 for any other failure.
        std::uint32_t bytesReceived = 0;
        std::uint32_t bytesNeeded = 0;
        // An answer that came whole with a good status but cannot be what
        // was asked: what is wrong with it, as the report says it; empty
        // for any other failure.
        std::string implausible{};
    };
    // `structure`: the section the command would have filled, named as the
    // dump names it; `unit`: the unit it was about, named as the report
    // names units ("Bay 5", "Logical Drive 2"), empty for the device itself.
    // `dumpReadsItself`: the diagnostic dump sends the same command and
    // records its failure in that structure's place, so its record of the
    // entry is that one (the operation dump shows every entry).
    struct Entry {
        std::string structure{};
        std::string unit{};
        Failure failure{};
        bool dumpReadsItself = false;
    };

    FindingFailures() = default;
    FindingFailures(FindingFailures const& other);
    FindingFailures& operator=(FindingFailures const& other);

    void add(std::string structure, std::string unit, Failure const& failure, bool dumpReadsItself = false);
    // Removes the entry of that structure and unit (its command answered
    // when sent again), or every entry of the structure.
    void forget(std::string const& structure, std::string const& unit);
    void forget(std::string const& structure);
    // A copy taken under the lock, in the order first added.
    std::vector<Entry> entries() const;

private:
    mutable std::mutex m_mutex{}; // guards m_entries
    std::vector<Entry> m_entries{};
};

}  // namespace Storage
