#pragma once

// The node of a simulated NVMe controller: it answers the admin command
// IDENTIFY for the controller (CNS 1) and for its namespaces (CNS 0), as
// the Linux driver does: the data go to the command's data address and the
// NVMe status is the ioctl's result (0 success; 0Bh invalid namespace;
// 01h invalid opcode for any other command). A status can be injected with
// ReturnNext.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/Device.h"

namespace Sim {

class NvmeDevice : public Device {
public:
    explicit NvmeDevice(std::string serial = "SIMNVME0001", std::string model = "SIM NVME CONTROLLER");

    // A namespace of `blocks` 512-byte blocks.
    void AddNamespace(std::uint32_t namespaceId, std::uint64_t blocks) { m_namespaces[namespaceId] = blocks; }

    // Every admin command as it arrived (72 bytes each).
    std::vector<std::vector<std::uint8_t>> Commands() const { return m_commands; }

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    std::string m_serial;
    std::string m_model;
    std::map<std::uint32_t, std::uint64_t> m_namespaces;
    std::vector<std::vector<std::uint8_t>> m_commands;
};

}  // namespace Sim
