#include "core/tree/DeviceFactory.h"

#include <atomic>

#include "core/tree/ModRoot.h"

namespace Core {

Common::shared_ptr<Device> DeviceFactory::pRoot() const
{
    static Common::shared_ptr<Device> const s_pRoot = (new Schema::ModRoot())->getDevicePtr();
    // The new root is refreshed once (no discovery) before callers use it. A
    // call made from inside that refresh gets the root as it is.
    static std::atomic<bool> refreshed{false};
    if (!refreshed.exchange(true)) {
        s_pRoot->Refresh();
    }
    return s_pRoot;
}

} // namespace Core
