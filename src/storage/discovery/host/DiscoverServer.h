#pragma once

#include <string>

#include "core/operations/Filter.h"
#include "core/operations/VisitorModRoot.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Describes the host server below the root from its SMBIOS tables
// (OPERATION_DISCOVER_SERVER, always available; registered without
// automatic attachment, and attached by name only): one Schema::Server with
// the firmware's BIOS and system identity and the processor socket count
// (ServerSMBIOSInfoPublisher::Update), known by its product name. Without a
// table no server is handed over. The result is always success.
class DiscoverServer : public Schema::VisitorModRoot, public DiscoverOperation {
public:
    DiscoverServer() = default;
    ~DiscoverServer() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    std::string nameImpl() const override;
    // A new DiscoverServerFilter, which admits every device, on every call.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
