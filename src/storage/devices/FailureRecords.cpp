/*
 * Turns recorded failures into text attributes on a device. A failure first becomes a list of
 * fields, each looked up by member name in one table, and the list is then joined into a line.
 * Attribute names are built from the structure and unit of the entry, in a form that can be
 * recognised later. PublishFailureRecords relies on this to remove the old records before it sets
 * the new ones.
 */
#include "storage/devices/FailureRecords.h"

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include "command/structures/TypeProxy.h"
#include "core/tree/ModRoot.h"
#include "sysmod/transport/NotSentReasons.h"

namespace Storage {

namespace {

// Every field a record may list: its type and member name in the report's
// section, and its words.
struct FieldKind {
    // Points to constant text, so the pointers copied into a FailureRecordField stay valid for the
    // whole run.
    char const* type;
    char const* member;
    char const* words;
};
constexpr char const TEXT_TYPE[] = "char []";
constexpr FieldKind FIELD_KINDS[] = {
    {"INT32", "i32LowLevelStatus", "Low Level Status"},
    {TEXT_TYPE, "sNotRead", "Not Read"},
    {"WORD", "wCommandStatus", "Command Status"},
    {"BYTE", "bScsiStatus", "SCSI Status"},
    {"BYTE", "bSenseKey", "Sense Key"},
    {"BYTE", "bASC", "ASC"},
    {"BYTE", "bASCQ", "ASCQ"},
    {"DWORD", "dwBytesReceived", "Bytes Received"},
    {"DWORD", "dwBytesNeeded", "Bytes Needed"},
    {TEXT_TYPE, "sImplausibleAnswer", "Implausible Answer"},
    // (a record of the drives whose reads failed: their numbers)
    {"WORD []", "wDeviceNumber", "Device Number"},
};

bool isText(FailureRecordField const& field)
{
    // Compares the characters, not the pointers. The null test comes first because a field of an
    // unknown member has no type, and a string_view must not be built from null.
    return field.type != nullptr && std::string_view(field.type) == TEXT_TYPE;
}

// Appends the text in capitals, with each run of other characters turned into one underscore. Onto
// an empty name, "Sense (page 2/1)" gives SENSE_PAGE_2_1. Texts that differ only in case or
// punctuation give the same key.
void appendKey(std::string& name, std::string const& text)
{
    // Starts as separated when the name is empty or already ends in an underscore, so that leading
    // punctuation adds no second one.
    bool separated = name.empty() || name.back() == '_';
    for (char const c : text) {
        // isalnum and toupper are undefined for negative values, which a plain char may hold for
        // bytes above 127.
        auto const byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0) {
            name += static_cast<char>(std::toupper(byte));
            separated = false;
        } else if (!separated) {
            name += '_';
            separated = true;
        }
    }
    // Drops the separator left by trailing punctuation, such as the closing bracket in the
    // example.
    if (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
}

}  // namespace

std::vector<FailureRecordField> FailureRecordFields(FindingFailures::Failure const& failure)
{
    std::vector<FailureRecordField> fields;
    if (failure.lowLevelStatus != 0) {
        // The request never completed: its other fields mean nothing.
        fields.push_back(FailureRecordFieldOf("i32LowLevelStatus", toNumberTypeProxy(failure.lowLevelStatus)));
        // Null when there are no words for this status; the record then holds the number alone.
        if (char const* const reason = Core::SysMod::NotSentReason(failure.lowLevelStatus)) {
            fields.push_back(FailureRecordFieldOf("sNotRead", reason));
        }
        return fields;
    }
    fields.push_back(FailureRecordFieldOf("wCommandStatus", toNumberTypeProxy(failure.commandStatus)));
    fields.push_back(FailureRecordFieldOf("bScsiStatus", toNumberTypeProxy(failure.scsiStatus)));
    fields.push_back(FailureRecordFieldOf("bSenseKey", toNumberTypeProxy(failure.senseKey)));
    fields.push_back(FailureRecordFieldOf("bASC", toNumberTypeProxy(failure.asc)));
    fields.push_back(FailureRecordFieldOf("bASCQ", toNumberTypeProxy(failure.ascq)));
    // The counts are listed only for a short answer: 36 of 96 bytes shows both, 96 of 96 shows
    // neither.
    if (failure.bytesReceived < failure.bytesNeeded) {
        fields.push_back(FailureRecordFieldOf("dwBytesReceived", toNumberTypeProxy(failure.bytesReceived)));
        fields.push_back(FailureRecordFieldOf("dwBytesNeeded", toNumberTypeProxy(failure.bytesNeeded)));
    }
    if (!failure.implausible.empty()) {
        // The command succeeded: what makes its answer no answer.
        fields.push_back(FailureRecordFieldOf("sImplausibleAnswer", failure.implausible));
    }
    return fields;
}

FailureRecordField FailureRecordFieldOf(std::string_view member, std::string value)
{
    for (FieldKind const& kind : FIELD_KINDS) {
        if (member == kind.member) {
            return {kind.type, kind.member, kind.words, std::move(value)};
        }
    }
    // A member not in the table keeps its value but has no type, name or words, so code that uses
    // the result must allow for null pointers.
    return {nullptr, nullptr, nullptr, std::move(value)};
}

std::string FailureRecordText(std::vector<FailureRecordField> const& fields)
{
    std::string text;
    for (FailureRecordField const& field : fields) {
        if (!text.empty()) {
            text += ", ";
        }
        text += field.words != nullptr ? field.words : "";
        // Text follows a colon and numbers follow a space: the fields "Low Level Status" with 5
        // and "Not Read" with "no path" become "Low Level Status 5, Not Read: no path".
        text += isText(field) ? ": " : " ";
        text += field.value;
    }
    return text;
}

std::string FailureRecordText(FindingFailures::Failure const& failure)
{
    return FailureRecordText(FailureRecordFields(failure));
}

std::string FailureRecordName(std::string const& structure, std::string const& unit)
{
    // (as the operation dump knows a record: Schema::IsFailureRecordName)
    std::string name(Schema::FAILURE_RECORD_PREFIX);
    appendKey(name, structure);
    // Without a unit the separator is left out too, so the name goes straight from the structure
    // to the suffix.
    if (!unit.empty()) {
        name += '_';
        appendKey(name, unit);
    }
    name += Schema::FAILURE_RECORD_SUFFIX;
    return name;
}

void PublishFailureRecords(Core::AttributeSource& device, FindingFailures const& failures)
{
    // Names are gathered first and cleared afterwards, because clearing during the walk would
    // change the attributes being iterated. They are copied, as a reference would not outlive its
    // attribute.
    std::vector<std::string> stale;
    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        if (Schema::IsFailureRecordName(it->first)) {
            stale.push_back(it->first);
        }
    }
    for (std::string const& name : stale) {
        device.Clear(name);
    }
    // Has to follow the clearing, since the new names pass the same test and would be removed with
    // the old ones. With no entries, the device ends up without failure records.
    for (FindingFailures::Entry const& entry : failures.entries()) {
        device.Receive(FailureRecordName(entry.structure, entry.unit),
                       Core::AttributeValue(FailureRecordText(entry.failure)));
    }
}

}  // namespace Storage
