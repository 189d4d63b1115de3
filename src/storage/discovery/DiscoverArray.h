#pragma once

#include <string>

#include "command/controller/ConcreteBMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/structures/LogicalDriveMap.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/List.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/Array.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// One candidate array while array discovery runs. Copies are deep. The
// default has a 4-byte logical drive map and 16-byte drive maps, all
// empty; discovery gives every map the controller's length.
struct _ArrayInfo {
    LogicalDriveMap logicalDriveMap;
    PhysicalDriveMap dataDriveList;
    PhysicalDriveMap transientDataDriveList;
    PhysicalDriveMap spareDriveList;
    PhysicalDriveMap activeSpareList;
    PhysicalDriveMap failedDriveList;
    Common::list<Schema::Array::LogicalDriveDetails> logicalDriveDetails;
    Schema::Array::ArraySpareType spareType = Schema::Array::SPARE_TYPE_DEDICATED;
    bool acceleratedIOMode = false;
};

using ArrayInfoList = Common::list<_ArrayInfo>;

// Finds the arrays of a controller (OPERATION_DISCOVER_ARRAYS). The
// controller reports logical drives, not arrays: each configured logical
// drive's configuration (50h) and status (12h), and for one being
// transformed its original configuration (55h), give its drive maps, and
// logical drives whose data drives overlap, directly or through other
// logical drives, make one array. Arrays of the tree that hold no logical
// drive (and are not marked deleted) are kept as they are unless their data
// drives overlap a discovered array, which absorbs them. Each array holds
// its logical drive numbers with their operating-system handles, its data,
// transient data, spare, active spare and failed drive maps, its spare
// rebuild mode (roaming when any of its logical drives says so) and its
// accelerated I/O flag (only when all of them say so and the controller
// supports the I/O bypass), numbered afresh from 0: arrays met through a
// logical drive in ascending logical drive number, then the kept ones.
//
// A logical drive whose unit status is a rapid parity initialisation in
// progress or queued joins no array on a controller that does not support
// it (it still counts among the configured logical drives the walk meets).
// A failed identify hands over no array and leaves its failure in the
// result (the earlier arrays are then removed as stale); a failed
// logical-drive read keeps no other logical drive out of its array (one
// whose configuration is unread joins none), and its failure is in the
// result. Available unless the controller's status is not OK, an online
// firmware activation runs, the controller is in HBA mode or, supporting
// mixed mode, has a drive whose ports do not match.
class DiscoverArray : public Schema::VisitorArrayController, public DiscoverOperation {
public:
    DiscoverArray() = default;
    ~DiscoverArray() override = default;

    using Core::VisitorDevice::visit;
    // The worker with the controller's own senders.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The worker: all commands go to `bmic`; `scsi` names the controller
    // for the logical drives' handles.
    Core::OperationReturn visit(Core::Device& controller, ConcreteBMICDevice& bmic, ConcreteSCSIDevice& scsi);

    std::string nameImpl() const override;

    // A new DiscoverArrayFilter on every call: the controller status,
    // activation and HBA-mode filters in turn, the first refusal answering.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Adds a candidate to the list and returns the entry that stands for it.
    // Every entry whose data drives overlap the candidate's is its match.
    // A discovered candidate (isExistingArray false) is merged into the
    // first match (maps ORed, roaming if either is, accelerated only if
    // both are; details not merged) and every further match is merged into
    // that one and leaves the list. A kept array matching an entry changes
    // nothing (it is absorbed). Without a match a copy is appended.
    static ArrayInfoList::iterator AddArrayInfoToList(_ArrayInfo const& info, ArrayInfoList& list,
                                                      bool const& isExistingArray);
};

} // namespace Operations
