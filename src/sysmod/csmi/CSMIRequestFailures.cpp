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

void TakeSense(const std::uint8_t* sense, std::uint32_t length, CSMIRequestFailure& failure)
{
    if (sense == nullptr || length == 0) {
        return;
    }
    const std::uint8_t code = sense[0] & 0x7F;
    if ((code == 0x70 || code == 0x71) && length > 13) {
        failure.senseKey = sense[2] & 0x0F;
        failure.asc = sense[12];
        failure.ascq = sense[13];
    } else if ((code == 0x72 || code == 0x73) && length > 3) {
        failure.senseKey = sense[1] & 0x0F;
        failure.asc = sense[2];
        failure.ascq = sense[3];
    }
}

}  // namespace SysMod
}  // namespace Core
