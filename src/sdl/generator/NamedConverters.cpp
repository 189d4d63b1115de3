// Dump nodes shaped for the report by their name: numbered port records,
// collapsed records, circular drive error logs and raw byte dumps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/structures/StructureProxy.h"
#include "common/text/Conversion.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
#include "sdl/generator/ReportCells.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace DUMP = Interface::DiagnosticMod::AttributeComposite;

using NodePtr = Common::shared_ptr<Core::AttributeComposite>;

// The hexadecimal number in at most `width` characters after the "0x" of a
// dump value; 0 for a text too short to hold its prefix.
std::uint32_t hexCount(std::string const& text, std::size_t width)
{
    unsigned int value = 0;
    if (text.size() >= 2) {
        Conversion::xtoi(text.substr(2, width), value);
    }
    return value;
}

// The slots of a circular log to show, oldest first: with more errors logged
// than the log holds entries, from slot (logged mod entries) round to the
// slot before it; otherwise the first `logged` slots. A log without entries
// shows none, and no position past the slots present is taken.
std::vector<std::size_t> slotsToShow(std::uint32_t logged, std::uint32_t entries, std::size_t present)
{
    std::vector<std::size_t> slots;
    if (entries == 0) {
        return slots;
    }
    if (entries < logged) {
        std::size_t const oldest = logged % entries;
        for (std::size_t slot = oldest; slot < present; ++slot) {
            slots.push_back(slot);
        }
        for (std::size_t slot = 0; slot < oldest && slot < present; ++slot) {
            slots.push_back(slot);
        }
    } else {
        for (std::size_t slot = 0; slot < logged && slot < present; ++slot) {
            slots.push_back(slot);
        }
    }
    return slots;
}

// A byte list "0x0a 0xff 0x10" as "0a ff 10": the (up to) two characters
// after each "0x"; a word without the prefix is kept as it is, and runs of
// blanks separate like one.
std::string hexPairs(std::string const& list)
{
    std::string pairs;
    // The pairs are never longer than the list.
    pairs.reserve(list.size());
    std::string::size_type start = 0;
    while (start < list.size()) {
        std::string::size_type end = list.find(' ', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            std::string_view const word = std::string_view(list).substr(start, end - start);
            if (!pairs.empty()) {
                pairs += ' ';
            }
            pairs += word.starts_with("0x") ? word.substr(2, 2) : word;
        }
        start = end + 1;
    }
    return pairs;
}

// One row of a log entry as the report shows it: the member it shows and the
// row of the first entry it copies.
struct EntryRow {
    std::string member;  // the member's name in the dump
    std::string offset;  // its offset in the entry, as the dump's text
    std::string kind;    // the dump node's kind
    Property const* pattern = nullptr;
};

// The key of a member's value in the report.
std::string const& valueKey()
{
    static std::string const key = CKVRPresenter::displayName(DUMP::ATTR_NAME_VALUE);
    return key;
}

// The row of `row` for an entry whose member reads `raw`: the pattern's
// attributes with the value and its formatting of this entry, as the
// conversion of a decoded member makes them.
PropertyPtr entryRow(EntryRow const& row, std::string const& raw)
{
    std::string value = CKVRPresenter::displayValue(DUMP::ATTR_NAME_VALUE, raw, row.kind);
    std::string formatted = CKVRPresenter::guiMetaValue(row.member, value, row.offset);
    PropertyPtr const element = NewProperty(row.pattern->name());
    Property::AttributeMap& attributes = element->attributes();
    if (row.pattern->attributes().count("metaValue") == (formatted.empty() ? 0 : 1)) {
        // The same keys as the pattern's.
        attributes = row.pattern->attributes();
    } else {
        attributes.reserve(row.pattern->attributes().size() + 1);
        for (auto const& [key, text] : row.pattern->attributes()) {
            if (key != "metaValue") {
                attributes[key] = text;
            }
        }
    }
    attributes[valueKey()] = std::move(value);
    if (!formatted.empty()) {
        attributes["metaValue"] = std::move(formatted);
    }
    return element;
}

bool sameAttributes(Property const& a, Property const& b)
{
    return a.name() == b.name() && a.attributes().size() == b.attributes().size() &&
           std::equal(a.attributes().begin(), a.attributes().end(), b.attributes().begin());
}

// The rows of `converted`, the report's element of the decoded entry
// `entry`, each matched to the member it shows; false (rows unusable) unless
// the entry is a flat list of members whose rows entryRow remakes exactly.
bool entryRows(NodePtr const& entry, Property const& converted, std::vector<EntryRow>& rows)
{
    if (valueKey() != "value") {
        // A member's formatting reads its value under "value".
        return false;
    }
    for (auto const& [key, value] : DumpTree::attributesOf(*entry)) {
        if (key != DUMP::ATTR_NAME_OFFSET && key != DUMP::ATTR_NAME_SIZE) {
            return false;
        }
    }
    std::vector<NodePtr> const members(entry->beginChild(), entry->endChild());
    for (NodePtr const& member : members) {
        if (!isKind(member, DUMP::ATTR_NAME_MEMBER) || member->beginChild() != member->endChild()) {
            return false;
        }
    }
    static std::string const nameKey = CKVRPresenter::displayName(DUMP::ATTR_NAME_NAME);
    std::vector<bool> taken(members.size(), false);
    for (auto child = converted.beginChild(); child != converted.endChild(); ++child) {
        Property const& shown = **child;
        if (shown.beginChild() != shown.endChild()) {
            return false;
        }
        std::size_t found = members.size();
        std::string scratch;
        for (std::size_t index = 0; index < members.size(); ++index) {
            if (!taken[index] && CKVRPresenter::displayValue(DUMP::ATTR_NAME_NAME, nodeName(members[index], scratch),
                                                             members[index]->first) == shown.getAttribute(nameKey)) {
                found = index;
                break;
            }
        }
        if (found == members.size()) {
            return false;
        }
        taken[found] = true;
        EntryRow row{nodeName(members[found]), nodeText(members[found], DUMP::ATTR_NAME_OFFSET),
                     members[found]->first, &shown};
        if (!sameAttributes(*entryRow(row, nodeText(members[found], DUMP::ATTR_NAME_VALUE)), shown)) {
            return false;
        }
        rows.push_back(std::move(row));
    }
    return rows.size() == members.size();
}

} // namespace

