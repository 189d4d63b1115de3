#pragma once

// The limits of a report run's re-enumeration: it turns discovery events into
// the generator's progress calls and keeps mirror-group, parity-group and phy
// discovery from running. Lives on the run's stack for one re-enumeration.

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "core/tree/ReenumeratePredicate.h"

namespace TVKSDL_PRIVATE {

class ReportTopLevelControllerPredicate : public Core::Device::ReenumeratePredicate {
public:
    using Callback = void (*)(Common::shared_ptr<Core::Device>, void*, std::string const&);

    ReportTopLevelControllerPredicate(Callback discover, Callback topLevel, Callback device, void* context,
                                      std::string identifiers);
    ~ReportTopLevelControllerPredicate() override = default;

    // Calls the discover callback when the enclosure discovery of an array
    // controller, or any discovery of a host bus adapter, is about to run on a
    // listed device (every device with an empty list). False for mirror-group,
    // parity-group and phy discovery, true otherwise.
    bool canPerformDiscoverFor(Common::shared_ptr<Core::Device> device, std::string const& operationName) const override;
    // On a walking pass calls the device callback, then, for an array
    // controller right below the module root, the top-level callback. True.
    bool canReenumerateChildrenFor(Common::shared_ptr<Core::Device> device, bool walking) const override;
    // True: write operations are registered on first lookup.
    bool deferWriteOperationRegistration() const override;

private:
    Callback m_discover;
    Callback m_topLevel;
    Callback m_device;
    void* m_context;
    std::string m_identifiers;
};

} // namespace TVKSDL_PRIVATE
