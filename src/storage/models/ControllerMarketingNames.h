#pragma once

#include <cstddef>

namespace Operations {

// The product name shown for the controllers of one model name (an
// ATTR_VALUE_CONTROLLER_NAME_ text, exactly as discovery stores it in
// ATTR_NAME_CONTROLLER_NAME). An empty name means: show none.
struct ControllerMarketingName {
    char const* controllerName;
    char const* marketingName;
};

// One row per model name of the controller model data, and the two generic
// names; every key distinct. Read by ArrayControllerMarketingNameFor.
extern ControllerMarketingName const controllerMarketingNames[];
extern std::size_t const controllerMarketingNameCount;

} // namespace Operations
