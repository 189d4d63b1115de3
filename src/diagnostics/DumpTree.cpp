/*
 * Builds dump tree nodes and reads them back, with two kinds of array node behind one set of
 * functions. An ordinary array holds its elements as children; a raw array holds undecoded bytes
 * and turns them into nodes on request. elementCount, elementAt and childrenOf tell the two apart
 * with rawOf, so readers should go through them: walking a raw array's own children would miss the
 * elements in its bytes.
 */
#include "diagnostics/DumpTree.h"

#include "diagnostics/DiagnosticsVocabulary.h"

#include <iterator>
#include <memory>
#include <typeinfo>
#include <utility>

namespace DumpTree {

NodePtr newNode(char const* name, AttributeMap attributes)
{
    // Node and count in one allocation; the map moved straight into the value.
    NodePtr const node(std::make_shared<Core::AttributeComposite>(name, Core::AttributeValue()));
    node->second.value.take(std::move(attributes));
    return node;
}

NodePtr appendNode(NodePtr const& parent, char const* name, AttributeMap attributes)
{
    NodePtr const node = newNode(name, std::move(attributes));
    if (parent) {
        parent->Receive(node);
    }
    return node;
}

AttributeMap& editAttributes(Core::AttributeComposite& node)
{
    if (AttributeMap* const held = node.second.getIf<AttributeMap>()) {
        return *held;
    }
    // Replaces whatever other value the node had, so the reference returned below has a map to
    // refer to.
    node.second.value = AttributeMap();
    return *node.second.getIf<AttributeMap>();
}

AttributeMap const& attributesOf(Core::AttributeComposite const& node)
{
    // Static, so the returned reference outlives the call; nodes without a map share it.
    static AttributeMap const none;
    AttributeMap const* const held = node.second.getIf<AttributeMap>();
    return held != nullptr ? *held : none;
}

namespace {

// An array node whose elements are still the device's bytes.
class RawArrayNode : public Core::AttributeComposite {
public:
    RawArrayNode(char const* name, RawElements elements)
        : Core::AttributeComposite(name, Core::AttributeValue()), raw(std::move(elements))
    {
    }

    RawElements const raw;
};

// The pointer form of the cast answers null for an ordinary node, which is how callers choose
// their path.
RawArrayNode const* rawOf(Core::AttributeComposite const& node)
{
    return dynamic_cast<RawArrayNode const*>(&node);
}

} // namespace

// The attributes describe the array itself, while the bytes stay undecoded until elementAt asks
// for a slot.
NodePtr appendRawArray(NodePtr const& parent, char const* name, AttributeMap attributes, RawElements raw)
{
    NodePtr const node(std::make_shared<RawArrayNode>(name, std::move(raw)));
    node->second.value.take(std::move(attributes));
    if (parent) {
        parent->Receive(node);
    }
    return node;
}

// The pointer leads into the node and is valid only while that node lives; null means an ordinary
// array.
RawElements const* rawElementsOf(Core::AttributeComposite const& array)
{
    RawArrayNode const* const raw = rawOf(array);
    return raw != nullptr ? &raw->raw : nullptr;
}

std::size_t elementCount(Core::AttributeComposite const& array)
{
    if (RawArrayNode const* const raw = rawOf(array)) {
        // elementSize must not be 0. A partial element at the end is not counted: 100 bytes of
        // 24-byte elements give 4.
        return raw->raw.bytes.size() / raw->raw.elementSize;
    }
    return static_cast<std::size_t>(std::distance(array.beginChild(), array.endChild()));
}

// The index must be below elementCount, as neither path checks it. A raw element is decoded into a
// new node at each call and is not attached to the array, so changes to it do not show in a later
// call; an ordinary element is the shared child itself.
NodePtr elementAt(NodePtr const& array, std::size_t index)
{
    if (RawArrayNode const* const raw = rawOf(*array)) {
        RawElements const& elements = raw->raw;
        // Element 3 of 24-byte elements starts at 72, counted from the array's first byte.
        unsigned long const offset = static_cast<unsigned long>(index) * elements.elementSize;
        AttributeMap attributes;
        attributes[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_OFFSET] = Core::AttributeValue(offset);
        NodePtr const instance =
            newNode(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE,
                    std::move(attributes));
        elements.decode(elements.elementType.c_str(), elements.bytes.data() + offset, elements.elementSize, instance);
        return instance;
    }
    auto child = array->beginChild();
    std::advance(child, static_cast<std::ptrdiff_t>(index));
    return *child;
}

// For a raw array this decodes every whole element, so elementAt is cheaper when only a few slots
// are wanted.
std::vector<NodePtr> childrenOf(NodePtr const& node)
{
    if (rawOf(*node) != nullptr) {
        std::vector<NodePtr> elements;
        for (std::size_t index = 0; index < elementCount(*node); ++index) {
            elements.push_back(elementAt(node, index));
        }
        return elements;
    }
    return std::vector<NodePtr>(node->beginChild(), node->endChild());
}

} // namespace DumpTree
