#include "diagnostics/frame/CompositeIndex.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace {

// The child's "ATTR_NAME_NAME" text (the empty text when it has none): the
// held text itself, or one made in `scratch`.
std::string const& nameOf(Core::AttributeComposite const& child, std::string& scratch)
{
    static std::string const nameKey = Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_NAME;
    DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(child);
    auto const name = attributes.find(nameKey);
    if (name == attributes.end()) {
        scratch.clear();
        return scratch;
    }
    return name->second.text(scratch);
}

std::size_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>()(name);
}

} // namespace

CompositeIndex::CompositeIndex(DumpTree::NodePtr const& node) : m_node(node)
{
    if (!node) {
        return;
    }
    // Room for every child at once: no array grown step by step.
    m_children.reserve(static_cast<std::size_t>(std::distance(node->beginChild(), node->endChild())));
    std::string scratch;
    for (auto it = node->beginChild(); it != node->endChild(); ++it) {
        if (*it) {
            m_children.push_back(Entry{hashOf(nameOf(**it, scratch)), m_children.size(), *it});
        }
    }
    std::sort(m_children.begin(), m_children.end(), [](Entry const& a, Entry const& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
    });
}

DumpTree::NodePtr CompositeIndex::find(char const* memberName) const
{
    std::string_view const wanted = memberName != nullptr ? std::string_view(memberName) : std::string_view();
    std::size_t const hash = hashOf(wanted);
    // The first child of the hash is the first child of any name of it.
    auto const found = std::lower_bound(m_children.begin(), m_children.end(), hash,
                                        [](Entry const& entry, std::size_t wantedHash) { return entry.hash < wantedHash; });
    if (found == m_children.end() || found->hash != hash) {
        return DumpTree::NodePtr(new Core::AttributeComposite());
    }
    std::string scratch;
    if (nameOf(*found->child, scratch) == wanted) {
        return found->child;
    }
    return Operations::ReadDeviceDiagnosticInfo::findComposite(m_node, memberName);
}
