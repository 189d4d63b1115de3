#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/Port.h"

namespace Operations {

// The port information read (OPERATION_READ_PORT_INFO), attached to every
// port: refreshes a controller connector with the port publishers of port
// discovery against fresh controller data, then the connector's backplane
// discovery protocols. The filter admits every port.
class ReadPortInfo : public Schema::VisitorPort, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    ReadPortInfo();
    ~ReadPortInfo() override = default;

    using Core::VisitorDevice::visit;
    // readInfo with the port's array controller; success without one.
    Core::OperationReturn visit(Schema::Port& port) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Identify Controller (11h; its failure is the result and ends the
    // read), then Sense Subsystem Information (66h) and Sense Controller
    // Parameters (64h), whose failures only leave the port information as
    // it was. With both: the rate limit (when the controller supports rate
    // limits), the port information and, for an external port, its managed
    // cable, from the connector's entry (internal: the port id; external:
    // the port id less the internal count; an id naming no entry of the 8
    // publishes none of them). Then, for a port with a connection number,
    // PublishBPDiscoveryProtocols.
    Core::OperationReturn readInfo(Schema::Port& port, Schema::ArrayController& controller, BMICDevice& device);

    // The backplane discovery protocols of connector `connectionNumber`, on
    // a controller with ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT
    // (else nothing is sent and nothing changes). Clears the supported
    // protocols, link widths and target counts it publishes; a connection
    // number of 16 or more then sends nothing. Reads the current, next-reboot
    // and default sets (83h; failures go into `result`) and publishes the
    // three protocols, the found protocol and both link widths on the port;
    // marks the controller reboot-required when the current and next-reboot
    // reads both answered and differ. Then, from the feature page 14/7 (read
    // with a result of its own), the six supported protocols and, with
    // direct attach supported, the three link widths and the target counts
    // (the port's PHY count over the link width; none without a PHY count).
    // Only bytes inside the page's length are read.
    static void PublishBPDiscoveryProtocols(Schema::ArrayController& controller, BMICDevice& device, Schema::Port& port,
                                            unsigned char connectionNumber, Core::OperationReturn& result);
};

} // namespace Operations
