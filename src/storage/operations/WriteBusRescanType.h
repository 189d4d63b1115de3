#pragma once

#include <atomic>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "core/operations/VisitorModRoot.h"
#include "core/tree/ModRoot.h"

namespace Operations {

// Whether the program may ask the operating system to rescan a controller's
// bus: at all, and during discovery. Both true at start; only the bus-rescan
// setting changes them. Atomic, read without a lock from any thread.
inline std::atomic<bool> s_allowBusScans{true};
inline std::atomic<bool> s_allowDiscoveryBusScans{true};

// The bus-rescan setting (OPERATION_WRITE_BUS_RESCAN_TYPE), a write
// operation on the root: sets both switches from ATTR_NAME_BUS_RESCAN_TYPE
// (ALL_ENABLED, ALL_DISABLED or DISCOVERY_DISABLED, exact texts) and logs the
// switches then in force. Without the argument ARGUMENT_MISSING (nothing
// logged); another text ARGUMENT_INVALID (switches unchanged, still logged).
class WriteBusRescanType : public Schema::VisitorModRoot, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteBusRescanType();
    ~WriteBusRescanType() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    // The three settings, ALL_ENABLED the default, the one in force current.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;

    static bool isBusScanAllowed() { return s_allowBusScans.load(); }
    static bool isDiscoveryBusScanAllowed() { return s_allowDiscoveryBusScans.load(); }
};

} // namespace Operations
