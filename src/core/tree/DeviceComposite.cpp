#include "core/tree/DeviceComposite.h"

#include <algorithm>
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
        m_places.clear();
        m_childrenByKey.clear();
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
    indexChild(std::prev(children.end()));
    structureChanged();
    subtreeChanged();
    return true;
}

Device::ChildIterator DeviceComposite::removeChildImpl(DevicePtr device)
{
    auto const found = device ? m_places.find(device.get()) : m_places.end();
    if (found == m_places.end()) {
        return children.end();
    }
    // An object the list holds more than once leaves from its first place.
    bool const several = found->second.entries > 1;
    ChildIterator const position =
        several ? ChildIterator(std::find(children.begin(), children.end(), device)) : found->second.position;
    forgetChild(*device);
    ChildIterator const next = children.erase(position);
    if (several) {
        m_places.at(device.get()).position = std::find(children.begin(), children.end(), device);
    }
    structureChanged();
    subtreeChanged();
    return next;
}

void DeviceComposite::insertChild(ChildIterator position, DevicePtr device)
{
    indexChild(children.insert(position, device));
    structureChanged();
    subtreeChanged();
}

Device::ChildIterator DeviceComposite::findEqualChild(Device const& needle) const
{
    std::string const key = needle.childKey();
    if (key.empty()) {
        return Device::findEqualChild(needle);
    }
    auto const found = m_childrenByKey.find(key);
    if (found == m_childrenByKey.end()) {
        return children.end();
    }
    if (found->second.size() > 1) {
        // Which of them comes first is the child list's to tell.
        return Device::findEqualChild(needle);
    }
    Device const* const only = found->second.front();
    if (!needle.operator==(*only)) {
        return children.end();
    }
    Place const& place = m_places.at(only);
    return place.entries == 1 ? place.position : Device::findEqualChild(needle);
}

Device::DevicePtr DeviceComposite::handleOfChild(Device const& child) const
{
    auto const found = m_places.find(&child);
    if (found == m_places.end()) {
        return DevicePtr();
    }
    return found->second.entries == 1 ? *found->second.position : Device::handleOfChild(child);
}

void DeviceComposite::indexChild(ChildIterator position)
{
    Device const* const child = position->get();
    if (child == nullptr) {
        return;
    }
    Place& place = m_places[child];
    place.position = position;
    ++place.entries;
    std::string key = child->childKey();
    if (!key.empty()) {
        m_childrenByKey[std::move(key)].push_back(child);
    }
}

void DeviceComposite::forgetChild(Device const& child)
{
    auto const place = m_places.find(&child);
    if (place != m_places.end() && --place->second.entries == 0) {
        m_places.erase(place);
    }
    std::string const key = child.childKey();
    auto const found = key.empty() ? m_childrenByKey.end() : m_childrenByKey.find(key);
    if (found == m_childrenByKey.end()) {
        return;
    }
    std::vector<Device const*>& keyed = found->second;
    auto const entry = std::find(keyed.begin(), keyed.end(), &child);
    if (entry != keyed.end()) {
        keyed.erase(entry);
    }
    if (keyed.empty()) {
        m_childrenByKey.erase(found);
    }
}

} // namespace Core
