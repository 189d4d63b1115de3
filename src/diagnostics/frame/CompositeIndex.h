#pragma once

// The direct children of one dump node by their "ATTR_NAME_NAME" text, for a
// run of look-ups in a node whose children are not added or renamed
// meanwhile (annotating the children found is fine).

#include <cstddef>
#include <vector>

#include "diagnostics/frame/DumpTree.h"

class CompositeIndex {
public:
    // Indexes the children `node` has now; an empty node gives no children.
    explicit CompositeIndex(DumpTree::NodePtr const& node);
    CompositeIndex(CompositeIndex&&) = default;
    CompositeIndex& operator=(CompositeIndex&&) = default;
    CompositeIndex(CompositeIndex const&) = delete;
    CompositeIndex& operator=(CompositeIndex const&) = delete;

    // What ReadDeviceDiagnosticInfo::findComposite answers for the node: the
    // first child named `memberName` (a child without a name under the empty
    // name), else a new empty node that belongs to no tree.
    DumpTree::NodePtr find(char const* memberName) const;

private:
    // The children by the hash of their names, those of one hash in child
    // order, in one array. Annotating a child moves the entries of its
    // attribute map, so the index keeps no view of a name: a look-up compares
    // the name of the first child of the hash as it is then, and a name that
    // shares its hash with an earlier child's is searched for in order.
    struct Entry {
        std::size_t hash;
        std::size_t order;
        DumpTree::NodePtr child;
    };
    std::vector<Entry> m_children;
    DumpTree::NodePtr m_node;
};
