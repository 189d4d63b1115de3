#pragma once

// The direct children of one dump node by their "ATTR_NAME_NAME" text, for a
// run of look-ups in a node whose children are not added or renamed
// meanwhile (annotating the children found is fine).

#include <string>
#include <unordered_map>

#include "diagnostics/DumpTree.h"

class CompositeIndex {
public:
    // Indexes the children `node` has now; an empty node gives no children.
    explicit CompositeIndex(DumpTree::NodePtr const& node);

    // What ReadDeviceDiagnosticInfo::findComposite answers for the node: the
    // first child named `memberName` (a child without a name under the empty
    // name), else a new empty node that belongs to no tree.
    DumpTree::NodePtr find(char const* memberName) const;

private:
    std::unordered_map<std::string, DumpTree::NodePtr> m_children;
};
