#include "core/tree/DeviceComposite.h"

#include <atomic>

#include "common/threads/ScopedMutexLock.h"

namespace Core {

namespace {

std::atomic<std::uint64_t> structureVersion{0};

void structureChanged()
{
    structureVersion.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

std::uint64_t DeviceComposite::StructureVersion()
{
    return structureVersion.load(std::memory_order_relaxed);
}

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
    if (!children.empty()) {
        children.clear();
        structureChanged();
    }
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
    structureChanged();
    subtreeChanged();
    return true;
}

Device::ChildIterator DeviceComposite::removeChildImpl(DevicePtr device)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == device) {
            structureChanged();
            subtreeChanged();
            return children.erase(it);
        }
    }
    return children.end();
}

void DeviceComposite::insertChild(ChildIterator position, DevicePtr device)
{
    children.insert(position, device);
    structureChanged();
    subtreeChanged();
}

} // namespace Core
