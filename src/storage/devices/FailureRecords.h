#pragma once

// A failed read's record, as every member of a report shows it: the fields
// its failure lists, made here once. The report's section of the read holds
// each field as an error member (its type, member name and value; the
// report shows the member by the field's words); the operation dump lists
// the record as one attribute named after the structure the failed command
// would have filled (and the unit it was about),
// "ATTR_NAME_<STRUCTURE>[_<UNIT>]_FAILURE", whose text gives the same
// fields: "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC
// 0x00, ASCQ 0x00" (and the bytes of a short answer, what makes an answer
// implausible), or "Low Level Status 0x..." for a request that never
// completed.

#include <string>
#include <string_view>
#include <vector>

#include "core/attributes/AttributeSource.h"
#include "storage/devices/FindingFailures.h"

namespace Storage {

// One field of a record: its type and member name in the report's section,
// the words it is shown by, and its value. `type`, `member` and `words`
// point into the table of the fields a record may list.
struct FailureRecordField {
    char const* type = nullptr;
    char const* member = nullptr;
    char const* words = nullptr;
    std::string value{};
};

// The fields of a failed command's record, in order: "Low Level Status"
// (followed by "Not Read", why, when that status says the system layer did
// not send the command, sysmod/transport/NotSentReasons.h) for a request
// that never completed, its other fields meaning nothing; otherwise
// "Command Status", "SCSI Status", "Sense Key", "ASC" and "ASCQ", then after
// a short answer "Bytes Received" (the bytes that came) and "Bytes Needed"
// (those a whole answer holds), and for an answer that cannot be what was
// asked "Implausible Answer" (what is wrong with it). A number's value is
// "0x" and the hexadecimal digits of its width.
std::vector<FailureRecordField> FailureRecordFields(FindingFailures::Failure const& failure);

// The field of that member name ("sNotRead": "Not Read") with `value`; a
// field without type or words for a member no record lists.
FailureRecordField FailureRecordFieldOf(std::string_view member, std::string value);

// The record's text as the operation dump lists it: each field's words and
// value (a text's after ": ", a number's after a blank), ", " between
// fields.
std::string FailureRecordText(std::vector<FailureRecordField> const& fields);
std::string FailureRecordText(FindingFailures::Failure const& failure);

// The attribute name of the record of `structure` and `unit` (empty for
// the device itself): letters upper-cased, every run of other characters
// one underscore.
std::string FailureRecordName(std::string const& structure, std::string const& unit);

// Replaces the device's record attributes (every attribute whose name is a
// record's: "ATTR_NAME_..._FAILURE") by one per entry of `failures`. Only
// for devices that have no other attribute named so (controllers, physical
// drives).
void PublishFailureRecords(Core::AttributeSource& device, FindingFailures const& failures);

}  // namespace Storage
