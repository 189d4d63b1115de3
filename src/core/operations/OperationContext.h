#pragma once

#include <cstdint>
#include <string>

#include "common/containers/Map.h"

namespace Core {

// What an operation reads while it runs inside a re-enumeration: the pass it
// runs in and named text items (such as the unique id of the device the
// re-enumeration started from). Not synchronised: re-enumeration sets it
// under its own lock.
class OperationContext {
public:
    enum EnOperationReenumerateContext : std::uint32_t {
        // An ordinary run, and the top-down pass of a re-enumeration.
        REENUMERATE_CONTEXT_TOP_DOWN = 1,
        // The bottom-up pass of a re-enumeration.
        REENUMERATE_CONTEXT_BOTTOM_UP = 2,
    };

    // The item under which a re-enumeration records the unique id of the
    // device it started from: "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID".
    static std::string const ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;

    explicit OperationContext(EnOperationReenumerateContext context);
    virtual ~OperationContext() = default;

    void SetReenumerateContext(EnOperationReenumerateContext context);

    // True for the top-down and the bottom-up values, false for any other.
    bool isReenumerateContext() const;
    // True for the bottom-up value only.
    bool isBottomUpReenumerateContext() const;

    // Inserts the item or replaces its text.
    void addContextItem(std::string const& name, std::string const& value);
    bool hasContextItem(std::string const& name) const;
    // The item's text; "" when absent.
    std::string getContextItemValue(std::string const& name) const;

private:
    EnOperationReenumerateContext m_context;
    Common::map<std::string, std::string> m_items;
};

} // namespace Core
