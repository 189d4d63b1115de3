#pragma once

// The nodes of a diagnostic dump tree. Every node is a Core::AttributeComposite
// named after a vocabulary constant ("ATTR_NAME_STRUCTURE", "ATTR_NAME_MEMBER",
// ...) whose value is an attribute map; children keep the order in which they
// were appended, which is the order of the report. A tree is built and read on
// one thread during one dump and needs no lock.
//
// A node's attribute map is a sorted array (a node has a handful of
// attributes): one allocation for all of them, held inside the node's value.
// A selector stored as an attribute ("ATTR_NAME_ASSOCIATION") is one too: it
// names a device by one or two attributes.

#include <cstddef>
#include <string>
#include <vector>

#include "common/containers/FlatMap.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeComposite.h"
#include "core/attributes/AttributeValue.h"

namespace DumpTree {

using AttributeMap = Common::flat_map<std::string, Core::AttributeValue>;
// The attributes that name one device ("ATTR_NAME_ASSOCIATION"'s value).
using Selector = AttributeMap;
using NodePtr = Common::shared_ptr<Core::AttributeComposite>;

// A new node named `name` holding `attributes` (a copy of the caller's map,
// or the map itself when it is moved in).
NodePtr newNode(char const* name, AttributeMap attributes);

// A new node as newNode, appended to `parent` as its last child; nothing is
// appended to an empty parent. Answers the new node either way.
NodePtr appendNode(NodePtr const& parent, char const* name, AttributeMap attributes);

// The node's attribute map itself (valid while the node holds it); an empty
// map when its value holds none.
AttributeMap const& attributesOf(Core::AttributeComposite const& node);

// The node's attribute map to change in place; a value that holds none is
// replaced by an empty map first.
AttributeMap& editAttributes(Core::AttributeComposite& node);

// The elements of a structure array that the writers decode one at a time
// (and mostly few of them), kept as the device's bytes until then.
struct RawElements {
    // Dumps one element into `instance` as the dump would have (members and
    // nested arrays as its children).
    using Decoder = void (*)(char const* elementType, unsigned char const* bytes, unsigned long length,
                             NodePtr const& instance);

    std::vector<unsigned char> bytes{}; // every whole element, from the array's start
    std::string elementType{};
    unsigned long elementSize = 0;    // never 0
    Decoder decode = nullptr;
};

// A new array node named `name` holding `attributes`, its elements kept raw,
// appended to `parent` as newNode does; it has no children of its own.
NodePtr appendRawArray(NodePtr const& parent, char const* name, AttributeMap attributes, RawElements raw);

// The raw elements of an array node made by appendRawArray; null for any
// other node. Valid while the node lives.
RawElements const* rawElementsOf(Core::AttributeComposite const& array);

// The number of elements of an array node: its raw ones, else its children.
std::size_t elementCount(Core::AttributeComposite const& array);

// Element `index` (below elementCount) of an array node: its child, or a
// raw element decoded now into a new "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE"
// node (offset = index x element size) that belongs to no tree.
NodePtr elementAt(NodePtr const& array, std::size_t index);

// The node's children in order; for an array node kept raw, every element
// decoded.
std::vector<NodePtr> childrenOf(NodePtr const& node);

} // namespace DumpTree
