#include "core/DeviceFactory.h"

#include "core/ModRoot.h"

namespace Core {

Common::shared_ptr<Device> DeviceFactory::pRoot() const
{
    static Common::shared_ptr<Device> const s_pRoot = (new Schema::ModRoot())->getDevicePtr();
    return s_pRoot;
}

} // namespace Core
