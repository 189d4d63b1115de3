#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributePublisher.h"
#include "core/attributes/AttributeSource.h"

namespace Core {

class Capability;

// Receiver of capability children; builders add nodes to a tree through it.
class CapabilitySubscriber {
public:
    virtual ~CapabilitySubscriber() = default;

    virtual void Subscribe(Common::shared_ptr<Capability> child) = 0;
    virtual void Unsubscribe(Common::shared_ptr<Capability> child) = 0;
};

// Marks operations that describe their arguments with a capability tree.
class CapabilityPublisher {
public:
    virtual ~CapabilityPublisher() = default;
};

// A node of a capability tree: the root (type ATTR_NAME_CAPABILITY), one class
// per operation argument (ATTR_NAME_CAPABILITY_CLASS) and one instance per
// allowed value (ATTR_NAME_CAPABILITY_INSTANCE). Behaviour depends on the type
// text, never on the object's class. Children are shared. Not synchronised.
class Capability : public AttributePublisher, public AttributeSource, public CapabilitySubscriber {
public:
    using Ptr = Common::shared_ptr<Capability>;
    using ChildList = Common::list<Ptr>;
    using ChildIterator = ChildList::const_iterator;

    // A root: type ATTR_NAME_CAPABILITY, no attributes, no children.
    Capability();

    // Copy the attributes and the type; the children are shared.
    Capability(Capability const&) = default;
    Capability& operator=(Capability const&) = default;
    ~Capability() override = default;

    // Appends the child. An instance subscribed to a class first takes its value
    // under the class's argument name (as a text) in place of
    // ATTR_NAME_CAPABILITY_INSTANCE, and replaces any child of the class that
    // already lists the same value text. An empty pointer is ignored.
    void Subscribe(Ptr child) override;

    // Drops the first child that is this very node; nothing when absent.
    void Unsubscribe(Ptr child) override;

    std::string const& type() const;
    unsigned int size() const;
    ChildIterator beginChild() const;
    ChildIterator endChild() const;

    // True for the descriptive names that are not printed as a node's label.
    bool reject(std::string const& name) const;

    // The text of `name` on the first child that has it and is marked default;
    // "" when none qualifies.
    std::string getDefaultInstanceChild(std::string const& name) const;

    // Some child has an attribute holding exactly this text (text kind).
    bool hasInstanceAttribute(std::string const& text) const;

    // The first such child; empty when none.
    Ptr findInstanceAttribute(std::string const& text) const;

    // The last child whose ATTR_NAME_ATTRIBUTE_NAME is `name`; empty when none.
    // With debug, first prints "Caps:\n<tree>\n\n" to standard output.
    Ptr findChildCapabilityClass(std::string const& name, bool debug) const;

    // The instance node of `value` below the class of `name`; empty when either
    // is missing. With debug, prints as findChildCapabilityClass does.
    Ptr findClassWithThisInstanceValue(std::string const& name, std::string const& value,
                                       bool debug) const;

    // A deep copy made of plain Capability nodes with the same types,
    // attributes and order.
    Ptr clone() const;

    // The text of every node below this one, one line each, ended by "\n"
    // (values cleaned, Common::CleanText); the empty text for a node
    // without children. Each level adds `indent`
    // to the depth; a line is indented by three blanks per unit of depth.
    std::string getCapsTree(int indent) const;
    // The same text, appended to `text`.
    void appendCapsTree(std::string& text, int indent) const;

    // The recursion of getCapsTree for `node`, entered at depth `depth`.
    std::string getCapsTreeHelper(Capability const& node, int indent, unsigned int depth = 0) const;

    // The one-line text of `node` at depth `depth` (no line break).
    std::string getAttrs(Ptr node, unsigned int depth = 0) const;
    // The same line, appended to `line`.
    void appendAttrs(std::string& line, Capability const& node, unsigned int depth = 0) const;

protected:
    std::string m_type;

private:
    void appendTree(std::string& text, Capability const& node, int indent, unsigned int depth) const;

    ChildList children;
};

} // namespace Core

// An argument of an operation: its name, instance type, cardinality, action
// and instance range, each stored as given (empty values included).
class CapabilityClass : public Core::Capability {
public:
    // The values are moved in.
    CapabilityClass(Core::AttributeValue attributeName, Core::AttributeValue instanceType,
                    Core::AttributeValue cardinality, Core::AttributeValue action,
                    Core::AttributeValue instanceRange);
};

// One allowed or suggested value of an argument, optionally marked as the
// default and as the device's current value.
class CapabilityInstance : public Core::Capability {
public:
    CapabilityInstance(Core::AttributeValue value, bool const& isDefault, bool const& isCurrent);
};
