// Decoded members as small tables: a "MetaPropertyStructure" wrapper with one
// "MetaStructure" row per decoded entry, each row made of value cells.

#include <string>
#include <typeinfo>

#include "core/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpTree.h"
#include "sdl/SDLGlobals.h"
#include "sdl/generator/ReportCells.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;
namespace MIRT = Interface::MIRTMod;

// A meaning that names a parity group stands without its bit position.
char const PARITY_GROUP_MEANING[] = "ATTR_NAME_PARITY_GROUP";
// The value of the bit a bit-position node stands for, when the dump gives it.
char const BIT_VALUE[] = "ATTR_NAME_BIT_VALUE";

PropertyPtr newRow()
{
    return NewProperty(CKVRPresenter::displayName(DUMP::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE));
}

} // namespace

PropertyPtr CReportGenerator::createMetaPropertyStructure(NodePtr node, bool withValue)
{
    std::string const name = nodeName(node);
    std::string const value = withValue ? nodeText(node, DUMP::ATTR_NAME_VALUE) : std::string();
    PropertyPtr const wrapper = NewProperty(CKVRPresenter::displayName(DUMP::ATTR_NAME_MEMBER_STRUCTURE));
    wrapper->attributes()["id"] = CKVRPresenter::displayValue(DUMP::ATTR_NAME_NAME, name, "");
    wrapper->attributes()["size"] = std::to_string(value.size());
    wrapper->attributes()["type"] = "char []";
    if (withValue) {
        wrapper->attributes()["value"] = CKVRPresenter::displayValue(DUMP::ATTR_NAME_VALUE, value, "");
    }
    return wrapper;
}

void CReportGenerator::AddMetaProperties(NodeAttributes const& entry, PropertyPtr row, bool addStatus)
{
    auto const textOf = [&entry](char const* key) {
        auto const found = entry.find(key);
        return found == entry.end() ? std::string() : found->second.value.toString();
    };
    std::string const position = textOf(DUMP::ATTR_NAME_VALUE);
    std::string const bitValue = textOf(BIT_VALUE);
    bool const hasBitValue = entry.find(BIT_VALUE) != entry.end();
    bool statusSeen = false;
    for (auto const& [key, value] : entry) {
        if (key == DUMP::ATTR_NAME_META_VALUE) {
            std::string const meaning = meaningName(value);
            if (meaning != DUMP::ATTR_NAME_ASSOCIATION && meaning != PARITY_GROUP_MEANING) {
                addValueCell(row, "Position", position);
                if (hasBitValue) {
                    addValueCell(row, "Value", bitValue);
                }
            }
            addValueCell(row, meaningLabel(key, value), meaningText(key, value, m_pCurrentDevice));
        } else if (key == DUMP::ATTR_NAME_STATUS) {
            addValueCell(row, "Status", CKVRPresenter::displayValue(DUMP::ATTR_NAME_STATUS, value.value.toString(), ""));
            statusSeen = true;
        } else if (key == DUMP::ATTR_NAME_ASSOCIATION) {
            addValueCell(row, "Position", position);
            if (value.value.type() == typeid(CKVRPresenter::CriteriaMap)) {
                std::string const device = CKVRPresenter::findAssociatedDevice(
                    value.getAs<CKVRPresenter::CriteriaMap>(), m_pCurrentDevice);
                if (!device.empty()) {
                    addValueCell(row, "Device", device);
                }
            }
        }
    }
    if (!statusSeen && addStatus) {
        // The fixed size is the length of the informational status text.
        PropertyPtr const cell = NewProperty(CKVRPresenter::displayName(DUMP::ATTR_NAME_MEMBER));
        cell->attributes()["id"] = "Status";
        cell->attributes()["size"] = "13";
        cell->attributes()["type"] = "char []";
        cell->attributes()["value"] =
            CKVRPresenter::displayValue(DUMP::ATTR_NAME_STATUS, DUMP::ATTR_VALUE_STATUS_INFORMATIONAL, "");
        row->AddChild(cell);
    }
}

CReportGenerator::DevicePtr CReportGenerator::associatedDevice(NodePtr node)
{
    DevicePtr const root = SDLGlobals().rootDevice;
    if (!node || !root) {
        return DevicePtr();
    }
    DumpTree::AttributeMap const& attributes = DumpTree::attributesOf(*node);
    auto const association = attributes.find(DUMP::ATTR_NAME_ASSOCIATION);
    if (association == attributes.end()) {
        return DevicePtr();
    }
    Core::DeviceFinder finder(root);
    for (auto const& criterion : association->second.getAs<CKVRPresenter::CriteriaMap>()) {
        finder.AddAttribute(Core::Attribute(criterion.first, criterion.second));
    }
    DevicePtr const found = finder.find(Core::DeviceFinder::DOWN);
    // The tree's root is never an associated device.
    if (!found || !found->hasAttribute(MIRT::Device::ATTR_NAME_TYPE) ||
        found->getValueFor(MIRT::Device::ATTR_NAME_TYPE) == MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT) {
        return DevicePtr();
    }
    return found;
}

void CReportGenerator::AddMetaStructure(NodePtr member, PropertyPtr parent)
{
    PropertyPtr const wrapper = createMetaPropertyStructure(member, true);
    for (auto index = member->beginChild(); index != member->endChild(); ++index) {
        std::string const indexText = nodeText(*index, DUMP::ATTR_NAME_VALUE);
        DevicePtr const device = associatedDevice(*index);
        std::string deviceName;
        std::string deviceType;
        if (device) {
            deviceName = CKVRPresenter::marketingName(device);
            deviceType = device->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
        }
        for (auto bit = (*index)->beginChild(); bit != (*index)->endChild(); ++bit) {
            PropertyPtr const row = newRow();
            addValueCell(row, "Index", indexText);
            addValueCell(row, "Device", deviceType.empty() ? std::string("None") : deviceName);
            AddMetaProperties(DumpTree::attributesOf(**bit), row, true);
            wrapper->AddChild(row);
        }
    }
    parent->AddChild(wrapper);
}

void CReportGenerator::AddMetaFlatStructure(NodePtr member, PropertyPtr parent)
{
    PropertyPtr const wrapper = createMetaPropertyStructure(member, true);
    for (auto child = member->beginChild(); child != member->endChild(); ++child) {
        PropertyPtr const row = newRow();
        AddMetaProperties(DumpTree::attributesOf(**child), row, true);
        wrapper->AddChild(row);
    }
    parent->AddChild(wrapper);
}

} // namespace TVKSDL_PRIVATE
