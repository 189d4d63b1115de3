#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "core/tree/ReenumeratePredicate.h"

namespace Interface::StorageMod {

// A re-enumeration that, when it starts at a root, runs no discover
// operation on array controllers and host bus adapters: the root's
// discovery finds them, nothing below them is discovered. Started anywhere
// else it limits nothing. Every other hook answers as the base does.
class DefaultReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    // `start`: the device the re-enumeration starts at; it counts as a root
    // when its ATTR_NAME_TYPE is ATTR_VALUE_TYPE_MOD_ROOT.
    explicit DefaultReenumeratePredicate(Common::shared_ptr<Core::Device> start);
    ~DefaultReenumeratePredicate() override = default;

    // False for an empty device; true everywhere when the start is no root;
    // otherwise false exactly for array controllers and host bus adapters.
    // The operation is not looked at.
    bool canPerformDiscoverFor(Common::shared_ptr<Core::Device> device, std::string const& operationName) const override;

private:
    bool m_startsAtRoot;
};

} // namespace Interface::StorageMod
