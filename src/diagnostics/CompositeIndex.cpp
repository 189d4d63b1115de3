#include "diagnostics/CompositeIndex.h"

#include <iterator>

#include "diagnostics/DiagnosticsVocabulary.h"

CompositeIndex::CompositeIndex(DumpTree::NodePtr const& node)
{
    if (!node) {
        return;
    }
    static std::string const nameKey = Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_NAME;
    // Room for every child at once: no table grown step by step.
    m_children.reserve(static_cast<std::size_t>(std::distance(node->beginChild(), node->endChild())));
    for (auto it = node->beginChild(); it != node->endChild(); ++it) {
        if (!*it) {
            continue;
        }
        DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(**it);
        auto const name = attributes.find(nameKey);
        std::string_view text;
        if (name != attributes.end()) {
            std::string scratch;
            std::string const& held = name->second.text(scratch);
            text = &held != &scratch ? std::string_view(held)
                                     : std::string_view(m_madeNames.emplace_back(std::move(scratch)));
        }
        // The first child of a name is the one found.
        m_children.try_emplace(text, *it);
    }
}

DumpTree::NodePtr CompositeIndex::find(char const* memberName) const
{
    auto const found = m_children.find(memberName != nullptr ? std::string_view(memberName) : std::string_view());
    return found != m_children.end() ? found->second : DumpTree::NodePtr(new Core::AttributeComposite());
}
