/*
 * Answers the NVMe Identify admin command with a 4096-byte page built from the stored controller
 * facts or namespace data. Answer records the command, checks opcode and data buffer, looks for an
 * injected failure, and then builds the page and copies it to the address in the command. Results
 * above 0 are NVMe statuses, negative ones are errno values.
 */
#include "sim/drivers/NvmeDevice.h"
#include "sim/platform/CommandRecorder.h"

#include <algorithm>
#include <cerrno>

#include "sim/drivers/Bytes.h"

namespace Sim {

namespace {

constexpr std::uint8_t OPCODE_IDENTIFY = 0x06;
constexpr std::size_t IDENTIFY_SIZE = 4096;
constexpr int STATUS_INVALID_OPCODE = 0x01;
constexpr int STATUS_INVALID_NAMESPACE = 0x0B;

}  // namespace

NvmeDevice::NvmeDevice(std::string serial, std::string model) : m_serial(std::move(serial)), m_model(std::move(model))
{
}

void NvmeDevice::AddNamespace(std::uint32_t namespaceId, std::uint64_t blocks)
{
    // Starts from default data, so adding an id again drops all that was set for it before.
    NvmeNamespaceData data;
    data.blocks = blocks;
    m_namespaces[namespaceId] = data;
}

int NvmeDevice::Answer(std::uint32_t request, void* argument)
{
    if (request != ADMIN_COMMAND) {
        return -ENOTTY;
    }
    auto* command = static_cast<std::uint8_t*>(argument);
    if (command == nullptr) {
        return -EFAULT;
    }
    if (CommandRecording()) {
        // Copied before the opcode is looked at, so unsupported commands are kept too.
        m_commands.emplace_back(command, command + 72);
    }
    const std::uint8_t opcode = command[0];
    const auto namespaceId = static_cast<std::uint32_t>(GetLE(command, 4, 4));
    std::uint8_t* data = UserPointer(GetLE(command, 24, 8));
    const auto dataLength = static_cast<std::uint32_t>(GetLE(command, 36, 4));
    const auto cdw10 = static_cast<std::uint32_t>(GetLE(command, 40, 4));
    if (opcode != OPCODE_IDENTIFY) {
        return STATUS_INVALID_OPCODE;
    }
    if (data == nullptr || dataLength < IDENTIFY_SIZE) {
        return -EINVAL;
    }
    const std::uint8_t cns = cdw10 & 0xFF;
    // A stored status of 0 counts as no failure, which is how FailIdentify is undone.
    if (const auto failure = m_identifyFailures.find(cns); failure != m_identifyFailures.end() && failure->second != 0) {
        return failure->second;
    }
    std::vector<std::uint8_t> page(IDENTIFY_SIZE, 0);
    switch (cns) {
    case 1:  // controller
        if (m_described) {
            page = NvmeIdentifyControllerData(m_facts, m_serial, m_model, m_firmware,
                                              static_cast<std::uint32_t>(m_namespaces.size()));
            // Describe copies the facts' update byte into this member, so a later
            // SetFirmwareUpdates wins over the facts.
            page[260] = m_firmwareUpdates;
            break;
        }
        PutLE(page.data(), 0, 0x1F0E, 2);  // the simulated vendor's PCI id
        PutText(page, 4, m_serial, 20);
        PutText(page, 24, m_model, 40);
        PutText(page, 64, m_firmware, 8);
        page[260] = m_firmwareUpdates;
        // The number of namespaces, not the highest id: ids 1 and 5 give 2.
        PutLE(page.data(), 516, m_namespaces.size(), 4);
        break;
    case 0: {  // namespace
        const auto found = m_namespaces.find(namespaceId);
        if (found == m_namespaces.end()) {
            return STATUS_INVALID_NAMESPACE;
        }
        page = NvmeIdentifyNamespaceData(found->second);
        break;
    }
    default:
        return -EINVAL;
    }
    std::copy(page.begin(), page.end(), data);
    return 0;
}

}  // namespace Sim
