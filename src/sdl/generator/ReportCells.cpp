/*
 * Reads texts out of dump nodes and writes plain value cells into the report. Node lookups all go
 * through attributeOf, where a null node and a missing attribute come out alike, as an empty text.
 * Decoded meanings go through meaningOf, which picks the inner pair or the entry itself before the
 * presenter words it. The variants with a scratch string avoid copies, so their results are tied
 * to the lifetime of the node and of the scratch.
 */
#include "sdl/generator/ReportCells.h"

#include <string_view>
#include <utility>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;

// The entry itself, or the pair it holds: read in place, never copied.
struct Meaning {
    // Both members are references, so a Meaning must not outlive the key and value it was made
    // from.
    std::string const& name;
    Core::AttributeValue const& value;
};

Meaning meaningOf(std::string const& key, Core::AttributeValue const& value)
{
    if (Core::Attribute const* const pair = value.getIf<Core::Attribute>()) {
        return Meaning{pair->first, pair->second};
    }
    return Meaning{key, value};
}

Core::AttributeValue const* attributeOf(Common::shared_ptr<Core::AttributeComposite> const& node, char const* name)
{
    if (!node) {
        return nullptr;
    }
    DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(std::string_view(name));
    // Points into the node's own map, so it is valid only while the node keeps that entry.
    return found != attributes.end() ? &found->second : nullptr;
}

std::string const& emptyText()
{
    // Static, because nodeText returns a reference to it that must stay valid after the call.
    static std::string const empty;
    return empty;
}

} // namespace

std::string meaningLabel(std::string const& key, Core::AttributeValue const& value)
{
    return CKVRPresenter::mirtMetaName(meaningOf(key, value).name);
}

std::string meaningText(std::string const& key, Core::AttributeValue const& value,
                        Common::shared_ptr<Core::Device> const& device)
{
    Meaning const meaning = meaningOf(key, value);
    return CKVRPresenter::mirtMetaValue(meaning.name, meaning.value, device);
}

std::string_view meaningName(Core::AttributeValue const& value)
{
    Core::Attribute const* const pair = value.getIf<Core::Attribute>();
    return pair ? std::string_view(pair->first) : std::string_view();
}

std::string nodeText(Common::shared_ptr<Core::AttributeComposite> const& node, char const* name)
{
    std::string scratch;
    // The local scratch is enough here: returning by value copies the text before scratch is
    // destroyed.
    return nodeText(node, name, scratch);
}

std::string const& nodeText(Common::shared_ptr<Core::AttributeComposite> const& node, char const* name,
                            std::string& scratch)
{
    Core::AttributeValue const* const value = attributeOf(node, name);
    // Using the same scratch for a second call may overwrite the text an earlier result refers to.
    return value ? value->text(scratch) : emptyText();
}

std::string nodeName(Common::shared_ptr<Core::AttributeComposite> const& node)
{
    return nodeText(node, DUMP::ATTR_NAME_NAME);
}

std::string const& nodeName(Common::shared_ptr<Core::AttributeComposite> const& node, std::string& scratch)
{
    return nodeText(node, DUMP::ATTR_NAME_NAME, scratch);
}

bool hasName(Common::shared_ptr<Core::AttributeComposite> const& node, std::string_view name)
{
    std::string scratch;
    // A node without a name, or a null node, compares as empty text and so matches an empty
    // `name`.
    return nodeName(node, scratch) == name;
}

bool isKind(Common::shared_ptr<Core::AttributeComposite> const& node, char const* kind)
{
    return node && node->first == kind;
}

bool isAnnotation(Common::shared_ptr<Core::AttributeComposite> const& node)
{
    return isKind(node, DUMP::ATTR_NAME_INDEX) || isKind(node, DUMP::ATTR_NAME_BIT_POSITION);
}

void addValueCell(PropertyPtr const& parent, std::string_view label, std::string text)
{
    static std::string_view const cellName = CKVRPresenter::displayNameView(DUMP::ATTR_NAME_MEMBER);
    PropertyPtr const cell = NewProperty(cellName);
    Property::AttributeMap& attributes = cell->attributes();
    attributes.reserve(4);
    attributes["id"] = label;
    // Taken before the text is moved from below. "abc" gives "3"; a two-byte UTF-8 character
    // counts as 2.
    attributes["size"] = std::to_string(text.size());
    attributes["type"] = "char []";
    attributes["value"] = std::move(text);
    parent->AddChild(cell);
}

} // namespace TVKSDL_PRIVATE
