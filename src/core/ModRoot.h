#pragma once

#include <memory>
#include <string>

#include "common/CloneableInherit.h"
#include "common/SharedPtr.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/VisitorModRoot.h"

namespace Schema {

// The root of a device tree, of type ATTR_VALUE_TYPE_MOD_ROOT. Its identity is
// "MR:<n>", n counting the roots constructed in the process from 0; a copy
// keeps the identity of its source. It carries ATTR_NAME_TYPE,
// ATTR_NAME_UNIQUE_ID and ATTR_NAME_MIRTMOD_VERSION ("6.15.11.0 2022-11-01").
//
// A root hands out owning handles to itself (getDevicePtr). Make roots with
// `new` only: the first handle taken becomes the root's first owner, and the
// root goes when its last handle does.
class ModRoot : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, ModRoot>,
                public DeviceOperationRegistry<ModRoot>,
                public std::enable_shared_from_this<ModRoot> {
public:
    ModRoot();

    // Same identity and attributes; no children, no parent, a self handle of
    // its own.
    ModRoot(ModRoot const& other);

    ~ModRoot() override = default;

    // An owning handle to this root, sharing the count of every other handle
    // to it; empty once the root is being destroyed. No lock.
    DevicePtr getDevicePtr() const override;

    // The identity text, "MR:<n>".
    std::string toStringImpl() const override;

    // A copy of this root, returned through the copy's getDevicePtr (the caller
    // holds the only handle).
    DevicePtr cloneImpl() const override;

    // True only for another ModRoot with the same identity.
    bool operator==(Core::Device const& other) const override;

    // Dispatches to VisitorModRoot, otherwise
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    std::string m_identity;
};

} // namespace Schema
