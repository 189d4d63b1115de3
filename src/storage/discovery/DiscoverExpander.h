#pragma once

#include <string>

#include "command/controller/ConcreteBMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the SAS expanders (OPERATION_DISCOVER_EXPANDERS) of an array
// controller (those in no box or in a box that cannot be read) and of the
// controller's storage enclosures (those of the box). Refused while the
// controller above runs an online firmware activation, also while it is
// only pending; refused with
// ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE on an enclosure without
// ATTR_NAME_BOX_INDEX and on any device that is neither a controller nor an
// enclosure.
class DiscoverExpander : public Schema::VisitorArrayController,
                         public Schema::VisitorStorageEnclosure,
                         public DiscoverOperation {
public:
    DiscoverExpander() = default;
    ~DiscoverExpander() override = default;

    // The controller's expanders whose identify data give box index FFh, or
    // a box that cannot be read (inUnreadBox).
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The expanders the box's bus parameters list, or, when it lists none or
    // does not answer, those whose identify data name the box. A box that
    // answers what cannot be its parameters is taken as one that does not
    // answer, and is the result's failure (BoxUnitNumbers::of) before any
    // of the walk's. Failure when no controller that sends both controller
    // and SCSI commands is above.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    std::string nameImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Walks the controller's expanders in list order, then those the box
    // lists that the unit list lacks, by their numbers
    // (handlesMissingFromUnitList), while the result is a success: with
    // `count` device numbers (at most 16 are read) an expander not listed is
    // skipped unsent; each other one is identified (a failure ends the walk
    // and is the result) and handed to the parent when it is listed or its
    // identify data give `boxIndex`.
    Core::OperationReturn discover(Core::Device& parent, ConcreteBMICDevice& sender, ConcreteSCSIDevice& scsi,
                                   unsigned char boxIndex, unsigned char count, unsigned short const* deviceNumbers);
};

} // namespace Operations
