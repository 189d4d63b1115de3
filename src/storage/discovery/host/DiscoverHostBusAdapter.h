#pragma once

#include <string>
#include <vector>

#include "core/operations/VisitorModRoot.h"
#include "core/tree/Device.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/models/HostBusAdapterModelTable.h"

namespace Operations {

// Finds the host bus adapters below the root
// (OPERATION_DISCOVER_HOST_BUS_ADAPTERS, always available). Each perform
// takes the CSMI host bus adapters, the NVMe devices and the other adapters
// of the storage adapter iterator (from the command cache's copy while the
// cache is on), list by list in list order, and hands the root one
// Schema::HostBusAdapter per entry whose PCI address field is well formed,
// described by SetHBAProperties. No command is sent; an adapter found again
// (same identity) is the same child. The result is always success.
class DiscoverHostBusAdapter : public Schema::VisitorModRoot, public DiscoverOperation {
public:
    DiscoverHostBusAdapter() = default;
    ~DiscoverHostBusAdapter() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    std::string nameImpl() const override;

    // Publishes on the adapter, from its device-info string: the adapter
    // type (field 23), bus type PCI, the PCI domain, bus, device and function
    // in decimal (each part of field 15 that is not all F, when field 15 has
    // exactly ten characters), the slot (the value of an "S:" field 5, else
    // ATTR_VALUE_SLOT_UNKNOWN), the subsystem and device ids (fields 1 and 0
    // read as hexadecimal: an empty or over-long field gives 0) in decimal
    // and as eight hexadecimal digits, the HBA name, the marketing name,
    // status OK, and the firmware and option ROM versions, serial number,
    // device node and IDE channel (fields 7, 8, 6, 4, 27, also when empty),
    // but the first four of an adapter whose CSMI controller configuration
    // request failed when it was paired (their source: not shown, and the
    // identity falls back to the PCI location). True when field 15 has exactly ten characters (the adapter is to be
    // added); every attribute is published either way.
    bool SetHBAProperties(Core::Device* adapter, std::string const& deviceInfo);

    // ATTR_NAME_HBA_NAME, when the adapter's ATTR_NAME_SUBSYSTEM_ID is the
    // subsystem id of one of the maker's adapter models; nothing otherwise.
    void PublishHBAName(Core::Device* adapter);
};

// The marketing name of the adapter's model (by its ATTR_NAME_SUBSYSTEM_ID),
// or "Host Bus Adapter".
std::string HBAMarketingNameFor(Core::Device* adapter);

// The models both name lookups use, built once from the shipped rows
// (HostBusAdapterModelRows). Replacing them is for tests: the rows stand
// until the next replacement; an empty list restores the shipped ones.
void ReplaceHBAModelRows(std::vector<HBAModelRow> const& rows);

} // namespace Operations
