#include "core/tree/Device.h"

#include <algorithm>
#include <iterator>

#include "common/threads/ScopedMutexLock.h"
#include "core/MIRTModVocabulary.h"

namespace Core {

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Device::Mutex>;

char const* const uniqueIdName = Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID;

// Subtree versions are drawn from one sequence so that none repeats.
std::uint64_t newSubtreeVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

Device::Device() : mutex(new Mutex()), subtreeVersion(newSubtreeVersion())
{
}

Device::Device(Device const& other)
    : AttributePublisher(),
      AttributeSource(),
      DeviceSubscriber(),
      DeviceAssociationSubscriber(),
      OperationSource(),
      mutex(new Mutex()),
      shareParentMutex(other.shareParentMutex),
      subtreeVersion(newSubtreeVersion())
{
    Lock lock(*other.mutex);
    AttributeSource::operator=(other);
    discoveredAttributes = other.discoveredAttributes;
}

Device::~Device()
{
    Common::list<OperationReturn> ignored;
    DeleteAssociations(ignored, false);
    unavailableReasons.clear();
}

bool Device::isValid() const
{
    Lock lock(*mutex);
    return !deleted;
}

bool Device::hasParent() const
{
    Lock lock(*mutex);
    return parent != nullptr;
}

Device::DevicePtr Device::pParent() const
{
    Lock lock(*mutex);
    return parent != nullptr ? parent->getDevicePtr() : DevicePtr();
}

Device::ChildIterator Device::beginChild() const
{
    return ChildIterator();
}

Device::ChildIterator Device::endChild() const
{
    return ChildIterator();
}

void Device::Accept(VisitorDevice& visitor)
{
    Lock lock(*mutex);
    // Walk a snapshot, so a visit that changes the child list cannot
    // invalidate the walk.
    for (DevicePtr const& child : childSnapshot()) {
        child->Accept(visitor);
    }
    visitor.visit(*this);
}

std::vector<Device::DevicePtr> Device::childSnapshot() const
{
    std::vector<DevicePtr> children;
    ChildIterator const end = endChild();
    children.reserve(static_cast<std::size_t>(std::distance(beginChild(), end)));
    for (ChildIterator it = beginChild(); it != end; ++it) {
        children.push_back(*it);
    }
    return children;
}

bool Device::hasChild(DevicePtr device) const
{
    Lock lock(*mutex);
    return device && findEqualChild(*device) != endChild();
}

std::string Device::toString() const
{
    Lock lock(*mutex);
    return toStringImpl();
}

bool Device::operator==(Device const&) const
{
    Lock lock(*mutex);
    return true;
}

std::string Device::childKey() const
{
    return std::string();
}

Device::DevicePtr Device::getDevicePtr() const
{
    Lock lock(*mutex);
    return parent == nullptr ? DevicePtr() : parent->handleOfChild(*this);
}

Device::ChildIterator Device::findEqualChild(Device const& needle) const
{
    return findDevice(beginChild(), endChild(), needle);
}

Device::DevicePtr Device::handleOfChild(Device const& child) const
{
    for (ChildIterator it = beginChild(); it != endChild(); ++it) {
        if (it->get() == &child) {
            return *it;
        }
    }
    return DevicePtr();
}

Device::AssociationIterator Device::beginAssociation() const
{
    Lock lock(*mutex);
    return associations.begin();
}

Device::AssociationIterator Device::endAssociation() const
{
    Lock lock(*mutex);
    return associations.end();
}

bool Device::hasAssociation(std::string const& name) const
{
    Lock lock(*mutex);
    return static_cast<bool>(getAssociation(name));
}

Device::AssociationPtr Device::getAssociation(std::string const& name) const
{
    Lock lock(*mutex);
    for (auto it = associations.begin(); it != associations.end(); ++it) {
        if ((*it)->name() == name) {
            return *it;
        }
    }
    return AssociationPtr();
}

void Device::UpdateWith(DevicePtr) {}

bool Device::receive(DevicePtr device)
{
    Lock lock(*mutex);
    if (!device || device.get() == this) {
        return false;
    }
    ChildIterator const found = findEqualChild(*device);
    if (found == endChild()) {
        if (!addChildImpl(device)) {
            return false;
        }
        if (device->shareParentMutex) {
            shareMutex(*device, mutex);
        }
        device->deleted = false;
        device->parent = this;
        device->AttributeSource::Receive(Attribute(uniqueIdName, AttributeValue(device->toString())));
        device->rememberDiscoveredAttributes(*device);
        return true;
    }

    DevicePtr const existing = *found;
    Lock childLock(*existing->mutex);
    existing->deleted = false;
    existing->dropAttributesNotIn(*device);
    existing->UpdateWith(device);
    existing->AttributeSource::Receive(static_cast<AttributeSource const&>(*device));
    existing->AttributeSource::Receive(Attribute(uniqueIdName, AttributeValue(existing->toString())));
    existing->rememberDiscoveredAttributes(*device);
    return false;
}

Device::ChildIterator Device::clear(DevicePtr device)
{
    Lock lock(*mutex);
    if (!device || device->parent != this) {
        return endChild();
    }
    Lock childLock(*device->mutex);
    unlinkRemovedSubtree(*device);
    detachDescendants(*device);
    device->parent = nullptr;
    return removeChildImpl(device);
}

bool Device::receive(AssociationPtr association)
{
    Lock lock(*mutex);
    if (!association) {
        return false;
    }
    AssociationPtr const old = getAssociation(association->name());
    if (old) {
        clear(old);
    }
    if (association->size() == 0) {
        return false;
    }
    associations.push_back(association);
    return true;
}

Device::AssociationIterator Device::clear(AssociationPtr association)
{
    Lock lock(*mutex);
    for (auto it = associations.begin(); it != associations.end(); ++it) {
        if (*it == association) {
            return associations.erase(it);
        }
    }
    return associations.end();
}

void Device::removeAssociation(std::string const& name)
{
    Lock lock(*mutex);
    AssociationPtr const association = getAssociation(name);
    if (association) {
        clear(association);
    }
}

void Device::DeleteAssociations(Common::list<OperationReturn>& returns, bool recurse)
{
    Lock lock(*mutex);
    for (AssociationIterator it = associations.begin(); it != associations.end();) {
        it = clear(*it);
    }
    if (recurse) {
        for (ChildIterator it = beginChild(); it != endChild(); ++it) {
            (*it)->DeleteAssociations(returns, true);
        }
    }
}

void Device::ClearChildrenFor(DevicePtr device)
{
    if (!device) {
        return;
    }
    Lock lock(*device->mutex);
    for (ChildIterator it = device->beginChild(); it != device->endChild();) {
        DevicePtr const child = *it;
        child->deleted = true;
        it = device->clear(child);
    }
}

Device::ChildIterator Device::findDevice(ChildIterator first, ChildIterator last, Device const& needle)
{
    for (; first != last; ++first) {
        if (needle.operator==(**first)) {
            return first;
        }
    }
    return last;
}

Device::DevicePtr Device::clone() const
{
    Lock lock(*mutex);
    DevicePtr const copy = cloneImpl();
    if (!copy) {
        return copy;
    }
    copy->parent = nullptr;
    copy->associations.clear();
    for (ChildIterator it = copy->beginChild(); it != copy->endChild();) {
        DevicePtr const child = *it;
        it = copy->removeChildImpl(child);
    }
    for (ChildIterator it = beginChild(); it != endChild(); ++it) {
        DevicePtr const childCopy = (*it)->clone();
        if (!childCopy || !copy->addChildImpl(childCopy)) {
            continue;
        }
        childCopy->parent = copy.get();
        if (childCopy->shareParentMutex) {
            shareMutex(*childCopy, copy->mutex);
        }
    }
    return copy;
}

void Device::ClearUnavailableOperationReasons()
{
    unavailableReasons.clear();
}

bool Device::sharesLockWith(Device const& other) const
{
    return mutex.get() == other.mutex.get();
}

bool Device::isDeletable() const
{
    return true;
}

bool Device::addChildImpl(DevicePtr)
{
    return false;
}

Device::ChildIterator Device::removeChildImpl(DevicePtr)
{
    return endChild();
}

void Device::shareMutex(Device& device, Common::shared_ptr<Mutex> const& treeMutex)
{
    device.mutex = treeMutex;
    for (ChildIterator it = device.beginChild(); it != device.endChild(); ++it) {
        if ((*it)->shareParentMutex) {
            shareMutex(**it, treeMutex);
        }
    }
}

void Device::detachFromParent(Device& device)
{
    device.parent = nullptr;
}

std::uint64_t Device::SubtreeVersion() const
{
    return subtreeVersion.load(std::memory_order_relaxed);
}

void Device::subtreeChanged()
{
    std::uint64_t const version = newSubtreeVersion();
    for (Device* device = this; device != nullptr; device = device->parent) {
        device->subtreeVersion.store(version, std::memory_order_relaxed);
    }
}

void Device::rememberDiscoveredAttributes(Device const& discovered)
{
    // A rediscovery mostly names the attributes the last one did: then the
    // names kept stay as they are, without being made again.
    auto const sameName = [](std::string const& kept, auto const& entry) { return kept == entry.first; };
    if (std::equal(discoveredAttributes.begin(), discoveredAttributes.end(), discovered.beginAttribute(),
                   discovered.endAttribute(), sameName)) {
        return;
    }
    discoveredAttributes.clear();
    for (auto it = discovered.beginAttribute(); it != discovered.endAttribute(); ++it) {
        discoveredAttributes.insert(it->first);
    }
}

void Device::dropAttributesNotIn(Device const& discovered)
{
    for (auto it = discoveredAttributes.begin(); it != discoveredAttributes.end(); ++it) {
        if (*it != uniqueIdName && !discovered.hasAttribute(*it)) {
            Clear(*it);
        }
    }
}

void Device::detachDescendants(Device& device)
{
    for (ChildIterator it = device.beginChild(); it != device.endChild();) {
        DevicePtr const child = *it;
        Lock childLock(*child->mutex);
        child->deleted = true;
        detachDescendants(*child);
        child->parent = nullptr;
        it = device.removeChildImpl(child);
    }
}

void Device::unlinkRemovedSubtree(Device& removed)
{
    std::vector<Device const*> members;
    std::vector<Device*> pending{&removed};
    while (!pending.empty()) {
        Device* const member = pending.back();
        pending.pop_back();
        members.push_back(member);
        for (ChildIterator it = member->beginChild(); it != member->endChild(); ++it) {
            pending.push_back(it->get());
        }
    }
    auto isMember = [&members](Device const* device) {
        for (Device const* member : members) {
            if (member == device) {
                return true;
            }
        }
        return false;
    };

    // Links held by the removed devices.
    Common::list<OperationReturn> ignored;
    removed.DeleteAssociations(ignored, true);

    // Links to the removed devices held by the rest of the tree.
    Device* top = this;
    while (top->parent != nullptr) {
        top = top->parent;
    }
    pending.assign(1, top);
    while (!pending.empty()) {
        Device* const holder = pending.back();
        pending.pop_back();
        if (holder == &removed) {
            continue;
        }
        for (AssociationIterator a = holder->associations.begin(); a != holder->associations.end();) {
            AssociationPtr const association = *a;
            for (DeviceIterator d = association->beginDevice(); d != association->endDevice();) {
                d = isMember(d->get()) ? association->clear(*d) : std::next(d);
            }
            a = association->size() == 0 ? holder->associations.erase(a) : std::next(a);
        }
        for (ChildIterator it = holder->beginChild(); it != holder->endChild(); ++it) {
            pending.push_back(it->get());
        }
    }
}

} // namespace Core
