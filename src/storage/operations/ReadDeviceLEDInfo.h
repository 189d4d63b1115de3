#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// The identify-LED state of a controller (OPERATION_READ_DEVICE_LED_INFO),
// offered as a write operation on array controllers and run only on
// request: senses the maintenance state (17h, past the command cache) and
// answers, as attributes of the result, the identify duration
// ("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), its elapsed time
// ("ATTR_NAME_IDENTIFY_ELAPSED_DURATION", only for a duration other than
// 0), how many drive numbers have any maintenance flag set
// ("ATTR_NAME_NUM_DEVICES_IDENTIFYING") and which ("ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS",
// ascending, comma-separated; absent when none). A failed sense, or a flag
// array outside the sensed structure, is the result's failure. The filter
// is the online-firmware-activation one.
class ReadDeviceLEDInfo : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    ReadDeviceLEDInfo();
    ~ReadDeviceLEDInfo() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
