/*
 * Supplies test devices that take part in double dispatch: a device's performImpl hands the device
 * to dispatch, which calls the visitor only if that visitor implements the interface for the
 * device's class. RecordingVisitor implements those interfaces and keeps the identities in
 * visiting order. Equality rests on class and number alone, so two objects with the same number
 * compare equal, while the static live counters tell how many objects exist. The counters are
 * shared by the whole process, so a test has to compare them with an earlier reading.
 */
#pragma once

// Small device classes for the core tests: a composite with an identity
// number, a leaf, and a visitor that records the order of its visits. Each
// class counts its live objects so tests can see that devices are freed.

#include <string>
#include <vector>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/DeviceComposite.h"
#include "core/tree/ModRoot.h"
#include "core/MIRTModVocabulary.h"

namespace CoreTest {

using DevicePtr = Common::shared_ptr<Core::Device>;

class FakeComposite;
class FakeLeaf;

class VisitorFakeComposite {
public:
    virtual ~VisitorFakeComposite() = default;
    virtual Core::OperationReturn visit(FakeComposite& device) = 0;
};

class VisitorFakeLeaf {
public:
    virtual ~VisitorFakeLeaf() = default;
    virtual Core::OperationReturn visit(FakeLeaf& device) = 0;
};

// The visitor is cast sideways from Core::VisitorDevice to the per-class interface, so a visitor
// opts in to a device class by inheriting its interface. The status starts as not reachable and is
// replaced only when the cast succeeds, so an unsuited visitor gets an ordinary result and no
// exception.
template <class Device, class Visitor>
Core::OperationReturn dispatch(Device& device, Core::VisitorDevice& visitor)
{
    Core::OperationReturn result(
        Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    if (Visitor* own = dynamic_cast<Visitor*>(&visitor)) {
        result = own->visit(device);
    }
    return result;
}

// A composite identified by its number: "FC:<n>".
class FakeComposite
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, FakeComposite> {
public:
    static inline int live = 0;

    explicit FakeComposite(unsigned int number_ = 0) : number(number_) { ++live; }
    // Written out because an implicit copy would skip the increment while the destructor still
    // decrements, leaving live too low. updatedWith is not copied, so a clone starts with an empty
    // list.
    FakeComposite(FakeComposite const& other) : CloneableInherit(other), number(other.number) { ++live; }
    ~FakeComposite() override { --live; }

    std::string toStringImpl() const override { return "FC:" + std::to_string(number); }

    bool operator==(Core::Device const& other) const override
    {
        auto const* same = dynamic_cast<FakeComposite const*>(&other);
        return same != nullptr && same->number == number;
    }

    // Keeps the address without ownership, so an entry can outlive its device. Entries serve for
    // comparing identity, not for access.
    void UpdateWith(DevicePtr device) override { updatedWith.push_back(device.get()); }

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        return dispatch<FakeComposite, VisitorFakeComposite>(*this, visitor);
    }

    void markDeleted() { deleted = true; }

    unsigned int number;
    std::vector<Core::Device const*> updatedWith;
};

// A device without children: "FL:<n>". A leaf made uncloneable answers an
// empty copy.
class FakeLeaf : public Core::Device {
public:
    static inline int live = 0;

    explicit FakeLeaf(unsigned int number_ = 0, bool cloneable_ = true) : number(number_), cloneable(cloneable_)
    {
        ++live;
    }
    FakeLeaf(FakeLeaf const& other) : Core::Device(other), number(other.number), cloneable(other.cloneable)
    {
        ++live;
    }
    ~FakeLeaf() override { --live; }

    std::string toStringImpl() const override { return "FL:" + std::to_string(number); }

    // The copy runs through the copy constructor, so it is counted in live and is cloneable
    // itself.
    DevicePtr cloneImpl() const override { return cloneable ? DevicePtr(new FakeLeaf(*this)) : DevicePtr(); }

    bool operator==(Core::Device const& other) const override
    {
        auto const* same = dynamic_cast<FakeLeaf const*>(&other);
        return same != nullptr && same->number == number;
    }

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override
    {
        return dispatch<FakeLeaf, VisitorFakeLeaf>(*this, visitor);
    }

    unsigned int number;
    bool cloneable;
};

// Records the identity of every device it visits, in order.
class RecordingVisitor : public Core::VisitorDevice,
                         public Schema::VisitorModRoot,
                         public VisitorFakeComposite,
                         public VisitorFakeLeaf {
public:
    using Core::VisitorDevice::visit;

    Core::OperationReturn visit(Schema::ModRoot& device) override { return record(device); }
    Core::OperationReturn visit(FakeComposite& device) override { return record(device); }
    Core::OperationReturn visit(FakeLeaf& device) override { return record(device); }

    std::vector<std::string> visited;

private:
    // The default-constructed result counts as success, so a visited device is told apart from one
    // that dispatch could not reach.
    Core::OperationReturn record(Core::Device& device)
    {
        visited.push_back(device.toString());
        return Core::OperationReturn();
    }
};

inline Common::shared_ptr<FakeComposite> composite(unsigned int number)
{
    return Common::shared_ptr<FakeComposite>(new FakeComposite(number));
}

inline Common::shared_ptr<FakeLeaf> leaf(unsigned int number)
{
    return Common::shared_ptr<FakeLeaf>(new FakeLeaf(number));
}

// The root supplies the handle to itself, so no second owner is built from the raw pointer here.
// Each call also takes one root number, which matters to tests that compare numbers.
inline DevicePtr newRoot()
{
    return (new Schema::ModRoot())->getDevicePtr();
}

} // namespace CoreTest
