#pragma once

#include <string>

#include "common/containers/List.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

// The storage adapters the system can see, as handles (device-info
// strings), in the four lists of adapter discovery: RAID controllers, CSMI
// host bus adapters, NVMe devices and the other adapters. The lists are
// filled once, by the constructor, through the command cache (a cached copy
// while the cache holds one, else a new discovery) and read directly.
class StorageAdapterIterator {
public:
    // Discovery's filter: which adapters are accepted and in which mode,
    // from the driver lists and the allowed-controller answers.
    class IteratorDiscoveryPredicate : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
    public:
        ~IteratorDiscoveryPredicate() override = default;
        // An adapter of a listed driver that is neither a RAID, aacraid nor
        // PQI driver is accepted in that driver's mode. One of those three
        // is accepted in its mode when the allowed-controller list enables
        // its model (mode 4 for a model of the wrong driver family, mode 1
        // for a model that may not use its bsg node). Every other adapter
        // (unreadable ids, unlisted driver, unknown or disabled model) is
        // refused when its driver is on the block list, else accepted in
        // mode 9.
        bool CanDiscoverStorageAdapter(const Core::SysMod::DeviceInfoArray& fields,
                                       Interface::SysMod::Discovery::EnStorageAdapterType& mode) override;
    };

    StorageAdapterIterator();

    Common::list<std::string> raidControllers;
    Common::list<std::string> csmiAdapters;
    Common::list<std::string> nvmeDevices;
    Common::list<std::string> otherAdapters;
};
