#pragma once

// A stand-in for the controller model data and the allowed-controller
// list: a small table of models and the adapter predicate that decides, as
// the storage adapter iterator's does, from the driver lists and from the
// allowed-controller answers which adapters are accepted and in which mode.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace Sim {

struct ControllerModel {
    std::uint32_t subsystemID = 0;      // subsystem vendor << 16 | subsystem device
    std::uint32_t vendorDeviceID = 0;   // vendor << 16 | device
    std::string name;
    bool grunvelFamily = false;
};

class FakeAllowedControllers : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    std::vector<ControllerModel> models;
    std::set<std::string> enabled;  // the allowed-controller list (mask type "enabled")

    // The model name of the ids (decimal texts), or "".
    std::string controllerIDTostring(const std::string& subsystemID, const std::string& vendorDeviceID) const;
    bool isControllerEnabled(const std::string& model) const { return enabled.count(model) != 0; }
    bool isControllerDriverMismatch(const std::string& model,
                                    const Interface::SysMod::Discovery::EnStorageAdapterType& mode) const;
    bool isControllerNodeDisallowedBSG(const std::string& model, const std::string& node) const;

    bool CanDiscoverStorageAdapter(const Core::SysMod::DeviceInfoArray& fields,
                                   Interface::SysMod::Discovery::EnStorageAdapterType& mode) override;

    // What the predicate was asked, in order.
    std::vector<Core::SysMod::DeviceInfoArray> asked;

private:
    const ControllerModel* Find(const std::string& model) const;
};

}  // namespace Sim
