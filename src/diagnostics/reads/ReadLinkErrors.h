#pragma once

#include <cstdint>
#include <string>

#include "core/attributes/AttributeComposite.h"
#include "core/attributes/AttributeSubscriber.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_READ_LINK_ERRORS: the SAS link error counters of each PHY of a
// controller, asked PHY by PHY with the get-link-errors request (control
// code 22) carried in controller command 68h. Registered but attached to no
// device. A write-type operation (type 1, modifier 0).
class ReadLinkErrors : public Schema::VisitorArrayController,
                       public Core::DeviceOperation,
                       public Core::AttributeCompositePublisher,
                       public Core::CapabilityPublisher {
public:
    // The request: 48 bytes both ways.
    static constexpr std::uint32_t REQUEST_LENGTH = 48;
    static constexpr std::uint32_t CONTROL_CODE_GET_LINK_ERRORS = 22;

    ReadLinkErrors() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}
    ~ReadLinkErrors() override = default;

    // Sense Subsystem Information (66h); its failure is the result. Then
    // "ATTR_NAME_PHY_COUNT" (16-bit): the bits set in the eight internal and
    // eight external port PHY maps, each PHY counted once; and for each such
    // PHY, by its bit position, the four counters. A PHY whose request fails
    // leaves ATTR_VALUE_STATUS_FAILURE on the result without its counters;
    // the others are still asked.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // Sends the request for `phy` to the device of `handle` (pass-through,
    // never cached) and publishes its four counters on `result`, or
    // ATTR_VALUE_STATUS_FAILURE when the send fails or the return code is
    // not 0.
    static void PublishPhyErrorCounts(std::string const& handle, Core::AttributeSubscriber& result, unsigned char phy);
    // The number of bits set in `map`.
    static std::uint16_t CountPhys(unsigned long long const& map);

    // An empty root: no arguments.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // NOT_APPLICABLE with the comment "The operation can only be registered
    // to array controllers." for any other device; else FilterOFAStatus
    // (pending activations let through).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
