#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"

namespace Core {

// A search among the children of one capability node for nodes whose
// attributes match every criterion (by value text). Lives for one search.
class CapabilityFinder {
public:
    using Ptr = Common::shared_ptr<Capability>;

    explicit CapabilityFinder(Ptr root);

    // Adds a criterion; one of the same name has its value replaced.
    void Add(Attribute const& criterion);

    // Every criterion names an attribute of the node whose value text equals
    // the criterion's value text. With no criteria every node matches; an
    // empty pointer never does.
    bool isMatchFound(Ptr node) const;

    // Appends every matching direct child of the root, in order.
    void find(Common::list<Ptr>& result) const;

    // The first matching direct child; empty when none.
    Ptr find() const;

    // Adds the criterion ATTR_NAME_ATTRIBUTE_NAME = name (it stays) and returns
    // find(): the class of that argument.
    Ptr findAttributeName(std::string const& name);

    // Matching children of the root, and for each child that does not match,
    // its own matching children (two levels, no deeper).
    void findRecursive(Common::list<Ptr>& result) const;

    // Depth-first search below the root: a matching node is appended with its
    // path ("ROOT|<argument>|<value>"...) and not searched further; the others
    // are searched with the same criteria. The first form starts with the
    // root's own label as prefix.
    void findRecursive(Common::list<Ptr>& result, Common::list<std::string>& paths) const;
    void findRecursive(Common::list<Ptr>& result, Common::list<std::string>& paths,
                       std::string const& prefix) const;

private:
    static std::string label(Capability const& node);

    Ptr root;
    Common::map<std::string, AttributeValue> criteria;
};

} // namespace Core
