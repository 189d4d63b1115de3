#include "sysmod/csmi/CSMIRequestFailures.h"

#include <map>
#include <mutex>
#include <utility>

namespace Core {
namespace SysMod {

namespace {

struct Kept {
    std::mutex mutex;
    std::map<std::pair<std::string, CSMIDiscoveryStage>, std::vector<CSMIRequestFailure>> failures;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

}  // namespace

void KeepCSMIRequestFailures(const std::string& adapterBaseId, CSMIDiscoveryStage stage,
                             std::vector<CSMIRequestFailure> failures)
{
    Kept& store = kept();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (failures.empty()) {
        store.failures.erase({adapterBaseId, stage});
    } else {
        store.failures[{adapterBaseId, stage}] = std::move(failures);
    }
}

std::vector<CSMIRequestFailure> CSMIRequestFailuresOf(const std::string& adapterBaseId)
{
    Kept& store = kept();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::vector<CSMIRequestFailure> found;
    for (const CSMIDiscoveryStage stage : {CSMIDiscoveryStage::PAIRING, CSMIDiscoveryStage::TOPOLOGY}) {
        const auto entry = store.failures.find({adapterBaseId, stage});
        if (entry != store.failures.end()) {
            found.insert(found.end(), entry->second.begin(), entry->second.end());
        }
    }
    return found;
}

bool CSMIConfigurationUnread(const std::string& adapterBaseId)
{
    for (const CSMIRequestFailure& failure : CSMIRequestFailuresOf(adapterBaseId)) {
        if (failure.request == CSMI_CONTROLLER_CONFIGURATION && failure.unit.empty()) {
            return true;
        }
    }
    return false;
}

void ForgetCSMIRequestFailures()
{
    Kept& store = kept();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.failures.clear();
}

}  // namespace SysMod
}  // namespace Core
