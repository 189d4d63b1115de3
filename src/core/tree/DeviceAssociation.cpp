#include "core/tree/DeviceAssociation.h"

namespace Core {

DeviceAssociation::DeviceAssociation(std::string const& name) : m_name(name) {}

std::string DeviceAssociation::name() const
{
    return m_name;
}

bool DeviceAssociation::receive(DevicePtr device)
{
    devices.push_back(device);
    return true;
}

DeviceAssociation::DeviceIterator DeviceAssociation::clear(DevicePtr device)
{
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (*it == device) {
            return devices.erase(it);
        }
    }
    return devices.end();
}

unsigned int DeviceAssociation::size() const
{
    return static_cast<unsigned int>(devices.size());
}

DeviceAssociation::DeviceIterator DeviceAssociation::beginDevice() const
{
    return devices.begin();
}

DeviceAssociation::DeviceIterator DeviceAssociation::endDevice() const
{
    return devices.end();
}

} // namespace Core
