/*
 * Answers discovery queries from the command cache and runs the real discovery only when a list is
 * not yet filled. Without an enabled cache, the iterator functions discover straight into the
 * caller's containers; otherwise they fill the cached copy once, mark it filled and copy it out.
 * The adapter lists share one root state, while volumes, logical devices and physical devices are
 * kept per handle. The two masked-device functions work on the caller's container alone.
 */
#include "command/CommandCache.h"

#include "sysmod/LogicalDeviceDiscovery.h"
#include "sysmod/StorageVolumeDiscovery.h"

using namespace Interface::SysMod::Discovery;

void ProcessStorageAdapterIterator(Common::list<std::string>& raidControllers,
                                   Common::list<std::string>& csmiAdapters,
                                   Common::list<std::string>& nvmeDevices,
                                   Common::list<std::string>& otherAdapters,
                                   StorageAdapterDiscoveryPredicate& predicate)
{
    if (!GetCommandCacheState()) {
        DiscoverStorageAdapters(raidControllers, csmiAdapters, nvmeDevices, otherAdapters, predicate);
        return;
    }
    AdapterListCache& lists = ModRootCacheState();
    // The predicate has a say only in the call that fills the lists; later calls get the same
    // lists whatever predicate they pass.
    if (!lists.filled) {
        DiscoverStorageAdapters(lists.raidControllers, lists.csmiAdapters, lists.nvmeDevices, lists.otherAdapters,
                                predicate);
        // Of the four lists, only the RAID controllers have their handles entered in the cache
        // here.
        for (const std::string& controller : lists.raidControllers) {
            InsertCacheState(controller);
        }
        lists.filled = true;
    }
    raidControllers = lists.raidControllers;
    csmiAdapters = lists.csmiAdapters;
    nvmeDevices = lists.nvmeDevices;
    otherAdapters = lists.otherAdapters;
}

void ProcessStorageVolumeIterator(const std::string& handle, Common::list<std::string>& volumes)
{
    _CACHE_STATE* state = EnabledCacheStateFor(handle);
    if (state == nullptr) {
        DiscoverStorageVolumes(handle, volumes);
        return;
    }
    if (!state->storageVolumesFilled) {
        // Start from an empty list, so nothing already in it mixes with this discovery's result.
        state->storageVolumes.clear();
        DiscoverStorageVolumes(handle, state->storageVolumes);
        state->storageVolumesFilled = true;
    }
    volumes = state->storageVolumes;
}

void ProcessLogicalDeviceIterator(const std::string& handle, Common::list<std::string>& devices,
                                  Common::map<std::uint16_t, std::string>& devicesByNumber)
{
    _CACHE_STATE* state = EnabledCacheStateFor(handle);
    if (state == nullptr) {
        DiscoverUnmaskedLogicalDevices(handle, devices, devicesByNumber);
        return;
    }
    LogicalDeviceListCache& cached = state->logicalDevices;
    // One flag covers the list and the number map, because a single discovery fills both; refill
    // them together.
    if (!cached.filled) {
        DiscoverUnmaskedLogicalDevices(handle, cached.devices, cached.devicesByNumber);
        cached.filled = true;
    }
    devices = cached.devices;
    devicesByNumber = cached.devicesByNumber;
}

void ProcessPhysicalDeviceIterator(const std::string& handle,
                                   Common::map<std::uint16_t, Common::list<std::string>>& devices)
{
    _CACHE_STATE* state = EnabledCacheStateFor(handle);
    if (state == nullptr) {
        DiscoverUnmaskedPhysicalDevices(handle, devices);
        return;
    }
    if (!state->physicalDevicesFilled) {
        DiscoverUnmaskedPhysicalDevices(handle, state->physicalDevices);
        state->physicalDevicesFilled = true;
    }
    devices = state->physicalDevices;
}

void ProcessMaskedLogicalDevice(const std::string& handle, std::uint16_t number,
                                Common::map<std::uint16_t, std::string>& devicesByNumber)
{
    // An entry already in the map is kept and costs no discovery.
    if (devicesByNumber.find(number) == devicesByNumber.end()) {
        DiscoverMaskedLogicalDevice(handle, number, devicesByNumber);
    }
}

void ProcessMaskedPhysicalDevice(const std::string& handle, std::uint16_t index, EnPhysicalDeviceType deviceType,
                                 Common::list<std::string>& devices)
{
    // Runs on each call: the list holds bare handles, so there is no index to look up first.
    DiscoverMaskedPhysicalDevice(handle, index, deviceType, devices);
}
