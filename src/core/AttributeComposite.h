#pragma once

#include <string>

#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/AttributeValue.h"

namespace Core {

class AttributeComposite;

// Receiver of attribute-tree children.
class AttributeCompositeSubscriber {
public:
    virtual ~AttributeCompositeSubscriber() = default;

    virtual void Receive(Common::shared_ptr<AttributeComposite> child) = 0;
    virtual void clear(Common::shared_ptr<AttributeComposite> child) = 0;
};

// Marks operations that publish attribute trees.
class AttributeCompositePublisher {
public:
    virtual ~AttributeCompositePublisher() = default;
};

// A node of an attribute tree: a named value (usually a nested map of the
// node's own attributes) with an ordered list of shared child nodes. A child
// does not know its parent; one node may hang under several parents.
class AttributeComposite : public Common::pair<std::string, AttributeValue>,
                           public AttributeCompositeSubscriber {
public:
    using ChildList = Common::list<Common::shared_ptr<AttributeComposite>>;
    using ChildIterator = ChildList::const_iterator;

    // Empty name, a value holding the empty text, no children.
    AttributeComposite();
    // Name and value taken over (callers with lvalues pass copies).
    AttributeComposite(std::string name, AttributeValue value);
    explicit AttributeComposite(Common::pair<std::string, AttributeValue> const& attribute);

    // Copies name and value; the children are shared, not copied.
    AttributeComposite(AttributeComposite const&) = default;
    AttributeComposite& operator=(AttributeComposite const&) = default;
    ~AttributeComposite() override = default;

    // Appends the child (no duplicate test).
    void Receive(Common::shared_ptr<AttributeComposite> child) override;

    // Drops the first entry that is this very node; nothing when absent.
    void clear(Common::shared_ptr<AttributeComposite> child) override;

    ChildIterator beginChild() const;
    ChildIterator endChild() const;

private:
    ChildList children;
};

} // namespace Core
