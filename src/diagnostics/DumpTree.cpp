#include "diagnostics/DumpTree.h"

#include <typeinfo>

namespace DumpTree {

NodePtr newNode(char const* name, AttributeMap const& attributes)
{
    return NodePtr(new Core::AttributeComposite(name, Core::AttributeValue(attributes)));
}

NodePtr appendNode(NodePtr const& parent, char const* name, AttributeMap const& attributes)
{
    NodePtr const node = newNode(name, attributes);
    if (parent) {
        parent->Receive(node);
    }
    return node;
}

AttributeMap attributesOf(Core::AttributeComposite const& node)
{
    if (node.second.value.type() != typeid(AttributeMap)) {
        return AttributeMap();
    }
    return node.second.getAs<AttributeMap>();
}

} // namespace DumpTree
