#pragma once

#include "core/operations/Filter.h"

namespace Core {

// The filter of an operation without availability test: allows every device.
class NullFilter : public Filter {
public:
    ~NullFilter() override = default;

    // Allowed, no attributes, for any device (an empty handle included).
    FilterReturn applyImpl(Common::shared_ptr<Device> device) const override;
};

} // namespace Core
