#pragma once

#include <string>

#include "command/controller/BMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/Port.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds a controller's connectors (OPERATION_DISCOVER_PORTS, activation
// rule): one Schema::Port per internal connector of the controller's
// subsystem information, then one per external connector, numbered 0 ... in
// that order (external ones after every internal one, in 8 bits). Each group
// is handed over sorted by port name (portSortPredicate and Common::sort:
// two ports named alike end with the higher number first). Identify
// Controller is sent first and its failure is the result, with no port
// handed over; a failing Sense Subsystem Information read, which lists the
// connectors, gives success and no port. A failing Sense Controller
// Parameters read leaves only the configured connector modes unknown: the
// ports are handed over without them. At most 8 connectors per location are
// read, whatever the counts say.
class DiscoverPorts : public Schema::VisitorArrayController, public ActivationRuleDiscoverOperation {
public:
    DiscoverPorts() = default;
    ~DiscoverPorts() override = default;

    using Core::VisitorDevice::visit;
    // discover(controller, controller, controller).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;

    // The worker: commands go to `device`; `scsi` gives the ports' handle.
    Core::OperationReturn discover(Schema::ArrayController& controller, BMICDevice& device, ConcreteSCSIDevice& scsi);

    // The publishers, also called on a port already in the tree by the port
    // information read. `index` is the connector's position within its
    // location (internal or external), never its port number; an index of
    // 8 or more publishes nothing.

    // ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT from the connector's rate-limit code.
    static void PublishPhyRateLimit(Schema::Port* port, Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem,
                                    bool internal, unsigned long index);
    // ATTR_NAME_PORT_PHY_COUNT: the set bits of the connector's PHY map.
    static void PublishPhyCount(Schema::Port* port, Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem,
                                unsigned long index, bool internal);
    // ATTR_NAME_SAS_ADDRESS and ATTR_NAME_PORT_CONNECTION_NUMBER; on a
    // controller with ATTR_NAME_HBA_MIXED_MODE_SUPPORTED the connection number
    // is the connector's and the mode attributes follow (the pending mode
    // only without ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED; a
    // connection number of 16 or more has the unknown configured mode; with
    // no `parameters` neither the pending mode nor whether the mode changed
    // is published); otherwise the connection number is `portNumber`.
    // `identify` is not read.
    static void PublishPortInfo(Schema::ArrayController& controller, Schema::Port* port,
                                _ADDITIONAL_PHYSICAL_PORT_INFO const& entry,
                                Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                Common::copy_ptr<_CONTROLLER_PARAMETERS> const& parameters, unsigned char portNumber);
    // Clears the nine managed-cable attributes, then, when the structure is
    // long enough to hold the cable table, publishes the connector's cable
    // state and, with a cable connected, its flags, length, serial number,
    // revision and part number. `controller` is not read.
    static void PublishExternalCableInfo(Core::Device& controller, Schema::Port* port,
                                         Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem, unsigned long index);
    // The ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT text of a rate-limit code: 8 to
    // 12 name a rate, every other code disables the limit.
    static std::string ConvertPhyLimit(unsigned char code);
};

// True when a's ATTR_NAME_PORT_NAME is less than b's (byte order, a proper
// prefix first).
bool portSortPredicate(Common::shared_ptr<Core::Device> a, Common::shared_ptr<Core::Device> b);

} // namespace Operations
