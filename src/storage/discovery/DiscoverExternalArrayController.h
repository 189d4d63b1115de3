#pragma once

#include <string>

#include "storage/devices/controllers/ArrayController.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the controllers of external storage systems that an array
// controller reports among its physical devices
// (OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS; refused while an online
// firmware activation runs, admitted while one is only pending). Each is
// identified with Identify Physical Drive: vendor, product and firmware
// texts (cut at their first NUL, blanks kept), controller port (none for
// "  ", the unknown value for "??"), world-wide id and, when the active
// path is present, its port. Its device identification page gives its TBM
// address (bytes 16 to 19 of a vendor-specific designator of 20 bytes or
// more, dotted decimal) and its enclosure address (an NAA designator of 8
// bytes after the first such one, hexadecimal); a failing page read gives
// neither. Its remote enclosure box index is the bus index of its address.
// The walk stops at the first failing identify, whose failure is the
// result; the controllers walked before it are handed over.
class DiscoverExternalArrayController : public Schema::VisitorArrayController, public DiscoverOperation {
public:
    DiscoverExternalArrayController() = default;
    ~DiscoverExternalArrayController() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