void CReportGenerator::AddLogEntries(NodePtr const& entries, std::vector<std::size_t> const& slots,
                                     PropertyPtr const& parent)
{
    if (slots.empty()) {
        return;
    }
    NodePtr const first = DumpTree::elementAt(entries, slots.front());
    auto const before = parent->endChild() - parent->beginChild();
    ProcessAttribute(first, parent);
    DumpTree::RawElements const* const raw = DumpTree::rawElementsOf(*entries);
    std::vector<EntryRow> rows;
    PropertyPtr const pattern = parent->endChild() - parent->beginChild() == before + 1 ? *(parent->endChild() - 1)
                                                                                       : nullptr;
    if (raw == nullptr || slots.size() == 1 || !pattern || !entryRows(first, *pattern, rows)) {
        for (std::size_t index = 1; index < slots.size(); ++index) {
            ProcessAttribute(DumpTree::elementAt(entries, slots[index]), parent);
        }
        return;
    }
    // The entries of a raw array differ only in their members' values: each
    // copies the first one's rows with its own values, read from its bytes.
    for (std::size_t index = 1; index < slots.size(); ++index) {
        unsigned char* const bytes =
            const_cast<unsigned char*>(raw->bytes.data()) + slots[index] * raw->elementSize;
        // The proxy only reads the bytes.
        StructureProxy const structure(raw->elementType.c_str(), bytes, raw->elementSize);
        PropertyPtr const element = NewProperty(pattern->name());
        element->attributes() = pattern->attributes();
        for (EntryRow const& row : rows) {
            element->AddChild(entryRow(row, structure.read(row.member.c_str())));
        }
        parent->AddChild(element);
    }
}

void CReportGenerator::AddMemberStructureArray(NodePtr memberStructure, PropertyPtr parent)
{
    PropertyPtr const wrapper = createMetaPropertyStructure(memberStructure, true);
    std::string scratch;
    for (auto record = memberStructure->beginChild(); record != memberStructure->endChild(); ++record) {
        std::int32_t const offset =
            Conversion::toNumber<std::int32_t>(nodeText(*record, DUMP::ATTR_NAME_OFFSET, scratch));
        std::int32_t const size = Conversion::toNumber<std::int32_t>(nodeText(*record, DUMP::ATTR_NAME_SIZE, scratch));
        std::int32_t const index = size > 0 ? offset / size : offset;
        PropertyPtr const element = createProperty(*record, false);
        addValueCell(element, "Index", std::to_string(index));
        for (auto member = (*record)->beginChild(); member != (*record)->endChild(); ++member) {
            if (!isAnnotation(*member)) {
                ProcessAttribute(*member, element);
            }
        }
        wrapper->AddChild(element);
    }
    parent->AddChild(wrapper);
}

void CReportGenerator::AddCollapsedStructure(NodePtr memberStructure, PropertyPtr parent)
{
    if (memberStructure->beginChild() == memberStructure->endChild()) {
        return;
    }
    NodePtr const first = *memberStructure->beginChild();
    for (auto member = first->beginChild(); member != first->endChild(); ++member) {
        ProcessAttribute(*member, parent);
    }
}

void CReportGenerator::AddDriveErrorLog(NodePtr log, PropertyPtr parent)
{
    PropertyPtr const element = createProperty(log, false);
    std::uint32_t logged = 0;
    std::uint32_t entries = 0;
    std::string nameScratch;
    std::string valueScratch;
    for (auto child = log->beginChild(); child != log->endChild(); ++child) {
        std::string const& name = nodeName(*child, nameScratch);
        if (isKind(*child, DUMP::ATTR_NAME_MEMBER) && name == "dwErrorsLogged") {
            logged = hexCount(nodeText(*child, DUMP::ATTR_NAME_VALUE, valueScratch), 8);
        } else if (name == "wEntryCount") {
            entries = hexCount(nodeText(*child, DUMP::ATTR_NAME_VALUE, valueScratch), 4);
        }
        if (name == "PhysicalDriveErrorLogEntries") {
            PropertyPtr const entryArray = createProperty(*child, false);
            // Only the slots shown are decoded.
            AddLogEntries(*child, slotsToShow(logged, entries, DumpTree::elementCount(**child)), entryArray);
            element->AddChild(entryArray);
        } else if (!isAnnotation(*child)) {
            ProcessAttribute(*child, element);
        }
    }
    parent->AddChild(element);
}

void CReportGenerator::AddRISDump(NodePtr member, PropertyPtr parent)
{
    std::string const& kind = member->first;
    PropertyPtr const element = NewProperty(CKVRPresenter::displayNameView(kind));
    std::string scratch;
    for (auto const& [key, value] : DumpTree::attributesOf(*member)) {
        std::string text = CKVRPresenter::displayValue(key, value.text(scratch), kind);
        if (key == DUMP::ATTR_NAME_VALUE && text.size() >= 10 && text.compare(0, 2, "0x") == 0) {
            text = hexPairs(text);
        }
        element->attributes()[CKVRPresenter::displayNameView(key)] = std::move(text);
    }
    parent->AddChild(element);
}

} // namespace TVKSDL_PRIVATE
