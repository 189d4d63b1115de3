#pragma once

namespace Common {

// Base of objects that own an operating-system resource: they can be neither
// copied nor assigned.
class NonCopyable {
public:
    NonCopyable() = default;
    NonCopyable(NonCopyable const&) = delete;
    NonCopyable& operator=(NonCopyable const&) = delete;
    virtual ~NonCopyable() = default;
};

} // namespace Common
