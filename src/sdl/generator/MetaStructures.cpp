// Decoded members as small tables: a "MetaPropertyStructure" wrapper with one
// "MetaStructure" row per decoded entry, each row made of value cells.

#include <string>
#include <string_view>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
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

// The view is kept across calls, so the text behind displayNameView has to live as long as the
// program uses it.
PropertyPtr newRow()
{
    static std::string_view const rowName = CKVRPresenter::displayNameView(DUMP::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE);
    return NewProperty(rowName);
}

} // namespace

// Makes the table's outer element without rows and leaves attaching it to the caller. Without
// `withValue` the size is "0" and there is no "value" attribute.
PropertyPtr CReportGenerator::createMetaPropertyStructure(NodePtr node, bool withValue)
{
    // Name and value are held by reference at the same time, so they cannot share a scratch.
    std::string nameScratch;
    std::string valueScratch;
    static std::string const noValue;
    std::string const& name = nodeName(node, nameScratch);
    std::string const& value = withValue ? nodeText(node, DUMP::ATTR_NAME_VALUE, valueScratch) : noValue;
    static std::string_view const wrapperName = CKVRPresenter::displayNameView(DUMP::ATTR_NAME_MEMBER_STRUCTURE);
    PropertyPtr const wrapper = NewProperty(wrapperName);
    wrapper->attributes()["id"] = CKVRPresenter::displayValue(DUMP::ATTR_NAME_NAME, name, "");
    // Counts the characters of the dump's text, not the bytes of the field or the displayed form:
    // "0x0004" gives "6".
    wrapper->attributes()["size"] = std::to_string(value.size());
    wrapper->attributes()["type"] = "char []";
    if (withValue) {
        wrapper->attributes()["value"] = CKVRPresenter::displayValue(DUMP::ATTR_NAME_VALUE, value, "");
    }
    return wrapper;
}

// Appends the cells of one decoded entry to `row` in the order the entry's attributes are
// iterated. Only meaning, status and association start cells; position and bit value are looked up
// beforehand because they are repeated beside a meaning, wherever they stand in the entry.
void CReportGenerator::AddMetaProperties(NodeAttributes const& entry, PropertyPtr row, bool addStatus)
{
    static std::string const none;
    // The result refers to the entry's own text, to the given scratch or to the static empty
    // string, so each text kept needs a scratch of its own.
    auto const textOf = [&entry](char const* key, std::string& scratch) -> std::string const& {
        auto const found = entry.find(std::string_view(key));
        return found == entry.end() ? none : found->second.text(scratch);
    };
    std::string positionScratch;
    std::string bitScratch;
    std::string scratch;
    std::string const& position = textOf(DUMP::ATTR_NAME_VALUE, positionScratch);
    std::string const& bitValue = textOf(BIT_VALUE, bitScratch);
    // Presence is asked separately from the text, so a bit value that is present but empty still
    // gets its cell.
    bool const hasBitValue = entry.find(std::string_view(BIT_VALUE)) != entry.end();
    bool statusSeen = false;
    for (auto const& [key, value] : entry) {
        if (key == DUMP::ATTR_NAME_META_VALUE) {
            std::string_view const meaning = meaningName(value);
            if (meaning != DUMP::ATTR_NAME_ASSOCIATION && meaning != PARITY_GROUP_MEANING) {
                // With position "3" and bit value "0x08" the row gets Position 3, Value 0x08 and
                // then the meaning; without a bit value the Value cell is left out.
                addValueCell(row, "Position", position);
                if (hasBitValue) {
                    addValueCell(row, "Value", bitValue);
                }
            }
            addValueCell(row, meaningLabel(key, value), meaningText(key, value, m_pCurrentDevice));
        } else if (key == DUMP::ATTR_NAME_STATUS) {
            addValueCell(row, "Status", CKVRPresenter::displayValue(DUMP::ATTR_NAME_STATUS, value.text(scratch), ""));
            statusSeen = true;
        } else if (key == DUMP::ATTR_NAME_ASSOCIATION) {
            // Added before the device is looked up, so the row shows its position even when no
            // device or name is found.
            addValueCell(row, "Position", position);
            if (auto const* const criteria = value.getIf<CKVRPresenter::CriteriaMap>()) {
                DevicePtr const device = CKVRPresenter::associatedDeviceOf(*criteria, m_pCurrentDevice);
                std::string const name = device ? CKVRPresenter::marketingName(device) : std::string();
                if (!name.empty()) {
                    addValueCell(row, "Device", name);
                    NoteNameOf(device, row);
                }
            }
        }
    }
    if (!statusSeen && addStatus) {
        // The fixed size is the length of the informational status text.
        PropertyPtr const cell = NewProperty(CKVRPresenter::displayNameView(DUMP::ATTR_NAME_MEMBER));
        cell->attributes()["id"] = "Status";
        cell->attributes()["size"] = "13";
        cell->attributes()["type"] = "char []";
        cell->attributes()["value"] =
            CKVRPresenter::displayValue(DUMP::ATTR_NAME_STATUS, DUMP::ATTR_VALUE_STATUS_INFORMATIONAL, "");
        row->AddChild(cell);
    }
}

// Searches down from the root device with the node's association as criteria. Null means no node,
// no root, no association, no match, or a match that has no type or is the root itself.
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
    // A value other than a criteria map reads as no criteria.
    static CKVRPresenter::CriteriaMap const noCriteria;
    auto const* const criteria = association->second.getIf<CKVRPresenter::CriteriaMap>();
    for (auto const& criterion : criteria ? *criteria : noCriteria) {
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

// Writes one row per bit, not per index: two indexes with three and one bits give four rows, each
// repeating its index and device. An index without bits leaves no row.
void CReportGenerator::AddMetaStructure(NodePtr member, PropertyPtr parent)
{
    PropertyPtr const wrapper = createMetaPropertyStructure(member, true);
    std::string scratch;
    for (auto index = member->beginChild(); index != member->endChild(); ++index) {
        std::string const& indexText = nodeText(*index, DUMP::ATTR_NAME_VALUE, scratch);
        // Looked up once per index, outside the bit loop, because the search through the device
        // tree gives the same answer for all its bits.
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
            // "None" hangs on the type, not the name: a device with a type but an empty marketing
            // name gets an empty text here.
            addValueCell(row, "Device", deviceType.empty() ? std::string("None") : deviceName);
            if (!deviceType.empty()) {
                NoteNameOf(device, row);
            }
            AddMetaProperties(DumpTree::attributesOf(**bit), row, true);
            wrapper->AddChild(row);
        }
    }
    parent->AddChild(wrapper);
}

// Each child becomes a row without a check of its kind, which is what members listed in
// FLAT_MEMBERS rely on. A child with neither meaning, status nor association yields a row holding
// just the informational status.
void CReportGenerator::AddMetaFlatStructure(NodePtr member, PropertyPtr parent)
{
    PropertyPtr const wrapper = createMetaPropertyStructure(member, true);
    for (auto child = member->beginChild(); child != member->endChild(); ++child) {
        PropertyPtr const row = newRow();
        AddMetaProperties(DumpTree::attributesOf(**child), row, true);
        wrapper->AddChild(row);
    }
    // The wrapper is attached even when it has no rows, so the member's name and value still show.
    parent->AddChild(wrapper);
}

} // namespace TVKSDL_PRIVATE
