#pragma once

// The direct children of one dump node by their "ATTR_NAME_NAME" text, for a
// run of look-ups in a node whose children are not added or renamed
// meanwhile (annotating the children found is fine).

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "diagnostics/DumpTree.h"

class CompositeIndex {
public:
    // Indexes the children `node` has now; an empty node gives no children.
    explicit CompositeIndex(DumpTree::NodePtr const& node);
    // Moved, never copied: the keys refer to texts the index holds.
    CompositeIndex(CompositeIndex&&) = default;
    CompositeIndex& operator=(CompositeIndex&&) = default;
    CompositeIndex(CompositeIndex const&) = delete;
    CompositeIndex& operator=(CompositeIndex const&) = delete;

    // What ReadDeviceDiagnosticInfo::findComposite answers for the node: the
    // first child named `memberName` (a child without a name under the empty
    // name), else a new empty node that belongs to no tree.
    DumpTree::NodePtr find(char const* memberName) const;

private:
    // Keyed by the name text each child holds (the index shares the child,
    // so the text lives as long as the index), or by a text made here for a
    // name that is not held as a text.
    std::unordered_map<std::string_view, DumpTree::NodePtr> m_children;
    std::list<std::string> m_madeNames;  // nothing allocated while empty
};
