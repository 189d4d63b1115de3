#include "command/cache/CommandCache.h"

#include <vector>

#include "sysmod/discovery/LogicalDeviceDiscovery.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

namespace Discovery = Interface::SysMod::Discovery;

// Each list funnel looks at the cache under its lock, runs discovery with
// the lock released, and stores what discovery found under the lock again,
// unless another thread filled the lists meanwhile; the caller receives the
// lists the cache holds.

void ProcessStorageAdapterIterator(Common::list<std::string>& raidControllers,
                                   Common::list<std::string>& csmiAdapters,
                                   Common::list<std::string>& nvmeDevices,
                                   Common::list<std::string>& otherAdapters,
                                   Discovery::StorageAdapterDiscoveryPredicate& predicate)
{
    if (!GetCommandCacheState()) {
        DiscoverStorageAdapters(raidControllers, csmiAdapters, nvmeDevices, otherAdapters, predicate);
        return;
    }
    bool filled = false;
    {
        std::lock_guard<std::mutex> lock(CommandCacheMutex());
        filled = ModRootCacheState().filled;
    }
    AdapterListCache found;
    if (!filled) {
        DiscoverStorageAdapters(found.raidControllers, found.csmiAdapters, found.nvmeDevices, found.otherAdapters,
                                predicate);
        found.filled = true;
    }
    std::lock_guard<std::mutex> lock(CommandCacheMutex());
    AdapterListCache& lists = ModRootCacheState();
    if (!lists.filled && found.filled) {
        lists = found;
        // Every adapter's devices are read through the cache: the drives of
        // a host bus adapter share its state as a controller's share its.
        for (const Common::list<std::string>* adapters :
             {&lists.raidControllers, &lists.csmiAdapters, &lists.nvmeDevices, &lists.otherAdapters}) {
            for (const std::string& adapter : *adapters) {
                InsertCacheStateLocked(adapter);
            }
        }
    }
    raidControllers = lists.raidControllers;
    csmiAdapters = lists.csmiAdapters;
    nvmeDevices = lists.nvmeDevices;
    otherAdapters = lists.otherAdapters;
}

namespace {

// The list funnel of one device list: `filled` and `list` pick the list in
// a state, `discover` fills a list.
template <class List, class Filled, class Pick, class Discover>
void ProcessDeviceList(const std::string& handle, List& out, Filled filled, Pick list, Discover discover)
{
    bool cached = false;
    {
        std::lock_guard<std::mutex> lock(CommandCacheMutex());
        if (_CACHE_STATE* state = EnabledCacheStateFor(handle)) {
            cached = true;
            if (filled(*state)) {
                out = list(*state);
                return;
            }
        }
    }
    List found{};
    discover(found);
    if (!cached) {
        out = found;
        return;
    }
    std::lock_guard<std::mutex> lock(CommandCacheMutex());
    _CACHE_STATE* state = EnabledCacheStateFor(handle);
    if (state == nullptr) {
        out = found;
        return;
    }
    if (!filled(*state)) {
        list(*state) = found;
        filled(*state) = true;
    }
    out = list(*state);
}

}  // namespace

void ProcessStorageVolumeIterator(const std::string& handle, Common::list<std::string>& volumes)
{
    std::vector<Discovery::VolumeRead> reads;
    ProcessDeviceList(
        handle, volumes, [](_CACHE_STATE& state) -> bool& { return state.storageVolumesFilled; },
        [](_CACHE_STATE& state) -> Common::list<std::string>& { return state.storageVolumes; },
        [&](Common::list<std::string>& found) { Discovery::DiscoverStorageVolumes(handle, found, reads); });
    // What discovery read of each volume is kept for the volume: a reader of
    // the disk behind it asks the same pages.
    for (Discovery::VolumeRead& read : reads) {
        Interface::SysMod::Command::SCSIRequest request;
        request.cdb = read.cdb.data();
        request.cdbLength = static_cast<std::uint8_t>(read.cdb.size());
        request.data = read.data.data();
        request.dataLength = static_cast<std::uint32_t>(read.data.size());
        request.sense = read.sense.data();
        request.senseLength = static_cast<std::uint32_t>(read.sense.size());
        request.transferred = read.transferred;
        request.lowLevelStatus = read.lowLevelStatus;
        request.scsiStatus = read.scsiStatus;
        KeepSCSIAnswer(read.volume, request, read.delivered);
    }
}

void ProcessLogicalDeviceIterator(const std::string& handle, Common::list<std::string>& devices,
                                  Common::map<std::uint16_t, std::string>& devicesByNumber)
{
    LogicalDeviceListCache lists;
    ProcessDeviceList(
        handle, lists, [](_CACHE_STATE& state) -> bool& { return state.logicalDevices.filled; },
        [](_CACHE_STATE& state) -> LogicalDeviceListCache& { return state.logicalDevices; },
        [&](LogicalDeviceListCache& found) {
            Discovery::DiscoverUnmaskedLogicalDevices(handle, found.devices, found.devicesByNumber);
        });
    devices = lists.devices;
    devicesByNumber = lists.devicesByNumber;
}

void ProcessPhysicalDeviceIterator(const std::string& handle,
                                   Common::map<std::uint16_t, Common::list<std::string>>& devices)
{
    ProcessDeviceList(
        handle, devices, [](_CACHE_STATE& state) -> bool& { return state.physicalDevicesFilled; },
        [](_CACHE_STATE& state) -> Common::map<std::uint16_t, Common::list<std::string>>& {
            return state.physicalDevices;
        },
        [&](Common::map<std::uint16_t, Common::list<std::string>>& found) {
            Discovery::DiscoverUnmaskedPhysicalDevices(handle, found);
        });
}

void ProcessMaskedLogicalDevice(const std::string& handle, std::uint16_t number,
                                Common::map<std::uint16_t, std::string>& devicesByNumber)
{
    if (devicesByNumber.find(number) == devicesByNumber.end()) {
        Discovery::DiscoverMaskedLogicalDevice(handle, number, devicesByNumber);
    }
}

void ProcessMaskedPhysicalDevice(const std::string& handle, std::uint16_t index, Discovery::EnPhysicalDeviceType deviceType,
                                 Common::list<std::string>& devices)
{
    DiscoverMaskedPhysicalDevice(handle, index, deviceType, devices);
}
