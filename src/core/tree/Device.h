#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/containers/List.h"
#include "common/containers/Set.h"
#include "common/containers/SharedPtr.h"
#include "common/threads/ProcessMutex.h"
#include "common/threads/RecursiveProcessMutex.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeSource.h"
#include "core/operations/OperationReturn.h"
#include "core/operations/OperationSource.h"
#include "core/operations/VisitorDevice.h"
#include "core/tree/DeviceAssociation.h"
#include "core/tree/DeviceSubscriber.h"

namespace Core {

class DeviceOperation;
class DeviceEventSubscriber;
class OperationContext;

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

    // Copies of the direct children's handles in stored order, for walks
    // that may change the child list. No lock: the caller holds the tree's
    // lock.
    std::vector<DevicePtr> childSnapshot() const;

    // A number that changes whenever this device or a device below it gains
    // or loses a child, and that no other device ever carries: a count kept
    // over this subtree together with the number holds while it is unchanged.
    std::uint64_t SubtreeVersion() const;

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

    // A text fixed for the device's life that every device this one finds
    // equal (operator==) gives too, so that a parent looks for the child
    // equal to a new device among the children of its key alone. Empty (the
    // base) when the class gives none: then every child is compared.
    virtual std::string childKey() const;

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

    // --- Operations, unavailable-operation reasons and re-enumeration ---

    // The limits of a re-enumeration (core/tree/ReenumeratePredicate.h).
    class ReenumeratePredicate;

    using OperationPtr = Common::shared_ptr<DeviceOperation>;
    using OperationIterator = OperationList::const_iterator;
    using ReasonPtr = Common::shared_ptr<AttributeSource>;
    using ReasonIterator = ReasonList::const_iterator;
    using ResultList = Common::list<OperationReturn>;

    // The operations available on this device, in the order re-enumeration
    // admitted them, and one attribute set per refused operation
    // (ATTR_NAME_UNAVAILABLE_REASON, the comment when given and
    // ATTR_NAME_OPERATION_NAME). The begin and lookup calls first register the
    // write operations when that is pending. Lookups answer the first entry
    // of exactly that name, empty / false when none.
    virtual ReasonIterator beginUnavailableOperationReason() const;
    virtual ReasonIterator endUnavailableOperationReason() const;
    virtual bool hasUnavailableOperationReason(std::string const& name) const;
    virtual ReasonPtr getUnavailableOperationReason(std::string const& name) const;
    virtual OperationIterator beginOperation() const;
    virtual OperationIterator endOperation() const;
    virtual bool hasOperation(std::string const& name) const;
    virtual OperationPtr getOperation(std::string const& name) const;

    // Runs one operation on this device under the tree's lock and clears the
    // calling thread's arguments of the operation afterwards. The result
    // carries ATTR_NAME_UNIQUE_ID and ATTR_NAME_OPERATION_NAME; a device
    // marked deleted runs nothing and answers ATTR_VALUE_STATUS_DEVICE_DELETED;
    // an empty operation handle answers ATTR_VALUE_STATUS_FAILURE.
    virtual OperationReturn perform(OperationPtr operation);

    // Brings this device (and, as the predicate allows, its subtree) up to
    // date: associations dropped, read and discover operations run top-down
    // with stale children removed, association operations run, reads run
    // bottom-up, write operations registered. Returns one result per
    // operation performed, in order, then a summary result. Re-enumerations
    // run one at a time in the process. A re-enumeration started from inside
    // another on the same thread, or on a device that is neither a root nor
    // held by its parent, runs nothing and answers a single failure result.
    virtual ResultList Reenumerate(ReenumeratePredicate const& predicate);
    virtual ResultList DoReenumerate(ReenumeratePredicate const& predicate);
    // Re-enumerates this device alone, without discovery.
    virtual ResultList Refresh();
    // Re-enumerates this device running nothing: its children are removed.
    virtual ResultList Reset();
    // Rebuilds the operation and reason lists from the class's registry
    // without running anything, then registers the write operations anew.
    virtual void RefreshOperations();
    // Registers the write operations (every one its filter admits).
    void RefreshWriteOperations();
    // Tells the before-re-enumeration subscribers about this device.
    void OnBeforeReenumerate();

    // Attaches a subscriber to the before-re-enumeration event; only the type
    // ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE is known (true).
    static bool AddDeviceEventSubscriber(std::string const& eventType,
                                         Common::shared_ptr<DeviceEventSubscriber> subscriber);

    // Attaches the permitted operation `operationName` to the list of the
    // class `typeName`, once (core/operations/DeviceOperationRegistration.cpp). Pairs
    // never permitted, unknown classes and unknown names change nothing.
    static void RegisterOperation(std::string const& typeName, std::string const& operationName);

    // Serialises re-enumerations in the process; taken before a tree's lock.
    static Common::shared_ptr<Common::Synchronization::ProcessMutex> const reenumMutex;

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

    // The first child in stored order that `needle` finds equal (the end
    // position when none), and the handle under which `child` is held
    // (empty when it is no child). The base walks the children; no lock.
    virtual ChildIterator findEqualChild(Device const& needle) const;
    virtual DevicePtr handleOfChild(Device const& child) const;

    // Gives `device` and every descendant that shares its parent's mutex the
    // mutex `treeMutex`.
    static void shareMutex(Device& device, Common::shared_ptr<Mutex> const& treeMutex);

    // Clears the device's link to its parent.
    static void detachFromParent(Device& device);

    // Gives this device and its ancestors a new SubtreeVersion (called
    // under the lock when the child list changed).
    void subtreeChanged();

    // The passes of a re-enumeration, called on a device of the tree with the
    // device to work on (the lock taken is the tree's).
    void DeleteAssociationsFor(DevicePtr device, ReenumeratePredicate const& predicate, ResultList& results);
    void ReenumerateChildrenFor(DevicePtr device, ReenumeratePredicate const& predicate,
                                Common::shared_ptr<OperationContext> context, ResultList& results);
    void CreateAssociationsFor(DevicePtr device, ReenumeratePredicate const& predicate, ResultList& results);
    void BottomUpReenumerateFor(DevicePtr device, ReenumeratePredicate const& predicate,
                                Common::shared_ptr<OperationContext> context, ResultList& results);
    void RegisterWriteOperationsFor(DevicePtr device, ReenumeratePredicate const& predicate, ResultList& results);
    // The per-device steps of the association and write-registration passes.
    void CreateAssociations(ResultList& results, ReenumeratePredicate const& predicate);
    void RegisterWriteOperations(ResultList& results, ReenumeratePredicate const& predicate);

    Common::shared_ptr<Mutex> mutex{};
    bool shareParentMutex = true;
    Device* parent = nullptr;
    OperationList operations{};
    bool writeOperationsPending = false;
    AssociationList associations{};
    ReasonList unavailableReasons{};
    bool deleted = false;

private:
    // The names of the attributes the last discovery delivered.
    Common::set<std::string> discoveredAttributes{};
    std::atomic<std::uint64_t> subtreeVersion{0};

    void rememberDiscoveredAttributes(Device const& discovered);
    void dropAttributesNotIn(Device const& discovered);
    // Drops every link to and from the subtree of `removed` in this tree.
    void unlinkRemovedSubtree(Device& removed);
    // Marks the descendants of `device` deleted and detaches them, depth
    // first; their links are already gone (unlinkRemovedSubtree).
    static void detachDescendants(Device& device);
};

} // namespace Core
