// Dump nodes shaped for the report by their name: numbered port records,
// collapsed records, circular drive error logs and raw byte dumps.

#include <cstdint>
#include <string>
#include <vector>

#include "common/Conversion.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpTree.h"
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
    std::string::size_type start = 0;
    while (start < list.size()) {
        std::string::size_type end = list.find(' ', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            std::string const word = list.substr(start, end - start);
            if (!pairs.empty()) {
                pairs += ' ';
            }
            pairs += word.compare(0, 2, "0x") == 0 ? word.substr(2, 2) : word;
        }
        start = end + 1;
    }
    return pairs;
}

} // namespace

void CReportGenerator::AddMemberStructureArray(NodePtr memberStructure, PropertyPtr parent)
{
    PropertyPtr const wrapper = createMetaPropertyStructure(memberStructure, true);
    for (auto record = memberStructure->beginChild(); record != memberStructure->endChild(); ++record) {
        std::int32_t const offset = Conversion::toNumber<std::int32_t>(nodeText(*record, DUMP::ATTR_NAME_OFFSET));
        std::int32_t const size = Conversion::toNumber<std::int32_t>(nodeText(*record, DUMP::ATTR_NAME_SIZE));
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
    for (auto child = log->beginChild(); child != log->endChild(); ++child) {
        std::string const name = nodeName(*child);
        if (isKind(*child, DUMP::ATTR_NAME_MEMBER) && name == "dwErrorsLogged") {
            logged = hexCount(nodeText(*child, DUMP::ATTR_NAME_VALUE), 8);
        } else if (name == "wEntryCount") {
            entries = hexCount(nodeText(*child, DUMP::ATTR_NAME_VALUE), 4);
        }
        if (name == "PhysicalDriveErrorLogEntries") {
            PropertyPtr const entryArray = createProperty(*child, false);
            // Only the slots shown are decoded.
            for (std::size_t slot : slotsToShow(logged, entries, DumpTree::elementCount(**child))) {
                ProcessAttribute(DumpTree::elementAt(*child, slot), entryArray);
            }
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
    PropertyPtr const element = NewProperty(CKVRPresenter::displayName(kind));
    std::string scratch;
    for (auto const& [key, value] : DumpTree::attributesOf(*member)) {
        std::string text = CKVRPresenter::displayValue(key, textOf(value, scratch), kind);
        if (key == DUMP::ATTR_NAME_VALUE && text.size() >= 10 && text.compare(0, 2, "0x") == 0) {
            text = hexPairs(text);
        }
        element->attributes()[CKVRPresenter::displayName(key)] = text;
    }
    parent->AddChild(element);
}

} // namespace TVKSDL_PRIVATE
