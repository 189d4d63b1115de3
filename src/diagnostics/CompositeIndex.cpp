#include "diagnostics/CompositeIndex.h"

#include "diagnostics/DiagnosticsVocabulary.h"

CompositeIndex::CompositeIndex(DumpTree::NodePtr const& node)
{
    if (!node) {
        return;
    }
    static std::string const nameKey = Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_NAME;
    for (auto it = node->beginChild(); it != node->endChild(); ++it) {
        if (!*it) {
            continue;
        }
        DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(**it);
        auto const name = attributes.find(nameKey);
        std::string scratch;
        std::string const& text = name != attributes.end() ? name->second.text(scratch) : scratch;
        // The first child of a name is the one found.
        m_children.try_emplace(text, *it);
    }
}

DumpTree::NodePtr CompositeIndex::find(char const* memberName) const
{
    auto const found = m_children.find(memberName != nullptr ? memberName : "");
    return found != m_children.end() ? found->second : DumpTree::NodePtr(new Core::AttributeComposite());
}
