#pragma once

// The world wide names of a machine's disks, gathered as the machine is
// read: no two disks of a machine share one, as none of a real machine do
// (a drive behind a controller, a host adapter's disk, an NVMe namespace).

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Sim {

class DiskNames {
public:
    // Takes `name` (8 bytes, most significant first; all zero: none) of the
    // disk `disk` ("controller 0000:03:00.0 drive 0"). Empty when no disk
    // had it yet, else the error naming both disks.
    std::string Add(std::uint64_t name, const std::string& disk);
    std::string Add(const std::array<std::uint8_t, 8>& name, const std::string& disk);

private:
    std::map<std::uint64_t, std::string> m_disks;
};

}  // namespace Sim
