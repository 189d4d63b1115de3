/*
 * Builds the nodes of a dump tree and reads them back, hiding from most readers whether an array's
 * elements are child nodes or still bytes. Nodes are linked to their parent first and filled
 * afterwards through the pointer handed back. Readers go through elementCount, elementAt and
 * childrenOf, which test the node's exact type and then either walk its children or call the
 * decoder it carries. A raw array stores nothing it decodes, so each request for an element builds
 * a new node.
 */
#include "diagnostics/frame/DumpTree.h"

#include "diagnostics/DiagnosticsVocabulary.h"

#include <iterator>
#include <memory>
#include <typeinfo>
#include <utility>

namespace DumpTree {

namespace {

static_assert(Common::Detail::anyInline<AttributeMap>, "a node's attribute map sits inside its value");

// A value holding `attributes`, moved in: no holder is made and dropped.
Core::AttributeValue holding(AttributeMap attributes)
{
    Core::AttributeValue value(static_cast<char const*>(nullptr));
    value.value.take(std::move(attributes));
    return value;
}

} // namespace

NodePtr newNode(char const* name, AttributeMap attributes)
{
    // Node and count in one allocation; the map moved straight into the value.
    return NodePtr(std::make_shared<Core::AttributeComposite>(name, holding(std::move(attributes))));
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
    // Whatever else the value held is lost here. The lookup is then repeated because it now finds
    // the new map, so the result is never a null dereference.
    node.second.value = AttributeMap();
    return *node.second.getIf<AttributeMap>();
}

AttributeMap const& attributesOf(Core::AttributeComposite const& node)
{
    // One shared empty map, static so that the reference handed out outlives the call.
    static AttributeMap const none;
    AttributeMap const* const held = node.second.getIf<AttributeMap>();
    return held != nullptr ? *held : none;
}

namespace {

// An array node whose elements are still the device's bytes.
class RawArrayNode final : public Core::AttributeComposite {
public:
    RawArrayNode(char const* name, AttributeMap attributes, RawElements elements)
        : Core::AttributeComposite(name, holding(std::move(attributes))), raw(std::move(elements))
    {
    }

    // Const, so the pointer rawElementsOf gives out sees the same bytes for the node's whole life.
    RawElements const raw;
};

RawArrayNode const* rawOf(Core::AttributeComposite const& node)
{
    // The class is final: its exact type is the cheap test every converted
    // node takes, not a search of the class tree.
    return typeid(node) == typeid(RawArrayNode) ? static_cast<RawArrayNode const*>(&node) : nullptr;
}

} // namespace

NodePtr appendRawArray(NodePtr const& parent, char const* name, AttributeMap attributes, RawElements raw)
{
    // Made here and not through newNode, because the readers recognise a raw array by its exact
    // type.
    NodePtr const node(std::make_shared<RawArrayNode>(name, std::move(attributes), std::move(raw)));
    if (parent) {
        parent->Receive(node);
    }
    return node;
}

RawElements const* rawElementsOf(Core::AttributeComposite const& array)
{
    RawArrayNode const* const raw = rawOf(array);
    return raw != nullptr ? &raw->raw : nullptr;
}

std::size_t elementCount(Core::AttributeComposite const& array)
{
    if (RawArrayNode const* const raw = rawOf(array)) {
        // Relies on elementSize not being 0: 120 bytes of 40-byte elements give 3.
        return raw->raw.bytes.size() / raw->raw.elementSize;
    }
    return static_cast<std::size_t>(std::distance(array.beginChild(), array.endChild()));
}

NodePtr elementAt(NodePtr const& array, std::size_t index)
{
    if (RawArrayNode const* const raw = rawOf(*array)) {
        RawElements const& elements = raw->raw;
        // The same offset is published and used to find the bytes: index 2 of 40-byte elements
        // gives 80.
        unsigned long const offset = static_cast<unsigned long>(index) * elements.elementSize;
        AttributeMap attributes;
        attributes.emplace(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_OFFSET, Core::AttributeValue(offset));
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

std::vector<NodePtr> childrenOf(NodePtr const& node)
{
    // Decodes the whole array again on each call. The nodes belong to no tree, so a change made to
    // them does not reach the array.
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
