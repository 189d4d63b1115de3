#pragma once

#include <string>

#include "storage/devices/Server.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Lists the system slots of a server (OPERATION_DISCOVER_SLOTS, always
// available; registered without automatic attachment, and attached by name
// only): the SMBIOS table is located and copied again, and each system slot
// structure (type 9) gives, in table order, one Schema::Slot known by its
// designation, with the designation, in-use flag (current usage 4), slot
// type, slot id, bus, device and function, and segment group number, each
// only when the structure holds it (the last three from SMBIOS 2.6). The
// result is always success; without a table no slot is handed over.
class DiscoverSlot : public Schema::VisitorServer, public DiscoverOperation {
public:
    DiscoverSlot() = default;
    ~DiscoverSlot() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::Server& server) override;

    std::string nameImpl() const override;
};

} // namespace Operations
