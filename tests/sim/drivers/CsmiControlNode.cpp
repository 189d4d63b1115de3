/*
 * Routes each CSMI request to the adapter device registered under the controller number in its
 * header.
 */
#include "sim/drivers/CsmiControlNode.h"

#include <cerrno>

#include "sim/drivers/Bytes.h"

namespace Sim {

void CsmiControlNode::Add(std::uint32_t controllerNumber, std::shared_ptr<Device> adapter)
{
    m_adapters[controllerNumber] = std::move(adapter);
}

int CsmiControlNode::Answer(std::uint32_t request, void* argument)
{
    // The upper half of the code marks a CSMI request; this test comes first, so a foreign code
    // gets ENOTTY even with a null argument.
    if ((request & 0xFFFF0000u) != 0xCC770000u) {
        return -ENOTTY;
    }
    if (argument == nullptr) {
        return -EFAULT;
    }
    // The header's first word names the adapter.
    const auto adapter = m_adapters.find(static_cast<std::uint32_t>(GetLE(argument, 0, 4)));
    if (adapter == m_adapters.end()) {
        return -ENODEV;
    }
    return adapter->second->HandleIoctl(request, argument);
}

}  // namespace Sim
