#include "sdl/generator/ReportCells.h"

#include <typeinfo>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpTree.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;

struct Meaning {
    std::string name;
    Core::AttributeValue value;
};

Meaning meaningOf(std::string const& key, Core::AttributeValue const& value)
{
    if (value.value.type() == typeid(Core::Attribute)) {
        Core::Attribute const pair = value.getAs<Core::Attribute>();
        return Meaning{pair.first, pair.second};
    }
    return Meaning{key, value};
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

std::string meaningName(Core::AttributeValue const& value)
{
    return value.value.type() == typeid(Core::Attribute) ? value.getAs<Core::Attribute>().first : std::string();
}

std::string nodeText(Common::shared_ptr<Core::AttributeComposite> const& node, char const* name)
{
    if (!node) {
        return std::string();
    }
    DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(name);
    return found != attributes.end() ? found->second.value.toString() : std::string();
}

std::string nodeName(Common::shared_ptr<Core::AttributeComposite> const& node)
{
    return nodeText(node, DUMP::ATTR_NAME_NAME);
}

bool hasName(Common::shared_ptr<Core::AttributeComposite> const& node, std::string_view name)
{
    if (!node) {
        return name.empty();
    }
    DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(DUMP::ATTR_NAME_NAME);
    if (found == attributes.end()) {
        return name.empty();
    }
    std::string scratch;
    return found->second.text(scratch) == name;
}

bool isKind(Common::shared_ptr<Core::AttributeComposite> const& node, char const* kind)
{
    return node && node->first == kind;
}

bool isAnnotation(Common::shared_ptr<Core::AttributeComposite> const& node)
{
    return isKind(node, DUMP::ATTR_NAME_INDEX) || isKind(node, DUMP::ATTR_NAME_BIT_POSITION);
}

void addValueCell(PropertyPtr const& parent, std::string const& label, std::string const& text)
{
    PropertyPtr const cell = NewProperty(CKVRPresenter::displayName(DUMP::ATTR_NAME_MEMBER));
    cell->attributes()["id"] = label;
    cell->attributes()["size"] = std::to_string(text.size());
    cell->attributes()["type"] = "char []";
    cell->attributes()["value"] = text;
    parent->AddChild(cell);
}

} // namespace TVKSDL_PRIVATE
