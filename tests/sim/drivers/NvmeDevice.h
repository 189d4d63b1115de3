#pragma once

// The node of a simulated NVMe controller: it answers the admin command
// IDENTIFY for the controller (CNS 1; a controller described with
// Describe answers every field a controller in service fills) and for its
// namespaces (CNS 0, any block length and unique identifiers), as
// the Linux driver does: the data go to the command's data address and the
// NVMe status is the ioctl's result (0 success; 0Bh invalid namespace;
// 01h invalid opcode for any other command). A status can be injected with
// ReturnNext.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/platform/Device.h"
#include "sim/targets/DriveData.h"

namespace Sim {

class NvmeDevice : public Device {
public:
    explicit NvmeDevice(std::string serial = "SIMNVME0001", std::string model = "SIM NVME CONTROLLER");

    // A namespace of `blocks` 512-byte blocks.
    void AddNamespace(std::uint32_t namespaceId, std::uint64_t blocks);
    // A namespace described whole.
    void AddNamespace(std::uint32_t namespaceId, const NvmeNamespaceData& data) { m_namespaces[namespaceId] = data; }
    // Identify Controller's firmware revision (bytes 64-71, blank-padded;
    // "1.0" unless set) and firmware update byte (260).
    void SetFirmware(std::string revision) { m_firmware = std::move(revision); }
    void SetFirmwareUpdates(std::uint8_t updates) { m_firmwareUpdates = updates; }
    // Identify Controller answers from these facts (firmware update byte
    // included, until SetFirmwareUpdates).
    void Describe(const NvmeControllerFacts& facts)
    {
        m_facts = facts;
        m_described = true;
        m_firmwareUpdates = facts.firmwareUpdates;
    }
    // Identify with this CNS value (1 controller, 0 namespace) answers this
    // NVMe status from now on (0: answered again).
    void FailIdentify(std::uint8_t cns, int status) { m_identifyFailures[cns] = status; }

    // What Identify Controller names it by.
    const std::string& Serial() const { return m_serial; }
    const std::string& Model() const { return m_model; }
    const std::string& Firmware() const { return m_firmware; }

    // Every admin command as it arrived (72 bytes each).
    std::vector<std::vector<std::uint8_t>> Commands() const { return m_commands; }

protected:
    static constexpr std::uint32_t ADMIN_COMMAND = 0xC0484E41u;  // the admin command ioctl

    int Answer(std::uint32_t request, void* argument) override;

private:
    std::string m_serial;
    std::string m_model;
    std::string m_firmware = "1.0";
    std::uint8_t m_firmwareUpdates = 0;
    NvmeControllerFacts m_facts;
    bool m_described = false;
    std::map<std::uint32_t, NvmeNamespaceData> m_namespaces;
    std::map<std::uint8_t, int> m_identifyFailures;
    std::vector<std::vector<std::uint8_t>> m_commands;
};

}  // namespace Sim
