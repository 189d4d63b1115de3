#pragma once

// The nodes of a diagnostic dump tree. Every node is a Core::AttributeComposite
// named after a vocabulary constant ("ATTR_NAME_STRUCTURE", "ATTR_NAME_MEMBER",
// ...) whose value is an attribute map; children keep the order in which they
// were appended, which is the order of the report. A tree is built and read on
// one thread during one dump and needs no lock.

#include <string>

#include "common/Map.h"
#include "common/SharedPtr.h"
#include "core/AttributeComposite.h"
#include "core/AttributeValue.h"

namespace DumpTree {

using AttributeMap = Common::map<std::string, Core::AttributeValue>;
using NodePtr = Common::shared_ptr<Core::AttributeComposite>;

// A new node named `name` holding a copy of `attributes` (later changes to
// the caller's map do not reach it).
NodePtr newNode(char const* name, AttributeMap const& attributes);

// A new node as newNode, appended to `parent` as its last child; nothing is
// appended to an empty parent. Answers the new node either way.
NodePtr appendNode(NodePtr const& parent, char const* name, AttributeMap const& attributes);

// The node's attribute map itself (valid while the node holds it); an empty
// map when its value holds none.
AttributeMap const& attributesOf(Core::AttributeComposite const& node);

// The node's attribute map to change in place; a value that holds none is
// replaced by an empty map first.
AttributeMap& editAttributes(Core::AttributeComposite& node);

} // namespace DumpTree
