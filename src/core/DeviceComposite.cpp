#include "core/DeviceComposite.h"

#include "common/ScopedMutexLock.h"

namespace Core {

DeviceComposite::DeviceComposite(DeviceComposite const& other) : Device(other) {}

DeviceComposite::~DeviceComposite()
{
    Common::Synchronization::ScopedMutexLock<Mutex> lock(*mutex);
    Common::list<OperationReturn> ignored;
    DeleteAssociations(ignored, true);
    // A child that someone else still holds must not point at a freed parent.
    for (auto it = children.begin(); it != children.end(); ++it) {
        detachFromParent(**it);
    }
    children.clear();
}

Device::ChildIterator DeviceComposite::beginChild() const
{
    return children.begin();
}

Device::ChildIterator DeviceComposite::endChild() const
{
    return children.end();
}

bool DeviceComposite::addChildImpl(DevicePtr device)
{
    children.push_back(device);
    return true;
}

Device::ChildIterator DeviceComposite::removeChildImpl(DevicePtr device)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == device) {
            return children.erase(it);
        }
    }
    return children.end();
}

void DeviceComposite::insertChild(ChildIterator position, DevicePtr device)
{
    children.insert(position, device);
}

} // namespace Core
