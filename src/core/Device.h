#pragma once

#include <string>

#include "common/List.h"
#include "common/RecursiveProcessMutex.h"
#include "common/Set.h"
#include "common/SharedPtr.h"
#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceSubscriber.h"
#include "core/OperationReturn.h"
#include "core/OperationSource.h"
#include "core/VisitorDevice.h"

namespace Core {

class DeviceOperation;

// A node of the device tree: a device's named attributes, its associations,
// the operations available on it and the reasons why others are not.
//
// Ownership: a parent owns its children through shared handles; a child's link
// to its parent is a plain pointer that is cleared when the child is removed
// or the parent is destroyed, so it never keeps anything alive.
//
// Locking: all devices of one tree share one recursive mutex (a device takes
// its parent's when it joins the tree); every public operation below holds it
// for its whole run unless noted otherwise, so one thread holding it may walk
// and change the whole tree.
class Device : public AttributePublisher,
               public AttributeSource,
               public DeviceSubscriber,
               public DeviceAssociationSubscriber,
               public OperationSource {
public:
    using Mutex = Common::Synchronization::RecursiveProcessMutex;
    using ChildIterator = DeviceIterator;
    using OperationList = Common::list<Common::shared_ptr<DeviceOperation>>;
    using ReasonList = Common::list<Common::shared_ptr<AttributeSource>>;

    // A device outside any tree: its own mutex, no parent, not deleted.
    Device();

    // Copies the attributes and the mutex-sharing setting only: the copy has a
    // mutex of its own, no parent, no children, no operations, associations
    // or reasons.
    Device(Device const& other);
    Device& operator=(Device const&) = delete;

    virtual ~Device() = 0;

    // Not marked deleted (a deleted device runs no operation).
    virtual bool isValid() const;

    virtual bool hasParent() const;

    // The parent's handle; empty without a parent.
    virtual DevicePtr pParent() const;

    // The direct children in stored order. A plain device has none (both
    // positions are the same). No lock: the caller holds the tree's lock.
    virtual ChildIterator beginChild() const;
    virtual ChildIterator endChild() const;

    // Post-order walk: each child's Accept in order, then visitor.visit(*this)
    // (its result is discarded).
    virtual void Accept(VisitorDevice& visitor);

    // Some child is equal (operator==) to the device; an empty handle is not.
    virtual bool hasChild(DevicePtr device) const;

    // The identity text (toStringImpl) under the lock.
    virtual std::string toString() const;

    // Whether `other` stands for the same physical or logical device. The
    // base answers true; device classes compare their type and identity.
    virtual bool operator==(Device const& other) const;

    // The handle under which the parent holds this device; empty for a device
    // without parent (the root class answers its own handle).
    virtual DevicePtr getDevicePtr() const;

    virtual AssociationIterator beginAssociation() const;
    virtual AssociationIterator endAssociation() const;
    virtual bool hasAssociation(std::string const& name) const;

    // The first association of that name; empty when none.
    virtual AssociationPtr getAssociation(std::string const& name) const;

    // Refreshes this device from a newly discovered equal device; the base
    // does nothing.
    virtual void UpdateWith(DevicePtr device);

    // Takes a discovered device. When a child equal to it exists (the first in
    // stored order), that child is kept and refreshed: its deleted mark is
    // cleared, attributes that its previous discovery delivered and this one no
    // longer does are removed, UpdateWith runs, the new attributes are merged
    // in and ATTR_NAME_UNIQUE_ID is set to its toString; the answer is false
    // and the new object is not stored. Otherwise addChildImpl stores the
    // device (its answer is returned); a stored device gets this tree's mutex
    // (its whole subtree), a cleared deleted mark, this device as parent and
    // ATTR_NAME_UNIQUE_ID = its toString. An empty handle gives false.
    bool receive(DevicePtr device) override;

    // Removes a child: the associations held by its subtree and the links
    // other devices of the tree hold to it are dropped, its descendants are
    // marked deleted and detached, its parent link is cleared and it leaves
    // the child list. Returns the position after it. Its own deleted mark is
    // left as it was.
    ChildIterator clear(DevicePtr device) override;

    // Stores the association, replacing one of the same name; an association
    // without devices only removes the old one. True when stored.
    bool receive(AssociationPtr association) override;

    // Erases that very association object; returns the position after it.
    AssociationIterator clear(AssociationPtr association) override;

    // Removes the association of that name; nothing when none.
    void removeAssociation(std::string const& name);

    // Drops every association of this device and, with recurse, of its whole
    // subtree. `returns` is passed along and receives nothing.
    void DeleteAssociations(Common::list<OperationReturn>& returns, bool recurse);

    // Marks every child of `device` deleted and removes it (depth first).
    void ClearChildrenFor(DevicePtr device);

    // The first position in [first, last) whose child `needle` finds equal;
    // last when none. No lock.
    static ChildIterator findDevice(ChildIterator first, ChildIterator last, Device const& needle);

    // A deep copy of the subtree with one new mutex of its own: same classes
    // and attributes, no associations, no operations, no parent. Children
    // whose cloneImpl gives nothing are left out with their subtrees.
    DevicePtr clone() const;

    // Empties the unavailable-operation reasons. No lock (callers hold it).
    void ClearUnavailableOperationReasons();

    // True when both devices are guarded by the same mutex (one tree).
    bool sharesLockWith(Device const& other) const;

    // The identity text: what toString returns and ATTR_NAME_UNIQUE_ID holds.
    // No lock (callers use toString).
    virtual std::string toStringImpl() const = 0;

    // A new device of this class made by its copy constructor (no children,
    // no parent); the sole owner is the returned handle.
    virtual DevicePtr cloneImpl() const = 0;

    // Whether re-enumeration may remove this device as stale; base true.
    virtual bool isDeletable() const;

protected:
    // Child storage hooks, called under the lock by receive, clear and clone.
    // The base stores nothing (false) and removes nothing (end position).
    virtual bool addChildImpl(DevicePtr device);
    virtual ChildIterator removeChildImpl(DevicePtr device);

    // Gives `device` and every descendant that shares its parent's mutex the
    // mutex `treeMutex`.
    static void shareMutex(Device& device, Common::shared_ptr<Mutex> const& treeMutex);

    // Clears the device's link to its parent.
    static void detachFromParent(Device& device);

    Common::shared_ptr<Mutex> mutex;
    bool shareParentMutex;
    Device* parent;
    OperationList operations;
    bool writeOperationsPending;
    AssociationList associations;
    ReasonList unavailableReasons;
    bool deleted;

private:
    // The names of the attributes the last discovery delivered.
    Common::set<std::string> discoveredAttributes;

    void rememberDiscoveredAttributes(Device const& discovered);
    void dropAttributesNotIn(Device const& discovered);
    void unlinkRemovedSubtree(Device& removed);
};

} // namespace Core
