#pragma once

// The questions the storage adapter filter asks of the controller model data
// and of the allowed-controller list that the front end sets at start-up.
// The discovery configuration, which owns both, installs its answers before
// any discovery runs; until then the answers are those of a program that
// knows no controller model: no model name for any id, so every adapter of
// a RAID driver is taken as a generic adapter and nothing is driven as a
// RAID controller.

#include <string>

#include "sysmod/discovery/StorageAdapterDiscovery.h"

class AllowedControllerQuestions {
public:
    virtual ~AllowedControllerQuestions() = default;

    // The model name of a controller from its PCI subsystem id and its
    // vendor/device id, both as decimal texts; the empty text when unknown.
    virtual std::string controllerIDTostring(std::string const& subsystemID,
                                             std::string const& vendorDeviceID) const = 0;
    // Whether the allowed-controller list lets the model be driven.
    virtual bool isControllerEnabled(std::string const& model) const = 0;
    // Whether the model is bound to a driver of the wrong family in `mode`.
    virtual bool isControllerDriverMismatch(std::string const& model,
                                            Interface::SysMod::Discovery::EnStorageAdapterType const& mode) const = 0;
    // Whether the model may not be driven through the bsg node `node`.
    virtual bool isControllerNodeDisallowedBSG(std::string const& model, std::string const& node) const = 0;

    // The answers in effect.
    static AllowedControllerQuestions const& Current();
    // Installs `questions` (kept, not owned; it must outlive its use); null
    // restores the default answers.
    static void Install(AllowedControllerQuestions const* questions);
};
