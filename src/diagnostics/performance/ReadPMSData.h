#pragma once

#include <cstdint>
#include <string>

#include "core/attributes/AttributeComposite.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_READ_PMS_DATA: one sample of the controller's performance
// monitoring (A8h), published as a tree: the controller's counters, then
// one child per logical drive and per physical drive of the device tree
// that the sample holds a record for. A write-type operation (type 1,
// modifier 0): only performed by name. Every sample reaches the controller
// (never cached).
class ReadPMSData : public Schema::VisitorArrayController,
                    public Core::DeviceOperation,
                    public Core::AttributeCompositePublisher,
                    public Core::CapabilityPublisher {
public:
    // The CDB parameter: always 0C00h (the record locates its own areas),
    // 0100h resets the counters with the sample, 0200h asks raw counters.
    static constexpr std::uint32_t PARAMETER_BASE = 0x0C00;
    static constexpr std::uint32_t PARAMETER_RESET = 0x0100;
    static constexpr std::uint32_t PARAMETER_RAW = 0x0200;

    ReadPMSData() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}
    ~ReadPMSData() override = default;

    // Arguments ATTR_NAME_RESET_PMS_COUNTERS, then ATTR_NAME_PMS_DATA_TYPE:
    // the first absent is ATTR_VALUE_STATUS_ARGUMENT_MISSING, the first not
    // exactly one of its two values ATTR_VALUE_STATUS_ARGUMENT_INVALID;
    // nothing is sent then. A failed sample (also one whose records do not
    // fit the record returned): its status and details, no tree. Otherwise
    // ATTR_NAME_PMS_DATA: the root (type, association, the twenty header
    // counters as decimal texts), one ATTR_NAME_PMS_VOLUME_DATA child per
    // logical drive of the tree below maxLogicalUnits, ascending, then one
    // ATTR_NAME_PMS_PHYSICAL_DATA child per physical drive below
    // maxPhysicalUnits when the version has physical records. A child
    // carries the counters its version's record holds; a record that does
    // not lie wholly inside the returned sample gets no child.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // ATTR_NAME_RESET_PMS_COUNTERS (TRUE, FALSE the default) and
    // ATTR_NAME_PMS_DATA_TYPE (AVERAGES the default, RAW); none current.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // NOT_APPLICABLE without a storage system; CONTROLLER_NOT_CONFIGURED
    // without a logical drive; then FilterOFAStatus (a pending activation
    // lets it through).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
