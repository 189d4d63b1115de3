#pragma once

// The control node a CSMI host bus adapter driver shares among all its
// adapters (/dev/mpt2ctl): each request names its adapter by the controller
// number of its CSMI header (the device number discovery paired with the
// adapter), and the node hands it to that adapter's device (its
// configuration, phys, SAS topology and end devices are the adapter's own).
// A number the driver has no adapter for fails the request with ENODEV, as
// the driver refuses it; anything but a CSMI request fails with ENOTTY.
// Opens and closes are the node's; faults set on an adapter's device touch
// its requests alone, so a vanished adapter leaves the others answering.

#include <cstdint>
#include <map>
#include <memory>

#include "sim/platform/Device.h"

namespace Sim {

class CsmiControlNode : public Device {
public:
    // The adapter that answers the requests naming `controllerNumber`
    // (replacing one added under that number before).
    void Add(std::uint32_t controllerNumber, std::shared_ptr<Device> adapter);

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    std::map<std::uint32_t, std::shared_ptr<Device>> m_adapters;
};

}  // namespace Sim
