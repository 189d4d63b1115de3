#pragma once

#include <string>

#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the drive cages of a storage enclosure
// (OPERATION_DISCOVER_DRIVE_CAGES), one per drive-cage location the
// enclosure lists, under the activation rule. Success but for an answer
// that cannot be a box's parameters.
class DiscoverDriveCage : public Schema::VisitorStorageEnclosure, public ActivationRuleDiscoverOperation {
public:
    DiscoverDriveCage() = default;
    ~DiscoverDriveCage() override = default;

    // For each location (bus, target) in list order: Sense Bus Parameters
    // with the parameter target * 256 + bus through the enclosure's own
    // sender; a location that does not answer gets no cage (nothing is
    // recorded), nor does one that answers what cannot be a box's
    // parameters, which is the result's failure (the first one met) and the
    // enclosure's record (EnclosureBoxRead.h); the others are still read.
    // An answering one gives a cage with the port name, the
    // installed drives (the 16-byte map for at most 128 physical units,
    // else the extended map the structure points to), the inquiry texts cut
    // at their first NUL, the bay count and status OK.
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    std::string nameImpl() const override;

    // The cage's port name: with long connector names on the storage system
    // above the enclosure, the active path's long name trimmed; when that is
    // empty (or there is none), the short port name cut at its first NUL.
    // May be empty.
    static std::string DiscoveryDriveCagePort(Schema::StorageEnclosure& enclosure,
                                              Common::copy_ptr<_SENSE_BUS_PARAMETERS> const& data);
};

} // namespace Operations
