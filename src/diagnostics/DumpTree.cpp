#include "diagnostics/DumpTree.h"

#include <typeinfo>

namespace DumpTree {

NodePtr newNode(char const* name, AttributeMap const& attributes)
{
    // The map is copied once, straight into the node's value.
    NodePtr const node(new Core::AttributeComposite(name, Core::AttributeValue()));
    node->second.value = attributes;
    return node;
}

NodePtr appendNode(NodePtr const& parent, char const* name, AttributeMap const& attributes)
{
    NodePtr const node = newNode(name, attributes);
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
    node.second.value = AttributeMap();
    return *node.second.getIf<AttributeMap>();
}

AttributeMap const& attributesOf(Core::AttributeComposite const& node)
{
    static AttributeMap const none;
    AttributeMap const* const held = node.second.getIf<AttributeMap>();
    return held != nullptr ? *held : none;
}

} // namespace DumpTree
