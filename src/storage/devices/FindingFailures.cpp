#include "storage/devices/FindingFailures.h"

#include <utility>

namespace Storage {

void FindingFailures::add(std::string structure, std::string unit, Failure const& failure)
{
    m_entries.push_back(Entry{std::move(structure), std::move(unit), failure});
}

std::vector<FindingFailures::Entry> const& FindingFailures::entries() const
{
    return m_entries;
}

} // namespace Storage
