/*
 * Remembers which disk first gave each world wide name and describes a clash as text.
 */
#include "sim/machines/DiskNames.h"

#include <cstdio>
#include <vector>

#include "sim/drivers/Bytes.h"

namespace Sim {

std::string DiskNames::Add(std::uint64_t name, const std::string& disk)
{
    if (name == 0) {
        return std::string();
    }
    // On a clash emplace changes nothing, so `at` points to the first owner.
    const auto [at, added] = m_disks.emplace(name, disk);
    if (added) {
        return std::string();
    }
    // Sixteen hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(name));
    return "world wide name " + std::string(text) + " of " + disk + " is also " + at->second + "'s";
}

std::string DiskNames::Add(const std::array<std::uint8_t, 8>& name, const std::string& disk)
{
    return Add(GetBE(std::vector<std::uint8_t>(name.begin(), name.end()), 0, name.size()), disk);
}

}  // namespace Sim
