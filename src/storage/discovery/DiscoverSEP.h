#pragma once

#include <string>

#include "command/controller/ConcreteBMICDevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the backplane and enclosure processors (OPERATION_DISCOVER_SEPS) of
// an array controller (those in no box or in a box that cannot be read) and
// of a storage enclosure (those of its box; below a host bus adapter, the SEP
// that identified it).
// Refused while the controller above runs an online firmware activation,
// also while it is only pending; refused with
// ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE on an enclosure of a
// controller without ATTR_NAME_BOX_INDEX and on any device that is neither
// a controller nor an enclosure.
class DiscoverSEP : public Schema::VisitorArrayController,
                    public Schema::VisitorStorageEnclosure,
                    public DiscoverOperation {
public:
    DiscoverSEP() = default;
    ~DiscoverSEP() override = default;

    // The controller's SEPs whose identify data place them in no box (box
    // index 255), or in a box that cannot be read (inUnreadBox).
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // Below a host bus adapter: the enclosure's own SEP, with its component
    // versions, becomes its child (success, also without one). Below a
    // controller: the SEPs the box's bus parameters list, or, when it lists
    // none or does not answer, those whose identify data name the box. A box
    // that answers what cannot be its parameters is taken as one that does
    // not answer, and is the result's failure (BoxUnitNumbers::of) before
    // any of the walk's.
    // ATTR_VALUE_STATUS_FAILURE when no controller that sends both controller
    // and SCSI commands is above the enclosure.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    std::string nameImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Chooses the parent's SEPs among the controller's SEP devices. With
    // `count` device numbers (at most 16 are read), none 0: the listed SEPs,
    // each tried (failures ignored), those the controller's unit list lacks
    // by their numbers (handlesMissingFromUnitList); when some were lacking,
    // then the unit list's other SEPs in list order with the box check, the
    // first failing identify ending the walk with its failure. Otherwise
    // (no numbers, or a 0 among them) every SEP in list order with the box
    // check, likewise. `handle` is not used.
    Core::OperationReturn discover(Core::Device& parent, ConcreteBMICDevice& sender, ConcreteSCSIDevice& scsi,
                                   std::string const& handle, unsigned char const& boxIndex, unsigned char count,
                                   unsigned short* deviceNumbers);

    // Identifies one SEP (taking ownership of it) and, unless the box check
    // is on and its box index is another, publishes its port, box, inquiry
    // texts, world-wide id, active path, component versions and marketing
    // name and hands it to the parent. The identify failure, or success.
    Core::OperationReturn publishSepInfo(Core::Device& parent, Common::shared_ptr<Core::Device> storageSystem,
                                         ConcreteBMICDevice& sender, Schema::SEP* sep, unsigned char const& boxIndex,
                                         bool boxCheck);

    // The component firmware versions of the enclosure products that report
    // them (from the manufacturing inquiry or the SES pages); a failing
    // read publishes nothing. Nothing for a SEP without a product id.
    static void publishSubcomponentVersionInfo(Common::shared_ptr<Core::Device> sep);

    // ATTR_NAME_MARKETING_NAME: the SEP marketing-name table's name for the
    // SEP's product id (compared whole), else "SEP". The table is filled
    // once per process, safely from any thread.
    static void publishSepMarketingName(Core::Device& sep);
};

} // namespace Operations
