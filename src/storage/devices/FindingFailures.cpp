#include "storage/devices/FindingFailures.h"

#include <utility>

namespace Storage {

FindingFailures::FindingFailures(FindingFailures const& other)
{
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_entries = other.m_entries;
}

FindingFailures& FindingFailures::operator=(FindingFailures const& other)
{
    if (this != &other) {
        std::vector<Entry> copied;
        {
            std::lock_guard<std::mutex> lock(other.m_mutex);
            copied = other.m_entries;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries = std::move(copied);
    }
    return *this;
}

void FindingFailures::add(std::string structure, std::string unit, Failure const& failure, bool dumpReadsItself)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& entry : m_entries) {
        if (entry.structure == structure && entry.unit == unit) {
            entry.failure = failure;
            entry.dumpReadsItself = dumpReadsItself;
            return;
        }
    }
    m_entries.push_back(Entry{std::move(structure), std::move(unit), failure, dumpReadsItself});
}

void FindingFailures::forget(std::string const& structure, std::string const& unit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_entries,
                  [&](Entry const& entry) { return entry.structure == structure && entry.unit == unit; });
}

void FindingFailures::forget(std::string const& structure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_entries, [&](Entry const& entry) { return entry.structure == structure; });
}

std::vector<FindingFailures::Entry> FindingFailures::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

}  // namespace Storage
