#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeValue.h"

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
    using ChildList = std::vector<Common::shared_ptr<AttributeComposite>>;

    // Position of a child by its place in the parent's list: it stays valid
    // while children are appended (it keeps its child); removing a child
    // moves the positions behind it onto the child that followed. It
    // dereferences to the child handle, and at or past the end to an empty
    // handle.
    class ChildIterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Common::shared_ptr<AttributeComposite>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type const&;
        using pointer = value_type const*;

        ChildIterator() = default;
        ChildIterator(ChildList const* children, std::size_t index) : m_children(children), m_index(index) {}

        reference operator*() const;
        pointer operator->() const { return &**this; }
        ChildIterator& operator++()
        {
            ++m_index;
            return *this;
        }
        ChildIterator operator++(int)
        {
            ChildIterator const old = *this;
            ++m_index;
            return old;
        }
        ChildIterator& operator--()
        {
            --m_index;
            return *this;
        }
        ChildIterator operator--(int)
        {
            ChildIterator const old = *this;
            --m_index;
            return old;
        }
        friend bool operator==(ChildIterator const& l, ChildIterator const& r)
        {
            return l.m_children == r.m_children && l.m_index == r.m_index;
        }

    private:
        ChildList const* m_children = nullptr;
        std::size_t m_index = 0;
    };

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

    // Room for `count` more children, so that a parent that knows how many
    // it gets grows its list once.
    void reserveChildren(std::size_t count);

    // Drops the first entry that is this very node; nothing when absent.
    void clear(Common::shared_ptr<AttributeComposite> child) override;

    // The children in the order they were appended. The end position is
    // taken anew by each call: one taken before an append stays on the
    // child appended there.
    ChildIterator beginChild() const;
    ChildIterator endChild() const;

private:
    static constexpr std::size_t FIRST_CAPACITY = 4;

    ChildList children;
};

} // namespace Core
