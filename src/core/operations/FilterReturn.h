#pragma once

#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeSource.h"

namespace Core {

// The answer of a filter: allowed, or refused with the reason in its
// attributes (ATTR_NAME_UNAVAILABLE_REASON and, when given, the comment
// "ATTR_NAME_UNAVAILABLE_REASON_COMMENT").
class FilterReturn : public AttributePublisher, public AttributeSource {
public:
    // The name of the comment attribute.
    static char const* const ATTR_NAME_UNAVAILABLE_REASON_COMMENT;

    // Allowed, no attributes.
    FilterReturn();
    FilterReturn(FilterReturn const&) = default;
    FilterReturn& operator=(FilterReturn const&) = default;
    // Moving hands the attributes over; the source is left without any.
    FilterReturn(FilterReturn&&) noexcept = default;
    FilterReturn& operator=(FilterReturn&&) noexcept = default;
    ~FilterReturn() override = default;

    // Refuses: clears the allowed flag and stores ATTR_NAME_UNAVAILABLE_REASON
    // = reason (an empty value for a null pointer), replacing an earlier
    // reason.
    FilterReturn& operator=(char const* reason);

    // Stores the comment; the allowed flag is left as it is.
    void Comment(char const* text);

    // Whether the filter admits the device.
    bool isAllowed() const { return allowed; }

private:
    bool allowed;
};

} // namespace Core
