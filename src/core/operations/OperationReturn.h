#pragma once

#include <string>

#include "common/containers/Convertible.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeSource.h"

namespace Core {

// The outcome of an operation, a visit or a command: an attribute set whose
// ATTR_NAME_STATUS says whether the work succeeded, next to any details the
// work reports. Its own toString is the empty text.
class OperationReturn : public AttributePublisher, public AttributeSource, public Common::Convertible {
public:
    // ATTR_NAME_STATUS = ATTR_VALUE_STATUS_SUCCESS.
    OperationReturn();

    // ATTR_NAME_STATUS = status, stored as given (an empty text included).
    explicit OperationReturn(std::string const& status);
    // The same, a literal copied once and a temporary moved in.
    explicit OperationReturn(char const* status);
    explicit OperationReturn(std::string&& status);

    OperationReturn(OperationReturn const&) = default;
    OperationReturn& operator=(OperationReturn const&) = default;
    // Moving hands the attributes over; the source is left without any.
    OperationReturn(OperationReturn&&) noexcept = default;
    OperationReturn& operator=(OperationReturn&&) noexcept = default;
    ~OperationReturn() override = default;

    // True exactly when ATTR_NAME_STATUS is ATTR_VALUE_STATUS_SUCCESS; a result
    // without a status is false.
    explicit operator bool() const;

    // Results compare by success alone: any two successes are equal, any two
    // failures are equal.
    bool operator==(OperationReturn const& other) const;
};

} // namespace Core
